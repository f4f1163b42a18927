#pragma once
// The script language's compiler object: the lexer, the single-pass
// compiler of modules (procedures, functions, constants, statements and
// expressions) to threaded code, and the immediate commands and expressions
// a host evaluates line by line. It owns the root symbol table (types,
// built-ins, module symbols, immediate-mode variables), the modules and the
// run time.
//
// Every compile or command error goes to OnError with its message and the
// 1-based span of the bad token in the text being read (for a module, its
// lines joined by line feeds), or to the output list when no handler is set,
// and then ends the compile or command with EAbort.

#include "analysis/EqRuntime.h"
#include "scriptlang/QeltBreakpoints.h"
#include "scriptlang/QeltModule.h"
#include "scriptlang/QeltSymbolTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace qelt {

enum TparseType {
    PTnone, PTchar, PTident, PTFloat, PTint, PTstring, PTCPLX, PTbool, PTEQ, PTLT,
    PTGT, PTLTE, PTGTE, PTNEQ, PTLBRAC, PTRBRAC, PTDOT, PTPLUS, PTMINUS, PTMULT,
    PTDIV, PTAND, PTOR, PTXOR, PTNOT, PTMOD, PTintdiv, PTassign, PTcolon, PTsemicolon,
    PTcomma, PTSLBRAC, PTSRBRAC, PTproc, PTendproc, PTfunc, PTif, PTthen, PTelse, PTendif,
    PTwhile, PTdo, PTendwhile, PTmodule, PTexclaim, PTcommentLine, PTContains, PTcode, PTconst, PTvar,
    PTEOF, PTrecord, PTend, PTfor, PTto, PTnext, PTbegin
};

// The text of each token kind: the keyword list, and the name of an
// expected token in messages.
extern const char *const TokenText[PTbegin + 1];

using TStrings = std::vector<std::string>;

// Where a code cell stands in the source: the module whose code holds it,
// its 0-based line there and the routine it belongs to. No module for a
// cell of an immediate command's own code.
struct TCodePlace {
    Tmodule *Module = nullptr;
    int Line = -1;
    std::string Routine;
};
// "in <routine> at line <n> of module <name>", the line counted from 1;
// empty for no module.
std::string PlaceText(const TCodePlace &place);
using TonError = std::function<void(const std::string &err, int a, int b)>;
using TonBreakpoint = std::function<void(const std::string &Modname, int Line)>;

class TQeltparser {
public:
    TQeltparser();
    ~TQeltparser();
    TQeltparser(const TQeltparser &) = delete;
    TQeltparser &operator=(const TQeltparser &) = delete;

    // A bare line-mode lexer over a copy of f: comment lines begin with "!".
    static std::unique_ptr<TQeltparser> createEx(const TStrings &f);

    TonError OnError;
    TonBreakpoint OnBreakpoint;
    // Called every 50 ms while code runs (YieldClock's period), however long
    // its instructions take, so that a host keeps its window alive; StopRun
    // from inside it ends the run.
    std::function<void()> OnYield;
    // The listing and messages; set by the host, may be nullptr.
    TStrings *output = nullptr;
    // The input lines of line mode.
    TStrings Lines;

    // Lexer state: In1 is the 1-based position of the current token's first
    // character, In2 that of the next character to read.
    std::string Line;
    int In1 = 1;
    int In2 = 1;
    char ch = ' ';
    std::string Item;
    TparseType ParseType = PTnone;
    int ln = 0;
    bool Eot = false;
    char CommentChar = '\0';
    int Error = 0;

    std::unique_ptr<TQeltsymbolTable> SymbolTable;
    std::vector<std::unique_ptr<Tmodule>> ModuleList;
    Tbreakpoints Breakpoints;
    Tmodule *CurrentModule = nullptr;
    TQeltsymbolTable *CurrentSymbols = nullptr;
    std::unique_ptr<TRTframe> CommandFrame;
    Teqruntime Runtime;
    TNumtype ResultType = NTvoid;
    Tresult ResultVal;
    // The text of a String result, the elements of a vector result.
    std::u16string ResultText;
    std::vector<Tcomplex> ResultElements;
    int ArraySize = 0;
    int Vsize = 0;

    // Lexer.
    TparseType GetItem();
    void GetItem(TparseType Aitem);
    TparseType GetItemL();
    char NextCh();
    void unget();
    bool eol() const;
    void GetLine();
    bool checkend();
    std::string GetString();
    int GetInt();
    double GetFloat();
    double GetFloatx();
    bool GetBool();
    std::string GetIdent();
    void GetToken(char c);
    // Requires the current token to be of kind t.
    void Expect(TparseType t);
    void ExpectItem(const std::string &v);

    [[noreturn]] void ErrorFunc(const std::string &s);
    [[noreturn]] void OpError();
    [[noreturn]] void NotUniqueError(const std::string &s);
    [[noreturn]] void UnDefError(const std::string &s);
    [[noreturn]] void TypeMismatchError(TNumtype a, TNumtype b);

    // Compiles the module's whole text into its frame; its symbols of an
    // earlier compile go first.
    void Compile(Tmodule &m);
    // Evaluates one expression into ResultVal and ResultType.
    void execute(const std::string &Eq, TStrings *op);
    // One immediate command: an assignment, a call or an expression.
    void Command(const std::string &s, TStrings *op);
    Tmodule *FindModule(const std::string &Aname) const;
    // A new module on the root table.
    Tmodule *AddModule(const std::string &Aname);
    // Takes the module, its symbols and its breakpoints away.
    void RemoveModule(Tmodule *m);
    // A module loaded from a file and named after it; the user is asked
    // before a module of the same name is replaced. nullptr when the file
    // cannot be opened; the existing module when the user cancels (kept,
    // when given, tells which: a module freed on OK may leave its address
    // to the new one). A file too large for a module raises its error
    // (Tmodule::LoadFile).
    Tmodule *Loadfile(const std::string &fn, bool *kept = nullptr);
    // The module's text changed: it is no longer compiled.
    void TextChanged();

    // Breakpoints and stepping. ToggleBreakpoint takes a 1-based editor
    // line of the current module.
    void ToggleBreakpoint(int line);
    // Reports a stop at the code address.
    void CheckBreakpoint(TCell *Address);
    // From a breakpoint stop: on to the next source line with code. Raises
    // (the run stays paused) when the paused module changed since it was
    // compiled: its lines no longer tell where its code is (WhyNoStep).
    void Step();
    // From a breakpoint stop: on to the next breakpoint or the end, also
    // when the breakpoint was taken away or its module edited meanwhile
    // (the code runs as it was compiled). An expression's value, held by
    // the breakpoint, is in ResultType and ResultVal when the run ends.
    void Continue();
    // A run stands at a breakpoint.
    bool Paused() const;
    // The module whose code the paused run stands in; nullptr when none.
    Tmodule *PausedModule() const;
    // Why Step cannot go on from the pause; empty when it can.
    std::string WhyNoStep() const;
    // Ends the run: at once when paused, at the next yield when running.
    void StopRun();
    bool Running() const { return running; }
    // The place of a code cell of any module.
    TCodePlace PlaceOf(const TCell *cell) const;
    // Where the last run-time error of an instruction struck; cleared as a
    // run starts or goes on.
    TCodePlace ErrorPlace;

    Tsymbol *FindSymbol(const std::string &Aname) const;
    Tsymbol *FindType(TNumtype t) const;

    // A readable text of the last result: "10", "1.5", "1+2i", the string,
    // the elements of a vector in brackets.
    std::string ResultString() const;

    // The routine a run paused at a breakpoint stands in, once it has
    // entered it; nullptr when no run is paused.
    const Tsymbol *PausedRoutine() const;
    // The value of a constant or a variable as a debugger shows it: "10",
    // "1.5", "1+2i", a string in double quotes, a vector's elements in
    // brackets. Constants and global variables always; parameters and
    // locals only of the paused routine. Empty where there is no value.
    std::string ValueText(const Tsymbol &s) const;

private:
    struct TConstValue {
        TNumtype type = NTvoid;
        TValueCell v;
    };
    // Where a tentative compile rewinds to.
    struct TMark {
        int In1, In2, ln, CP;
        char ch;
        std::string Item;
        TparseType ParseType;
        std::size_t listing;
    };
    // A type read by GetTypeSy: the type symbol and, for a sized type, its
    // element count.
    struct TTypeRef {
        Tsymbol *type = nullptr;
        int count = -1;
    };

    // A line to compile into the command frame, and its run.
    void BeginLine(const std::string &s, TStrings *op);
    TCell *RunLine();
    // Runs the command frame from its first cell (fresh) or from where it
    // stopped, yielding to the host, until the halt word, a nil word or Stop.
    TCell *RunCode(bool fresh);
    // Executes the word a breakpoint stands on and patches it again.
    void StepOver(TBreakPoint &bp);
    // Steps over the paused word (under bp, or a plain one when its
    // breakpoint went); no line is current then.
    void LeaveBreakpoint(TBreakPoint *bp);
    // The breakpoint the run is paused on: the current one, or one set at
    // the paused word since; nullptr when there is none any more.
    TBreakPoint *PausedBreakpoint() const;
    // Reports where a resumed run stopped, or takes the value of the
    // expression it ran when it ended.
    void EndOfResumedRun(TCell *stop);
    // The value of type at the bottom of the command stack into ResultVal
    // (a string's text or a vector's elements, the handle freed).
    void TakeResult(TNumtype type);
    void EndRun();
    void ClearTemporaryBreakpoints();
    void ClearCurrentLines();
    // A run-time error ended the run: no line stays current.
    void AbandonRun();

    // Lexer internals.
    void SkipBlanks();
    char PeekChar();
    void ScanNumber();

    // Emitting with the listing.
    void List(const std::string &line);
    void Room(int cells);
    void Emit(Tproc proc);
    void EmitWord(Tproc proc, std::int64_t word);
    void EmitPointer(Tproc proc, const void *p);
    void EmitFloat(Tproc proc, double v);
    void EmitComplex(Tproc proc, const Tcomplex &z);
    TMark Mark() const;
    void Rewind(const TMark &m, bool keepListing = false);

    // Declarations and statements.
    void ModuleBody();
    void CTDefineProc(bool IsFunc);
    void CTdefineConstant();
    void CTdefineVar();
    void Statement();
    void StatementList();
    void MarkLine();
    void CTif();
    void CTwhile();
    void CTfor();
    void CTbegin();
    void CTassign(Tsymbol &v);
    void Assignment(Tsymbol &v);
    void ImplicitVar(const std::string &name);
    Tsymbol *CreateVar(const std::string &name, const TTypeRef &type);
    TTypeRef GetTypeSy(bool sized, bool readNext = true);
    std::vector<std::string> NameGroup(TTypeRef &type);
    void EmitStore(Tsymbol &v);

    // Expressions.
    TNumtype expression();
    TNumtype expression(TNumtype wanted);
    TNumtype Simpexpr();
    TNumtype Term();
    TNumtype Factor();
    TNumtype Operand(Tsymbol &s);
    TNumtype LoadVariable(Tsymbol &v);
    TNumtype VectorLiteral();
    TNumtype CTfunc(Tsymbol &f);
    Tsymbol *ChooseOverload(Tsymbol &f);
    void Arguments(Tsymbol &f);
    TNumtype Binary(TparseType op, TNumtype left, TNumtype right);
    void Convert(TNumtype from, TNumtype to);

    // Constant expressions.
    TConstValue ConstExpression();
    void ConstSimple();
    void ConstTerm();
    void ConstFactor();
    void ConstFold(TparseType op);
    void ConstUnary(TparseType op);
    int GetIntConst();

    // The routine being compiled, with its next free local word.
    Tsymbol *routine = nullptr;
    int localWords = 0;
    bool compilingModule = false;
    // The last line whose code start a statement marked.
    int markedLine = -1;
    int nesting = 0;
    bool running = false;
    bool stopRequested = false;
    // The type of an expression whose run a breakpoint holds; NTvoid for none.
    TNumtype pendingResult = NTvoid;
    // A step under way: the cells it stops before (each line's first cell
    // but a routine's entry, whose first statement follows), and the word
    // run last with its cell, to see a loop go round again.
    struct TStepping {
        bool on = false;
        std::unordered_set<const TCell *> lines;
        const TCell *lastCell = nullptr;
        Tproc lastWord = nullptr;
    };
    TStepping stepping;
    // Where a step stops: the next cell is a line's first, or a loop's jump
    // back just brought the run to its test.
    bool StepStopsAt(const TCell *cell) const;
    // The first cells of every line with code of the compiled modules.
    std::unordered_set<const TCell *> StatementCells() const;
    // Tells the host where a step stopped, as a breakpoint stop is told.
    void ReportStop(const TCell *cell);
    std::vector<TConstValue> ConstStack;
    std::vector<std::unique_ptr<std::u16string>> StringTable;
    // Choices of tentative compiles by source position, so that nested
    // overloaded calls and mixed vector literals are decided once.
    std::map<int, int> decided;

    friend class TNesting;
};

// One level of the compiler's recursion, bounded so that deeply nested text
// ends in an error and not in the exhaustion of the compiler's own stack.
class TNesting {
public:
    explicit TNesting(TQeltparser &p) : parser(p)
    {
        if (++parser.nesting > MaxNesting)
            parser.ErrorFunc("Nested too deeply");
    }
    ~TNesting() { --parser.nesting; }
    TNesting(const TNesting &) = delete;
    TNesting &operator=(const TNesting &) = delete;

    static constexpr int MaxNesting = 200;

private:
    TQeltparser &parser;
};

} // namespace qelt
