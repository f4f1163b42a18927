#include "platform/ParallelFor.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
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
    // What a task touches after its last index is done (taking the next
    // one, the semaphore's release) outlives this call: the caller may
    // return as soon as the last index is told.
    struct Tshared {
        std::atomic<int> next{0};
        QSemaphore finished;
        std::vector<std::exception_ptr> failures;
    };
    const auto shared = std::make_shared<Tshared>();
    shared->failures.resize(static_cast<std::size_t>(count));
    const int tasks = std::min(count, WorkThreads());
    for (int t = 0; t < tasks; ++t)
        QThreadPool::globalInstance()->start([shared, &work, count] {
            for (int k = shared->next++; k < count; k = shared->next++) {
                try {
                    work(k);
                } catch (...) {
                    shared->failures[static_cast<std::size_t>(k)] = std::current_exception();
                }
                shared->finished.release();
            }
        });
    int ready = 0;
    try {
        while (ready < count) {
            if (shared->finished.tryAcquire(1, poll ? 20 : -1))
                ++ready;
            if (poll)
                poll(ready);
        }
    } catch (...) {
        // The tasks take what is left (poll should have told them to stop).
        shared->finished.acquire(count - ready);
        throw;
    }
    for (const std::exception_ptr &f : shared->failures)
        if (f)
            std::rethrow_exception(f);
}
