// The start-up heap: what is allocated after it is served from pages made
// ready beforehand (or from gaps the heap already had), which fault no more
// when first written.
#include "platform/StartHeap.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

// The kilobytes of huge pages the system reports in the mapping holding at.
long HugeKilobytesAt(const void *at)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto a = std::uintptr_t(at);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-') {
            inside = lo <= a && a < hi;
            continue;
        }
        if (inside && line.rfind("AnonHugePages:", 0) == 0)
            return std::stol(line.substr(14));
    }
    return -1;
}

constexpr std::size_t kHeap = 2 << 20;

// Writes a megabyte in pieces after the heap is made ready: it is served from
// the range made ready (its huge page where it has one), without faults (page
// by page it would be 256). A piece or two may come from room the heap had
// free before, as in a process that has run a while.
void ExpectServedFromTheReadyRange(const TStartHeap &heap)
{
    constexpr std::size_t kUse = 1 << 20, kPiece = 3000;
    const char *from = heap.Huge() ? heap.End() - kHeap : heap.Begin();
    const long before = MinorFaults();
    const std::vector<void *> blocks = WriteBlocks(kUse, kPiece);
    const long faults = MinorFaults() - before;
    std::size_t outside = 0;
    for (void *b : blocks)
        outside += static_cast<char *>(b) < from || static_cast<char *>(b) + kPiece > heap.End();
    FreeBlocks(blocks);
    EXPECT_LT(faults, 8);
    EXPECT_LT(outside, blocks.size() / 10);
}
constexpr const char *kNoPages = "this system prepares no pages (no MADV_POPULATE_WRITE, or the heap was not free to grow)";

// Huge pages refused to this process while it lives, as where the system has them switched off.
struct TNoHugePages {
    TNoHugePages() { EXPECT_EQ(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0); }
    ~TNoHugePages() { prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0); }
};

} // namespace

TEST(StartHeap, WhatComesAfterItIsServedFromPagesThatFaultNoMore)
{
    TStartHeap heap(kHeap);
    if (!heap.Begin())
        GTEST_SKIP() << kNoPages;
    EXPECT_GE(std::size_t(heap.End() - heap.Begin()), kHeap - 2 * 4096);
    ExpectServedFromTheReadyRange(heap);
}

TEST(StartHeap, WhereTheSystemMakesHugePagesTheRangeIsOne)
{
    TStartHeap heap(kHeap);
    if (!heap.Huge())
        GTEST_SKIP()
            << "this system made no huge page (none configured, none free, a kernel before 6.1, or the range split by "
               "an earlier start heap of this process)";
    // Above its first small pages the range is one huge page, as the system reports it.
    const char *huge = heap.End() - kHeap;
    ASSERT_GE(huge, heap.Begin());
    EXPECT_EQ(std::uintptr_t(huge) % kHeap, 0u);
    EXPECT_GE(HugeKilobytesAt(huge), 2048);
}

TEST(StartHeap, WithoutHugePagesTheRangeIsOfSmallPagesMadeReady)
{
    const TNoHugePages refused;
    TStartHeap heap(kHeap);
    if (!heap.Begin())
        GTEST_SKIP() << kNoPages;
    EXPECT_FALSE(heap.Huge());
    EXPECT_EQ(HugeKilobytesAt(heap.End() - 4096), 0);
    EXPECT_GE(std::size_t(heap.End() - heap.Begin()), kHeap - 2 * 4096);
    ExpectServedFromTheReadyRange(heap);
}

// The pages it drops hold nothing of anyone: what was allocated before it,
// among gaps the heap had free (each smaller than the heap's own blocks, so
// that the heap grows right above them), reads back as written, while it
// lives and after; and what is written in its range reads back too. Last
// of these: the gaps it leaves would place the others' heaps elsewhere.
TEST(StartHeap, WhatWasAllocatedBeforeItKeepsItsContents)
{
    const std::size_t sizes[] = {24, 200, 4000, 40000, 65536, 70000, 100000};
    std::vector<std::pair<unsigned char *, std::size_t>> kept;
    std::vector<void *> gaps;
    for (int round = 0; round < 12; ++round)
        for (const std::size_t size : sizes) {
            auto *b = static_cast<unsigned char *>(std::malloc(size));
            std::memset(b, 0x30 + int(kept.size() % 64), size);
            kept.emplace_back(b, size);
            gaps.push_back(std::malloc(std::min<std::size_t>(size, 30000) + 1000 * std::size_t(round)));
        }
    FreeBlocks(gaps);
    const auto intact = [&] {
        std::size_t spoilt = 0;
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (std::size_t k = 0; k < kept[i].second; ++k)
                if (kept[i].first[k] != 0x30 + int(i % 64)) {
                    ++spoilt;
                    break;
                }
        return spoilt;
    };
    {
        TStartHeap heap(kHeap);
        EXPECT_EQ(intact(), 0u);
        const std::vector<void *> after = WriteBlocks(kHeap, 5000);
        EXPECT_EQ(intact(), 0u);
        std::size_t spoilt = 0;
        for (void *b : after)
            for (std::size_t k = 0; k < 5000; ++k)
                spoilt += static_cast<unsigned char *>(b)[k] != 0x5A;
        EXPECT_EQ(spoilt, 0u);
        FreeBlocks(after);
    }
    EXPECT_EQ(intact(), 0u);
    for (const auto &[b, size] : kept)
        std::free(b);
}
