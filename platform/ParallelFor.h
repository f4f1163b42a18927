#pragma once
// Work split over the threads of the global thread pool (QThreadPool's
// maxThreadCount is the one knob: 1 runs everything on the calling thread).

#include <functional>

// The threads work may use: the global pool's.
int PoolThreads();

// Runs work(k) for every k in [0, count) as tasks of the global pool and
// waits for them all. While it waits, poll(finished) runs on the calling
// thread about every 20 ms and whenever a task ends; when poll raises, the
// tasks are waited for (poll should have told them to stop) and its
// exception goes on. The first exception a task raised is raised again once
// all have ended.
void ParallelFor(int count, const std::function<void(int)> &work, const std::function<void(int)> &poll = {});
