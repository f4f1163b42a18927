/*
 * Keeps a module's source lines, symbols and per-line debugging data in step. Settext replaces the
 * text and drops the code addresses; Addlineinfo then records where each line's code starts, and
 * SetCompiled(true) patches the breakpoints at those addresses, so it has to come last.
 * LinesInserted and LinesDeleted shift the line entries but leave Text alone, and an edit ends
 * with the module not compiled. Entries count lines from 0, those two methods from 1.
 */
#include "scriptlang/QeltModule.h"

#include "data/TextFile.h"
#include "platform/WholeFile.h"
#include "scriptlang/QeltBreakpoints.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltSymbolTable.h"

#include <algorithm>

#include <QFile>

namespace qelt {

// A module's code is only ever entered through CALL, so its stack is unused.
constexpr int ModuleStackWords = 16;

// The module's symbol stands in the parent table and points at the module's own table, so a search
// of the parent also reaches the names inside. A parent that is passed in is not owned and must
// outlive the module.
Tmodule::Tmodule(const std::string &Aname, TQeltsymbolTable *a) : Name(Aname), Frame(ScriptCodeCells, ModuleStackWords)
{
    if (a == nullptr) {
        ownParent = std::make_unique<TQeltsymbolTable>();
        a = ownParent.get();
    }
    ParentSymbols = a;
    Mysymbol = a->AddSymbol(Aname, STmodule, NTvoid);
    ownSymbols = std::make_unique<TQeltsymbolTable>(nullptr, a);
    Symbols = ownSymbols.get();
    Mysymbol->AttachTable(Symbols);
}

Tmodule::~Tmodule()
{
    // The symbol goes while the table it refers to still exists; the members are destroyed after
    // this body.
    ParentSymbols->Remove(Mysymbol);
}

void Tmodule::SetCompiled(bool value)
{
    fboolean = value;
    if (!value)
        return;
    for (Tlineinfo &info : lineinfo)
        if (info.Breakpoint != nullptr)
            info.Breakpoint->Patch(info.Address);
}

void Tmodule::SetBreakpoint(int line, TBreakPoint *bp)
{
    if (line < 0 || line >= static_cast<int>(lineinfo.size()))
        return;
    lineinfo[static_cast<std::size_t>(line)].Breakpoint = bp;
    if (Compiled())
        bp->Patch(lineinfo[static_cast<std::size_t>(line)].Address);
}

void Tmodule::ClearBreakpoint(int line)
{
    if (line < 0 || line >= static_cast<int>(lineinfo.size()))
        return;
    Tlineinfo &info = lineinfo[static_cast<std::size_t>(line)];
    if (info.Breakpoint != nullptr)
        info.Breakpoint->Unpatch();
    info.Breakpoint = nullptr;
}

void Tmodule::ForgetBreakpoint(const TBreakPoint *bp)
{
    for (Tlineinfo &info : lineinfo)
        if (info.Breakpoint == bp)
            info.Breakpoint = nullptr;
}

// Every breakpoint of the module takes the line its info entry now has.
static void RenumberBreakpoints(Tmodule &m)
{
    if (m.Breakpoints == nullptr)
        return;
    // Temporary breakpoints lose their line first and get one back below only if an entry still
    // refers to them.
    for (TBreakPoint *bp : m.Breakpoints->OfModule(m))
        if (bp->Istemp)
            bp->LineNo = -1;
    for (std::size_t k = 0; k < m.lineinfo.size(); ++k)
        if (m.lineinfo[k].Breakpoint != nullptr)
            m.lineinfo[k].Breakpoint->LineNo = static_cast<int>(k);
}

void Tmodule::LinesInserted(int Line, int count)
{
    if (count <= 0)
        return;
    const auto at = static_cast<std::size_t>(std::clamp(Line - 1, 0, static_cast<int>(lineinfo.size())));
    lineinfo.insert(lineinfo.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count), Tlineinfo{});
    RenumberBreakpoints(*this);
    SetCompiled(false);
}

void Tmodule::LinesDeleted(int Line, int count)
{
    const int first = std::clamp(Line - 1, 0, static_cast<int>(lineinfo.size()));
    count = std::clamp(count, 0, static_cast<int>(lineinfo.size()) - first);
    if (count == 0)
        return;
    // The breakpoints of the deleted lines go with them.
    if (Breakpoints != nullptr)
        for (int k = first; k < first + count; ++k)
            if (TBreakPoint *bp = lineinfo[static_cast<std::size_t>(k)].Breakpoint)
                Breakpoints->ClearBreakPoint(bp);
    lineinfo.erase(lineinfo.begin() + first, lineinfo.begin() + first + count);
    RenumberBreakpoints(*this);
    SetCompiled(false);
}

void Tmodule::Clear()
{
    Symbols->Forget(0);
    Text.clear();
}

bool Tmodule::LoadFile(const std::string &fn)
{
    const QString name = QString::fromStdString(fn);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Bounded as the scripts are: a huge file is refused before it is read.
    std::vector<std::string> lines;
    for (const QString &line :
         SplitTextLines(DecodeFileText(ReadWholeDevice(f, MaxScriptFileSize, name, QStringLiteral("a code module")))))
        lines.push_back(line.toStdString());
    // Reached only once the whole file is read, so a read error leaves the old text in place.
    Settext(lines);
    return true;
}

void Tmodule::Settext(const std::vector<std::string> &lines)
{
    Text = lines;
    // Entries of line numbers that still exist keep their breakpoints, whatever text now stands
    // there.
    lineinfo.resize(Text.size());
    for (Tlineinfo &info : lineinfo)
        info.Address = nullptr;
    SetCompiled(false);
    fchanged = false;
}

void Tmodule::SetChanged()
{
    fchanged = true;
    SetCompiled(false);
}

std::string Tmodule::JoinedText() const
{
    std::string all;
    for (std::size_t k = 0; k < Text.size(); ++k) {
        if (k > 0)
            all += '\n';
        all += Text[k];
    }
    return all;
}

void Tmodule::Addlineinfo(int line, TCell *p)
{
    if (line < 0 || line >= static_cast<int>(lineinfo.size()))
        return;
    lineinfo[static_cast<std::size_t>(line)].Address = p;
    if (line >= 1 && lineinfo[static_cast<std::size_t>(line - 1)].Address == p)
        lineinfo[static_cast<std::size_t>(line - 1)].Address = nullptr;
}

Tlineinfo Tmodule::getlineinfo(int line) const
{
    if (line < 0 || line >= static_cast<int>(lineinfo.size()))
        return {};
    Tlineinfo info = lineinfo[static_cast<std::size_t>(line)];
    // Edits leave old addresses in the entries, so the compiled flag decides whether a caller sees
    // them.
    if (!Compiled())
        info.Address = nullptr;
    return info;
}

} // namespace qelt
