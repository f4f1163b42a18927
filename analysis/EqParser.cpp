/*
 * Compiles an equation to stack code in a single pass, without a syntax tree, then runs it and
 * converts the result. NextToken keeps one token of lookahead in ParseType and Item; the grammar
 * routines call one another from the weakest operators down to single factors, emit code as they
 * go and return the type of the value they leave on the stack. Meanwhile stackDepth predicts how
 * many words the run will need. Compiling rebuilds the symbol table, so variables are set after
 * Compile and before an evaluation. ErrorFunc reports the range In1 to In2 and leaves by EAbort.
 */
#include "analysis/EqParser.h"

#include "analysis/Builtins.h"
#include "analysis/EAbort.h"
#include "analysis/EqInstructions.h"
#include "analysis/SourceScan.h"
#include "numeric/Errors.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Indexed by TparseType, so the order must match that enumeration. NextToken also searches this
// table for keywords and uses the index it finds as the token type; a shifted entry would change
// the language as well as the messages.
const char *const TokenText[PTQM + 1] = {
    "PTnone", "char", "Identifier", "Float", "integer", "string", "Complex", "Bool", "=",  "<",
    ">",      "<=",   ">=",         "<>",    "!=",      "(",      ")",       ".",    "^",  "+",
    "-",      "*",    "/",          "and",   "or",      "xor",    "not",     "mod",  "div", ":=",
    ":",      ";",    ",",          "[",     "]",       "\"",     "'",       "?"};

namespace {

// Deep nesting would exhaust the compiler's own stack long before the code
// space; no expression that fits in the code comes near this.
constexpr int MaxNesting = 200;

bool IsComparison(TparseType t)
{
    return t == PTEQ || t == PTLT || t == PTGT || t == PTLTE || t == PTGTE || t == PTNEQ;
}

// Call it only when IsComparison holds: any other token would come out as lte. Both spellings of
// "not equal" arrive here as PTNEQ.
TCompareOp CompareOpOf(TparseType t)
{
    switch (t) {
    case PTEQ:
        return TCompareOp::eq;
    case PTNEQ:
        return TCompareOp::neq;
    case PTGT:
        return TCompareOp::gt;
    case PTGTE:
        return TCompareOp::gte;
    case PTLT:
        return TCompareOp::lt;
    default:
        return TCompareOp::lte;
    }
}

const char *TypeName(TNumtype t)
{
    switch (t) {
    case NTbool:
        return "Boolean";
    case NTint:
        return "Int";
    case NTfloat:
        return "Float";
    case NTcomplex:
        return "Complex";
    default:
        return "Void";
    }
}

// A value for an integer or Boolean variable: cut towards zero and held to
// the 32-bit range.
std::int32_t ToIntVariable(double v)
{
    // The tests come before the cast because converting NaN or an out-of-range double to an
    // integer is undefined. Thus 2.9 gives 2, -2.9 gives -2, and 3e9 gives 2147483647.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string FloatText(double v)
{
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters.
    // It adds no terminating zero, hence the string built from buf and ptr.
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// Counts one level of nesting for as long as a grammar routine runs.
class NestingGuard {
public:
    // Level 200 is still accepted, the next one raises. When this constructor raises, the
    // destructor does not run and the level stays one too high; that is harmless because Compile
    // sets nesting back to 0.
    NestingGuard(int &level, TEQparser &parser) : level_(level)
    {
        if (++level_ > MaxNesting)
            parser.ErrorFunc("Expression nested too deeply");
    }
    ~NestingGuard() { --level_; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    int &level_;
};

} // namespace

TEQparser::TEQparser(const std::string &Aname)
    : Name(Aname), SymbolTable(std::make_unique<TsymbolTable>()),
      Runtime(std::make_unique<Teqruntime>(&CommandFrame))
{
    RegisterBuiltins(*SymbolTable);
}

TEQparser::~TEQparser() = default;

void TEQparser::Clear()
{
    // Code and symbols go together: instructions hold addresses taken from the symbols, so code
    // kept beyond its table would point at entries that are gone. The built-ins must be registered
    // again because clearing the table removes them too.
    Runtime->ClearCode();
    SymbolTable->Clear();
    RegisterBuiltins(*SymbolTable);
}

Tsymbol *TEQparser::FindSymbol(const std::string &Aname)
{
    return SymbolTable->findfirst(Aname);
}

void TEQparser::SetVarC(const std::string &Aname, const Tcomplex &Value)
{
    Tsymbol *symbol = FindSymbol(Aname);
    if (symbol == nullptr)
        return;
    // An integer or Boolean variable takes only the real part. Float and complex variables both go
    // through Cval. A name the table does not hold is ignored without an error.
    if (symbol->ValueType == NTint || symbol->ValueType == NTbool)
        symbol->value.IVal = ToIntVariable(Value.r);
    else
        symbol->value.Cval = Value;
}

void TEQparser::SetVarF(const std::string &Aname, double Value)
{
    Tsymbol *symbol = FindSymbol(Aname);
    if (symbol == nullptr)
        return;
    if (symbol->ValueType == NTint || symbol->ValueType == NTbool)
        symbol->value.IVal = ToIntVariable(Value);
    else
        symbol->value.Cval = Tcomplex{Value, 0.0};
}

TNumtype TEQparser::Compile(const std::string &Eq)
{
    // Stays false until Halt has been emitted, so an equation that raises halfway is never taken
    // for runnable code.
    Compiled = false;
    if (Eq.empty())
        return NTvoid;
    Line = Eq;
    In1 = In2 = 1;
    ln = 0;
    stackDepth = 0;
    nesting = 0;
    // Must precede NextToken and expression, which look up names in the fresh table and append to
    // the emptied code. Values given to variables earlier are lost here.
    Clear();
    NextToken();
    ResultType = expression();
    Emit(Halt);
    Compiled = true;
    return ResultType;
}

TNumtype TEQparser::Compile()
{
    if (Compiled)
        return ResultType;
    return Compile(Line);
}

void TEQparser::Execute()
{
    Compile();
    // Reset before the run, so that a run ending in an exception does not leave the previous
    // result behind.
    ResultVal = Tresult();
    if (!Compiled) {
        // Nothing to run: an empty equation has no value.
        ResultType = NTvoid;
        return;
    }
    Runtime->RunScript();
    // The finished value is the only one left and lies at the bottom of the stack. ResultType
    // decides how many words are copied: two for a float, four for a complex value.
    std::memcpy(static_cast<void *>(&ResultVal), CommandFrame.stack.data(),
                static_cast<std::size_t>(NumtypeWords(ResultType)) * sizeof(std::uint32_t));
}

Tcomplex TEQparser::EvaluateC()
{
    // ResultType may be read only after Execute, since that call may compile the equation and so
    // set the type.
    Execute();
    switch (ResultType) {
    case NTcomplex:
        return ResultVal.Cval;
    case NTfloat:
        return Tcomplex{ResultVal.Fval, 0.0};
    case NTint:
    case NTbool:
        return Tcomplex{static_cast<double>(ResultVal.Ival), 0.0};
    default:
        return Tcomplex{0.0, 0.0};
    }
}

double TEQparser::EvaluateF()
{
    Execute();
    switch (ResultType) {
    case NTcomplex:
        // The imaginary part is dropped without an error.
        return ResultVal.Cval.r;
    case NTfloat:
        return ResultVal.Fval;
    case NTint:
    case NTbool:
        return ResultVal.Ival;
    default:
        return 0.0;
    }
}

void TEQparser::OpError()
{
    ErrorFunc("operator not applicable to data type");
}

void TEQparser::ErrorFunc(const std::string &s)
{
    // OnError is told first, while In1 and In2 still mark the offending text. The throw then
    // unwinds the whole grammar recursion, so callers need no code for the case that this returns.
    if (OnError)
        OnError(s, In1, In2);
    throw EAbort();
}

// ---- Tokens. In1 is the 1-based position of the token's first character,
// In2 that of the character after it.

void TEQparser::NextToken()
{
    const int len = static_cast<int>(Line.size());
    const auto peek = [&]() { return In2 <= len ? Line[static_cast<std::size_t>(In2 - 1)] : '\0'; };
    const auto take = [&]() {
        ch = In2 <= len ? Line[static_cast<std::size_t>(In2 - 1)] : ' ';
        ++In2;
        return ch;
    };

    while (In2 <= len) {
        const char c = peek();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        if (c == '\n')
            ++ln;
        take();
    }
    // Set after the blanks are skipped, so an error range starts at the token itself. In "ab <= 3"
    // the operator gets In1 = 4 and In2 = 6.
    In1 = In2;
    Item.clear();
    if (In2 > len) {
        ParseType = PTnone;
        ch = ' ';
        return;
    }

    const char c = take();
    Item = c;
    if (IsAsciiLetter(c) || c == '_') {
        while (IsAsciiLetter(peek()) || IsAsciiDigit(peek()) || peek() == '_')
            Item += take();
        ParseType = PTident;
        // Keywords are matched without regard to case, so "AND" and "and" are the same operator.
        // Item keeps its own spelling for the symbol lookup.
        const std::string upper = UpperAscii(Item);
        for (int k = 0; k <= PTQM; ++k) {
            if (upper == UpperAscii(TokenText[k])) {
                ParseType = static_cast<TparseType>(k);
                break;
            }
        }
        return;
    }
    if (IsAsciiDigit(c)) {
        ReadNumber();
        return;
    }
    switch (c) {
    case '"':
        ReadQuoted('"', PTstring, "Unterminated string");
        return;
    case '\'':
        // A quoted name goes straight to PTident without the keyword search, so 'mod' in quotes
        // can name a variable.
        ReadQuoted('\'', PTident, "Unterminated quoted identifier");
        return;
    case '!':
        // "!" alone ends the expression: the rest of the line is a note.
        if (peek() == '=') {
            Item += take();
            ParseType = PTNEQ;
        } else {
            ParseType = PTnone;
        }
        return;
    case '<':
        if (peek() == '=' || peek() == '>') {
            ParseType = peek() == '=' ? PTLTE : PTNEQ;
            Item += take();
        } else {
            ParseType = PTLT;
        }
        return;
    case '>':
        if (peek() == '=') {
            Item += take();
            ParseType = PTGTE;
        } else {
            ParseType = PTGT;
        }
        return;
    case ':':
        if (peek() == '=') {
            Item += take();
            ParseType = PTassign;
        } else {
            ParseType = PTcolon;
        }
        return;
    case '&':
        ParseType = PTAND;
        return;
    case '=':
        ParseType = PTEQ;
        return;
    case '(':
        ParseType = PTLBRAC;
        return;
    case ')':
        ParseType = PTRBRAC;
        return;
    case '*':
        ParseType = PTMULT;
        return;
    case '+':
        ParseType = PTPLUS;
        return;
    case ',':
        ParseType = PTcomma;
        return;
    case '-':
        ParseType = PTMINUS;
        return;
    case '.':
        ParseType = PTDOT;
        return;
    case '/':
        ParseType = PTDIV;
        return;
    case ';':
        ParseType = PTsemicolon;
        return;
    case '?':
        ParseType = PTQM;
        return;
    case '[':
        ParseType = PTSLBRAC;
        return;
    case ']':
        ParseType = PTSRBRAC;
        return;
    case '^':
        ParseType = PTpow;
        return;
    default:
        ParseType = PTchar;
        return;
    }
}

// The first digit is in Item already.
void TEQparser::ReadNumber()
{
    std::size_t next = 0;
    // The scan restarts at the first digit: In1 - 1 is its 0-based index, and next becomes the
    // index of the character after the number. For "12+3" next is 2 and In2 becomes 3. In2 is
    // moved before the malformed test so that the error range covers the whole number.
    const TNumberToken kind = ScanNumber(Line, static_cast<std::size_t>(In1 - 1), next, Item);
    In2 = static_cast<int>(next) + 1;
    ch = Line[next - 1];
    if (kind == TNumberToken::malformed)
        ErrorFunc("Malformed float");
    ParseType = kind == TNumberToken::integer ? PTint : kind == TNumberToken::real ? PTFloat : PTCPLX;
}

// The opening quote is in Item; Item becomes the text between the quotes.
void TEQparser::ReadQuoted(char quote, TparseType kind, const char *unterminated)
{
    // There is no escape character: the next equal quote closes the text. For "ab" in quotes at
    // the start of the line, In2 is 2 and close is 3, so two characters are taken and In2 becomes
    // 5, just behind the closing quote.
    const std::size_t close = Line.find(quote, static_cast<std::size_t>(In2 - 1));
    if (close == std::string::npos) {
        // Extends the reported range to the end of the line.
        In2 = static_cast<int>(Line.size()) + 1;
        ErrorFunc(unterminated);
    }
    Item = Line.substr(static_cast<std::size_t>(In2 - 1), close - static_cast<std::size_t>(In2 - 1));
    In2 = static_cast<int>(close) + 2;
    ch = quote;
    ParseType = kind;
}

void TEQparser::ExpectedError(TparseType kind)
{
    if (kind == PTcomma)
        ErrorFunc("\",\" expected");
    ErrorFunc(std::string("\"") + TokenText[kind] + "\"expected");
}

void TEQparser::Expect(TparseType kind)
{
    if (ParseType != kind)
        ExpectedError(kind);
    NextToken();
}

// ---- Emitting.

void TEQparser::Room(int cells)
{
    // Callers ask for an instruction and its inline data together, before adding the first cell,
    // so an instruction is never left without its data.
    if (!Runtime->Fits(cells))
        ErrorFunc("Equation too long: its code does not fit in " + std::to_string(CodeCells) + " cells");
}

void TEQparser::Grow(int words)
{
    // words may be negative, as when operands were dropped. The limit is the size of the real
    // stack, so an equation that needs too much is refused here and not in the middle of a run.
    stackDepth += words;
    if (stackDepth > StackWords)
        ErrorFunc("Equation too complex: its values do not fit in the stack of " +
                  std::to_string(StackWords) + " words");
}

void TEQparser::Emit(Tproc proc)
{
    Room(1);
    Runtime->Addcode(proc);
}

void TEQparser::EmitWord(Tproc proc, std::int64_t word)
{
    Room(2);
    Runtime->Addcode(proc, word);
}

void TEQparser::EmitBinary(Tproc proc, TNumtype left, TNumtype right, TNumtype result)
{
    Emit(proc);
    // The operands are taken off before the result is counted, because the result overwrites them.
    // Adding two floats at depth 4 goes to 0 and then to 2, never to 6.
    stackDepth -= NumtypeWords(left) + NumtypeWords(right);
    Grow(NumtypeWords(result));
}

// ---- Grammar.

TNumtype TEQparser::expression()
{
    NestingGuard guard(nesting, *this);
    const TNumtype left = Simpexpr();
    // Comparisons bind weakest and take one operator. Since "and" belongs to Term, a < b and c is
    // read as a < (b and c).
    if (IsComparison(ParseType)) {
        const TCompareOp op = CompareOpOf(ParseType);
        NextToken();
        const TNumtype right = Simpexpr();
        const Tproc proc = CompareInstruction(op, left, right);
        if (proc == nullptr)
            OpError();
        EmitBinary(proc, left, right, NTbool);
        if (ParseType == PTQM)
            return Conditional();
        return NTbool;
    }
    // Without a comparison, only the tokens that can close an enclosing construct, or the end, may
    // follow. A "?" therefore needs a comparison in front of it. This error is thrown directly and
    // does not reach OnError.
    if (ParseType != PTnone && ParseType != PTRBRAC && ParseType != PTcolon && ParseType != PTcomma)
        throw ETrellinError("Invalid operator " + Item);
    return left;
}

// The comparison's Boolean is on the stack and "?" is current.
TNumtype TEQparser::Conditional()
{
    NextToken();
    // The offset is unknown until the first alternative has been compiled, so 0 holds its place.
    // With BRZ in cell 10, its data in 11, a literal in 12 and 13, and BRA in 14 and 15, the
    // offset becomes 16 - 11 = 5.
    EmitWord(BRZ, 0);
    const int brzData = Runtime->CP - 1;
    // BRZ pops the Boolean, so both alternatives start from this lower depth.
    stackDepth -= NumtypeWords(NTbool);
    const int base = stackDepth;

    const TNumtype first = expression();
    if (ParseType != PTcolon)
        ExpectedError(PTcolon);
    EmitWord(BRA, 0);
    const int braData = Runtime->CP - 1;
    // BRZ continues at its data cell plus the offset: the first cell of the
    // second alternative.
    Runtime->ChangeData(brzData, Runtime->CP - brzData);
    NextToken();

    // Only one alternative runs, so the second is counted from the same depth as the first.
    // Without this reset the words of both would add up.
    stackDepth = base;
    const TNumtype second = expression();
    // The code after the conditional is compiled for a single type and size, so both sides must
    // agree exactly. No conversion is tried: an Int beside a Float is refused.
    if (first != second)
        ErrorFunc("Conditional expressions must have same result type");
    // BRA continues at its data cell plus the offset plus 1: the cell after
    // the second alternative.
    Runtime->ChangeData(braData, Runtime->CP - braData - 1);
    return first;
}

TNumtype TEQparser::expression(TNumtype wanted)
{
    const int start = In1;
    const TNumtype got = expression();
    if (got == wanted)
        return got;
    // Only widening is offered: Int to Float or Complex, and Float to Complex. It is applied to
    // the value on top of the stack, so it must be emitted directly after the expression's own
    // code.
    Tproc conversion = nullptr;
    if (got == NTint && wanted == NTfloat)
        conversion = ItoF;
    else if (got == NTint && wanted == NTcomplex)
        conversion = ItoC;
    else if (got == NTfloat && wanted == NTcomplex)
        conversion = FtoC;
    if (conversion == nullptr) {
        // Moves the range back to the start of the expression, so the message marks all of it and
        // not just the token that follows.
        In1 = start;
        ErrorFunc(std::string(TypeName(wanted)) + " expression expected.");
    }
    Emit(conversion);
    // Only the difference is added, since the converted value replaces the old one: Int to Float
    // adds one word.
    Grow(NumtypeWords(wanted) - NumtypeWords(got));
    return wanted;
}

namespace {

// The instruction and result type of a binary operator; nullptr when the
// operand types do not fit it.
struct Operation {
    Tproc proc = nullptr;
    TNumtype result = NTvoid;
};

Operation BinaryOperation(TparseType op, TNumtype left, TNumtype right)
{
    switch (op) {
    case PTPLUS:
    case PTMINUS:
    case PTMULT:
    case PTDIV:
    case PTpow: {
        const TArithOp arith = op == PTPLUS    ? TArithOp::add
                               : op == PTMINUS ? TArithOp::sub
                               : op == PTMULT  ? TArithOp::mult
                               : op == PTDIV   ? TArithOp::div
                                               : TArithOp::pow;
        const Tproc proc = ArithInstruction(arith, left, right);
        // ArithResult is asked only when an instruction exists; a null proc tells the caller to
        // report the error.
        return {proc, proc ? ArithResult(left, right) : NTvoid};
    }
    case PTMOD:
        if (left == NTint && right == NTint)
            return {ImodI, NTint};
        return {};
    case PTintdiv:
        if (left == NTint && right == NTint)
            return {IdivI, NTint};
        return {};
    case PTAND:
    case PTOR:
    case PTXOR:
        // Two Booleans get the logical instruction and two integers the bitwise one; a mixture is
        // refused. Both operands have been computed by then, so the right one runs whatever the
        // left one is.
        if (left == NTbool && right == NTbool)
            return {op == PTAND ? BandB : op == PTOR ? BorB : BxorB, NTbool};
        if (left == NTint && right == NTint)
            return {op == PTAND ? IandI : op == PTOR ? IorI : IxorI, NTint};
        return {};
    default:
        return {};
    }
}

} // namespace

TNumtype TEQparser::Simpexpr()
{
    TNumtype left = Term();
    // The loop groups from the left: 8 - 3 - 2 is (8 - 3) - 2 = 3. "or" and "xor" rank with plus
    // and minus, one level below "and", so 1 + 2 and 3 is 1 + (2 and 3) = 3.
    while (ParseType == PTPLUS || ParseType == PTMINUS || ParseType == PTOR || ParseType == PTXOR) {
        const TparseType op = ParseType;
        NextToken();
        const TNumtype right = Term();
        const Operation operation = BinaryOperation(op, left, right);
        if (operation.proc == nullptr)
            OpError();
        EmitBinary(operation.proc, left, right, operation.result);
        left = operation.result;
    }
    return left;
}

TNumtype TEQparser::Term()
{
    TNumtype left = Power();
    while (ParseType == PTMULT || ParseType == PTDIV || ParseType == PTAND || ParseType == PTMOD ||
           ParseType == PTintdiv) {
        const TparseType op = ParseType;
        NextToken();
        const TNumtype right = Power();
        const Operation operation = BinaryOperation(op, left, right);
        if (operation.proc == nullptr) {
            if (op == PTintdiv)
                ErrorFunc("Div operator reuires integer operands");
            OpError();
        }
        EmitBinary(operation.proc, left, right, operation.result);
        left = operation.result;
    }
    return left;
}

TNumtype TEQparser::Power()
{
    const TNumtype left = Factor();
    // Takes a single "^", so 2^3^2 leaves the second one to be refused by expression; parentheses
    // must show the grouping. Both sides are Factors, which lets the exponent carry its own minus,
    // as in 2^-1.
    if (ParseType != PTpow)
        return left;
    NextToken();
    const TNumtype right = Factor();
    const Operation operation = BinaryOperation(PTpow, left, right);
    if (operation.proc == nullptr)
        OpError();
    EmitBinary(operation.proc, left, right, operation.result);
    return operation.result;
}

TNumtype TEQparser::Factor()
{
    NestingGuard guard(nesting, *this);
    switch (ParseType) {
    case PTident:
        return Identifier();
    case PTFloat: {
        const double value = ConvertFloat(Item);
        Room(2);
        Runtime->Addcode(FLIT);
        Runtime->AddFloat(value);
        Grow(NumtypeWords(NTfloat));
        NextToken();
        return NTfloat;
    }
    case PTint: {
        EmitWord(ILIT, ConvertInt(Item));
        Grow(NumtypeWords(NTint));
        NextToken();
        return NTint;
    }
    case PTCPLX: {
        const double value = ConvertFloat(Item);
        // One cell for the instruction and two for its data. The literal is purely imaginary: the
        // real part 0 goes first, then the value, in the same order as for a complex constant in
        // Identifier.
        Room(3);
        Runtime->Addcode(CLIT);
        Runtime->AddFloat(0.0);
        Runtime->AddFloat(value);
        Grow(NumtypeWords(NTcomplex));
        NextToken();
        return NTcomplex;
    }
    case PTLBRAC: {
        NextToken();
        // Calls Simpexpr and not expression, so a comparison or a conditional cannot stand in
        // plain parentheses. Function arguments do accept them, because they go through
        // expression.
        const TNumtype type = Simpexpr();
        Expect(PTRBRAC);
        return type;
    }
    case PTMINUS: {
        NextToken();
        // The sign applies to the next Factor, before Power looks for "^", so -2^2 is (-2)^2 = 4.
        // Negation keeps the type and size, so stackDepth does not change.
        const TNumtype type = Factor();
        if (type == NTint)
            Emit(Inegate);
        else if (type == NTfloat)
            Emit(Fnegate);
        else if (type == NTcomplex)
            Emit(Cnegate);
        else
            OpError();
        return type;
    }
    case PTNOT: {
        NextToken();
        const TNumtype type = Factor();
        if (type == NTbool)
            Emit(notB);
        else if (type == NTint)
            Emit(notI);
        else
            OpError();
        return type;
    }
    default:
        ErrorFunc("Undefined item");
    }
}

TNumtype TEQparser::Identifier()
{
    Tsymbol *symbol = FindSymbol(Item);
    if (symbol == nullptr) {
        // A type still NTvoid after OnGetVariable means that nobody knows the name. Otherwise the
        // variable joins the table, and later uses in the same equation find it without asking
        // again.
        TNumtype type = NTvoid;
        if (OnGetVariable)
            OnGetVariable(Item, type);
        if (type == NTvoid)
            ErrorFunc("Undefined symbol \"" + Item + "\"");
        symbol = SymbolTable->AddVar(Item, type);
    }
    switch (symbol->Symboltype) {
    case STfunc:
        NextToken();
        // Returns directly because CallFunction does its own stack counting; the Grow below would
        // count the result twice.
        return CallFunction(*symbol);
    // A constant's value is copied into the code as a literal, so changing the symbol after
    // compiling has no effect on this code.
    case STconst:
        switch (symbol->ValueType) {
        case NTfloat:
            Room(2);
            Runtime->Addcode(FLIT);
            Runtime->AddFloat(symbol->value.FVal);
            break;
        case NTcomplex:
            Room(3);
            Runtime->Addcode(CLIT);
            Runtime->AddFloat(symbol->value.Cval.r);
            Runtime->AddFloat(symbol->value.Cval.i);
            break;
        case NTint:
        case NTbool:
            EmitWord(ILIT, symbol->value.IVal);
            break;
        default:
            OpError();
        }
        break;
    default:
        PushVariable(*symbol);
        break;
    }
    Grow(NumtypeWords(symbol->ValueType));
    NextToken();
    return symbol->ValueType;
}

void TEQparser::PushVariable(const Tsymbol &symbol)
{
    Tproc proc = nullptr;
    switch (symbol.ValueType) {
    case NTint:
    case NTbool:
        proc = symbol.Islocal ? ILVAR : IVAR;
        break;
    case NTfloat:
        proc = symbol.Islocal ? FLVAR : FVAR;
        break;
    case NTcomplex:
        proc = symbol.Islocal ? CLVAR : CVAR;
        break;
    default:
        OpError();
    }
    Room(2);
    // A local variable is addressed by its offset from LP, which is resolved at run time, and any
    // other by a fixed pointer. The choice must agree with the instruction picked above.
    if (symbol.Islocal)
        Runtime->Addcode(proc, symbol.Address.Offset);
    else
        Runtime->Addcode(proc, symbol.Address.Ptr);
}

// The function's name has been read.
TNumtype TEQparser::CallFunction(Tsymbol &function)
{
    if (!function.Iscode)
        OpError();
    const int count = function.Paramcount();
    int argumentWords = 0;
    // A function without parameters is written without parentheses; a "(" after it would be
    // refused as an invalid operator.
    if (count > 0) {
        Expect(PTLBRAC);
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                Expect(PTcomma);
            // Arguments are compiled from left to right, so the last one ends up on top of the
            // stack. The declared parameter type is counted, since expression has already
            // converted the value to it.
            argumentWords += NumtypeWords(expression(function.Params->Getsymbol(k)->ValueType));
        }
        Expect(PTRBRAC);
    }
    Emit(function.Address.Proc);
    stackDepth -= argumentWords;
    Grow(NumtypeWords(function.ValueType));
    return function.ValueType;
}

// ---- Listing.

std::string TEQparser::ListingData(const TCell *cell, Tproc proc) const
{
    // proc must be a known instruction, as info is used without a test; Listing calls this only
    // after its own lookup succeeded.
    const TInstructionInfo *info = FindInstruction(proc);
    switch (info->data) {
    case TInlineKind::integer:
    case TInlineKind::offset:
        return " " + std::to_string(cell[1].Word);
    case TInlineKind::real:
        return " " + FloatText(cell[1].Float);
    case TInlineKind::complex:
        return " (" + FloatText(cell[1].Float) + ", " + FloatText(cell[2].Float) + ")";
    case TInlineKind::pointer:
        for (int k = 0; k < SymbolTable->Count(); ++k) {
            const Tsymbol *symbol = SymbolTable->Getsymbol(k);
            // Symbols that are code are left out, because their address is a routine and not a
            // value. Local variables never get here: they are listed by their offset.
            if (!symbol->Iscode && symbol->Address.Ptr == cell[1].Ptr)
                return " " + symbol->Name;
        }
        return " ?";
    default:
        return {};
    }
}

std::vector<std::string> TEQparser::Listing() const
{
    std::vector<std::string> lines;
    int index = 0;
    while (index < CodeCells && CommandFrame.code[static_cast<std::size_t>(index)].Proc != nullptr) {
        const TCell *cell = &CommandFrame.code[static_cast<std::size_t>(index)];
        const Tproc proc = cell->Proc;
        if (const TInstructionInfo *info = FindInstruction(proc)) {
            lines.push_back(info->name + ListingData(cell, proc));
            // Steps over the inline data, which would otherwise be read as instructions: a complex
            // literal takes 1 + 2 cells.
            index += 1 + InlineCells(info->data);
        } else {
            std::string name = "?";
            for (int k = 0; k < SymbolTable->Count(); ++k) {
                const Tsymbol *symbol = SymbolTable->Getsymbol(k);
                if (symbol->Iscode && symbol->Address.Proc == proc) {
                    name = symbol->Name;
                    break;
                }
            }
            lines.push_back(name);
            // A built-in function has no inline data, so its call fills one cell.
            ++index;
        }
        if (proc == Halt)
            break;
    }
    return lines;
}
