#pragma once
// The editor-side view of a debugging run of a code page: its state
// (stopped, running, paused), the current line, the line a run should stop
// at and the breakpoint lines (1-based editor lines, ascending). It runs no
// code: the host's compiler does, and the host tells the debugger where the
// run stands through SetState and SetCurrentLine. Events tell the host when
// breakpoints, the current line or the state change, and when it should let
// its user interface breathe.

#include <functional>
#include <vector>

namespace qelt {

enum TDebuggerState { dsStopped, dsRunning, dsPaused };

enum TDebuggerLineInfo : unsigned { dlCurrentLine = 1, dlBreakpointLine = 2, dlExecutableLine = 4 };
using TDebuggerLineInfos = unsigned;

class TMXdebugger {
public:
    std::function<void(TMXdebugger &, int ALine)> OnBreakpointChange;
    std::function<void(TMXdebugger &)> OnCurrentLineChange;
    std::function<void(TMXdebugger &, TDebuggerState OldState, TDebuggerState NewState)> OnStateChange;
    std::function<void(TMXdebugger &)> OnYield;
    // The pause of each step of a run; 50 ms gives a watchable pace.
    int StepDelayMs = 50;

    int CurrentLine() const { return fCurrentLine; }
    TDebuggerState State() const { return fDebuggerState; }
    int LineToStop() const { return fLineToStop; }
    const std::vector<int> &Breakpoints() const { return fBreakpoints; }

    bool CanGotoCursor(int ALine) const { return !IsRunning() && IsExecutableLine(ALine); }
    bool CanPause() const { return IsRunning(); }
    bool CanRun() const { return !IsRunning(); }
    bool CanStep() const { return !IsRunning(); }
    bool CanStop() const { return fDebuggerState != dsStopped; }
    bool IsRunning() const { return fDebuggerState == dsRunning; }
    bool HasBreakpoints() const { return !fBreakpoints.empty(); }
    bool IsBreakpointLine(int ALine) const;
    bool IsExecutableLine(int) const { return false; }
    TDebuggerLineInfos GetLineInfos(int ALine) const;

    void ToggleBreakpoint(int ALine);
    void ClearAllBreakpoints();

    // Runs until Pause or Stop (from OnYield) or the stop test holds.
    void Run();
    void Step();
    void Pause();
    void Stop();
    void GotoCursor(int ALine);

    // The host's report of where its run stands.
    void SetState(TDebuggerState state);
    void SetCurrentLine(int ALine);

private:
    void StateChange();
    bool StopTest() const;

    std::vector<int> fBreakpoints;
    int fCurrentLine = -1;
    TDebuggerState fDebuggerState = dsStopped;
    int fLineToStop = 0;
    TDebuggerState fWantedState = dsStopped;
};

} // namespace qelt
