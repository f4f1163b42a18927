/*
 * Raises a flag once a period while holds exist, so that polling costs one relaxed load. The holds
 * are counted under a mutex, and one thread, shared by all of them, sleeps while the count is
 * zero. A raised flag stays up until Lower or the next first hold clears it.
 */
#include "platform/YieldClock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace YieldClock {

namespace {

std::atomic<bool> due{false};

// The ticking thread, made with the first hold and ended as the program ends.
class TTicker {
public:
    ~TTicker()
    {
        {
            const std::lock_guard lock(mutex);
            quit = true;
        }
        // Comes after the lock is released: Tick must take the mutex again to see quit, or the
        // join would never return.
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }

    void Hold()
    {
        {
            const std::lock_guard lock(mutex);
            if (holds++ == 0)
                due.store(false, std::memory_order_relaxed);
            if (!worker.joinable())
                worker = std::thread([this] { Tick(); });
        }
        wake.notify_all();
    }

    void Release()
    {
        const std::lock_guard lock(mutex);
        // Wakes nobody: when the period runs out, the changed count keeps the flag down, and at
        // zero the thread goes to sleep.
        --holds;
    }

private:
    void Tick()
    {
        std::unique_lock lock(mutex);
        while (!quit) {
            if (holds == 0) {
                wake.wait(lock, [this] { return quit || holds > 0; });
                continue;
            }
            // A new first hold wakes the wait and starts a whole period.
            const int seen = holds;
            if (!wake.wait_for(lock, Period, [this, seen] { return quit || holds != seen; }))
                due.store(true, std::memory_order_relaxed);
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    int holds = 0;
    bool quit = false;
};

TTicker &Ticker()
{
    static TTicker ticker;
    return ticker;
}

} // namespace

THold::THold()
{
    Ticker().Hold();
}

THold::~THold()
{
    Ticker().Release();
}

bool Due()
{
    return due.load(std::memory_order_relaxed);
}

void Lower()
{
    due.store(false, std::memory_order_relaxed);
}

} // namespace YieldClock
