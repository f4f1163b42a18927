#include <gtest/gtest.h>

#include "numeric/Cmatrix.h"
#include "numeric/MemoryBlock.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using TDoubles = std::vector<double, TBlockAllocator<double>>;

TEST(MemoryBlock, PiecesComeFromTheBlockUntilItIsFullThenFromTheHeap)
{
    const std::shared_ptr<TMemoryBlock> block = TMemoryBlock::Make(3 << 20);
    ASSERT_TRUE(block);
    const TBlockAllocator<double> storage(block);
    TDoubles a(storage), b(storage), big(storage);
    a.reserve(1000);
    b.reserve(1000);
    EXPECT_TRUE(block->Holds(a.data()));
    EXPECT_TRUE(block->Holds(b.data()));
    // Side by side and aligned, each piece its own.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % alignof(double), 0u);
    EXPECT_GE(b.data(), a.data() + 1000);
    big.reserve(std::size_t(4) << 20); // more than the block holds
    EXPECT_FALSE(block->Holds(big.data()));
    big.assign(10, 2.5);
    a.assign(1000, 1.5);
    a.push_back(3); // grows past its piece: a new piece or the heap, values kept
    ASSERT_EQ(a.size(), 1001u);
    EXPECT_EQ(a[999], 1.5);
    EXPECT_EQ(a[1000], 3);
    EXPECT_EQ(big[9], 2.5);
}

TEST(MemoryBlock, CopiesGoToTheHeapMovesKeepTheBlockAliveTillTheLastOwnerGoes)
{
    std::weak_ptr<TMemoryBlock> watch;
    TCmatrix kept;
    TCmatrixList copies;
    {
        const std::shared_ptr<TMemoryBlock> block = TMemoryBlock::Make(1 << 20);
        ASSERT_TRUE(block);
        watch = block;
        // The list's headers in the block as well as its matrices' elements.
        TCmatrixList list{TMatrixAllocator(block)};
        list.reserve(3);
        for (int k = 0; k < 3; ++k) {
            list.emplace_back(4, TMatrixAllocator(block));
            list.back()(1, 2) = Cmplx(k, -k);
        }
        EXPECT_TRUE(block->Holds(list.data()));
        EXPECT_TRUE(block->Holds(list[2].data()));
        const TCmatrix copy = list[1];
        EXPECT_FALSE(block->Holds(copy.data()));
        EXPECT_EQ(copy(1, 2).r, 1);
        copies = list; // the whole list, headers and elements, to the heap
        EXPECT_FALSE(block->Holds(copies.data()));
        EXPECT_FALSE(block->Holds(copies[2].data()));
        TCmatrix assigned(4);
        assigned = list[0]; // a heap matrix stays on the heap
        EXPECT_FALSE(block->Holds(assigned.data()));
        kept = std::move(list[2]);
        EXPECT_TRUE(block->Holds(kept.data()));
        std::swap(kept, list[0]);
        std::swap(kept, list[0]);
        EXPECT_EQ(kept(1, 2).i, -2);
    }
    EXPECT_FALSE(watch.expired()); // kept still lives in it
    EXPECT_EQ(kept(1, 2).r, 2);
    kept = TCmatrix(2);
    EXPECT_TRUE(watch.expired());
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[2](1, 2).i, -2);
}

TEST(MemoryBlock, APartHasRoomOfItsOwnInItsWholeAndKeepsItAlive)
{
    std::weak_ptr<TMemoryBlock> watch;
    TDoubles kept;
    {
        const std::shared_ptr<TMemoryBlock> whole = TMemoryBlock::Make(1 << 20);
        ASSERT_TRUE(whole);
        watch = whole;
        const std::shared_ptr<TMemoryBlock> first = TMemoryBlock::Part(whole, 8000);
        const std::shared_ptr<TMemoryBlock> second = TMemoryBlock::Part(whole, 8000);
        ASSERT_TRUE(first && second);
        TDoubles a{TBlockAllocator<double>(first)}, b{TBlockAllocator<double>(second)};
        a.reserve(1000);
        b.reserve(1000);
        EXPECT_TRUE(first->Holds(a.data()));
        EXPECT_TRUE(whole->Holds(a.data()));
        EXPECT_TRUE(second->Holds(b.data()));
        EXPECT_FALSE(first->Holds(b.data())) << "each part has room of its own";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 64, 0u);
        // A part that is full sends its requests to the heap, not to the
        // room left in its whole.
        TDoubles c{TBlockAllocator<double>(first)};
        c.reserve(100);
        EXPECT_FALSE(whole->Holds(c.data()));
        EXPECT_FALSE(TMemoryBlock::Part(whole, 1 << 20)) << "more than the whole has left";
        EXPECT_FALSE(TMemoryBlock::Part(nullptr, 64));
        EXPECT_FALSE(TMemoryBlock::Part(whole, 0));
        a.assign(1000, 0.25);
        kept = std::move(a);
    }
    EXPECT_FALSE(watch.expired()) << "the part of what is kept keeps its whole";
    EXPECT_EQ(kept[999], 0.25);
    kept = TDoubles();
    EXPECT_TRUE(watch.expired());
}

// A part trimmed to what it used gives the rest back to its whole when it is
// the whole's last piece, so that the next part starts where its use ends;
// what it holds stays its own and stays put, and it hands out nothing more.
TEST(MemoryBlock, ATrimmedPartGivesItsRoomLeftBackWhenItIsTheLast)
{
    const std::shared_ptr<TMemoryBlock> whole = TMemoryBlock::Make(1 << 20);
    ASSERT_TRUE(whole);
    const std::shared_ptr<TMemoryBlock> first = TMemoryBlock::Part(whole, 64000);
    ASSERT_TRUE(first);
    TDoubles a{TBlockAllocator<double>(first)};
    a.assign(1000, 0.5);
    first->Trim();
    EXPECT_EQ(whole->Used(), 8000u) << "the part's room past its 8000 bytes goes back";
    EXPECT_TRUE(first->Holds(a.data() + 999));
    EXPECT_FALSE(first->Holds(a.data() + 1000));
    const std::shared_ptr<TMemoryBlock> second = TMemoryBlock::Part(whole, 8000);
    ASSERT_TRUE(second);
    TDoubles b{TBlockAllocator<double>(second)};
    b.assign(1000, 2.0);
    EXPECT_EQ(b.data(), a.data() + 1000) << "the next part starts where the first one's use ends";
    // Nothing more from the trimmed part: its containers go to the heap.
    a.push_back(1.0);
    EXPECT_FALSE(whole->Holds(a.data()));
    EXPECT_EQ(a[999], 0.5);
    EXPECT_EQ(b[999], 2.0);
    // A part that is not the whole's last piece keeps its room.
    const std::shared_ptr<TMemoryBlock> third = TMemoryBlock::Part(whole, 8000);
    ASSERT_TRUE(third);
    const std::size_t used = whole->Used();
    second->Trim();
    EXPECT_EQ(whole->Used(), used);
    // Trimming a whole changes nothing.
    whole->Trim();
    EXPECT_EQ(whole->Used(), used);
}

// A scratch part rewound hands its room out again from its start.
TEST(MemoryBlock, ARewoundPartHandsItsRoomOutAgain)
{
    const std::shared_ptr<TMemoryBlock> whole = TMemoryBlock::Make(1 << 20);
    const std::shared_ptr<TMemoryBlock> part = TMemoryBlock::Part(whole, 16000);
    ASSERT_TRUE(part);
    const double *scratch = nullptr;
    {
        TDoubles tables{TBlockAllocator<double>(part)};
        tables.assign(2000, 1.0);
        scratch = tables.data();
    }
    EXPECT_EQ(part->Used(), 16000u);
    part->Rewind();
    TDoubles kept{TBlockAllocator<double>(part)};
    kept.assign(2000, 3.0);
    EXPECT_EQ(kept.data(), scratch);
    EXPECT_EQ(kept[1999], 3.0);
}

TEST(MemoryBlock, AnEmptyBlockIsNone)
{
    EXPECT_FALSE(TMemoryBlock::Make(0));
    // Without a block the allocator is the heap's.
    TDoubles v{1, 2, 3};
    EXPECT_EQ(v.get_allocator().Block(), nullptr);
    EXPECT_EQ(v[2], 3);
}

} // namespace
