/*
 * Keeps a byte size and a reference count just before each data block, so the data pointer alone
 * is enough to find both. A new block starts with count 1, and each added reference needs its own
 * release. The counts are plain integers, so two threads must not change the same block at once.
 */
#include "analysis/DynBlock.h"

#include "numeric/Errors.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The data follows the header at an 8-byte boundary, as malloc aligns to 16.
struct Header {
    std::int32_t size;
    std::int32_t count;
};
static_assert(sizeof(Header) == 8);

Header *HeaderOf(const void *p)
{
    return reinterpret_cast<Header *>(static_cast<char *>(const_cast<void *>(p)) - sizeof(Header));
}

} // namespace

void *DynAlloc(std::size_t Size)
{
    if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ERangeError("Data block of " + std::to_string(Size) + " bytes is too large");
    // One zeroed allocation serves header and data: a request for 24 bytes takes 32, and the
    // caller gets the address 8 bytes in.
    auto *h = static_cast<Header *>(std::calloc(1, sizeof(Header) + Size));
    if (h == nullptr)
        throw std::bad_alloc();
    h->size = static_cast<std::int32_t>(Size);
    h->count = 1;
    return h + 1;
}

void *DynCopy(const void *p)
{
    const std::int32_t size = DynSize(p);
    void *copy = DynAlloc(static_cast<std::size_t>(size));
    std::memcpy(copy, p, static_cast<std::size_t>(size));
    return copy;
}

void DynRelease(void *p)
{
    Header *h = HeaderOf(p);
    if (--h->count <= 0)
        std::free(h);
}

std::int32_t DynAddRef(void *p)
{
    return ++HeaderOf(p)->count;
}

std::int32_t DynDecRef(void *p)
{
    return --HeaderOf(p)->count;
}

void *DynUnique(void *p)
{
    if (HeaderOf(p)->count < 2)
        return p;
    DynDecRef(p);
    return DynCopy(p);
}

std::int32_t DynSize(const void *p)
{
    return HeaderOf(p)->size;
}

std::int32_t DynRefCount(const void *p)
{
    return HeaderOf(p)->count;
}
