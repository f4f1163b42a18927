#pragma once
// Breakpoints of the script language: a breakpoint replaces the first code
// word of its source line by nil, the stop marker before which every run
// loop halts; the word it replaced is kept to be put back. User breakpoints
// are also recorded in their line's info, so that they are patched again
// when the module is compiled; temporary ones serve stepping.

#include "analysis/EqRuntime.h"

#include <memory>
#include <vector>

namespace qelt {

class Tmodule;

class TBreakPoint {
public:
    Tmodule *Module = nullptr;
    int LineNo = 0;
    // The patched code cell, or nullptr while nothing is patched.
    TCell *Address = nullptr;
    Tproc SaveVal = nullptr;
    bool Istemp = false;

    // Puts nil on the line's first code cell, when the line has one.
    void Patch(TCell *cell);
    // Puts the saved word back.
    void Unpatch();
};

class Tbreakpoints {
public:
    TBreakPoint *CurrentBreakpoint = nullptr;

    // The breakpoint of the line, made when there is none.
    TBreakPoint *SetBreakpoint(Tmodule &Module, int Line, bool temp);
    // Puts the code word back and frees the breakpoint.
    void ClearBreakPoint(TBreakPoint *bp);
    TBreakPoint *FindByAddress(const TCell *address) const;
    TBreakPoint *Find(const Tmodule &Module, int Line) const;
    TBreakPoint *GetBreakpoint(int Aindex) const { return items.at(static_cast<std::size_t>(Aindex)).get(); }
    int Count() const { return static_cast<int>(items.size()); }
    // Every breakpoint of the module, in list order.
    std::vector<TBreakPoint *> OfModule(const Tmodule &Module) const;

private:
    std::vector<std::unique_ptr<TBreakPoint>> items;
};

} // namespace qelt
