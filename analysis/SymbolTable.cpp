/*
 * Keeps named variables, constants and functions in a list that owns them, and lets a caller step
 * through the overloads of a name. Each symbol owns a table of its parameters, which points back
 * to the symbol through Owner. AddSymbol and the methods built on it go through Place, which hands
 * out word offsets and adds to the owner's size, while Append and clone leave both alone. Symbol
 * pointers survive growth of the vector, since it holds unique_ptrs, but not Forget or Clear
 * dropping the symbol.
 */
#include "analysis/SymbolTable.h"

#include <algorithm>

bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char x = a[k];
        char y = b[k];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

Tsymbol::Tsymbol(const std::string &Aname, TsymbolTYpe Sytype)
    : Name(Aname), Symboltype(Sytype), Params(std::make_unique<TsymbolTable>(this, nullptr))
{
}

Tsymbol::~Tsymbol() = default;

int Tsymbol::Paramcount() const
{
    int n = 0;
    for (int k = 0; k < Params->Count(); ++k) {
        const TsymbolTYpe kind = Params->Getsymbol(k)->Symboltype;
        if (kind == STValParam || kind == STVarParam)
            ++n;
    }
    return n;
}

std::unique_ptr<Tsymbol> Tsymbol::Clone() const
{
    auto c = std::make_unique<Tsymbol>(Name, Symboltype);
    c->ValueType = ValueType;
    c->size = size;
    c->Address = Address;
    c->Iscode = Iscode;
    c->Islocal = Islocal;
    c->Icount = Icount;
    c->value = value;
    // A variable's address points into its own value: the clone's must point
    // into the clone, not into a symbol that may be freed first.
    if (!Iscode) {
        if (Address.Ptr == &value.IVal)
            c->Address.Ptr = &c->value.IVal;
        else if (Address.Ptr == &value)
            c->Address.Ptr = &c->value;
    }
    // clone appends without Place because the copied size already includes the parameters: a
    // 2-word function with a 2-word parameter has size 4, and placing the parameter again would
    // make it 6. For the same reason offset has to be copied by hand.
    c->Params->clone(*Params);
    c->Params->offset = Params->offset;
    return c;
}

void Tsymbol::Addparam(std::unique_ptr<Tsymbol> ptype)
{
    Params->Append(std::move(ptype));
}

TsymbolTable::TsymbolTable(Tsymbol *Aowner, TsymbolTable *AParent) : Parent(AParent), Owner(Aowner) {}

TsymbolTable::~TsymbolTable() = default;

Tsymbol *TsymbolTable::Place(std::unique_ptr<Tsymbol> symbol)
{
    // In an empty table two 2-word symbols get offsets 0 and 2. This fills the Address union, so a
    // caller that wants a pointer or a routine there must set it after Place, as AddVar and
    // Addfunc2 do.
    symbol->Address.Offset = offset;
    offset += static_cast<std::uint32_t>(symbol->size);
    if (Owner != nullptr) {
        Owner->size += symbol->size;
        symbol->Islocal = true;
    }
    symbols.push_back(std::move(symbol));
    return symbols.back().get();
}

Tsymbol *TsymbolTable::AddSymbol(const std::string &Aname, TsymbolTYpe Syty, TNumtype Res)
{
    auto symbol = std::make_unique<Tsymbol>(Aname, Syty);
    symbol->ValueType = Res;
    symbol->size = NumtypeWords(Res);
    return Place(std::move(symbol));
}

Tsymbol *TsymbolTable::AddSymbol(const std::string &Aname, TsymbolTYpe Syty, const Tsymbol &Atype)
{
    // The clone brings the type's value and parameters along; Place then replaces its address.
    std::unique_ptr<Tsymbol> symbol = Atype.Clone();
    symbol->Name = Aname;
    symbol->Symboltype = Syty;
    return Place(std::move(symbol));
}

Tsymbol *TsymbolTable::AddVar(const std::string &Aname, TNumtype Vtype)
{
    Tsymbol *symbol = AddSymbol(Aname, STvar, Vtype);
    // Every variable gets storage of its own; a Boolean shares the numeric
    // field with the integers.
    if (Vtype == NTstring)
        symbol->Address.Ptr = &symbol->value;
    else
        symbol->Address.Ptr = &symbol->value.IVal;
    return symbol;
}

Tsymbol *TsymbolTable::AddConstF(const std::string &Aname, double Value)
{
    Tsymbol *symbol = AddSymbol(Aname, STconst, NTfloat);
    symbol->value.FVal = Value;
    return symbol;
}

Tsymbol *TsymbolTable::Addsimplefunc(const std::string &AName, TNumtype Stype, Tproc Addr)
{
    return Addfunc2(AName, Stype, Stype, Addr);
}

Tsymbol *TsymbolTable::Addfunc2(const std::string &AName, TNumtype ResultType, TNumtype ParamType,
                                Tproc Addr)
{
    Tsymbol *symbol = AddSymbol(AName, STfunc, ResultType);
    symbol->Address.Proc = Addr;
    symbol->Iscode = true;
    symbol->Params->AddSymbol("p1", STValParam, ParamType);
    return symbol;
}

Tsymbol *TsymbolTable::findfirst(const std::string &sy)
{
    findIndex = -1;
    return findNext(sy);
}

// Resumes after findIndex, the one cursor of the table, so a second search started inside a
// findfirst/findNext loop moves the first one's position.
Tsymbol *TsymbolTable::findNext(const std::string &sy)
{
    for (int k = std::max(findIndex + 1, 0); k < Count(); ++k) {
        if (SameName(symbols[static_cast<std::size_t>(k)]->Name, sy)) {
            findIndex = k;
            return symbols[static_cast<std::size_t>(k)].get();
        }
    }
    findIndex = Count();
    return nullptr;
}

// Keeps the first a symbols and destroys the rest; a negative a empties the list, and one at or
// above Count() changes nothing.
void TsymbolTable::Forget(int a)
{
    if (a < Count())
        symbols.resize(static_cast<std::size_t>(std::max(a, 0)));
}

void TsymbolTable::Clear()
{
    symbols.clear();
    offset = 0;
    findIndex = -1;
}

// Adds to what the table already holds; p must be another table, as appending would upset the loop
// over its own vector.
void TsymbolTable::clone(const TsymbolTable &p)
{
    for (const auto &symbol : p.symbols)
        Append(symbol->Clone());
}

void TsymbolTable::Append(std::unique_ptr<Tsymbol> symbol)
{
    symbols.push_back(std::move(symbol));
}
