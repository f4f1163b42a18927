/*
 * Stores the script language's symbols in nested tables and finds them by name, type or position.
 * A table's entries either own their symbol or merely refer to one, and deletion and cloning
 * follow that mark. Place gives a new symbol its storage offset and then hands it to Append, while
 * parameters and cloned entries go to Append directly. Each symbol has a Params table for its
 * parts, except that a module's symbol borrows the table of its module. Global strings and vectors
 * hold a heap handle that their symbol releases.
 */
#include "scriptlang/QeltSymbolTable.h"

#include "analysis/SymbolTable.h"
#include "numeric/Errors.h"
#include "scriptlang/ValueHeap.h"

#include <algorithm>

namespace qelt {

std::string TypeName(TNumtype t)
{
    switch (t) {
    case NTvoid:
        return "void";
    case NTbool:
        return "boolean";
    case NTint:
        return "Int";
    case NTfloat:
        return "float";
    case NTcomplex:
        return "Complex";
    case NTIvector:
    case NTRvector:
    case NTCvector:
        return "vector";
    default:
        return {};
    }
}

// Differs from TypeName in the capitals and in naming strings, for which TypeName returns an empty
// text; the vector types and Int come out the same from both.
std::string TypeTitle(TNumtype t)
{
    switch (t) {
    case NTvoid:
        return "Void";
    case NTbool:
        return "Boolean";
    case NTfloat:
        return "Float";
    case NTstring:
        // Named too, so that "String expression expected." says what was wanted.
        return "String";
    default:
        return TypeName(t);
    }
}

// The symbol owns its parameter table and is that table's Owner, so whatever is placed there adds
// to this symbol's size and becomes local.
Tsymbol::Tsymbol(const std::string &Aname, TsymbolTYpe Sytype)
    : Name(Aname), Symboltype(Sytype), ownParams(std::make_unique<TQeltsymbolTable>(this, nullptr))
{
    Params = ownParams.get();
}

// A global variable of a string or vector type owns the handle in its
// storage; locals live in a frame and are released by the code.
static bool HoldsHeapValue(const Tsymbol &s)
{
    // The address test rules out a symbol that points at storage other than its own, whose handle
    // is not its to release.
    return s.Symboltype == STvar && !s.Islocal && IsHeapType(s.ValueType) &&
           s.Address.Ptr == &s.value.IVal;
}

Tsymbol::~Tsymbol()
{
    if (HoldsHeapValue(*this))
        Heap().Release(static_cast<Thandle>(value.IVal));
}

void Tsymbol::AttachTable(TQeltsymbolTable *table)
{
    Params = table;
    ownParams.reset();
}

std::unique_ptr<Tsymbol> Tsymbol::Clone() const
{
    auto c = std::make_unique<Tsymbol>(Name, Symboltype);
    c->ValueType = ValueType;
    c->size = size;
    c->Memsize = Memsize;
    c->Address = Address;
    c->Iscode = Iscode;
    c->Islocal = Islocal;
    c->Icount = Icount;
    c->Isdynamic = Isdynamic;
    c->value = value;
    if (!Iscode && Address.Ptr == &value.IVal)
        c->UseOwnStorage();
    // The plain copy of value above duplicated the handle itself, which both destructors would
    // then release. The clone therefore gets its own copy of a string, or a share in a vector.
    if (HoldsHeapValue(*this)) {
        const auto h = static_cast<Thandle>(value.IVal);
        c->value.IVal = static_cast<std::int32_t>(ValueType == NTstring ? Heap().CopyString(h) : Heap().Share(h));
    }
    if (Symboltype == STmodule)
        c->AttachTable(Params);
    else {
        // Entries are cloned through Append, which keeps their offsets and does not add to the
        // size already copied; the table's next offset has to be copied by hand.
        c->Params->clone(*Params);
        c->Params->offset = Params->offset;
    }
    return c;
}

void Tsymbol::Addparam(std::unique_ptr<Tsymbol> ptype)
{
    Params->Append(std::move(ptype));
}

// The type stays owned by the table that defined it. For an array, Subtype reads the element type
// from entry 0.
void Tsymbol::AddTypeReference(Tsymbol *type)
{
    Params->AppendReference(type);
}

int Tsymbol::Paramcount() const
{
    // Params can also hold type references and other symbols, so only value and var parameters
    // count.
    int n = 0;
    for (int k = 0; k < Params->Count(); ++k) {
        const TsymbolTYpe kind = Params->Getsymbol(k)->Symboltype;
        if (kind == STValParam || kind == STVarParam)
            ++n;
    }
    return n;
}

TNumtype Tsymbol::Subtype() const
{
    switch (ValueType) {
    case NTIvector:
        return NTint;
    case NTRvector:
    case NTRmatrix:
        return NTfloat;
    case NTCvector:
    case NTCmatrix:
        return NTcomplex;
    case NTarray:
        return Params->Count() > 0 ? Params->Getsymbol(0)->ValueType : NTvoid;
    default:
        return NTvoid;
    }
}

TQeltsymbolTable::TQeltsymbolTable(Tsymbol *Aowner, TQeltsymbolTable *AParent) : Parent(AParent), Owner(Aowner) {}

TQeltsymbolTable::~TQeltsymbolTable()
{
    Forget(0);
}

Tsymbol *TQeltsymbolTable::Place(std::unique_ptr<Tsymbol> symbol)
{
    // Sizes 1, 2 and 4 placed from offset 0 get offsets 0, 1 and 3 and leave the next at 7; an
    // owner's size grows by the same 7. A module's table has no owner, so its variables are not
    // local.
    symbol->Address.Offset = offset;
    offset += static_cast<std::uint32_t>(symbol->size);
    if (Owner != nullptr) {
        Owner->size += symbol->size;
        symbol->Islocal = true;
    }
    return Append(std::move(symbol));
}

Tsymbol *TQeltsymbolTable::AddSymbol(const std::string &Aname, TsymbolTYpe Syty, TNumtype Res)
{
    auto symbol = std::make_unique<Tsymbol>(Aname, Syty);
    symbol->ValueType = Res;
    symbol->size = TypeWords(Res);
    return Place(std::move(symbol));
}

Tsymbol *TQeltsymbolTable::AddSymbol(const std::string &Aname, TsymbolTYpe Syty, const Tsymbol &Atype)
{
    // The clone brings the type's size, dynamic flag and parts along; only the name, the kind and
    // the place are new.
    std::unique_ptr<Tsymbol> symbol = Atype.Clone();
    symbol->Name = Aname;
    symbol->Symboltype = Syty;
    return Place(std::move(symbol));
}

Tsymbol *TQeltsymbolTable::AddType(const std::string &Aname, TNumtype Res, int Asize, bool isDynamic)
{
    Tsymbol *symbol = AddSymbol(Aname, STtypedef, Res);
    symbol->size = Asize;
    symbol->Isdynamic = isDynamic;
    return symbol;
}

Tsymbol *TQeltsymbolTable::Append(std::unique_ptr<Tsymbol> symbol)
{
    // Ownership is released after the entry is stored, so the symbol is still freed if the list
    // cannot grow.
    entries.push_back({symbol.get(), true});
    return symbol.release();
}

void TQeltsymbolTable::AppendReference(Tsymbol *symbol)
{
    entries.push_back({symbol, false});
}

Tsymbol *TQeltsymbolTable::findfirst(const std::string &sy)
{
    for (int k = 0; k < Count(); ++k) {
        Tsymbol *s = entries[static_cast<std::size_t>(k)].symbol;
        // A module's contents are searched before its own name is compared, and a hit inside
        // leaves findIndex at the module's entry here. The test against this keeps a table from
        // searching itself without end.
        if (s->Symboltype == STmodule && s->Params != nullptr && s->Params != this) {
            if (Tsymbol *inner = s->Params->findfirst(sy)) {
                findIndex = k;
                return inner;
            }
        }
        if (SameName(s->Name, sy)) {
            findIndex = k;
            return s;
        }
    }
    findIndex = Count();
    return nullptr;
}

Tsymbol *TQeltsymbolTable::findNext(const std::string &sy)
{
    // Goes on after the last hit, at this level only: module contents are not entered. After a
    // failed search findIndex is Count(), so nothing more is found.
    for (int k = std::max(findIndex + 1, 0); k < Count(); ++k) {
        Tsymbol *s = entries[static_cast<std::size_t>(k)].symbol;
        if (SameName(s->Name, sy)) {
            findIndex = k;
            return s;
        }
    }
    findIndex = Count();
    return nullptr;
}

Tsymbol *TQeltsymbolTable::FindScoped(const std::string &sy)
{
    // The nearest table wins, so a module's own symbol hides one of the same name further out.
    for (TQeltsymbolTable *t = this; t != nullptr; t = t->Parent)
        if (Tsymbol *s = t->findfirst(sy))
            return s;
    return nullptr;
}

Tsymbol *TQeltsymbolTable::FindType(TNumtype type)
{
    for (TQeltsymbolTable *t = this; t != nullptr; t = t->Parent)
        for (const TEntry &e : t->entries)
            if (e.symbol->Symboltype == STtypedef && e.symbol->ValueType == type)
                return e.symbol;
    return nullptr;
}

void TQeltsymbolTable::Forget(int a)
{
    a = std::max(a, 0);
    // Entries go from the newest back, so with 5 entries Forget(3) drops index 4, then 3. Symbols
    // only referred to are left alive.
    while (Count() > a) {
        const TEntry e = entries.back();
        entries.pop_back();
        if (e.owned)
            delete e.symbol;
    }
}

void TQeltsymbolTable::Remove(Tsymbol *symbol)
{
    const auto at = std::find_if(entries.begin(), entries.end(), [symbol](const TEntry &e) { return e.symbol == symbol; });
    if (at == entries.end())
        return;
    // Copied because erase invalidates the iterator.
    const TEntry e = *at;
    entries.erase(at);
    if (e.owned)
        delete e.symbol;
}

void TQeltsymbolTable::clone(const TQeltsymbolTable &p)
{
    // Ownership carries over: owned symbols are duplicated, while references go on pointing at the
    // same symbol.
    for (const TEntry &e : p.entries) {
        if (e.owned)
            Append(e.symbol->Clone());
        else
            AppendReference(e.symbol);
    }
}

Tsymbol *TQeltsymbolTable::Getsymbol(int Aindex) const
{
    if (Aindex < 0 || Aindex >= Count())
        throw ERangeError("List index out of bounds (" + std::to_string(Aindex) + ")");
    return entries[static_cast<std::size_t>(Aindex)].symbol;
}

int TQeltsymbolTable::IndexOf(const Tsymbol *symbol) const
{
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (entries[k].symbol == symbol)
            return static_cast<int>(k);
    return -1;
}

void AddPredefinedTypes(TQeltsymbolTable &root)
{
    // The dynamic types take one word whatever their length, since a variable of theirs stores
    // only a heap handle.
    struct TPredefined {
        const char *name;
        TNumtype type;
        int words;
        bool dynamic;
    };
    static const TPredefined types[] = {
        {"Bool", NTbool, 1, false},      {"Int", NTint, 1, false},        {"Float", NTfloat, 2, false},
        {"Complex", NTcomplex, 4, false}, {"String", NTstring, 1, true},   {"Ivector", NTIvector, 1, true},
        {"Rvector", NTRvector, 1, true}, {"Cvector", NTCvector, 1, true},
    };
    for (const TPredefined &t : types)
        root.AddType(t.name, t.type, t.words, t.dynamic);
}

} // namespace qelt
