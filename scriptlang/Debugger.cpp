/*
 * Drives a run as a small state machine: callers record a wanted state, and StateChange makes it
 * the actual one and fires the events. Run loops over Step, which during a run only asks for a
 * pause when the stop test holds; Run applies that request after the step. Pause leaves its
 * request to the loop in the same way, while Stop and SetState apply theirs at once. The
 * breakpoint list stays sorted and free of duplicates, which the binary search depends on.
 */
#include "scriptlang/Debugger.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qelt {

bool TMXdebugger::IsBreakpointLine(int ALine) const
{
    return ALine > 0 && std::binary_search(fBreakpoints.begin(), fBreakpoints.end(), ALine);
}

TDebuggerLineInfos TMXdebugger::GetLineInfos(int ALine) const
{
    if (ALine <= 0)
        return 0;
    TDebuggerLineInfos infos = 0;
    if (ALine == fCurrentLine)
        infos |= dlCurrentLine;
    if (IsExecutableLine(ALine))
        infos |= dlExecutableLine;
    if (IsBreakpointLine(ALine))
        infos |= dlBreakpointLine;
    return infos;
}

void TMXdebugger::ToggleBreakpoint(int ALine)
{
    if (ALine <= 0)
        return;
    // lower_bound gives the line's place whether or not it is there: with 3 and 9 set, toggling 5
    // gives 3, 5, 9, and toggling 5 again takes it out.
    const auto at = std::lower_bound(fBreakpoints.begin(), fBreakpoints.end(), ALine);
    if (at != fBreakpoints.end() && *at == ALine)
        fBreakpoints.erase(at);
    else
        fBreakpoints.insert(at, ALine);
    if (OnBreakpointChange)
        OnBreakpointChange(*this, ALine);
}

void TMXdebugger::ClearAllBreakpoints()
{
    if (fBreakpoints.empty())
        return;
    fBreakpoints.clear();
    // -1 stands for no single line: the whole list has changed.
    if (OnBreakpointChange)
        OnBreakpointChange(*this, -1);
}

void TMXdebugger::StateChange()
{
    if (fWantedState == fDebuggerState)
        return;
    if (fWantedState == dsStopped)
        fCurrentLine = -1;
    const TDebuggerState old = fDebuggerState;
    // The handler runs before the switch, so State() still gives the old state inside it.
    if (OnStateChange)
        OnStateChange(*this, old, fWantedState);
    fDebuggerState = fWantedState;
    if (fDebuggerState != dsRunning)
        fLineToStop = -1;
    if (OnCurrentLineChange)
        OnCurrentLineChange(*this);
}

// A line to stop of -1 means none: a run after an ended one must not stop
// at once because both the current line and the line to stop are -1.
bool TMXdebugger::StopTest() const
{
    return (fLineToStop > 0 && fCurrentLine == fLineToStop) || (HasBreakpoints() && IsBreakpointLine(fCurrentLine));
}

void TMXdebugger::Run()
{
    using Clock = std::chrono::steady_clock;
    fWantedState = dsRunning;
    StateChange();
    auto deadline = Clock::now() + std::chrono::milliseconds(100);
    while (fDebuggerState == dsRunning) {
        if (Clock::now() >= deadline) {
            if (OnYield)
                OnYield(*this);
            deadline = Clock::now() + std::chrono::milliseconds(100);
        }
        Step();
        if (fWantedState != fDebuggerState)
            StateChange();
    }
    fLineToStop = -1;
}

void TMXdebugger::Step()
{
    if (fDebuggerState == dsStopped) {
        fWantedState = dsPaused;
        StateChange();
        return;
    }
    if (StepDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(StepDelayMs));
    if (fDebuggerState == dsPaused) {
        if (OnCurrentLineChange)
            OnCurrentLineChange(*this);
    } else if (fDebuggerState == dsRunning && StopTest()) {
        fWantedState = dsPaused;
    }
}

void TMXdebugger::Pause()
{
    if (fDebuggerState == dsRunning)
        fWantedState = dsPaused;
}

void TMXdebugger::Stop()
{
    fWantedState = dsStopped;
    StateChange();
}

void TMXdebugger::GotoCursor(int ALine)
{
    // Set before Run: the change to running keeps this line, while a change to another state
    // clears it.
    fLineToStop = ALine;
    Run();
}

void TMXdebugger::SetState(TDebuggerState state)
{
    fWantedState = state;
    StateChange();
}

void TMXdebugger::SetCurrentLine(int ALine)
{
    if (ALine == fCurrentLine)
        return;
    fCurrentLine = ALine;
    if (OnCurrentLineChange)
        OnCurrentLineChange(*this);
}

} // namespace qelt
