// Modules from files, breakpoints, stepping and the run loop that yields to
// its host.
#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "platform/YieldClock.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"

#include <filesystem>

namespace qelt {

// Loads and removes modules and runs the code of the command frame, pausing it at breakpoints and
// at statements. A breakpoint is a null word in a code cell, with the real word kept in SaveVal,
// and RunCode stops when it meets one. To resume, LeaveBreakpoint runs the one instruction under
// the pause, RunCode(false) carries on from there, and EndOfResumedRun reports the next stop or
// takes the value of a finished expression. The host is served through OnYield during the run and
// may ask there for its end.
void TQeltparser::RemoveModule(Tmodule *m)
{
    // A run paused in its code cannot go on.
    for (TBreakPoint *bp : Breakpoints.OfModule(*m))
        if (bp == Breakpoints.CurrentBreakpoint)
            EndRun();
    for (TBreakPoint *bp : Breakpoints.OfModule(*m))
        Breakpoints.ClearBreakPoint(bp);
    const auto at = std::find_if(ModuleList.begin(), ModuleList.end(), [m](const auto &p) { return p.get() == m; });
    if (at == ModuleList.end())
        return;
    ModuleList.erase(at);
    if (CurrentModule == m)
        CurrentModule = ModuleList.empty() ? nullptr : ModuleList.front().get();
}

// The module is named after the file without folder and extension. The result is the new module,
// the existing one with *kept set when the user declines to overwrite it, or null when LoadFile
// reports failure. CurrentModule moves only to a module that was loaded.
Tmodule *TQeltparser::Loadfile(const std::string &fn, bool *kept)
{
    if (kept)
        *kept = false;
    const std::string name = std::filesystem::path(fn).stem().string();
    if (Tmodule *existing = FindModule(name)) {
        const TPromptButton answer =
            UserPrompt().Ask(TPromptKind::Warning,
                             QString::fromStdString("Module " + name + " already exists. OK to overwrite?"),
                             pbOk | pbCancel);
        if (answer != pbOk) {
            if (kept)
                *kept = true;
            return existing;
        }
        RemoveModule(existing);
    }
    Tmodule *m = AddModule(name);
    bool loaded = false;
    try {
        loaded = m->LoadFile(fn);
    } catch (...) {
        RemoveModule(m);
        throw;
    }
    if (!loaded) {
        RemoveModule(m);
        return nullptr;
    }
    CurrentModule = m;
    return m;
}

void TQeltparser::TextChanged()
{
    if (CurrentModule != nullptr)
        CurrentModule->SetChanged();
}

void TQeltparser::ToggleBreakpoint(int line)
{
    if (CurrentModule == nullptr)
        return;
    if (TBreakPoint *bp = CurrentModule->getlineinfo(line - 1).Breakpoint)
        Breakpoints.ClearBreakPoint(bp);
    else if (line >= 1 && line <= static_cast<int>(CurrentModule->lineinfo.size()))
        Breakpoints.SetBreakpoint(*CurrentModule, line - 1, false);
}

void TQeltparser::CheckBreakpoint(TCell *Address)
{
    // Breakpoints of a module being recompiled have a null address, and a null stop would match
    // them.
    if (Address == nullptr)
        return;
    for (int k = 0; k < Breakpoints.Count(); ++k) {
        TBreakPoint *bp = Breakpoints.GetBreakpoint(k);
        if (bp->Address != Address)
            continue;
        Breakpoints.CurrentBreakpoint = bp;
        if (OnBreakpoint)
            OnBreakpoint(bp->Module->Name, bp->LineNo);
        else if (output != nullptr)
            output->push_back("Break in module " + bp->Module->Name + " at line " + std::to_string(bp->LineNo));
        if (bp->LineNo >= 0 && bp->LineNo < static_cast<int>(bp->Module->lineinfo.size()))
            bp->Module->lineinfo[static_cast<std::size_t>(bp->LineNo)].Currentline = true;
    }
}

// A fresh run starts from a reset frame, any other goes on at the current IP. The result is the
// cell where the run stands, or null when the host asked for its end. The runstate tells a
// finished run (rs_idle) from a paused one (rs_bpstopped); errors pass on to the caller.
TCell *TQeltparser::RunCode(bool fresh)
{
    TRTframe &f = *CommandFrame;
    Runtime.Frame = &f;
    if (fresh) {
        // A new run never inherits the call frame of one that ended inside a call.
        f.ResetRun(!f.links.empty());
        if (f.IP->Proc == nullptr) {
            Runtime.runstate = rs_idle;
            return f.IP;
        }
    }
    Runtime.runstate = rs_running;
    running = true;
    stopRequested = false;
    ErrorPlace = {};
    // The host is served on the clock, not by a count of instructions: one
    // instruction may copy a string of a hundred megabytes.
    const YieldClock::THold clock;
    try {
        for (;;) {
            const Tproc next = f.IP->Proc;
            if (next == Halt || next == nullptr)
                break;
            if (stepping.on) {
                if (StepStopsAt(f.IP))
                    break;
                // Kept before the instruction runs, since StepStopsAt needs to know which word led
                // to the next cell and from where.
                stepping.lastCell = f.IP;
                stepping.lastWord = next;
            }
            Runtime.Step();
            if (YieldClock::Due() && OnYield) {
                YieldClock::Lower();
                OnYield();
                if (stopRequested)
                    break;
            }
        }
    } catch (...) {
        // The run ends at the failing instruction, whose place is told; no
        // line stays current.
        running = false;
        ErrorPlace = PlaceOf(f.IP);
        AbandonRun();
        throw;
    }
    running = false;
    if (stopRequested) {
        EndRun();
        return nullptr;
    }
    if (f.IP->Proc == nullptr && Breakpoints.FindByAddress(f.IP) == nullptr) {
        // No breakpoint stands there: the code ran past its end.
        EndRun();
        throw ERangeError("Execution ran past the end of the code");
    }
    if (f.IP->Proc == Halt) {
        Runtime.runstate = rs_idle;
        ClearTemporaryBreakpoints();
    } else {
        Runtime.runstate = rs_bpstopped;
    }
    return f.IP;
}

// The real word is put back for one instruction and the null word returns afterwards, also on an
// error, so that a breakpoint in a loop stops on the next round too. If the run does not stand on
// the breakpoint's cell, no cell is touched.
void TQeltparser::StepOver(TBreakPoint &bp)
{
    TCell *cell = bp.Address;
    if (cell == nullptr || CommandFrame->IP != cell) {
        Runtime.Step();
        return;
    }
    cell->Proc = bp.SaveVal;
    try {
        Runtime.Step();
    } catch (...) {
        cell->Proc = nullptr;
        throw;
    }
    cell->Proc = nullptr;
}

void TQeltparser::LeaveBreakpoint(TBreakPoint *bp)
{
    Runtime.Frame = CommandFrame.get();
    ErrorPlace = {};
    ResultType = NTvoid;
    try {
        // A breakpoint taken away while the run was paused on it (its line
        // edited, or toggled off) left the word there as it was.
        if (bp != nullptr)
            StepOver(*bp);
        else
            Runtime.Step();
    } catch (...) {
        ErrorPlace = PlaceOf(CommandFrame->IP);
        AbandonRun();
        throw;
    }
    ClearCurrentLines();
}

// A stop made by a step sets no CurrentBreakpoint, yet a breakpoint may have been set on that cell
// since. The look-up by address finds it, so that its saved word is run and not the null word.
TBreakPoint *TQeltparser::PausedBreakpoint() const
{
    if (Breakpoints.CurrentBreakpoint != nullptr)
        return Breakpoints.CurrentBreakpoint;
    return Breakpoints.FindByAddress(CommandFrame->IP);
}

bool TQeltparser::Paused() const { return !running && Runtime.runstate == rs_bpstopped; }

Tmodule *TQeltparser::PausedModule() const { return Paused() ? PlaceOf(CommandFrame->IP).Module : nullptr; }

std::string TQeltparser::WhyNoStep() const
{
    if (!Paused())
        return "No run is paused";
    const Tmodule *m = PausedModule();
    if (m != nullptr && !m->Compiled())
        return "Module " + m->Name +
               " changed since the paused run was compiled, so its lines no longer match the code: Continue "
               "runs on with the code as it was compiled, Stop ends the run";
    return {};
}

// An expression held by a breakpoint keeps its type in pendingResult over further pauses, until
// the run reaches its Halt. It is cleared once the value is taken, because TakeResult frees the
// handle on the stack.
void TQeltparser::EndOfResumedRun(TCell *stop)
{
    if (Runtime.runstate == rs_bpstopped) {
        if (Breakpoints.FindByAddress(stop) != nullptr)
            CheckBreakpoint(stop);
        else
            ReportStop(stop);
    } else if (Runtime.runstate == rs_idle && pendingResult != NTvoid) {
        // An expression whose run a breakpoint held has its value now.
        TakeResult(pendingResult);
        pendingResult = NTvoid;
    }
}

std::unordered_set<const TCell *> TQeltparser::StatementCells() const
{
    std::unordered_set<const TCell *> cells;
    for (const auto &m : ModuleList) {
        if (!m->Compiled())
            continue;
        for (const Tlineinfo &info : m->lineinfo) {
            if (info.Address == nullptr)
                continue;
            // A breakpoint's nil stands where the word was.
            const TBreakPoint *bp = Breakpoints.FindByAddress(info.Address);
            const Tproc word = bp != nullptr ? bp->SaveVal : info.Address->Proc;
            // On ENTER the routine has no frame yet, so its locals could not be shown; the step
            // stops at a later line instead.
            if (word != ENTER)
                cells.insert(info.Address);
        }
    }
    return cells;
}

// With a For heading's code from cell 20 and its test at 28, a BRA from 41 lands on 28, which is
// no line's first cell. The backward jump is what makes the step stop there.
bool TQeltparser::StepStopsAt(const TCell *cell) const
{
    if (stepping.lines.contains(cell))
        return true;
    // A For loop's jump back lands on its test, inside its heading's line.
    return stepping.lastWord == BRA && cell < stepping.lastCell && PlaceOf(cell).Module != nullptr;
}

void TQeltparser::ReportStop(const TCell *cell)
{
    const TCodePlace place = PlaceOf(cell);
    if (place.Module == nullptr || place.Line < 0)
        return;
    if (place.Line < static_cast<int>(place.Module->lineinfo.size()))
        place.Module->lineinfo[static_cast<std::size_t>(place.Line)].Currentline = true;
    if (OnBreakpoint)
        OnBreakpoint(place.Module->Name, place.Line);
    else if (output != nullptr)
        output->push_back("Break in module " + place.Module->Name + " at line " + std::to_string(place.Line));
}

// The next statement that runs, wherever it is: in a routine the line
// calls, back in the caller after the last line, in the else part or after
// it, at a loop's heading as it goes round again.
void TQeltparser::Step()
{
    if (!Paused())
        return;
    if (const std::string why = WhyNoStep(); !why.empty())
        throw ETrellinError(why);
    TBreakPoint *bp = PausedBreakpoint();
    TCell *from = CommandFrame->IP;
    stepping.lines = StatementCells();
    stepping.lastCell = from;
    // Read before LeaveBreakpoint moves on: the instruction under the pause may itself be a loop's
    // jump back, and RunCode's first check has to know it.
    stepping.lastWord = bp != nullptr && bp->Address == from ? bp->SaveVal : from->Proc;
    LeaveBreakpoint(bp);
    if (bp != nullptr && bp->Istemp)
        Breakpoints.ClearBreakPoint(bp);
    Breakpoints.CurrentBreakpoint = nullptr;
    stepping.on = true;
    const auto off = [this] {
        stepping.on = false;
        stepping.lines.clear();
    };
    try {
        EndOfResumedRun(RunCode(false));
    } catch (...) {
        off();
        throw;
    }
    off();
}

// Unlike Step it does not ask WhyNoStep, since running on needs no match between lines and cells.
// The breakpoint is looked up before CurrentBreakpoint is cleared.
void TQeltparser::Continue()
{
    if (!Paused())
        return;
    LeaveBreakpoint(PausedBreakpoint());
    Breakpoints.CurrentBreakpoint = nullptr;
    ClearTemporaryBreakpoints();
    EndOfResumedRun(RunCode(false));
}

// The last line whose first cell is not past the given one wins: with first cells 0, 12 and 20,
// cell 15 belongs to index 1. The routine is the one with the nearest entry at or before the cell.
// A cell of the command frame gives no module.
TCodePlace TQeltparser::PlaceOf(const TCell *cell) const
{
    TCodePlace place;
    for (const auto &m : ModuleList) {
        if (!m->Frame.HoldsCell(cell))
            continue;
        place.Module = m.get();
        // Lines are compiled in order, so a line's code runs from its own
        // first cell up to the next line's.
        for (std::size_t k = 0; k < m->lineinfo.size(); ++k) {
            const TCell *first = m->lineinfo[k].Address;
            if (first != nullptr && first <= cell)
                place.Line = static_cast<int>(k);
        }
        const TCell *start = nullptr;
        for (int k = 0; k < m->Symbols->Count(); ++k) {
            const Tsymbol *s = m->Symbols->Getsymbol(k);
            const auto *entry = static_cast<const TCell *>(s->Address.Ptr);
            if ((s->Symboltype == STproc || s->Symboltype == STfunc) && entry != nullptr && entry <= cell &&
                (start == nullptr || entry > start)) {
                start = entry;
                place.Routine = s->Name;
            }
        }
        break;
    }
    return place;
}

std::string PlaceText(const TCodePlace &place)
{
    if (place.Module == nullptr)
        return {};
    std::string text;
    if (!place.Routine.empty())
        text += "in " + place.Routine + " ";
    if (place.Line >= 0)
        text += "at line " + std::to_string(place.Line + 1) + " ";
    return text + "of module " + place.Module->Name;
}

// During a run only the flag is set, and RunCode ends the run itself after OnYield returns, as
// EndRun would reset the frame under the instruction loop.
void TQeltparser::StopRun()
{
    if (running)
        stopRequested = true;
    else if (Runtime.runstate == rs_bpstopped)
        EndRun();
}

void TQeltparser::EndRun()
{
    Runtime.runstate = rs_idle;
    pendingResult = NTvoid;
    Breakpoints.CurrentBreakpoint = nullptr;
    ClearCurrentLines();
    ClearTemporaryBreakpoints();
    CommandFrame->ResetRun(true);
}

void TQeltparser::AbandonRun()
{
    pendingResult = NTvoid;
    Breakpoints.CurrentBreakpoint = nullptr;
    ClearCurrentLines();
    ClearTemporaryBreakpoints();
}

void TQeltparser::ClearCurrentLines()
{
    for (const auto &m : ModuleList)
        for (Tlineinfo &info : m->lineinfo)
            info.Currentline = false;
}

void TQeltparser::ClearTemporaryBreakpoints()
{
    // Counted down, because clearing an entry moves the later ones forward.
    for (int k = Breakpoints.Count() - 1; k >= 0; --k)
        if (Breakpoints.GetBreakpoint(k)->Istemp)
            Breakpoints.ClearBreakPoint(Breakpoints.GetBreakpoint(k));
}

} // namespace qelt
