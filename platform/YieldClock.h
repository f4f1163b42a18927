#pragma once
// The clock a long run on the main thread yields to its window by. A thread
// of its own raises a flag every period while some run holds the clock, so
// the run's loop tests one flag after each step instead of reading the time:
// the window is served on time however long a single step takes, and a
// quick step pays nothing for it. Idle, the thread sleeps until the next
// hold.

#include <chrono>

namespace YieldClock {

// How often the flag rises while held.
inline constexpr std::chrono::milliseconds Period{50};

// Holds the clock for its lifetime (holds may nest); the flag starts
// lowered with the first hold.
class THold {
public:
    THold();
    ~THold();
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;
};

// Whether a period ended since the flag was last lowered; Lower before
// serving the window, so that the next period counts from then.
bool Due();
void Lower();

} // namespace YieldClock
