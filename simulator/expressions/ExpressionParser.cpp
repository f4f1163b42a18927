/*
 * Compiles expression text into a list of records in evaluation order, keeps it, and runs it on
 * demand. AddExpression drives the compile: tokens are cut from the text, checked and rewritten in
 * place, string comparisons are merged into single words, a tree is built and checked, fixed parts
 * are folded, and the tree is flattened into records. Records hold raw pointers to words and to
 * each other's results, so the word list and the constants list must outlive them. FCurrentIndex
 * links compiling to running: AddExpression and AsFloat set it, and EvaluateCurrent runs the
 * expression it names.
 */
#include "simulator/expressions/ExpressionParser.h"

#include "data/CNumber.h"
#include "numeric/Vorntypes.h"
#include "simulator/expressions/ExprFunctions.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Deepest recursion of the tree builder: brackets and precedence levels.
constexpr int MaxBuildDepth = 4 * TExpressionParser::MaxNesting + 16;

// These tests know lower-case letters only, which is enough because Tokenize lowers the whole text
// before it uses them.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'a' && c <= u'f'); }
bool IsIdentStart(QChar c) { return c == u'_' || (c >= u'a' && c <= u'z'); }
bool IsIdentChar(QChar c) { return IsIdentStart(c) || IsDigit(c); }

bool Is(const TExprWord *w, TVarType t) { return w->VarType() == t; }
bool IsNamed(const TExprWord *w, const char *name) { return w->Name() == QLatin1String(name); }

// A word of a numeric constant written in the text (not a named constant such as pi).
bool IsWrittenNumber(TExprWord *w)
{
    // TGeneratedVariable derives from TDoubleConstant and would pass the cast. It must be excluded
    // because its value can be assigned later, while Check picks the power operation once, from
    // the value at compile time. Boolean constants drop out through their VarType.
    auto *k = dynamic_cast<TDoubleConstant *>(w);
    return k && !dynamic_cast<TGeneratedVariable *>(w) && k->VarType() == vtDouble;
}

} // namespace

// One operation or operand of the expression tree. A node owns its argument nodes but only borrows
// its Word, which belongs to the word list or the constants list. Pos is the 1-based text position
// used when a fault is reported.
struct TExpressionParser::TNode {
    TExprWord *Word = nullptr;
    int Pos = 0;
    std::unique_ptr<TNode> Args[4];
    int NArgs = 0;

    bool IsOperand() const { return Word->isVariable(); }
    // A single varying word anywhere below makes the whole subtree varying, so Fold leaves its
    // operation in place. A merged string comparison has no argument nodes; its own word answers
    // for its two strings.
    bool CanVary() const
    {
        if (Word->CanVary())
            return true;
        for (int k = 0; k < NArgs; ++k)
            if (Args[k]->CanVary())
                return true;
        return false;
    }
};

TExpressionParser::TExpressionParser()
{
    // The argument separator must differ from the decimal separator: with a decimal comma, "1,5"
    // is one number and ";" separates arguments. Both must be set before FillExpressList, which
    // reads FArgSeparator.
    FDecimalSeparator = QChar(UserFormatSettings().DecimalSeparator);
    FArgSeparator = FDecimalSeparator == u',' ? u';' : u',';
    FillExpressList();
}

TExpressionParser::~TExpressionParser() = default;

void TExpressionParser::FillExpressList()
{
    // The semicolon is handed over in either case, the comma only when it is not the decimal
    // separator.
    QString separators(FArgSeparator);
    if (FArgSeparator != u';')
        separators += u';';
    for (auto &w : BuiltinWords(separators))
        AddWord(std::move(w));
}

void TExpressionParser::AddWord(std::unique_ptr<TExprWord> w)
{
    // TExpressList::Add discards a word whose name is already present, so the first definition of
    // a name stays. That includes a variable generated by an earlier compile: define names before
    // compiling text that uses them.
    FWordsList.Add(std::move(w));
}

// Takes ownership and hands back a plain pointer. The pointer stays good when the list grows,
// since growth moves the owning pointers and not the words. ClearExpressions does not empty this
// list.
TExprWord *TExpressionParser::AddConstant(std::unique_ptr<TExprWord> w)
{
    FConstantsList.push_back(std::move(w));
    return FConstantsList.back().get();
}

// ---------------------------------------------------------------- definitions

void TExpressionParser::DefineVariable(const QString &AVarName, double *AValue)
{
    AddWord(std::make_unique<TDoubleVariable>(AVarName, AValue));
}

void TExpressionParser::DefineStringVariable(const QString &AVarName, const QString *AValue)
{
    AddWord(std::make_unique<TStringVariable>(AVarName, AValue));
}

void TExpressionParser::DefineFunction(const QString &AFunctName, TDoubleFunc AFuncAddress, int NArguments)
{
    AddWord(std::make_unique<TFunction>(AFunctName, AFuncAddress, NArguments));
}

void TExpressionParser::ReplaceFunction(const QString &OldName, std::unique_ptr<TFunction> AFunction)
{
    // Compiled records may still point at the old word and its value: keep it alive.
    if (std::unique_ptr<TExprWord> old = FWordsList.Extract(OldName))
        FConstantsList.push_back(std::move(old));
    // With a null AFunction the old name is only removed. Text compiled afterwards that uses the
    // name gets a generated variable, or the "is an unknown function" fault when a bracket follows
    // it.
    if (AFunction)
        AddWord(std::move(AFunction));
}

// ---------------------------------------------------------------- tokenizing

TExpressionParser::TTokens TExpressionParser::Tokenize(const QString &text)
{
    // Lowering the text makes names independent of case, and it lowers quoted strings as well. The
    // scan below then cuts one token per round, from start up to j, and turns it into a word with
    // its position.
    const QString s = text.toLower();
    int lead = 0;
    int end = int(s.size());
    while (lead < end && s[lead] <= u' ')
        ++lead;
    while (end > lead && s[end - 1] <= u' ')
        --end;
    // Past the end this gives a null character, which matches none of the characters tested, so
    // looking ahead needs no bounds check.
    auto at = [&](int i) { return i < end ? s[i] : QChar(); };
    auto isSeparator = [&](QChar c) { return c == FDecimalSeparator || c == u'.'; };
    auto digits = [&](int i) {
        while (i < end && IsDigit(s[i]))
            ++i;
        return i;
    };
    // The fraction and exponent after the first digits of a number.
    auto fractionExponent = [&](int i) {
        if (isSeparator(at(i)))
            i = digits(i + 1);
        // An "e" straight after the number is taken as an exponent even if no digit follows it.
        // For "2.5e-3" the index passes ".", "5", "e", "-" and "3" in turn.
        if (at(i) == u'e') {
            ++i;
            if (at(i) == u'+' || at(i) == u'-')
                ++i;
            i = digits(i);
        }
        return i;
    };

    TTokens tokens;
    int i = lead;
    while (i < end) {
        const QChar c = s[i];
        if (c <= u' ') {
            ++i;
            continue;
        }
        const int start = i;
        bool constant = false;
        int j = i + 1;
        if (c == FHexChar) {
            while (j < end && IsHexDigit(s[j]))
                ++j;
            // The prefix counts as a hexadecimal number only when a hex digit follows; otherwise
            // it starts a name. A fraction after the digits is pulled into the same token so that
            // the integer conversion rejects the whole of it, instead of reading two numbers.
            if (j > i + 1) {
                constant = true;
                j = fractionExponent(j);
            } else {
                while (j < end && IsIdentChar(s[j]))
                    ++j;
            }
        } else if (isSeparator(c)) {
            constant = true;
            // Starts at the separator itself, so ".5" is read as a fraction without leading
            // digits.
            j = fractionExponent(i);
        } else if (IsDigit(c)) {
            constant = true;
            j = fractionExponent(digits(i));
        } else if (c == u'\'') {
            constant = true;
            const int close = int(s.indexOf(u'\'', i + 1));
            // A string without its closing quote runs to the end of the text. There is no escape
            // for a quote inside a string.
            j = (close < 0 || close >= end) ? end : close + 1;
        } else if (IsIdentStart(c)) {
            while (j < end && IsIdentChar(s[j]))
                ++j;
        } else if ((c == u'!' || c == u':') && at(j) == u'=') {
            ++j;
        } else if ((c == u'&' || c == u'|') && at(j) == c) {
            ++j;
        } else if ((c == u'<' || c == u'>' || c == u'=') &&
                   (at(j) == u'<' || at(j) == u'=' || at(j) == u'>')) {
            ++j;
        }
        i = j;
        const QString word = s.mid(start, j - start).trimmed();
        if (word.isEmpty())
            continue;
        const int pos = start + 1;
        TExprWord *w = nullptr;
        if (constant && word.startsWith(FHexChar)) {
            bool ok = false;
            const qlonglong v = word.mid(1).toLongLong(&ok, 16);
            if (!ok)
                throw EParserException("'" + word + "' is not a valid integer value", pos);
            // The constant is named after its decimal value, so a later message about it shows 31
            // where the text had the hex digits 1f.
            w = AddConstant(TDoubleConstant::CreateAsDouble(QString::number(v), double(v)));
        } else if (constant && word.startsWith(u'\'')) {
            w = AddConstant(std::make_unique<TStringConstant>(word));
        } else if (constant) {
            QString t = word;
            // Either separator may have been typed, so the text is brought to a decimal point
            // before conversion. The word keeps the text as typed, in lower case, for its name.
            t.replace(FDecimalSeparator, u'.');
            double v = 0;
            if (!TryStrToFloatC(t, v))
                throw EParserException("'" + word + "' is not a valid floating point value", pos);
            w = AddConstant(TDoubleConstant::CreateAsDouble(word, v));
        } else {
            // An unknown name joins the word list at once, so later expressions that use it share
            // the same word and value. It stays there even if this compile fails further on.
            w = FWordsList.Find(word);
            if (!w)
                w = FWordsList.Add(std::make_unique<TGeneratedVariable>(word));
        }
        tokens.push_back({w, pos});
    }
    return tokens;
}

// ---------------------------------------------------------------- token check

void TExpressionParser::Check(TTokens &t)
{
    // Check reports faults between neighbouring tokens and also rewrites the list: runs of signs
    // and of "not" shrink, and some powers change their word. Build relies on the rewritten form.
    std::vector<int> open; // positions of the brackets not yet closed
    int excess = 0;        // position of the first ")" without its "("
    for (const TToken &tok : t) {
        if (Is(tok.Word, vtLeftBracket)) {
            open.push_back(tok.Pos);
            if (int(open.size()) > MaxNesting)
                throw EParserException("Expression nested more than " + QString::number(MaxNesting) +
                                           " levels deep",
                                       tok.Pos);
        } else if (Is(tok.Word, vtRightBracket)) {
            if (open.empty()) {
                if (!excess)
                    excess = tok.Pos;
            } else {
                open.pop_back();
            }
        }
    }
    int balance = 0;
    for (const TToken &tok : t)
        balance += Is(tok.Word, vtLeftBracket) ? 1 : Is(tok.Word, vtRightBracket) ? -1 : 0;
    // The balance equals the brackets left in open less the surplus closing ones. Above zero, open
    // therefore has an entry to report; below zero, excess has been set. A text such as "a)(b"
    // balances to zero and is caught by the neighbour tests below.
    if (balance != 0)
        throw EParserException(QStringLiteral("Unequal brackets"), balance > 0 ? open.front() : excess);

    TExprWord *negate = FWordsList.Find(QStringLiteral("-@"));
    TExprWord *plus = FWordsList.Find(QStringLiteral("+@"));
    TExprWord *intPower = FWordsList.Find(QStringLiteral("^@"));
    auto isSign = [](const TExprWord *w) { return IsNamed(w, "+") || IsNamed(w, "-"); };
    for (int i = 0; i < int(t.size()); ++i) {
        const TExprWord *prev = i > 0 ? t[std::size_t(i) - 1].Word : nullptr;
        TExprWord *w = t[std::size_t(i)].Word;
        // A sign with no operand to its left is a prefix sign: at the start, after a separator or
        // "(", or after a two-argument operator. In "a---b" the first minus stays binary and the
        // other two collapse into one prefix plus, as two minuses cancel.
        if (isSign(w) && (!prev || Is(prev, vtComma) || Is(prev, vtLeftBracket) ||
                          (prev->IsOper() && prev->NFunctionArg() == 2))) {
            int minus = 0;
            int j = i;
            for (; j < int(t.size()) && isSign(t[std::size_t(j)].Word); ++j)
                minus += IsNamed(t[std::size_t(j)].Word, "-");
            t[std::size_t(i)].Word = (minus % 2) ? negate : plus;
            t.erase(t.begin() + i + 1, t.begin() + j);
        } else if (IsNamed(w, "not") && (!prev || Is(prev, vtLeftBracket) || prev->IsOper())) {
            int j = i;
            while (j < int(t.size()) && IsNamed(t[std::size_t(j)].Word, "not"))
                ++j;
            // An even run of "not" cancels out and is removed whole. The index steps back because
            // the token after the run has moved into this place and still needs its own look. An
            // odd run leaves one "not".
            if ((j - i) % 2 == 0) {
                t.erase(t.begin() + i, t.begin() + j);
                --i;
                continue;
            }
            t.erase(t.begin() + i + 1, t.begin() + j);
        }
        // Read only after the rewriting above, because the erasures change which token comes next.
        const TToken &cur = t[std::size_t(i)];
        const TExprWord *next = i + 1 < int(t.size()) ? t[std::size_t(i) + 1].Word : nullptr;
        if (cur.Word->isVariable() && next && next->isVariable())
            throw EParserException(cur.Word->Name() + " two space limited variables/constants", cur.Pos);
        // Must come before the general test for an operand followed by "(", since a generated
        // variable is an operand too and would get the less exact message.
        if (dynamic_cast<const TGeneratedVariable *>(cur.Word) && next && Is(next, vtLeftBracket))
            throw EParserException(cur.Word->Name() + " is an unknown function", cur.Pos);
        if (Is(cur.Word, vtLeftBracket) && (!next || Is(next, vtRightBracket)))
            throw EParserException(QStringLiteral("Empty brackets ()"), cur.Pos);
        if (Is(cur.Word, vtRightBracket) && next && Is(next, vtLeftBracket))
            throw EParserException(QStringLiteral("Missing operand between )("), cur.Pos);
        if (Is(cur.Word, vtRightBracket) && next && next->isVariable())
            throw EParserException(QStringLiteral("Missing operand between ) and constant/variable"), cur.Pos);
        if (cur.Word->isVariable() && next && Is(next, vtLeftBracket))
            throw EParserException(QStringLiteral("Missing operand between constant/variable and ("), cur.Pos);
        // An integral exponent takes the exact power by repeated squaring.
        if (IsNamed(cur.Word, "^") && next && IsWrittenNumber(const_cast<TExprWord *>(next))) {
            // The cast is valid because IsWrittenNumber has just confirmed the type. "a^2"
            // switches to "^@", while "a^0.5", "a^(2)" and "a^-2" keep "^", since there the next
            // token is a fraction, a bracket or a sign.
            const double e = static_cast<const TDoubleConstant *>(next)->Value();
            if (e == std::trunc(e))
                t[std::size_t(i)].Word = intPower;
        }
    }
}

// Replaces each string, operator, string triple by one comparison word, so the tree builder meets
// numeric values only. Working from the right leaves the positions still to be visited unchanged.
void TExpressionParser::MergeStringComparisons(TTokens &t)
{
    for (int i = int(t.size()) - 3; i >= 0; --i) {
        const std::size_t k = std::size_t(i);
        if (!Is(t[k].Word, vtString) || !Is(t[k + 2].Word, vtString))
            continue;
        try {
            t[k].Word = AddConstant(std::make_unique<TLogicalStringOper>(t[k + 1].Word->Name(), t[k].Word,
                                                                         t[k + 2].Word));
        } catch (EParserException &e) {
            // The comparison word rejects an unsuitable operator without knowing where it stands,
            // so the operator's position is filled in here. The exception is caught by reference,
            // so the rethrow carries the change.
            e.Position = t[k + 1].Pos;
            throw;
        }
        t.erase(t.begin() + i + 1, t.begin() + i + 3);
    }
    // A string left over has no double behind it: its AsPointer is null, and Link would put that
    // null into a slot.
    for (const TToken &tok : t)
        if (Is(tok.Word, vtString))
            throw EParserException(tok.Word->Name() + " is a string where a number is expected", tok.Pos);
}

// ---------------------------------------------------------------- tree building

void TExpressionParser::SyntaxError(int pos) const
{
    throw EParserException("Syntax error in expression " + FCompiling, pos);
}

std::unique_ptr<TExpressionParser::TNode> TExpressionParser::Leaf(const TToken &tok)
{
    // A function name without arguments gets through here. CheckArguments rejects it later if the
    // function needs any, so "sin" alone is reported as having too few arguments.
    if (!tok.Word->isVariable() && !tok.Word->DoubleFunc())
        SyntaxError(tok.Pos); // a bracket or separator alone
    auto n = std::make_unique<TNode>();
    n->Word = tok.Word;
    n->Pos = tok.Pos;
    return n;
}

// Builds the tree for tokens b up to but not including e. It goes left to right over the operators
// outside brackets; the tree so far becomes the left operand of the next one. A smaller OperPrec
// binds tighter: if "*" has the smaller one, "a+b*c" gives "+" the right operand "b*c", while in
// "a*b+c" the finished product becomes the left operand of "+".
std::unique_ptr<TExpressionParser::TNode> TExpressionParser::Build(const TTokens &t, int b, int e, int depth)
{
    if (depth > MaxBuildDepth)
        throw EParserException(QStringLiteral("Expression nested too deeply"), t[std::size_t(b)].Pos);
    auto word = [&](int i) { return t[std::size_t(i)].Word; };
    // The matching ")" of the "(" at i, or -1.
    auto match = [&](int i, int end) {
        int d = 0;
        for (int j = i; j < end; ++j) {
            if (Is(word(j), vtLeftBracket))
                ++d;
            else if (Is(word(j), vtRightBracket) && --d == 0)
                return j;
        }
        return -1;
    };
    // The first word at or after from that takes arguments, at bracket depth zero counted from there.
    auto nextOper = [&](int from, int end) {
        int d = 0;
        for (int j = from; j < end; ++j) {
            if (Is(word(j), vtLeftBracket))
                ++d;
            else if (Is(word(j), vtRightBracket))
                --d;
            else if (d == 0 && word(j)->NFunctionArg() > 0)
                return j;
        }
        return end;
    };

    // Strips a bracket pair only if it encloses the whole range. In "(a)+(b)" the first bracket
    // closes before the last token, so nothing is stripped.
    while (b < e && Is(word(b), vtLeftBracket) && match(b, e) == e - 1) {
        ++b;
        --e;
    }
    if (b >= e)
        SyntaxError(1);
    if (e - b == 1)
        return Leaf(t[std::size_t(b)]);

    std::unique_ptr<TNode> node;
    int scan = b;
    bool first = true;
    while (scan < e) {
        const int k = nextOper(scan, e);
        if (k >= e)
            SyntaxError(t[std::size_t(scan)].Pos);
        TExprWord *w = word(k);
        auto rec = std::make_unique<TNode>();
        rec->Word = w;
        rec->Pos = t[std::size_t(k)].Pos;
        auto addArg = [&](std::unique_ptr<TNode> a) {
            // The limit is the word's own argument count, so a one-argument operator with operands
            // on both sides raises this fault.
            if (rec->NArgs >= w->NFunctionArg())
                throw EParserException(QStringLiteral("Syntax error: function or operand has too many arguments"),
                                       rec->Pos);
            rec->Args[rec->NArgs++] = std::move(a);
        };
        auto argument = [&](int from, int to, int pos) {
            if (from >= to)
                throw EParserException(QStringLiteral("Syntax error: function or operand has too few arguments"),
                                       pos);
            addArg(Build(t, from, to, depth + 1));
        };
        if (!first)
            addArg(std::move(node));
        int after = k + 1;
        if (w->IsOper()) {
            // Only the first operator takes its left operand from the tokens; when it stands at b
            // it is a prefix and has none. Later operators have already received the finished
            // tree.
            if (first && k > b)
                addArg(Build(t, b, k, depth + 1));
        } else {
            if (first && k > b)
                SyntaxError(t[std::size_t(b)].Pos);
            if (k + 1 >= e || !Is(word(k + 1), vtLeftBracket))
                throw EParserException("Function " + w->Name() + " needs its arguments in brackets", rec->Pos);
            const int close = match(k + 1, e);
            if (close < 0)
                SyntaxError(rec->Pos);
            int from = k + 2;
            int d = 0;
            // Only separators outside inner brackets split the list: "f(a,g(b,c))" gives f the two
            // arguments "a" and "g(b,c)". An empty piece, as in "f(a,)", is reported by argument.
            for (int j = k + 2; j < close; ++j) {
                if (Is(word(j), vtLeftBracket))
                    ++d;
                else if (Is(word(j), vtRightBracket))
                    --d;
                else if (d == 0 && Is(word(j), vtComma)) {
                    argument(from, j, t[std::size_t(j)].Pos);
                    from = j + 1;
                }
            }
            argument(from, close, t[std::size_t(close)].Pos);
            after = close + 1;
        }
        // The right operand runs to the next word that binds no tighter.
        int stop = after;
        // Stopping at equal precedence makes operators group from the left: "a-b-c" becomes
        // (a-b)-c. A plain function has precedence 0, so an operator of higher precedence value
        // passes over it and keeps the call in its right operand.
        for (;;) {
            stop = nextOper(stop, e);
            if (stop >= e || word(stop)->OperPrec() >= w->OperPrec())
                break;
            ++stop;
        }
        // There is nothing to add after a function call followed by an operator. An operator at
        // the very end, as in "a+", also adds nothing, and CheckArguments then finds the argument
        // missing.
        if (stop > after)
            addArg(Build(t, after, stop, depth + 1));
        node = std::move(rec);
        scan = stop;
        first = false;
    }
    return node;
}

void TExpressionParser::CheckArguments(const TNode &n) const
{
    if (n.IsOperand())
        return;
    // Build limits arguments only from above, so missing ones are found here. This test must
    // precede the assignment test, which reads the first argument.
    if (n.NArgs < n.Word->NFunctionArg())
        throw EParserException(QStringLiteral("Syntax error: function or operand has too few arguments"), n.Pos);
    // A string comparison's word is named after its operator too: only the operator assigns.
    if (n.Word->IsOper() && IsNamed(n.Word, "=") && n.Args[0]->IsOperand() && !n.Args[0]->Word->CanVary())
        throw EParserException(n.Args[0]->Word->Name() + " cannot be assigned", n.Args[0]->Pos);
    for (int k = 0; k < n.NArgs; ++k)
        CheckArguments(*n.Args[k]);
}

// ---------------------------------------------------------------- folding, linking, running

void TExpressionParser::Fold(std::unique_ptr<TNode> &n)
{
    if (n->IsOperand())
        return;
    // In a varying subtree only the fixed parts below are folded: "a+2*3" becomes a+6. "2*a*3"
    // stays as it is, because it groups as (2*a)*3 and both products depend on a.
    if (n->CanVary()) {
        for (int k = 0; k < n->NArgs; ++k)
            Fold(n->Args[k]);
        return;
    }
    // The fixed subtree is linked and run once through the normal path. A numeric fault in it is
    // therefore raised while the expression is being added, not when it is evaluated.
    TCompiled once;
    once.Records = Link(*n);
    const double v = Run(once);
    std::unique_ptr<TExprWord> k;
    // The result keeps its boolean type because AsBoolean and AsString judge an expression by the
    // word of its last record.
    if (Is(n->Word, vtBoolean))
        k = std::make_unique<TBooleanConstant>(QString(), v);
    else
        k = TDoubleConstant::CreateAsDouble(QString(), v);
    auto leaf = std::make_unique<TNode>();
    leaf->Word = AddConstant(std::move(k));
    leaf->Pos = n->Pos;
    n = std::move(leaf);
}

namespace {

// Must count exactly the records Link appends, one for each node that is not an operand, since
// Link reserves this many. "a+b*c" needs two.
int CountRecords(const auto &n)
{
    if (n.IsOperand())
        return 0;
    int c = 1;
    for (int k = 0; k < n.NArgs; ++k)
        c += CountRecords(*n.Args[k]);
    return c;
}

} // namespace

std::vector<TExpressionRec> TExpressionParser::Link(const TNode &root) const
{
    std::vector<TExpressionRec> recs;
    // An expression that is just one operand still gets a record, which copies the value, so Run
    // has a result to return.
    if (root.IsOperand()) {
        TExpressionRec r;
        r.Oper = OperandRead;
        r.ExprWord = root.Word;
        r.Args[0] = root.Word->AsPointer();
        r.NArgs = 1;
        recs.push_back(r);
        return recs;
    }
    // Slots point at earlier records' results: the storage must never move.
    recs.reserve(std::size_t(CountRecords(root)));
    // Arguments are linked before the operation that uses them, so a record reads only results
    // already computed. For "a+b*c" record 0 is the product and record 1 the sum, whose second
    // slot points at the Res of record 0.
    auto link = [&recs](auto &self, const TNode &n) -> double * {
        if (n.IsOperand())
            return n.Word->AsPointer();
        TExpressionRec r;
        for (int k = 0; k < n.NArgs; ++k)
            r.Args[k] = self(self, *n.Args[k]);
        r.NArgs = n.NArgs;
        r.Oper = n.Word->DoubleFunc();
        r.ExprWord = n.Word;
        recs.push_back(r);
        return &recs.back().Res;
    };
    link(link, root);
    for (std::size_t k = 0; k + 1 < recs.size(); ++k)
        recs[k].Next = &recs[k + 1];
    return recs;
}

double TExpressionParser::Run(TCompiled &c)
{
    for (TExpressionRec &r : c.Records) {
        r.Oper(r);
        if (std::isfinite(r.Res))
            continue;
        // NaN and infinities pass through; made from finite inputs they are a fault.
        bool finiteInputs = true;
        // Generated variables start as NaN, so an expression using one yields NaN without a fault.
        // A record without slots counts as having finite inputs, so a non-finite result from it
        // raises.
        for (int k = 0; k < r.NArgs; ++k)
            finiteInputs = finiteInputs && std::isfinite(*r.Args[k]);
        if (finiteInputs)
            throw EMathError(std::isnan(r.Res) ? "Invalid floating point operation" : "Floating point overflow");
    }
    return c.Records.empty() ? NaN : c.Records.back().Res;
}

// ---------------------------------------------------------------- expressions

int TExpressionParser::AddExpression(const QString &AnExpression)
{
    if (AnExpression.isEmpty()) {
        FCurrentIndex = -1;
        return -1;
    }
    // Lowering the key loses nothing, since Tokenize lowers the text too; spaces do count, so
    // "a+b" and "a + b" compile separately. An expression found here keeps the words it was linked
    // with, even after ReplaceFunction.
    const QString key = AnExpression.toLower();
    if (const auto found = FIndex.constFind(key); found != FIndex.constEnd()) {
        FCurrentIndex = *found;
        return FCurrentIndex;
    }
    if (AnExpression.size() > MaxExpressionLength)
        throw EParserException("Expression longer than " + QString::number(MaxExpressionLength) + " characters",
                               MaxExpressionLength + 1);
    FCompiling = AnExpression;
    TTokens tokens = Tokenize(AnExpression);
    if (tokens.empty())
        throw EParserException(QStringLiteral("Empty expression"), 1);
    Check(tokens);
    MergeStringComparisons(tokens);
    // Check can remove every token: "not not" cancels to nothing.
    if (tokens.empty())
        SyntaxError(1);
    std::unique_ptr<TNode> root = Build(tokens, 0, int(tokens.size()), 0);
    // Must come before Fold, which runs records: an operation short of an argument would read a
    // null slot.
    CheckArguments(*root);
    if (FOptimize)
        Fold(root);
    auto c = std::make_unique<TCompiled>();
    c->Text = AnExpression;
    // Moving the vector hands over its buffer, so the pointers between records stay good. A copy
    // of the records would still point into the original.
    c->Records = Link(*root);
    FExpressions.push_back(std::move(c));
    // The index and the current expression change only once compiling has succeeded, so a fault
    // leaves the earlier expressions and the selection as they were.
    FCurrentIndex = int(FExpressions.size()) - 1;
    FIndex.insert(key, FCurrentIndex);
    return FCurrentIndex;
}

double TExpressionParser::Evaluate(const QString &AnExpression)
{
    // Unlike AddExpression, this leaves the current expression selected when the text is empty.
    if (AnExpression.isEmpty())
        return NaN;
    AddExpression(AnExpression);
    return EvaluateCurrent();
}

double TExpressionParser::EvaluateCurrent()
{
    if (FCurrentIndex < 0 || FCurrentIndex >= int(FExpressions.size()))
        return NaN;
    return Run(*FExpressions[std::size_t(FCurrentIndex)]);
}

void TExpressionParser::EvaluateAll()
{
    // Runs in the order of adding, so a value assigned by one expression is seen by those after
    // it. A fault ends the loop, and the remaining expressions are not run.
    for (auto &c : FExpressions)
        Run(*c);
}

// Indices handed out earlier become invalid. Words stay, so generated variables keep their values
// for expressions compiled later.
void TExpressionParser::ClearExpressions()
{
    FExpressions.clear();
    FIndex.clear();
    FCurrentIndex = -1;
}

// The pointers are borrowed from the word list, which goes on owning the words. They come in name
// order because the list is sorted.
void TExpressionParser::GetGeneratedVars(QList<TGeneratedVariable *> &AList) const
{
    AList.clear();
    for (int i = 0; i < FWordsList.count(); ++i)
        if (auto *g = dynamic_cast<TGeneratedVariable *>(FWordsList.at(i)))
            AList.append(g);
}

int TExpressionParser::Index(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FExpressions.size()))
        throw ERangeError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return AIndex;
}

// Counts operations, not operand reads: a lone variable, or an expression folded to a constant,
// has size 0. A negative index gives 0, but one past the end raises.
int TExpressionParser::ExpressionSize(int AIndex) const
{
    if (AIndex < 0)
        return 0;
    int n = 0;
    for (const TExpressionRec &r : FExpressions[std::size_t(Index(AIndex))]->Records)
        n += r.ExprWord->isVariable() ? 0 : 1;
    return n;
}

QString TExpressionParser::Expression(int AIndex) const
{
    return FExpressions[std::size_t(Index(AIndex))]->Text;
}

double TExpressionParser::AsFloat(int AIndex)
{
    if (AIndex < 0)
        return NaN;
    FCurrentIndex = Index(AIndex);
    return EvaluateCurrent();
}

bool TExpressionParser::AsBoolean(int AIndex)
{
    // The type is checked before anything runs. Index raises for a negative value here, whereas
    // AsFloat returns NaN for it.
    const auto &recs = FExpressions[std::size_t(Index(AIndex))]->Records;
    if (recs.empty() || !Is(recs.back().ExprWord, vtBoolean))
        throw EParserException(QStringLiteral("Expression is not boolean"));
    const double v = AsFloat(AIndex);
    // Values strictly between -0.1 and 0.1 count as false, and so does NaN, because both
    // comparisons fail for it.
    return v >= 0.1 || v <= -0.1;
}

QString TExpressionParser::AsString(int AIndex)
{
    const auto &recs = FExpressions[std::size_t(Index(AIndex))]->Records;
    const bool boolean = !recs.empty() && Is(recs.back().ExprWord, vtBoolean);
    const double v = AsFloat(AIndex);
    // A boolean result close to neither 0 nor 1, such as 0.5 or NaN, falls through and is shown as
    // a number.
    if (boolean && v > -0.1 && v < 0.1)
        return QStringLiteral("False");
    if (boolean && v > 0.9 && v < 1.1)
        return QStringLiteral("True");
    return QString::asprintf("%.10g", v);
}

QString TExpressionParser::AsHexadecimal(int AIndex)
{
    const long long v = RoundToInt64(AsFloat(AIndex));
    // The cast to unsigned shows a negative value in two's complement: -1 gives sixteen F digits.
    // Only the digits are put in upper case, not the prefix.
    return FHexChar + QString::number(static_cast<qulonglong>(v), 16).toUpper();
}
