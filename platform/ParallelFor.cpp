#include "platform/ParallelFor.h"

#include <QSemaphore>
#include <QThreadPool>

#include <exception>
#include <vector>

int PoolThreads() { return QThreadPool::globalInstance()->maxThreadCount(); }

void ParallelFor(int count, const std::function<void(int)> &work, const std::function<void(int)> &poll)
{
    if (count <= 0)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    QSemaphore finished;
    for (int k = 0; k < count; ++k)
        pool->start([&, k] {
            try {
                work(k);
            } catch (...) {
                failures[static_cast<std::size_t>(k)] = std::current_exception();
            }
            finished.release();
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
        finished.acquire(count - ready);
        throw;
    }
    for (const std::exception_ptr &f : failures)
        if (f)
            std::rethrow_exception(f);
}
