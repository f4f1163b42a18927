#pragma once
// A code module of the script language: its source lines, its own symbol
// scope (a module symbol in the compiler's root table), its compiled code
// frame and one line-info entry per source line (the line's first code cell,
// its user breakpoint, whether execution stopped there).

#include "analysis/EqRuntime.h"

#include <memory>
#include <string>
#include <vector>

namespace qelt {

class TQeltsymbolTable;
class Tsymbol;
class TBreakPoint;
class Tbreakpoints;

struct Tlineinfo {
    TCell *Address = nullptr;
    TBreakPoint *Breakpoint = nullptr;
    bool Currentline = false;
};

class Tmodule {
public:
    // The module symbol goes into a, or into a table of the module's own
    // when a is nullptr.
    Tmodule(const std::string &Aname, TQeltsymbolTable *a);
    ~Tmodule();
    Tmodule(const Tmodule &) = delete;
    Tmodule &operator=(const Tmodule &) = delete;

    std::string Name;
    std::vector<std::string> Text;
    TQeltsymbolTable *Symbols;
    TQeltsymbolTable *ParentSymbols;
    Tsymbol *Mysymbol;
    bool fchanged = false;
    TRTframe Frame;
    std::vector<Tlineinfo> lineinfo;

    bool Compiled() const { return fboolean; }
    // Setting it true patches every breakpoint of a line with code.
    void SetCompiled(bool value);

    // Empties the symbols and the text.
    void Clear();
    // The file's lines; false when it cannot be opened. Raises ETrellinError
    // for a file larger than a code module may be, or one that fails as it is read.
    bool LoadFile(const std::string &fn);
    void Settext(const std::vector<std::string> &lines);
    void SetChanged();
    // The text joined by line feeds: what a compile reads.
    std::string JoinedText() const;

    // The line's first code cell (a line earlier on the same cell compiled
    // to nothing and loses it).
    void Addlineinfo(int line, TCell *p);
    // A copy; all empty past the end, and no address while not compiled.
    Tlineinfo getlineinfo(int line) const;

    // Editing: the 1-based editor line and the count of lines. The line
    // info and the breakpoints' lines move with the text; the breakpoints of
    // deleted lines go (from Breakpoints, when set).
    void LinesInserted(int Line, int count);
    void LinesDeleted(int Line, int count);
    // The line's user breakpoint, patched at once when compiled. A line
    // outside the module is ignored.
    void SetBreakpoint(int line, TBreakPoint *bp);
    void ClearBreakpoint(int line);
    // Drops the line info's reference to the breakpoint.
    void ForgetBreakpoint(const TBreakPoint *bp);

    // The list that holds the module's breakpoints (the compiler's).
    Tbreakpoints *Breakpoints = nullptr;

private:
    bool fboolean = false;
    std::unique_ptr<TQeltsymbolTable> ownParent;
    std::unique_ptr<TQeltsymbolTable> ownSymbols;
};

} // namespace qelt
