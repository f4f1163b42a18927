#include "platform/StartHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__linux__) && !defined(MADV_COLLAPSE)
#define MADV_COLLAPSE 25 // Linux 6.1; older systems refuse it and get small pages
#endif

namespace {

// Below the allocator's threshold for a mapping of its own, so each block
// comes from the heap, right after the one before.
constexpr std::size_t kBlock = 64 * 1024;
// The size of a huge page of the system's memory manager.
constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;

void FreeAll(const std::vector<char *> &blocks)
{
    for (char *b : blocks)
        std::free(b);
}

std::uintptr_t RoundUp(std::uintptr_t a, std::uintptr_t to) { return (a + to - 1) & ~(to - 1); }

} // namespace

TStartHeap::TStartHeap(std::size_t bytes)
{
#if defined(MADV_POPULATE_WRITE) && defined(MADV_COLLAPSE)
    // Enough blocks that the run they make holds the ready range on huge-page
    // boundaries wherever the heap stands now.
    const std::size_t ready = RoundUp(bytes, kHuge), span = ready + kHuge + 2 * kBlock;
    std::vector<char *> blocks;
    blocks.reserve(span / kBlock + 1);
    for (std::size_t taken = 0; taken < span; taken += kBlock)
        if (void *b = std::malloc(kBlock))
            blocks.push_back(static_cast<char *>(b));
    if (blocks.size() < 2) {
        FreeAll(blocks);
        return;
    }
    std::sort(blocks.begin(), blocks.end());
    // The last block stays taken while this lives: it keeps the run below it
    // from joining the heap's free top, which the allocator would hand back
    // to the system at once.
    FCap = blocks.back();
    blocks.pop_back();
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = std::uintptr_t(blocks.front());
    const std::uintptr_t hi = std::uintptr_t(FCap) & ~(page - 1);
    // Only a run the blocks fill without a gap: the heap grew by them.
    if (hi <= first || hi - first > span) {
        FreeAll(blocks);
        return;
    }
    // The blocks below the first huge-page boundary stay taken while this
    // lives, untouched, so that the window is built in the huge pages above
    // them; the allocator serves the lowest free addresses first.
    const std::uintptr_t hugeLo = RoundUp(first, kHuge);
    const auto firstFree = std::find_if(blocks.begin(), blocks.end(),
                                        [&](char *b) { return std::uintptr_t(b) + kBlock > hugeLo; });
    FHeld.assign(blocks.begin(), firstFree);
    blocks.erase(blocks.begin(), firstFree);
    if (blocks.empty()) {
        FreeAll(FHeld);
        FHeld.clear();
        return;
    }
    const std::uintptr_t lo = std::uintptr_t(blocks.front()) & ~(page - 1);
    const std::uintptr_t end = std::min(hi, hugeLo + ready);
    // One huge page instead of a fault for every small page, where the system
    // makes them on request: the blocks' headers already stand in it, so it is
    // gathered into huge pages at once (the memory manager copies what is
    // there). Elsewhere, or when the system has no huge page to give, the
    // small pages are made ready together.
    const std::uintptr_t whole = end > hugeLo ? (end - hugeLo) / kHuge * kHuge : 0;
    const bool huge = whole > 0 && madvise(reinterpret_cast<void *>(hugeLo), whole, MADV_COLLAPSE) == 0;
    const std::uintptr_t small = huge ? hugeLo : end;
    if (small > lo ? madvise(reinterpret_cast<void *>(lo), small - lo, MADV_POPULATE_WRITE) == 0 : huge) {
        FBegin = reinterpret_cast<const char *>(lo);
        FEnd = reinterpret_cast<const char *>(huge ? hugeLo + whole : end);
        FHuge = huge;
    }
    FreeAll(blocks);
#else
    (void)bytes;
#endif
}

TStartHeap::~TStartHeap()
{
    FreeAll(FHeld);
    std::free(FCap);
}
