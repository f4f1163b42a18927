#pragma once
// Work split over the threads of the global thread pool (QThreadPool's
// maxThreadCount is the one knob: 1 runs everything on the calling thread).
//
// On a machine busy with other work a thread beyond the free cores only
// waits for one, and the work ends later than on fewer threads: a pool of
// its default size therefore works on no more threads than the load leaves
// cores for. A pool sized by hand is taken as it is.

#include <functional>

// The threads work may use: the global pool's.
int PoolThreads();

// The threads work should use now: PoolThreads(), no more than the cores
// the machine's load leaves free (the calling thread among them) when the
// pool has its default size; at least one.
int WorkThreads();

// The threads, the calling one included and at most `most`, that the cores
// the machine's load (its one-minute average) leaves free can run; at least one.
int ThreadsFreeNow(int most);

// Runs work(k) for every k in [0, count) on WorkThreads() tasks of the
// global pool, each taking the next k until none is left, and waits for
// them all. While it waits, poll(finished) runs on the calling thread
// about every 20 ms and whenever a k is done; when poll raises, the tasks
// are waited for (poll should have told them to stop) and its exception
// goes on. The first exception work raised is raised again once all have
// ended.
void ParallelFor(int count, const std::function<void(int)> &work, const std::function<void(int)> &poll = {});
