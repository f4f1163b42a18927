#pragma once
// Waits of the bus layer. An instrument that does not answer must not freeze
// the program: every wait is cut into short slices and the event loop runs
// between them, so the window repaints and its Stop button works. Calls into
// a vendor library that block by themselves run on a worker thread while the
// window goes on. Every wait has a deadline.

#include "numeric/Errors.h"

#include <functional>
#include <string>

// A wait ended by the user's Stop.
class EBusStopped : public ETrellinError {
public:
    EBusStopped() : ETrellinError("Stopped by the user") {}
};

// A wait for an instrument's answer (or for it to take a command) that ran
// out: the bus's own words, which the remote-control log keeps; the
// instrument says the fault to the user in its own words (Instrument.h).
class EBusTimeout : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// The connection to the instrument went while a transfer waited on it.
class EBusLinkLost : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// Sleeps ms milliseconds with the window responsive; raises EBusStopped when
// the user stops.
void BusDelay(int ms);

// Calls poll(sliceMs) until it returns true or ms milliseconds have passed;
// poll may block for at most sliceMs. True when poll succeeded. Raises
// EBusStopped when the user stops.
bool BusWaitFor(int ms, const std::function<bool(int sliceMs)> &poll);

// Drops what still arrives on a line after a fault: take(sliceMs) reads and
// discards what comes within the slice and says whether anything came. Ends
// once quietMs pass without a byte, or after maxMs in all; true when the
// line went quiet.
inline constexpr int BusQuietMs = 100;
bool BusDrain(int quietMs, int maxMs, const std::function<bool(int sliceMs)> &take);

// How many bus waits of the window's thread are under way now (nested ones
// each count). The window's commands and timers run inside them: while one
// is, whatever its capture holds (the instrument, the page it fills) must
// not be freed.
int BusWaitsUnderWay();

// Runs a blocking library call on a worker thread and waits for it with the
// window responsive; its exception, if any, is raised here. The call always
// runs to its end (its own time-out bounds it).
void BusCall(const std::function<void()> &call);

// One transfer at a time on a bus or instrument: the window keeps working
// while a transfer waits, and a second transfer started from it would mix
// its bytes into the first's. Raises message when the flag is already set.
class TBusyGuard {
public:
    TBusyGuard(bool &flag, const std::string &message) : FFlag(flag)
    {
        if (flag)
            throw ETrellinError(message);
        flag = true;
    }
    ~TBusyGuard() { FFlag = false; }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;

private:
    bool &FFlag;
};
