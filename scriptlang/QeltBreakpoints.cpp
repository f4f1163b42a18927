/*
 * Keeps the list of breakpoints and swaps code words in and out of the cells they patch.
 * SetBreakpoint adds an entry, then hands a user breakpoint to its module, or patches a temporary
 * one here if the module is compiled. ClearBreakPoint undoes this and frees the entry, so pointers
 * to it handed out earlier die with it.
 */
#include "scriptlang/QeltBreakpoints.h"

#include "scriptlang/QeltModule.h"

#include <algorithm>

namespace qelt {

void TBreakPoint::Patch(TCell *cell)
{
    // Patching twice would lose the first cell and its saved word, and a cell that is already nil
    // has no word to save.
    if (cell == nullptr || Address != nullptr || cell->Proc == nullptr)
        return;
    Address = cell;
    SaveVal = cell->Proc;
    cell->Proc = nullptr;
}

void TBreakPoint::Unpatch()
{
    if (Address != nullptr)
        Address->Proc = SaveVal;
    Address = nullptr;
}

TBreakPoint *Tbreakpoints::Find(const Tmodule &Module, int Line) const
{
    for (const auto &bp : items)
        if (bp->Module == &Module && bp->LineNo == Line)
            return bp.get();
    return nullptr;
}

TBreakPoint *Tbreakpoints::SetBreakpoint(Tmodule &Module, int Line, bool temp)
{
    if (TBreakPoint *existing = Find(Module, Line))
        return existing;
    auto bp = std::make_unique<TBreakPoint>();
    bp->Module = &Module;
    bp->LineNo = Line;
    bp->Istemp = temp;
    TBreakPoint *made = bp.get();
    items.push_back(std::move(bp));
    if (!temp)
        Module.SetBreakpoint(Line, made);
    else if (Module.Compiled())
        made->Patch(Module.getlineinfo(Line).Address);
    return made;
}

void Tbreakpoints::ClearBreakPoint(TBreakPoint *bp)
{
    const auto at = std::find_if(items.begin(), items.end(), [bp](const auto &p) { return p.get() == bp; });
    if (at == items.end())
        return;
    // The word goes back and the module is told to forget bp before erase frees it.
    bp->Unpatch();
    bp->Module->ForgetBreakpoint(bp);
    if (CurrentBreakpoint == bp)
        CurrentBreakpoint = nullptr;
    items.erase(at);
}

TBreakPoint *Tbreakpoints::FindByAddress(const TCell *address) const
{
    for (const auto &bp : items)
        if (bp->Address == address)
            return bp.get();
    return nullptr;
}

std::vector<TBreakPoint *> Tbreakpoints::OfModule(const Tmodule &Module) const
{
    std::vector<TBreakPoint *> found;
    for (const auto &bp : items)
        if (bp->Module == &Module)
            found.push_back(bp.get());
    return found;
}

} // namespace qelt
