#include "numeric/MemoryBlock.h"

#include "numeric/HugePages.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

std::shared_ptr<TMemoryBlock> TMemoryBlock::Make(std::size_t bytes, std::size_t smallFirst)
{
    if (bytes == 0)
        return nullptr;
    // Anonymous pages are zeroed and taken on first touch: a block reserved
    // larger than it is filled costs only its address space.
    // Past its small part it starts on a huge page's boundary, so that all
    // the rest may lie on them.
    constexpr std::size_t huge = std::size_t(2) << 20;
    smallFirst = std::min(smallFirst, bytes);
    if (bytes > std::size_t(-1) - huge)
        return nullptr;
    const std::size_t mapped = bytes + huge;
    void *p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(p) + smallFirst + huge - 1) & ~std::uintptr_t(huge - 1);
    char *begin = reinterpret_cast<char *>(at - smallFirst);
    AdviseHugePages(begin + smallFirst, bytes - smallFirst);
    return std::shared_ptr<TMemoryBlock>(new TMemoryBlock(static_cast<char *>(p), mapped, begin, bytes));
}

std::shared_ptr<TMemoryBlock> TMemoryBlock::Part(const std::shared_ptr<TMemoryBlock> &whole, std::size_t bytes)
{
    if (!whole || bytes == 0)
        return nullptr;
    // On a cache line, as the pieces of a fresh block are.
    char *begin = static_cast<char *>(whole->Take(bytes, 64));
    if (!begin)
        return nullptr;
    std::shared_ptr<TMemoryBlock> part(new TMemoryBlock(nullptr, 0, begin, bytes));
    part->FWhole = whole;
    return part;
}

void TMemoryBlock::Trim()
{
    if (!FWhole)
        return;
    const std::size_t used = Used();
    const std::size_t end = std::size_t(FBegin - FWhole->FBegin) + FSize;
    std::size_t last = end;
    if (FWhole->FUsed.compare_exchange_strong(last, end - (FSize - used), std::memory_order_relaxed))
        FSize = used;
}

TMemoryBlock::~TMemoryBlock()
{
    if (FMapped)
        munmap(FMapped, FMappedSize);
}

void *TMemoryBlock::Take(std::size_t bytes, std::size_t align)
{
    std::size_t used = FUsed.load(std::memory_order_relaxed);
    for (;;) {
        const std::size_t at = (used + align - 1) & ~(align - 1);
        if (at > FSize || bytes > FSize - at)
            return nullptr;
        if (FUsed.compare_exchange_weak(used, at + bytes, std::memory_order_relaxed))
            return FBegin + at;
    }
}

void TMemoryBlock::Touch(std::size_t bytes)
{
    // Fresh anonymous pages read zero: writing a zero changes nothing but
    // takes the page (a huge page whole).
    constexpr std::size_t page = 4096;
    for (std::size_t at = 0; at < std::min(bytes, FSize); at += page)
        *static_cast<volatile char *>(FBegin + at) = 0;
}
