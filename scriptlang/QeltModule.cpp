#include "scriptlang/QeltModule.h"

#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltSymbolTable.h"

#include <fstream>

namespace qelt {

// A module's code is only ever entered through CALL, so its stack is unused.
constexpr int ModuleStackWords = 16;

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
    ParentSymbols->Remove(Mysymbol);
}

void Tmodule::SetCompiled(bool value)
{
    fboolean = value;
}

void Tmodule::Clear()
{
    Symbols->Forget(0);
    Text.clear();
}

bool Tmodule::LoadFile(const std::string &fn)
{
    std::ifstream in(fn, std::ios::binary);
    if (!in)
        return false;
    std::vector<std::string> lines;
    std::string s;
    while (std::getline(in, s)) {
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        lines.push_back(s);
    }
    if (in.bad())
        return false;
    Settext(lines);
    return true;
}

void Tmodule::Settext(const std::vector<std::string> &lines)
{
    Text = lines;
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
    if (!Compiled())
        info.Address = nullptr;
    return info;
}

} // namespace qelt
