// Reference-counted data blocks.
#include "analysis/DynBlock.h"

#include <gtest/gtest.h>

#include <cstring>

// A copy is a separate block with its own count of 1, so both blocks need a release.
TEST(DynBlock, AllocCopyAndRelease)
{
    void *a = DynAlloc(16);
    EXPECT_EQ(DynSize(a), 16);
    EXPECT_EQ(DynRefCount(a), 1);
    std::memcpy(a, "0123456789abcdef", 16);
    void *b = DynCopy(a);
    EXPECT_NE(a, b);
    EXPECT_EQ(DynRefCount(b), 1);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_EQ(DynAddRef(a), 2);
    EXPECT_EQ(DynDecRef(a), 1);
    DynRelease(a);
    DynRelease(b);
}

// Even an empty block has a real address and a count, and must be released.
TEST(DynBlock, ZeroBytesIsAValidBlock)
{
    void *a = DynAlloc(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(DynSize(a), 0);
    EXPECT_EQ(DynRefCount(a), 1);
    DynRelease(a);
}

TEST(DynBlock, UniqueCopiesOnlyShared)
{
    void *a = DynAlloc(8);
    EXPECT_EQ(DynUnique(a), a);
    DynAddRef(a);
    DynAddRef(a);
    // The call gives up the caller's reference to the shared block: its count goes from 3 to 2,
    // hence two releases of a below.
    void *b = DynUnique(a);
    EXPECT_NE(b, a);
    EXPECT_EQ(DynRefCount(b), 1);
    EXPECT_EQ(DynRefCount(a), 2);
    DynRelease(b);
    DynRelease(a);
    DynRelease(a);
}
