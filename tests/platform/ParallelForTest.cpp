#include "platform/ParallelFor.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

// Sets the pool's size for a scope and gives the old one back.
class TPoolSize {
public:
    explicit TPoolSize(int threads) : Fbefore(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~TPoolSize() { QThreadPool::globalInstance()->setMaxThreadCount(Fbefore); }

private:
    int Fbefore;
};

} // namespace

// A pool sized by hand is used as it is; at its default size the load may
// take threads away, never all of them.
TEST(ParallelFor, ThreadsFollowAHandSetPoolAndKeepOne)
{
    {
        TPoolSize pool(3);
        EXPECT_EQ(WorkThreads(), 3);
    }
    EXPECT_GE(WorkThreads(), 1);
    EXPECT_LE(WorkThreads(), PoolThreads());
    EXPECT_EQ(ThreadsFreeNow(1), 1);
    EXPECT_EQ(ThreadsFreeNow(0), 1);
    const int most = ThreadsFreeNow(4);
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 4);
}

// Every index runs once however many tasks share them, the progress counts
// up to all of them, and a failure of one index comes back once all ended.
TEST(ParallelFor, EachIndexOnceProgressAndFailure)
{
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        TPoolSize pool(threads);
        const int count = 50;
        std::vector<std::atomic<int>> runs(count);
        int lastReady = -1;
        ParallelFor(
            count, [&](int k) { ++runs[std::size_t(k)]; }, [&](int ready) { lastReady = ready; });
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(runs[std::size_t(k)], 1) << k;
        EXPECT_EQ(lastReady, count);

        std::atomic<int> done{0};
        EXPECT_THROW(ParallelFor(count,
                                 [&](int k) {
                                     if (k == 7)
                                         throw std::runtime_error("seven");
                                     ++done;
                                 }),
                     std::runtime_error);
        EXPECT_EQ(done, count - 1);
    }
}
