// The start-up heap: what is allocated after it is served from pages made
// ready beforehand (or from gaps the heap already had), which fault no more
// when first written.
#include "platform/StartHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long MinorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Allocates pieces adding up to bytes and writes each whole; returns them.
std::vector<void *> WriteBlocks(std::size_t bytes, std::size_t piece)
{
    std::vector<void *> blocks;
    blocks.reserve(bytes / piece);
    for (std::size_t done = 0; done < bytes; done += piece) {
        blocks.push_back(std::malloc(piece));
        std::memset(blocks.back(), 0x5A, piece);
    }
    return blocks;
}

void FreeBlocks(const std::vector<void *> &blocks)
{
    for (void *b : blocks)
        std::free(b);
}

} // namespace

TEST(StartHeap, WhatComesAfterItIsServedFromPagesThatFaultNoMore)
{
    constexpr std::size_t kHeap = 2 << 20, kUse = 1 << 20, kPiece = 3000;
    TStartHeap heap(kHeap);
    if (!heap.Begin())
        GTEST_SKIP() << "this system prepares no pages (no MADV_POPULATE_WRITE, or the heap was not free to grow)";
    EXPECT_GE(std::size_t(heap.End() - heap.Begin()), kHeap - 2 * 4096);

    const long before = MinorFaults();
    const std::vector<void *> blocks = WriteBlocks(kUse, kPiece);
    const long faults = MinorFaults() - before;
    FreeBlocks(blocks);
    // A megabyte written page by page would be 256 faults.
    EXPECT_LT(faults, 8);
}
