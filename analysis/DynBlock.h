#pragma once
// Reference-counted data blocks: the storage of the script language's vector
// values. A block is handled through the address of its data; a header of
// two 32-bit words (byte size, then reference count) lies directly before it.

#include <cstddef>
#include <cstdint>

// A new block of Size bytes of zeroed data with count 1. Raises std::bad_alloc
// when memory runs out and ERangeError for a size beyond 32 bits.
void *DynAlloc(std::size_t Size);
// A new block (count 1) holding a copy of the data of p.
void *DynCopy(const void *p);
// Count - 1; frees the block when it reaches 0.
void DynRelease(void *p);
// Count + 1; the new count.
std::int32_t DynAddRef(void *p);
// Count - 1 without ever freeing; the new count.
std::int32_t DynDecRef(void *p);
// Copy on write: p itself while its count is below 2, otherwise its count
// drops by one and a copy is returned.
void *DynUnique(void *p);
// The byte size from the header.
std::int32_t DynSize(const void *p);
// The reference count from the header.
std::int32_t DynRefCount(const void *p);
