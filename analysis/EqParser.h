#pragma once
// The equation compiler: compiles one expression of the equation language
// ("2^X", "Cmag(S) > 1 ? 1.0 : 0.0") to threaded code on its own frame and
// runs it. Names are "pi", the built-in functions and variables whose types
// a host gives through OnGetVariable while compiling and whose values it
// sets before each run.
//
// Compile errors go to OnError with the token's 1-based start position and
// the position just after it, then end the compile with EAbort. Run-time
// faults leave Execute as EMathError or ERangeError.

#include "analysis/EqRuntime.h"
#include "analysis/Numtype.h"
#include "analysis/SymbolTable.h"
#include "numeric/Complex.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TparseType {
    PTnone,
    PTchar,
    PTident,
    PTFloat,
    PTint,
    PTstring,
    PTCPLX,
    PTbool,
    PTEQ,
    PTLT,
    PTGT,
    PTLTE,
    PTGTE,
    PTNEQ,
    PTCNE,
    PTLBRAC,
    PTRBRAC,
    PTDOT,
    PTpow,
    PTPLUS,
    PTMINUS,
    PTMULT,
    PTDIV,
    PTAND,
    PTOR,
    PTXOR,
    PTNOT,
    PTMOD,
    PTintdiv,
    PTassign,
    PTcolon,
    PTsemicolon,
    PTcomma,
    PTSLBRAC,
    PTSRBRAC,
    PTDquote,
    PTquote,
    PTQM
};

// The text of each token kind: keywords are recognised by it and expected
// tokens are named by it in messages.
extern const char *const TokenText[PTQM + 1];

// The host answers with the variable's type, or leaves NTvoid for a name it
// does not know.
using TonGetVariable = std::function<void(const std::string &Aname, TNumtype &ValType)>;
using TonError = std::function<void(const std::string &err, int start, int end)>;

class TEQparser {
public:
    explicit TEQparser(const std::string &Aname);
    virtual ~TEQparser();
    TEQparser(const TEQparser &) = delete;
    TEQparser &operator=(const TEQparser &) = delete;

    TonGetVariable OnGetVariable;
    TonError OnError;

    int ln = 0;
    int In1 = 1;
    int In2 = 1;
    std::string Name;
    std::unique_ptr<TsymbolTable> SymbolTable;
    std::string Line;
    std::string Item;
    char ch = ' ';
    bool Compiled = false;
    TparseType ParseType = PTnone;
    TRTframe CommandFrame;
    std::unique_ptr<Teqruntime> Runtime;
    TNumtype ResultType = NTvoid;
    Tresult ResultVal;

    void Clear();
    Tsymbol *FindSymbol(const std::string &Aname);
    void SetVarC(const std::string &Aname, const Tcomplex &Value);
    void SetVarF(const std::string &Aname, double Value);

    TNumtype Compile(const std::string &Eq);
    TNumtype Compile();
    void Execute();
    Tcomplex EvaluateC();
    double EvaluateF();

    // The compiled program, one instruction a line with its inline data:
    // "ILIT 2", "FVAR X", "IpowF", "Halt".
    std::vector<std::string> Listing() const;

    [[noreturn]] void OpError();
    [[noreturn]] void ErrorFunc(const std::string &s);

private:
    // The grammar levels; each returns the type of what it compiled and
    // leaves the token after it current.
    TNumtype expression();
    TNumtype expression(TNumtype wanted);
    TNumtype Simpexpr();
    TNumtype Term();
    TNumtype Power();
    TNumtype Factor();
    TNumtype Conditional();
    TNumtype Identifier();
    TNumtype CallFunction(Tsymbol &function);
    void PushVariable(const Tsymbol &symbol);

    void NextToken();
    void ReadNumber();
    void ReadQuoted(char quote, TparseType kind, const char *unterminated);
    void Expect(TparseType kind);
    [[noreturn]] void ExpectedError(TparseType kind);

    // Emitting, with the bounds of the frame checked against what the code
    // and the stack can hold.
    void Room(int cells);
    void Emit(Tproc proc);
    void EmitWord(Tproc proc, std::int64_t word);
    void EmitPush(Tproc proc, TNumtype type);
    void EmitBinary(Tproc proc, TNumtype left, TNumtype right, TNumtype result);
    void Grow(int words);

    std::string ListingData(const TCell *cell, Tproc proc) const;

    int stackDepth = 0;
    int nesting = 0;
};
