#pragma once
// The upper halves of the processor's wide vector registers, left in use by
// a library's AVX code (the painter's fills and blends leave them so), make
// the SSE instructions after them slow on some processors: each waits on
// the register's upper half as well. A loop of plain double arithmetic
// after a painter call then runs at a fraction of its speed. Clearing them
// where such a loop starts costs about a cycle; a processor without AVX has
// none to clear.

// Marks the upper halves of the vector registers unused (vzeroupper) where
// the processor has them.
void ClearUpperVectorState();
