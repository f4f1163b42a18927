#pragma once
// Large fresh buffers (a file read whole, the numbers parsed from it, the
// points of big curves) backed by huge pages where the system lends them:
// each first touch of a small page costs a fault, which on a virtual
// machine costs more than filling the page, and a huge page takes 512 of
// them at once. Only the buffer's whole 2 MiB blocks are concerned; the
// advice changes no value and is passed over where it is not supported.

#include <cstddef>

// Advises the whole 2 MiB blocks inside [p, p + bytes), which nothing has
// touched yet, to be backed by huge pages. Small buffers are left alone.
void AdviseHugePages(void *p, std::size_t bytes);
