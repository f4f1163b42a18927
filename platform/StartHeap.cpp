#include "platform/StartHeap.h"

#include <malloc.h>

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
// The allocator's header in front of each block, and the most a free chunk
// keeps at its start (sizes and the links of its bin).
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);
constexpr std::uintptr_t kChunkBookkeeping = 6 * sizeof(void *) + kChunkHeader;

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
    // makes them on request. Elsewhere, or when the system has no huge page
    // to give, the small pages are made ready together.
    const std::uintptr_t whole = end > hugeLo ? (end - hugeLo) / kHuge * kHuge : 0;
    // The run goes back to the allocator first: freed, its blocks make one
    // free chunk whose bookkeeping stands at its two ends only, outside the
    // aligned range. Its pages are then dropped and the range marked for huge
    // pages, so that the first write makes it one huge page at once, where
    // gathering the pages the blocks' headers touched into one would drain
    // every processor's page lists and copy them. A system that keeps the
    // dropped pages' table (older kernels) gives small pages there: they are
    // gathered as before.
    // Dropped only where the blocks lie each right after the one before up
    // to the cap: no other allocation stands among them.
    const std::uintptr_t head = std::uintptr_t(blocks.front()) - kChunkHeader;
    const std::uintptr_t stride = std::uintptr_t(FCap) - std::uintptr_t(blocks.back());
    bool adjacent = stride >= kBlock && stride < kBlock + kChunkBookkeeping;
    for (std::size_t i = 1; adjacent && i < blocks.size(); ++i)
        adjacent = std::uintptr_t(blocks[i] - blocks[i - 1]) == stride;
    const bool apart =
        adjacent && whole > 0 && head + kChunkBookkeeping <= hugeLo && hugeLo + whole + page <= std::uintptr_t(FCap);
    FreeAll(blocks);
    bool huge = false;
    if (apart) {
        char *const at = reinterpret_cast<char *>(hugeLo);
        unsigned char second = 0;
        huge = madvise(at, whole, MADV_HUGEPAGE) == 0 && madvise(at, whole, MADV_DONTNEED) == 0 &&
               madvise(at, page, MADV_POPULATE_WRITE) == 0 && mincore(at + page, page, &second) == 0 && (second & 1);
    }
    if (!huge && whole > 0)
        huge = madvise(reinterpret_cast<void *>(hugeLo), whole, MADV_COLLAPSE) == 0;
    const std::uintptr_t small = huge ? hugeLo : end;
    if (small > lo ? madvise(reinterpret_cast<void *>(lo), small - lo, MADV_POPULATE_WRITE) == 0 : huge) {
        FBegin = reinterpret_cast<const char *>(lo);
        FEnd = reinterpret_cast<const char *>(huge ? hugeLo + whole : end);
        FHuge = huge;
    }
#else
    (void)bytes;
#endif
}

TStartHeap::~TStartHeap()
{
    FreeAll(FHeld);
    std::free(FCap);
}

void ReturnFreedHeap()
{
    ::malloc_trim(0);
}
