#pragma once
// The script language's symbols and scoped symbol tables: types, variables,
// constants, parameters, procedures, functions and modules, with their value
// types, sizes in stack words and addresses. Names compare without regard to
// case. The script's Tsymbol is its own, apart from the equation language's
// (analysis/SymbolTable.h) and from the schematic's placed symbol.

#include "analysis/EqRuntime.h"
#include "analysis/Numtype.h"
#include "numeric/Complex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qelt {

enum TsymbolTYpe { STvar, STValParam, STVarParam, STconst, STtypedef, STfunc, STproc, STmodule };

// Stack words of a value of the type.
constexpr int TypeWords(TNumtype t)
{
    return NumtypeWords(t);
}
// True for types whose values are heap values held by handle (ValueHeap.h).
constexpr bool IsHeapType(TNumtype t)
{
    return t == NTstring || t == NTIvector || t == NTRvector || t == NTCvector;
}
// The name of a type in messages: "void", "boolean", "Int", "float",
// "Complex", "vector"; empty for the others.
std::string TypeName(TNumtype t);
// The same with capitals, and "String", for "<name> expression expected.".
std::string TypeTitle(TNumtype t);

// A constant's value, or a global variable's storage: the numeric members
// share one field; strings and vectors of a global variable are a handle in
// IVal, a string constant's text is Sval.
struct TValueCell {
    std::u16string Sval;
    union {
        std::int32_t IVal;
        double FVal;
        Tcomplex Cval;
        void *Address;
    };

    TValueCell() : Cval{0.0, 0.0} {}
};

// A global variable's storage address, a local's or parameter's signed word
// offset from LP, a routine's first code cell, or a built-in's routine.
union TsymbolAddress {
    void *Ptr;
    Tproc Proc;
    std::int64_t Offset;
};

class TQeltsymbolTable;

class Tsymbol {
public:
    Tsymbol(const std::string &Aname, TsymbolTYpe Sytype);
    virtual ~Tsymbol();
    Tsymbol(const Tsymbol &) = delete;
    Tsymbol &operator=(const Tsymbol &) = delete;

    std::string Name;
    TsymbolTYpe Symboltype;
    TNumtype ValueType = NTvoid;
    int size = 0;
    unsigned Memsize = 0;
    TsymbolAddress Address{};
    bool Iscode = false;
    bool Islocal = false;
    int Icount = 0;
    bool Isdynamic = false;
    TValueCell value;
    // Parameters and locals of a routine, fields of a record type, symbols
    // of a module. Owned by the symbol, except a module's (AttachTable).
    TQeltsymbolTable *Params;

    // A copy with a deep copy of Params. A global variable's copy gets its
    // own storage: a string is copied, a vector block gains a reference.
    std::unique_ptr<Tsymbol> Clone() const;
    // Appends a parameter or local, which Params takes over.
    void Addparam(std::unique_ptr<Tsymbol> ptype);
    // Appends a type by reference (a record's field types): Params neither
    // frees nor clones it.
    void AddTypeReference(Tsymbol *type);
    // Value and reference parameters only.
    int Paramcount() const;
    // The element type of a vector or matrix type; NTvoid for the others.
    TNumtype Subtype() const;
    // A module symbol shows the module's own table, which the module keeps.
    void AttachTable(TQeltsymbolTable *table);
    // A global variable keeps its value in its own value cell.
    void UseOwnStorage() { Address.Ptr = &value.IVal; }

private:
    std::unique_ptr<TQeltsymbolTable> ownParams;
};

class TQeltsymbolTable {
public:
    // Aowner is the routine whose parameters and locals the table holds (its
    // size grows with them), or nullptr for the root and module tables.
    explicit TQeltsymbolTable(Tsymbol *Aowner = nullptr, TQeltsymbolTable *AParent = nullptr);
    ~TQeltsymbolTable();
    TQeltsymbolTable(const TQeltsymbolTable &) = delete;
    TQeltsymbolTable &operator=(const TQeltsymbolTable &) = delete;

    int findIndex = -1;
    TQeltsymbolTable *Parent;
    Tsymbol *Owner;
    std::uint32_t offset = 0;

    // A new symbol of the value type, at the next free word offset.
    Tsymbol *AddSymbol(const std::string &Aname, TsymbolTYpe Syty, TNumtype Res);
    // A copy of the type symbol under the name and kind, taking the type's size.
    Tsymbol *AddSymbol(const std::string &Aname, TsymbolTYpe Syty, const Tsymbol &Atype);
    Tsymbol *AddType(const std::string &Aname, TNumtype Res, int Asize, bool isDynamic);
    // Takes the symbol over at the end, without offset bookkeeping.
    Tsymbol *Append(std::unique_ptr<Tsymbol> symbol);
    // Appends a symbol that another table owns.
    void AppendReference(Tsymbol *symbol);

    // From the first entry; a module's entry is searched inside first (its
    // table, recursively) and then by its own name. findIndex is the
    // position of the match in this table.
    Tsymbol *findfirst(const std::string &sy);
    // The next match after findIndex, in this table only.
    Tsymbol *findNext(const std::string &sy);
    // findfirst here, then in each parent in turn.
    Tsymbol *FindScoped(const std::string &sy);
    // The first type symbol of the value type here, then in each parent.
    Tsymbol *FindType(TNumtype t);

    // Frees the entries from position a to the end.
    void Forget(int a);
    // Takes the entry out of the table, freeing it when the table owns it.
    void Remove(Tsymbol *symbol);
    // Appends a copy of every entry of p (references stay references).
    void clone(const TQeltsymbolTable &p);
    // Raises ERangeError for a position outside the table.
    Tsymbol *Getsymbol(int Aindex) const;
    int Count() const { return static_cast<int>(entries.size()); }
    // The position of the entry, -1 when the table does not hold it.
    int IndexOf(const Tsymbol *symbol) const;
    // Whether the table frees the entry at the position.
    bool Owns(int Aindex) const { return entries.at(static_cast<std::size_t>(Aindex)).owned; }

private:
    struct TEntry {
        Tsymbol *symbol;
        bool owned;
    };
    Tsymbol *Place(std::unique_ptr<Tsymbol> symbol);
    std::vector<TEntry> entries;
};

// Adds the predefined types "Bool", "Int", "Float", "Complex", "String",
// "Ivector", "Rvector" and "Cvector" to the root table, in this order.
void AddPredefinedTypes(TQeltsymbolTable &root);

} // namespace qelt
