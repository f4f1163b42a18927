#include "platform/StartHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Below the allocator's threshold for a mapping of its own, so each block
// comes from the heap, right after the one before.
constexpr std::size_t kBlock = 64 * 1024;

void FreeAll(const std::vector<char *> &blocks)
{
    for (char *b : blocks)
        std::free(b);
}

} // namespace

TStartHeap::TStartHeap(std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    std::vector<char *> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t taken = 0; taken < bytes + kBlock; taken += kBlock)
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
    const std::uintptr_t lo = (std::uintptr_t(blocks.front()) + page - 1) & ~(page - 1);
    const std::uintptr_t hi = std::uintptr_t(FCap) & ~(page - 1);
    // Only a run the blocks fill without a gap: the heap grew by them.
    if (hi > lo && hi - lo <= bytes + kBlock &&
        madvise(reinterpret_cast<void *>(lo), hi - lo, MADV_POPULATE_WRITE) == 0) {
        FBegin = reinterpret_cast<const char *>(lo);
        FEnd = reinterpret_cast<const char *>(hi);
    }
    FreeAll(blocks);
#else
    (void)bytes;
#endif
}

TStartHeap::~TStartHeap() { std::free(FCap); }
