/*
 * Rounds a buffer's ends inward to 2 MiB boundaries and passes what remains to madvise.
 */
#include "numeric/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

void AdviseHugePages(void *p, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Block = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + Block - 1) & ~(Block - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(Block - 1);
    // Without this test, a begin past end would wrap the length.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE); // a refusal changes nothing
#else
    (void)p;
    (void)bytes;
#endif
}
