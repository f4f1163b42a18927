#pragma once
// The equation language's symbol table: the constant "pi", the built-in
// functions with their parameter lists and the variables a compile adds.
// Names compare without regard to the case of ASCII letters; symbols of the
// same name in one table are overloads, found in the order added.

#include "analysis/EqRuntime.h"
#include "analysis/Numtype.h"
#include "numeric/Complex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TsymbolTYpe { STvar, STValParam, STVarParam, STconst, STfunc };

// A variable's or constant's value. The numeric members share one field, so
// a float variable written as a complex value reads its real part. It lives
// in a namespace of its own because the simulator's equation variable
// (numeric/Quantities.h) carries the same name: two classes of one name in
// one program would break the one-definition rule.
namespace eqmachine {
struct Tvariable {
    std::string Sval;
    union {
        std::int32_t IVal;
        double FVal;
        Tcomplex Cval;
        void *Address;
    };

    Tvariable() : Cval{0.0, 0.0} {}
};
} // namespace eqmachine

// Where a symbol is: a variable's value, a function's routine, or a
// parameter's word offset in its function's local frame.
union TsymbolAddress {
    void *Ptr;
    Tproc Proc;
    std::int64_t Offset;
};

class TsymbolTable;

class Tsymbol {
public:
    Tsymbol(const std::string &Aname, TsymbolTYpe Sytype);
    virtual ~Tsymbol();

    std::string Name;
    TsymbolTYpe Symboltype;
    TNumtype ValueType = NTvoid;
    int size = 0;
    TsymbolAddress Address{};
    bool Iscode = false;
    bool Islocal = false;
    int Icount = 0;
    eqmachine::Tvariable value;
    std::unique_ptr<TsymbolTable> Params;

    int Paramcount() const;
    std::unique_ptr<Tsymbol> Clone() const;
    // Appends the symbol to the parameter table, which takes it over.
    void Addparam(std::unique_ptr<Tsymbol> ptype);
};

class TsymbolTable {
public:
    // Aowner is the symbol whose parameters the table holds, or nullptr for a
    // compiler's main table.
    explicit TsymbolTable(Tsymbol *Aowner = nullptr, TsymbolTable *AParent = nullptr);
    ~TsymbolTable();
    TsymbolTable(const TsymbolTable &) = delete;
    TsymbolTable &operator=(const TsymbolTable &) = delete;

    int findIndex = -1;
    TsymbolTable *Parent;
    Tsymbol *Owner;
    std::uint32_t offset = 0;

    Tsymbol *AddSymbol(const std::string &Aname, TsymbolTYpe Syty, TNumtype Res);
    Tsymbol *AddSymbol(const std::string &Aname, TsymbolTYpe Syty, const Tsymbol &Atype);
    Tsymbol *AddVar(const std::string &Aname, TNumtype Vtype);
    Tsymbol *AddConstF(const std::string &Aname, double Value);
    Tsymbol *Addsimplefunc(const std::string &AName, TNumtype Stype, Tproc Addr);
    Tsymbol *Addfunc2(const std::string &AName, TNumtype ResultType, TNumtype ParamType, Tproc Addr);

    Tsymbol *findfirst(const std::string &sy);
    Tsymbol *findNext(const std::string &sy);
    Tsymbol *Getsymbol(int Aindex) const { return symbols.at(static_cast<std::size_t>(Aindex)).get(); }
    int Count() const { return static_cast<int>(symbols.size()); }
    void Forget(int a);
    void Clear();
    void clone(const TsymbolTable &p);
    // Takes over a symbol as it is, at the end.
    void Append(std::unique_ptr<Tsymbol> symbol);

private:
    Tsymbol *Place(std::unique_ptr<Tsymbol> symbol);
    std::vector<std::unique_ptr<Tsymbol>> symbols;
};

// Names equal without regard to the case of ASCII letters.
bool SameName(const std::string &a, const std::string &b);
