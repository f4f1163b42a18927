// The compiler of modules: definitions, parameter lists and frames,
// variable declarations and statements.
#include "analysis/EAbort.h"
#include "analysis/EqInstructions.h"
#include "analysis/SourceScan.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"

namespace qelt {

// Compiles module text straight into the code cells of the module's frame. Compile points the
// runtime and the symbol scope at the module, ModuleBody hands each definition to its routine, and
// CTDefineProc opens a scope for parameters and locals while StatementList and Statement emit the
// body. A statement reads its own first token and leaves the token after it current. Jumps and
// frame sizes not yet known are emitted as 0 and patched once the code behind them stands. The
// emitting helpers and CTassign serve the immediate commands as well.
TQeltparser::TQeltparser()
    : SymbolTable(std::make_unique<TQeltsymbolTable>()),
      CommandFrame(std::make_unique<TRTframe>(ScriptCodeCells, ScriptStackWords)), Runtime(CommandFrame.get())
{
    AddPredefinedTypes(*SymbolTable);
    RegisterScriptBuiltins(*SymbolTable);
    CurrentSymbols = SymbolTable.get();
    CurrentModule = AddModule("Module1");
    Runtime.ClearCode();
}

TQeltparser::~TQeltparser()
{
    // The modules take their symbols out of the root table, which goes last.
    ModuleList.clear();
}

Tmodule *TQeltparser::AddModule(const std::string &Aname)
{
    ModuleList.push_back(std::make_unique<Tmodule>(Aname, SymbolTable.get()));
    ModuleList.back()->Breakpoints = &Breakpoints;
    return ModuleList.back().get();
}

Tmodule *TQeltparser::FindModule(const std::string &Aname) const
{
    for (const auto &m : ModuleList)
        if (m->Name == Aname)
            return m.get();
    return nullptr;
}

// The search starts in the scope CurrentSymbols names at the moment: a routine's own table while
// its body is compiled, the module's between routines, the root table for commands.
Tsymbol *TQeltparser::FindSymbol(const std::string &Aname) const
{
    return CurrentSymbols->FindScoped(Aname);
}

Tsymbol *TQeltparser::FindType(TNumtype t) const
{
    return CurrentSymbols->FindType(t);
}

// ---- Emitting.

void TQeltparser::List(const std::string &line)
{
    if (output != nullptr)
        output->push_back(line);
}

// Called with the full cell count of an instruction before its first cell is added, so that a full
// frame raises the error with no instruction cut off between its word and its data.
void TQeltparser::Room(int cells)
{
    if (!Runtime.Fits(cells))
        ErrorFunc("Code too long: a module holds at most " + std::to_string(Runtime.Frame->Cells()) + " cells");
}

void TQeltparser::Emit(Tproc proc)
{
    Room(1);
    Runtime.Addcode(proc);
}

void TQeltparser::EmitWord(Tproc proc, std::int64_t word)
{
    Room(2);
    Runtime.Addcode(proc, word);
}

void TQeltparser::EmitPointer(Tproc proc, const void *p)
{
    Room(2);
    Runtime.Addcode(proc, const_cast<void *>(p));
}

void TQeltparser::EmitFloat(Tproc proc, double v)
{
    Room(2);
    Runtime.Addcode(proc);
    Runtime.AddFloat(v);
}

void TQeltparser::EmitComplex(Tproc proc, const Tcomplex &z)
{
    Room(3);
    Runtime.Addcode(proc);
    Runtime.AddFloat(z.r);
    Runtime.AddFloat(z.i);
}

// Together with Rewind it lets a stretch of text be compiled and then taken back. Symbols added in
// between, local words and line addresses are not part of the mark and stay as they are.
TQeltparser::TMark TQeltparser::Mark() const
{
    return {In1, In2, ln, Runtime.CP, ch, Item, ParseType, output != nullptr ? output->size() : 0};
}

void TQeltparser::Rewind(const TMark &m, bool keepListing)
{
    In1 = m.In1;
    In2 = m.In2;
    ln = m.ln;
    Runtime.CP = m.CP;
    ch = m.ch;
    Item = m.Item;
    ParseType = m.ParseType;
    if (!keepListing && output != nullptr && output->size() > m.listing)
        output->resize(m.listing);
}

// ---- Modules.

void TQeltparser::Compile(Tmodule &m)
{
    CurrentModule = &m;
    // A paused run may stand in the code that goes now. The breakpoints
    // are patched into the new code when it is compiled.
    if (Runtime.runstate == rs_bpstopped)
        EndRun();
    // The list is taken after EndRun, which may itself have cleared temporary breakpoints. The
    // lasting ones keep their line but lose their cell address, since the cells are about to be
    // overwritten.
    for (TBreakPoint *bp : Breakpoints.OfModule(m)) {
        if (bp->Istemp)
            Breakpoints.ClearBreakPoint(bp);
        else
            bp->Address = nullptr;
    }
    // A recompile starts from no symbols: routines of the earlier compile
    // would otherwise stay first in every look-up.
    m.Symbols->Forget(0);
    m.SetCompiled(false);
    CurrentSymbols = m.Symbols;
    ln = 0;
    markedLine = 0;
    In1 = In2 = 1;
    Runtime.Frame = &m.Frame;
    Runtime.ClearCode();
    Line = m.JoinedText();
    for (Tlineinfo &info : m.lineinfo)
        info.Address = nullptr;
    decided.clear();
    routine = nullptr;
    nesting = 0;
    compilingModule = true;
    m.Addlineinfo(0, Runtime.GetIP());
    try {
        ModuleBody();
    } catch (...) {
        // The shared compiler state goes back to the command scope on failure as on success, so
        // that the next command does not compile into the module. The module stays marked as not
        // compiled.
        compilingModule = false;
        routine = nullptr;
        CurrentSymbols = SymbolTable.get();
        Runtime.Frame = CommandFrame.get();
        // Nothing half-compiled stays callable.
        m.Symbols->Forget(0);
        throw;
    }
    compilingModule = false;
    CurrentSymbols = SymbolTable.get();
    Runtime.Frame = CommandFrame.get();
    m.SetCompiled(true);
}

void TQeltparser::ModuleBody()
{
    GetItem();
    while (ParseType != PTEOF) {
        switch (ParseType) {
        case PTsemicolon:
            GetItem();
            break;
        case PTproc:
            CTDefineProc(false);
            break;
        case PTfunc:
            CTDefineProc(true);
            break;
        case PTconst:
            CTdefineConstant();
            break;
        default:
            ErrorFunc("Invalid definition");
        }
    }
}

// After an error inside a definition that is dropped: on after its ";"
// (or at the end of the text). A bad token is skipped as well, since each
// error moves past it.
static void SkipDefinition(TQeltparser &p)
{
    bool ended = false;
    while (!ended) {
        try {
            ended = p.ParseType == PTsemicolon || p.ParseType == PTEOF;
            if (p.ParseType != PTEOF)
                p.GetItem();
        } catch (const EAbort &) {
        }
    }
}

// One const keyword takes a run of definitions, as long as an identifier follows the last ";". The
// symbol is added only once the value and its ";" have been read, so a definition that fails
// before that leaves no name behind.
void TQeltparser::CTdefineConstant()
{
    GetItem();
    while (ParseType == PTident) {
        const std::string name = Item;
        try {
            TNesting guard(*this);
            if (CurrentSymbols->findfirst(name) != nullptr)
                NotUniqueError(name);
            GetItem(PTEQ);
            GetItem();
            const TConstValue c = ConstExpression();
            Expect(PTsemicolon);
            Tsymbol *s = CurrentSymbols->AddSymbol(name, STconst, c.type);
            s->value = c.v;
            GetItem();
        } catch (const EAbort &) {
            ConstStack.clear();
            SkipDefinition(*this);
        }
    }
}

namespace {

int ElementBytes(TNumtype t)
{
    return t == NTint ? 4 : t == NTfloat ? 8 : 16;
}

} // namespace

// Turns the current token into a type, with -1 as the count of an unsized one. With "sized", a
// count in brackets picks the vector type: Float with [10] gives NTRvector and count 10, Char with
// a count gives NTstring. A count of 0 passes. A bracket after another type stays the current
// token for the caller to judge.
TQeltparser::TTypeRef TQeltparser::GetTypeSy(bool sized, bool readNext)
{
    std::string name;
    switch (ParseType) {
    case PTident:
        name = Item;
        break;
    case PTFloat:
        name = "Float";
        break;
    case PTint:
        name = "Int";
        break;
    case PTCPLX:
        name = "Complex";
        break;
    case PTbool:
        name = "Bool";
        break;
    case PTstring:
        name = "String";
        break;
    case PTchar:
        name = UpperAscii(Item) == "CHAR" ? "Char" : Item;
        break;
    default:
        ErrorFunc("Type Identifier expect");
    }
    Tsymbol *type = FindSymbol(name);
    if (type == nullptr || type->Symboltype != STtypedef)
        ErrorFunc("Unknown type \"" + name + "\"");
    TTypeRef ref{type, -1};
    if (!readNext)
        return ref;
    GetItem();
    if (sized && ParseType == PTSLBRAC &&
        (type->ValueType == NTint || type->ValueType == NTfloat || type->ValueType == NTcomplex || name == "Char")) {
        const TNumtype vector = type->ValueType == NTint     ? NTIvector
                                : type->ValueType == NTfloat ? NTRvector
                                : type->ValueType == NTcomplex ? NTCvector
                                                                : NTstring;
        GetItem();
        const int count = GetIntConst();
        if (count < 0)
            ErrorFunc("Invalid element count " + std::to_string(count));
        Expect(PTSRBRAC);
        GetItem();
        ref.type = FindType(vector);
        ref.count = Vsize = count;
    }
    return ref;
}

// A local gets the next free words of the frame: after a two-word result, a one-word variable
// lands at offset 2 and the next variable at 3. The final localWords is what ENTER is given.
// Outside a routine the symbol gets storage of its own.
Tsymbol *TQeltparser::CreateVar(const std::string &name, const TTypeRef &type)
{
    if (CurrentSymbols->findfirst(name) != nullptr)
        NotUniqueError(name);
    if (type.type == nullptr || type.type->Symboltype != STtypedef)
        ErrorFunc("Invalid typedef \"" + name + "\"");
    Tsymbol *v = CurrentSymbols->AddSymbol(name, STvar, *type.type);
    if (type.count >= 0)
        v->Icount = type.count;
    if (v->Islocal) {
        v->Address.Offset = localWords;
        localWords += v->size;
    } else {
        v->UseOwnStorage();
    }
    return v;
}

// ---- Procedures and functions.

void TQeltparser::CTDefineProc(bool IsFunc)
{
    GetItem(PTident);
    const std::string name = Item;
    if (CurrentSymbols->findfirst(name) != nullptr)
        NotUniqueError(name);
    auto owned = std::make_unique<Tsymbol>(name, IsFunc ? STfunc : STproc);
    Tsymbol &sym = *owned;
    sym.Params->Parent = CurrentSymbols;
    TQeltsymbolTable *const saved = CurrentSymbols;
    CurrentSymbols = sym.Params;
    routine = &sym;
    localWords = 0;
    try {
        int argWords = 0;
        std::vector<Tsymbol *> params;
        // The parenthesis is only peeked at. Without a parameter list the next token has to stay
        // unread, because the result type's colon or the first statement is fetched by the code
        // that handles it.
        if (PeekChar() == '(') {
            GetItem();
            do {
                TTypeRef type;
                const std::vector<std::string> names = NameGroup(type);
                for (const std::string &n : names) {
                    Tsymbol *p = CurrentSymbols->AddSymbol(n, STValParam, *type.type);
                    p->value.IVal = argWords;
                    argWords += p->size;
                    params.push_back(p);
                }
            } while (ParseType == PTsemicolon);
            Expect(PTRBRAC);
        }
        // The last parameter lies just below the call's three words.
        int below = 3;
        // Arguments lie in the order written, so offsets are counted back from the last one: with
        // a one-word and then a two-word parameter the second gets -5 and the first -6.
        for (auto p = params.rbegin(); p != params.rend(); ++p) {
            below += (*p)->size;
            (*p)->Address.Offset = -below;
        }
        int resultWords = 0;
        Tsymbol *result = nullptr;
        if (IsFunc) {
            GetItem(PTcolon);
            GetItem();
            // The statements read their first token themselves.
            const TTypeRef type = GetTypeSy(false, false);
            result = CurrentSymbols->AddSymbol("result", STvar, *type.type);
            result->Address.Offset = 0;
            localWords = resultWords = result->size;
            sym.ValueType = type.type->ValueType;
        }
        // Entry address and symbol are in place before the body is read, so that the routine can
        // call itself.
        sym.Address.Ptr = Runtime.GetIP();
        saved->Append(std::move(owned));
        Room(3);
        Runtime.Addcode(ENTER);
        // The number of local words is known only after the body, so a 0 holds this cell until
        // ChangeData fills it in below.
        const int localsCell = Runtime.CP;
        Runtime.Addint(0);
        Runtime.Addint(argWords);
        StatementList();
        Expect(PTendproc);
        MarkLine();
        // Strings and vectors of the frame are the routine's to free.
        for (int k = 0; k < sym.Params->Count(); ++k) {
            // Parameters share this table with the locals, so heap arguments are freed by the
            // called routine. The result is passed over, because its handle goes on to the caller.
            const Tsymbol *s = sym.Params->Getsymbol(k);
            if (IsHeapType(s->ValueType) && s != result)
                EmitWord(LFREE, s->Address.Offset);
        }
        EmitWord(LEAVE, resultWords);
        Runtime.ChangeData(localsCell, localWords);
        sym.size = resultWords;
    } catch (...) {
        CurrentSymbols = saved;
        routine = nullptr;
        throw;
    }
    CurrentSymbols = saved;
    routine = nullptr;
    GetItem();
}

// ---- Statements.

void TQeltparser::StatementList()
{
    do
        Statement();
    while (ParseType == PTsemicolon);
}

// The current token begins its line's code here. A line feed records the
// next line when it is read past, which may be before the last operator of
// the line above is emitted; the first statement of a line (and the words
// that end a routine or a loop) put the line where its own code begins.
void TQeltparser::MarkLine()
{
    if (!compilingModule || CurrentModule == nullptr || ln == markedLine)
        return;
    markedLine = ln;
    CurrentModule->Addlineinfo(ln, Runtime.GetIP());
}

void TQeltparser::Statement()
{
    TNesting guard(*this);
    GetItemL();
    MarkLine();
    switch (ParseType) {
    case PTident: {
        const std::string name = Item;
        Tsymbol *s = FindSymbol(name);
        if (s == nullptr) {
            ImplicitVar(name);
            return;
        }
        switch (s->Symboltype) {
        case STvar:
        case STValParam:
        case STVarParam:
            Assignment(*s);
            return;
        case STproc:
        case STfunc: {
            const TNumtype type = CTfunc(*s);
            // A function's value that nobody takes.
            if (IsHeapType(type))
                Emit(DROPH);
            else if (TypeWords(type) > 0)
                EmitWord(DROP, TypeWords(type));
            return;
        }
        default:
            GetItem();
            return;
        }
    }
    case PTif:
        CTif();
        return;
    case PTwhile:
        CTwhile();
        return;
    case PTfor:
        CTfor();
        return;
    case PTvar:
        CTdefineVar();
        return;
    case PTbegin:
        CTbegin();
        return;
    // A ";" or a closing word makes an empty statement: nothing is emitted and the token stays
    // current, so a list may have a ";" before its closing word.
    default:
        return;
    }
}

// An assignment to an unknown name declares it with the type of its value. The variable is created
// only after the expression is compiled, so the name is still unknown within its own first value.
void TQeltparser::ImplicitVar(const std::string &name)
{
    GetItem(PTassign);
    GetItem();
    const TNumtype type = expression();
    if (type == NTvoid)
        ErrorFunc("Undefined symbol \"" + name + "\"");
    Tsymbol *typeSymbol = FindType(type);
    if (typeSymbol == nullptr)
        OpError();
    Tsymbol *v = CreateVar(name, {typeSymbol, -1});
    EmitStore(*v);
}

// For a vector element the index is compiled before the value, so the value lies above it on the
// stack at the store. A bracket after anything but a vector, a string included, fails at the
// expected assignment sign.
void TQeltparser::Assignment(Tsymbol &v)
{
    GetItem();
    if (ParseType == PTSLBRAC && (v.ValueType == NTIvector || v.ValueType == NTRvector || v.ValueType == NTCvector)) {
        const TNumtype element = v.Subtype();
        GetItem();
        expression(NTint);
        Expect(PTSRBRAC);
        GetItem(PTassign);
        GetItem();
        expression(element);
        Room(3);
        if (v.Islocal) {
            Runtime.Addcode(VLESTORE);
            Runtime.Addint(v.Address.Offset);
        } else {
            Runtime.Addcode(VESTORE);
            Runtime.AddPointer(v.Address.Ptr);
        }
        Runtime.Addint(ElementBytes(element));
        return;
    }
    Expect(PTassign);
    GetItem();
    expression(v.ValueType);
    EmitStore(v);
}

void TQeltparser::EmitStore(Tsymbol &v)
{
    CTassign(v);
}

// Emits the store for the value the code before it left on the stack. A local is addressed by its
// frame offset, a global by the address of its storage. The listing names a local variable's store
// by its type, although the cells hold LSTORE or HLSTORE.
void TQeltparser::CTassign(Tsymbol &v)
{
    const TNumtype t = v.ValueType;
    const bool heap = IsHeapType(t);
    const char *typed = t == NTfloat     ? "FSTORE "
                        : t == NTcomplex ? "CSTORE "
                        : t == NTstring  ? "SSTORE "
                        : heap           ? "VSTORE "
                                         : "ISTORE ";
    if (v.Islocal) {
        if (heap) {
            EmitWord(HLSTORE, v.Address.Offset);
        } else {
            Room(3);
            Runtime.Addcode(LSTORE);
            Runtime.Addint(v.Address.Offset);
            Runtime.Addint(v.size);
        }
        List(v.Symboltype == STValParam ? "LSTORE " + v.Name + " " + std::to_string(v.size) : typed + v.Name);
        return;
    }
    Tproc store = t == NTfloat ? FSTORE : t == NTcomplex ? CSTORE : t == NTstring ? SSTORE : heap ? VSTORE : ISTORE;
    // A type without a store of its own has fallen through to ISTORE above and is refused here,
    // before anything is emitted.
    if (t != NTint && t != NTbool && t != NTfloat && t != NTcomplex && !heap)
        OpError();
    EmitPointer(store, v.Address.Ptr);
    List(typed + v.Name);
}

// Names new in the current scope, separated by ",", then ":" and their type.
std::vector<std::string> TQeltparser::NameGroup(TTypeRef &type)
{
    std::vector<std::string> names;
    do {
        GetItem(PTident);
        if (CurrentSymbols->findfirst(Item) != nullptr)
            ErrorFunc("Symbol \"" + Item + "\" already defined");
        names.push_back(Item);
        GetItem();
    } while (ParseType == PTcomma);
    Expect(PTcolon);
    GetItem();
    type = GetTypeSy(true);
    return names;
}

void TQeltparser::CTdefineVar()
{
    TTypeRef type;
    const std::vector<std::string> names = NameGroup(type);
    for (const std::string &n : names) {
        Tsymbol *v = CreateVar(n, type);
        // A sized vector gets its block; other strings and vectors start nil.
        if (v->Islocal && type.count >= 0 && v->ValueType != NTstring) {
            // Worked out in 64 bits, because a large count overflows 32: 200000000 complex
            // elements take 3200000000 bytes.
            const std::int64_t bytes = static_cast<std::int64_t>(type.count) * ElementBytes(v->Subtype());
            Room(3);
            Runtime.Addcode(VALLOC);
            Runtime.Addint(v->Address.Offset);
            Runtime.Addint(bytes);
        }
    }
}

void TQeltparser::CTif()
{
    GetItem();
    expression(NTbool);
    Expect(PTthen);
    List("BRZ");
    // With BRZ at cell 10 its data is cell 11. A then part in cells 12 to 15 without an else gives
    // the jump 5, since 11 + 5 = 16. With an else, BRA takes 16 and 17 and the jump becomes 7, to
    // 18; an else part ending at 20 gives BRA 21 - 17 - 1 = 3.
    EmitWord(BRZ, 0);
    const int brz = Runtime.CP - 1;
    Statement();
    if (ParseType == PTelse) {
        // The jump over the else part ends the then part, on its line.
        List("BRA");
        EmitWord(BRA, 0);
        const int bra = Runtime.CP - 1;
        // BRZ goes on at its data cell plus the jump, BRA one further.
        Runtime.ChangeData(brz, Runtime.CP - brz);
        // An else on a line of its own gets a cell there, where the false
        // branch arrives: a breakpoint on the line stops as the else part
        // is entered, never after the then part ran.
        if (compilingModule && ln != markedLine) {
            MarkLine();
            List("NOP");
            Emit(NOP);
        }
        Statement();
        Runtime.ChangeData(bra, Runtime.CP - bra - 1);
    } else {
        Runtime.ChangeData(brz, Runtime.CP - brz);
    }
}

void TQeltparser::CTwhile()
{
    const int top = Runtime.CP;
    GetItem();
    const int start = In1;
    if (expression() != NTbool) {
        In1 = start;
        ErrorFunc("Boolean expression expected");
    }
    Expect(PTdo);
    List("BRZ");
    EmitWord(BRZ, 0);
    const int brz = Runtime.CP - 1;
    StatementList();
    Expect(PTendwhile);
    MarkLine();
    List("BRA");
    EmitWord(BRA, 0);
    // The jump back goes to the condition, which is worked out anew on each round. With top at 20
    // and this data cell at 33 it is 20 - 33 - 1 = -14, and 33 - 14 + 1 is 20 again.
    Runtime.ChangeData(Runtime.CP - 1, top - (Runtime.CP - 1) - 1);
    Runtime.ChangeData(brz, Runtime.CP - brz);
    GetItem();
}

void TQeltparser::CTfor()
{
    GetItem(PTident);
    // An unknown counter is created as a local inside a routine. A name that is found is not
    // shadowed: unless it is itself a frame integer, the loop is refused.
    Tsymbol *counter = FindSymbol(Item);
    if (counter == nullptr && routine != nullptr)
        counter = CreateVar(Item, {FindType(NTint), -1});
    // The counter is a frame integer: LINC and FORTEST address it there.
    if (counter == nullptr || counter->ValueType != NTint || !counter->Islocal ||
        (counter->Symboltype != STvar && counter->Symboltype != STValParam))
        ErrorFunc("Simple local variable expected");
    GetItem(PTassign);
    GetItem();
    expression(NTint);
    CTassign(*counter);
    // The counter is stored before the limit is worked out, so a limit may use its start value: a
    // start of 2 and a limit of the counter plus 3 run to 5.
    Expect(PTto);
    GetItem();
    expression(NTint);
    Expect(PTdo);
    // The loop jumps back to this cell, past the limit's code, so the limit is worked out once and
    // later changes to the variables in it do not move it.
    const int test = Runtime.CP;
    Room(3);
    Runtime.Addcode(FORTEST);
    Runtime.Addint(counter->Address.Offset);
    Runtime.Addint(0);
    const int exitCell = Runtime.CP - 1;
    Statement();
    EmitWord(LINC, counter->Address.Offset);
    List("BRA");
    EmitWord(BRA, 0);
    // With the test at 30 its exit cell is 32. If this data cell is 42, the jump back is 30 - 42 -
    // 1 = -13 and the exit jump 43 - 32 - 1 = 10, which lands on 43, the first cell past the loop.
    Runtime.ChangeData(Runtime.CP - 1, test - (Runtime.CP - 1) - 1);
    Runtime.ChangeData(exitCell, Runtime.CP - exitCell - 1);
}

void TQeltparser::CTbegin()
{
    StatementList();
    Expect(PTend);
    GetItem();
}

} // namespace qelt
