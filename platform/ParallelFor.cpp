#include "platform/ParallelFor.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

int PoolThreads() { return QThreadPool::globalInstance()->maxThreadCount(); }

int ThreadsFreeNow(int most)
{
    double load = 0;
    if (most <= 1 || getloadavg(&load, 1) != 1)
        return std::max(most, 1);
    // The calling thread, running, is part of the load already.
    const int free = QThread::idealThreadCount() - int(std::lround(load)) + 1;
    return std::clamp(free, 1, most);
}

int WorkThreads()
{
    const int pool = PoolThreads();
    return pool == QThread::idealThreadCount() ? ThreadsFreeNow(pool) : std::max(pool, 1);
}

void ParallelFor(int count, const std::function<void(int)> &work, const std::function<void(int)> &poll)
{
    if (count <= 0)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    QSemaphore finished;
    std::atomic<int> next{0};
    const int tasks = std::min(count, WorkThreads());
    for (int t = 0; t < tasks; ++t)
        pool->start([&] {
            for (int k = next++; k < count; k = next++) {
                try {
                    work(k);
                } catch (...) {
                    failures[static_cast<std::size_t>(k)] = std::current_exception();
                }
                finished.release();
            }
        });
    int ready = 0;
    try {
        while (ready < count) {
            if (finished.tryAcquire(1, poll ? 20 : -1))
                ++ready;
            if (poll)
                poll(ready);
        }
    } catch (...) {
        // The tasks take what is left and end; the counter and the
        // semaphore live here until they have.
        finished.acquire(count - ready);
        throw;
    }
    for (const std::exception_ptr &f : failures)
        if (f)
            std::rethrow_exception(f);
}
