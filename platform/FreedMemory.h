#pragma once
// Memory freed by the program goes back to the system. The heap keeps what
// a closed page freed for the program's own next use, and a page of a big
// file leaves hundreds of megabytes so kept: they are handed back when a
// page closes, so that closing it gives back what it held.

void ReturnFreedMemory();
