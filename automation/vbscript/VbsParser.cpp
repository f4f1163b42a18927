// A recursive-descent parser of the VBScript subset. Nesting is bounded
// (statements and expressions alike), so that hostile source ends in a
// syntax error and never in a stack overflow.
#include "automation/vbscript/VbsLexer.h"
#include "automation/vbscript/VbsSyntax.h"

#include <QSet>

namespace {

// Counts the TNest guards open at once. A nested block statement holds two, one in Statement and
// one in Block, so about 50 blocks can stand inside each other.
constexpr int MaxNesting = 100;
// Bounds the height of the tree, which Nesting does not see: "a + b + c + ..." is read by a loop
// but builds a tree one level taller per operator, and whatever walks or destroys that tree
// recurses to its height.
constexpr int MaxExprDepth = 400;

// Words that cannot name a variable or procedure. Words such as "error", "resume", "explicit" and
// "byval" are not in the set; they are recognized by their place and stay usable as names
// elsewhere.
const QSet<QString> &Reserved()
{
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *k : {"and", "call", "case", "const", "dim", "do", "each", "else", "elseif", "empty", "end",
                              "eqv", "exit", "false", "for", "function", "if", "imp", "in", "is", "loop", "mod",
                              "next", "not", "nothing", "null", "on", "option", "or", "preserve", "redim", "select",
                              "set", "step", "sub", "then", "to", "true", "until", "wend", "while", "xor", "let"})
            w.insert(QLatin1String(k));
        return w;
    }();
    return words;
}

class TParser {
public:
    // The tokens must end with End, as VbsTokens leaves them; Cur, Next and the lookahead in
    // IsProcStart depend on it.
    TParser(std::vector<TVbsToken> tokens, int chunk) : T(std::move(tokens)), Chunk(chunk) {}

    std::unique_ptr<TVbsProgram> Program()
    {
        auto p = std::make_unique<TVbsProgram>();
        Prog = p.get();
        // Statement and Procedure stop in front of the separator that ends them; the next turn's
        // SkipEnds consumes it.
        while (!At(TVbsTok::End)) {
            if (SkipEnds())
                continue;
            // Accepted between any two top-level statements. Inside a block "option" reaches
            // Statement, which refuses it as a reserved word.
            if (IsWord("option")) {
                Next();
                ExpectWord("explicit");
                p->OptionExplicit = true;
                EndOfStatement();
                continue;
            }
            if (IsProcStart()) {
                Procedure();
                continue;
            }
            p->Top.push_back(Statement());
            EndOfStatement();
        }
        return p;
    }

private:
    std::vector<TVbsToken> T;
    std::size_t Pos = 0;
    int Chunk;
    // Borrowed from the unique_ptr in Program, so that Procedure can add to the program being
    // built.
    TVbsProgram *Prog = nullptr;
    int Nesting = 0;
    bool InProc = false;
    bool InFunction = false;
    // Block refuses procedures, so none starts inside a loop and both counts are zero when a
    // procedure's body begins.
    int Loops[2] = {0, 0}; // open For, Do

    // Held by each function that can recurse, so the count follows the real call depth and drops
    // on every return. If the constructor fails, the destructor does not run, but that exception
    // also ends the parse.
    struct TNest {
        TParser &P;
        explicit TNest(TParser &p) : P(p)
        {
            if (++P.Nesting > MaxNesting)
                P.Fail("Out of stack space");
        }
        ~TNest() { --P.Nesting; }
    };

    const TVbsToken &Cur() const { return T[Pos]; }
    // Returns the token it leaves behind and stays put on the last one, so reading past the end
    // keeps giving End. The token list does not change during the parse, so callers may hold the
    // reference while they read on.
    const TVbsToken &Next()
    {
        const TVbsToken &t = T[Pos];
        if (Pos + 1 < T.size())
            ++Pos;
        return t;
    }
    bool At(TVbsTok k) const { return Cur().Kind == k; }
    // Compares with the lower-cased Key, so the word passed in must be lower case.
    bool IsWord(const char *w) const { return At(TVbsTok::Name) && Cur().Key == QLatin1String(w); }
    // The kind is tested too, so a string constant containing "=" is not taken for the operator.
    bool IsOp(const char *o) const { return At(TVbsTok::Op) && Cur().Text == QLatin1String(o); }
    bool AtStatementEnd() const { return At(TVbsTok::Newline) || At(TVbsTok::Colon) || At(TVbsTok::End); }

    // The error points at the current token, so a check has to fail before it moves past the
    // offending one.
    [[noreturn]] void Fail(const QString &text) const { throw EVbsSyntax{text, Cur().Line, Cur().Column}; }
    [[noreturn]] void Fail(const char *text) const { Fail(QLatin1String(text)); }
    void ExpectWord(const char *w)
    {
        if (!IsWord(w)) {
            // Keywords are shown capitalized: a missing "then" reads "Expected 'Then'".
            QString shown = QLatin1String(w);
            shown[0] = shown[0].toUpper();
            Fail(QStringLiteral("Expected '%1'").arg(shown));
        }
        Next();
    }
    void ExpectOp(const char *o)
    {
        if (!IsOp(o))
            Fail(QStringLiteral("Expected '%1'").arg(QLatin1String(o)));
        Next();
    }
    bool SkipEnds()
    {
        bool any = false;
        while (At(TVbsTok::Newline) || At(TVbsTok::Colon)) {
            Next();
            any = true;
        }
        return any;
    }
    // Only looks at the separator. Consuming it here would take the line's end away from a
    // one-line If, which uses it to know where it stops.
    void EndOfStatement()
    {
        if (!AtStatementEnd())
            Fail("Expected end of statement");
    }
    const TVbsToken &Identifier()
    {
        if (!At(TVbsTok::Name) || Reserved().contains(Cur().Key))
            Fail("Expected identifier");
        return Next();
    }

    std::unique_ptr<TVbsStmt> Make(TVbsStmt::TKind kind, const TVbsToken &at)
    {
        auto s = std::make_unique<TVbsStmt>();
        s->Kind = kind;
        // Chunk and Line together find the source line: Chunk picks the program, Line indexes its
        // Lines.
        s->Chunk = Chunk;
        s->Line = at.Line;
        s->Column = at.Column;
        return s;
    }

    // ---- procedures

    bool IsProcStart() const
    {
        // Looks ahead without consuming, because "Public x" is a declaration and "Public Sub x" a
        // procedure. T[k] stays in range after the step: a Name is not the last token, End is.
        std::size_t k = Pos;
        if (T[k].Kind == TVbsTok::Name && (T[k].Key == QLatin1String("public") || T[k].Key == QLatin1String("private")))
            ++k;
        return T[k].Kind == TVbsTok::Name && (T[k].Key == QLatin1String("sub") || T[k].Key == QLatin1String("function"));
    }

    void Procedure()
    {
        if (InProc)
            Fail("Syntax error");
        if (IsWord("public") || IsWord("private"))
            Next();
        auto proc = std::make_shared<TVbsProc>();
        proc->IsFunction = IsWord("function");
        Next();
        const TVbsToken &name = Identifier();
        proc->Name = name.Text;
        proc->Key = name.Key;
        if (IsOp("(")) {
            Next();
            while (!IsOp(")")) {
                TVbsParam p;
                if (IsWord("byval")) {
                    p.ByVal = true;
                    Next();
                } else if (IsWord("byref")) {
                    // ByRef sets nothing, so it means the same as writing neither word.
                    Next();
                }
                const TVbsToken &pn = Identifier();
                p.Name = pn.Text;
                p.Key = pn.Key;
                // The brackets are accepted but not recorded; the parameter is kept like a plain
                // one.
                if (IsOp("(")) { // an array parameter "a()"
                    Next();
                    ExpectOp(")");
                }
                proc->Params.push_back(p);
                if (!IsOp(","))
                    break;
                Next();
            }
            ExpectOp(")");
        }
        EndOfStatement();
        // Set before the body is read, since Exit Sub is checked while parsing.
        InProc = true;
        InFunction = proc->IsFunction;
        // Blocks inside the body consume their own "End If" or "End Select", so the "end" that
        // stops this call belongs to the procedure, and the word after it must match how the
        // procedure began.
        proc->Body = Block({"end"}, "Expected 'End'");
        Next();
        ExpectWord(proc->IsFunction ? "function" : "sub");
        EndOfStatement();
        InProc = false;
        // Procedures are kept apart from Top, so their place among the top-level statements leaves
        // no trace there.
        Prog->Procs.push_back(std::move(proc));
    }

    // Statements until one of the words begins a statement; at the end of
    // the code the error names what was missing.
    TVbsBlock Block(std::initializer_list<const char *> ends, const char *missing)
    {
        // The stop word is left as the current token, so the caller can tell ElseIf, Else and End
        // apart. A closing word of another construct is not in the list and goes to Statement,
        // which fails: "End If" inside an open For gives "Expected statement".
        TNest nest(*this);
        TVbsBlock block;
        for (;;) {
            SkipEnds();
            if (At(TVbsTok::End))
                Fail(missing);
            for (const char *e : ends)
                if (IsWord(e))
                    return block;
            if (IsProcStart())
                Fail("Syntax error");
            block.push_back(Statement());
            EndOfStatement();
        }
    }

    // ---- statements

    std::unique_ptr<TVbsStmt> Statement()
    {
        TNest nest(*this);
        const TVbsToken &first = Cur();
        if (!At(TVbsTok::Name))
            Fail("Expected statement");
        const QString &k = first.Key;
        // Program and Block test IsProcStart first, so "Public Sub" does not come here from them.
        if (k == QLatin1String("dim") || k == QLatin1String("public") || k == QLatin1String("private"))
            return Dim();
        if (k == QLatin1String("redim"))
            return ReDim();
        if (k == QLatin1String("const"))
            return Const();
        if (k == QLatin1String("set") || k == QLatin1String("let")) {
            Next();
            auto s = AssignOrCall(first, false);
            if (s->Kind != TVbsStmt::Assign)
                Fail("Expected '='");
            // The statement's position is that of the word Set or Let, as first was taken before
            // it was skipped.
            s->IsSet = k == QLatin1String("set");
            return s;
        }
        if (k == QLatin1String("call")) {
            Next();
            auto s = Make(TVbsStmt::Call, first);
            // The tight form takes "(" as an argument list even after a blank, so "Call f (a)" and
            // "Call f(a)" are the same.
            s->Target = Called(Postfix(true));
            return s;
        }
        if (k == QLatin1String("if"))
            return If();
        if (k == QLatin1String("select"))
            return Select();
        if (k == QLatin1String("for"))
            return For();
        if (k == QLatin1String("do"))
            return Do();
        if (k == QLatin1String("while"))
            return While();
        if (k == QLatin1String("exit"))
            return Exit();
        if (k == QLatin1String("on"))
            return OnError();
        // Must follow the tests above, whose words are reserved as well. What remains are words
        // that cannot begin a statement, such as "then" or "loop".
        if (Reserved().contains(k))
            Fail("Expected statement");
        return AssignOrCall(first, true);
    }

    // Items separated by commas.
    template <class F>
    void CommaList(F item)
    {
        // Reads at least one item, and a comma demands another, so a trailing comma fails in the
        // item.
        for (;;) {
            item();
            if (!IsOp(","))
                return;
            Next();
        }
    }

    std::unique_ptr<TVbsStmt> Dim()
    {
        const TVbsToken &at = Next();
        // "Public Const K = 1" is a constant, placed at the word Const. "Dim Const" is not let
        // through and fails as a reserved name.
        if (at.Key != QLatin1String("dim") && IsWord("const"))
            return Declarations(TVbsStmt::Const, Next());
        return Declarations(TVbsStmt::Dim, at);
    }

    std::unique_ptr<TVbsStmt> ReDim() { return Declarations(TVbsStmt::ReDim, Next()); }
    std::unique_ptr<TVbsStmt> Const() { return Declarations(TVbsStmt::Const, Next()); }

    // "a, b(3), c()" of Dim, "Preserve a(n, m)" of ReDim, "K = 1, L = 2" of Const.
    std::unique_ptr<TVbsStmt> Declarations(TVbsStmt::TKind kind, const TVbsToken &at)
    {
        auto s = Make(kind, at);
        if (kind == TVbsStmt::ReDim && IsWord("preserve")) {
            Next();
            s->Preserve = true;
        }
        CommaList([&] {
            TVbsDecl d;
            const TVbsToken &n = Identifier();
            d.Name = n.Text;
            d.Key = n.Key;
            // Const needs a value and ReDim needs brackets, while Dim takes them or not. "c()"
            // sets IsArray with no Bounds, which tells it from both "c" and "c(3)".
            if (kind == TVbsStmt::Const) {
                ExpectOp("=");
                d.Value = Expression();
            } else if (kind == TVbsStmt::ReDim || IsOp("(")) {
                ExpectOp("(");
                d.IsArray = true;
                if (!IsOp(")"))
                    CommaList([&] { d.Bounds.push_back(Expression()); });
                ExpectOp(")");
            }
            s->Decls.push_back(std::move(d));
        });
        return s;
    }

    // "target = value", or a call: "f", "f a, b", "obj.m(1)", "f (a)".
    std::unique_ptr<TVbsStmt> AssignOrCall(const TVbsToken &first, bool callAllowed)
    {
        // Postfix reads no operators, so the first "=" is still there and decides for an
        // assignment. Later ones belong to the value: "a = b = c" stores the result of comparing b
        // with c.
        TVbsExprP target = Postfix(false);
        if (IsOp("=")) {
            Next();
            auto s = Make(TVbsStmt::Assign, first);
            s->Target = std::move(target);
            s->Value = Expression();
            return s;
        }
        if (!callAllowed)
            Fail("Expected '='");
        auto s = Make(TVbsStmt::Call, first);
        // Anything left on the statement is an argument list without brackets. Else is excepted so
        // that in "If a Then f Else g" it ends the call of f.
        if (!AtStatementEnd() && !IsWord("else")) {
            auto call = std::make_unique<TVbsExpr>();
            call->Kind = TVbsExpr::Call;
            call->Line = target->Line;
            call->Column = target->Column;
            call->Left = std::move(target);
            // For "f (a), b" Postfix stopped before the blank and the bracket, so the arguments
            // read here are the bracketed a and then b.
            CommaList([&] { call->Args.push_back(Expression()); });
            target = std::move(call);
        }
        s->Target = Called(std::move(target));
        return s;
    }

    // A bare name as a statement is a call of it, which fails when it names nothing.
    TVbsExprP Called(TVbsExprP target)
    {
        if (target->Kind != TVbsExpr::Ident)
            return target;
        // Gives "f" the same shape as "f()": a Call with no Args.
        auto call = std::make_unique<TVbsExpr>();
        call->Kind = TVbsExpr::Call;
        call->Line = target->Line;
        call->Column = target->Column;
        call->Left = std::move(target);
        return call;
    }

    std::unique_ptr<TVbsStmt> If()
    {
        auto s = Make(TVbsStmt::If, Next());
        // Conds[i] belongs to Blocks[i], one pair for the If and one for each ElseIf; the Else
        // part is held apart with HasElse.
        s->Conds.push_back(Expression());
        ExpectWord("then");
        // What follows Then decides the form: a line end opens a block closed by End If, anything
        // else a one-line If. A comment after Then leaves no token, so it still opens a block.
        if (!At(TVbsTok::Newline) && !At(TVbsTok::End)) {
            // One line: statements separated by ':' up to the line's end, an Else part likewise.
            s->Blocks.push_back(LineStatements());
            if (IsWord("else")) {
                Next();
                s->HasElse = true;
                s->Else = LineStatements();
            }
            if (IsWord("end")) { // "If a Then b End If" on one line
                Next();
                ExpectWord("if");
            }
            return s;
        }
        s->Blocks.push_back(Block({"elseif", "else", "end"}, "Expected 'End'"));
        for (;;) {
            if (IsWord("elseif")) {
                Next();
                s->Conds.push_back(Expression());
                ExpectWord("then");
                s->Blocks.push_back(Block({"elseif", "else", "end"}, "Expected 'End'"));
            } else if (IsWord("else")) {
                Next();
                s->HasElse = true;
                // Only "end" stops this block, so an ElseIf or a second Else after it is refused
                // by Statement, and the next turn of the loop finds End If.
                s->Else = Block({"end"}, "Expected 'End'");
            } else {
                // The block before stopped on one of its listed words, so the current one can only
                // be "end".
                Next();
                ExpectWord("if");
                return s;
            }
        }
    }

    TVbsBlock LineStatements()
    {
        TVbsBlock block;
        for (;;) {
            // Only colons are skipped, not line breaks: the Newline has to stay for the caller, as
            // it marks the end of the If.
            while (At(TVbsTok::Colon))
                Next();
            // A nested If returns here with its own Else already taken, so in "If a Then If b Then
            // c Else d" the Else belongs to the inner one.
            if (At(TVbsTok::Newline) || At(TVbsTok::End) || IsWord("else") || IsWord("end"))
                return block;
            block.push_back(Statement());
            if (!AtStatementEnd() && !IsWord("else") && !IsWord("end"))
                Fail("Expected end of statement");
        }
    }

    std::unique_ptr<TVbsStmt> Select()
    {
        auto s = Make(TVbsStmt::Select, Next());
        ExpectWord("case");
        s->Value = Expression();
        EndOfStatement();
        SkipEnds();
        while (IsWord("case")) {
            Next();
            TVbsCase c;
            if (IsWord("else")) {
                Next();
                s->HasElse = true;
                s->Else = Block({"end"}, "Expected 'End'");
                // Case Else is the last part: its block stops at "end" alone, so a Case after it
                // fails.
                break;
            }
            for (;;) {
                TVbsCaseItem item;
                if (IsWord("is")) {
                    Next();
                    item.Kind = TVbsCaseItem::Is;
                    item.Op = ComparisonOp();
                    // Concat reads arithmetic and "&" but stops before comparisons and logical
                    // words. "Case Is > n + 1" keeps Op as Gt and A as n + 1.
                    item.A = Concat();
                } else {
                    item.A = Expression();
                    // "to" is no operator, so Expression stops in front of it: "Case 1 To 5" gives
                    // A as 1 and B as 5.
                    if (IsWord("to")) {
                        Next();
                        item.Kind = TVbsCaseItem::Range;
                        item.B = Expression();
                    }
                }
                c.Items.push_back(std::move(item));
                if (!IsOp(","))
                    break;
                Next();
            }
            c.Body = Block({"case", "end"}, "Expected 'End'");
            s->Cases.push_back(std::move(c));
        }
        if (At(TVbsTok::End))
            Fail("Expected 'End'");
        // Case blocks stop at "case" or "end", so this error arises only for something written
        // before the first Case.
        if (!IsWord("end"))
            Fail("Expected 'Case'");
        Next();
        ExpectWord("select");
        return s;
    }

    TVbsOp ComparisonOp()
    {
        // Six forms suffice because the lexer has rewritten "=<" and "=>". The operator is
        // consumed on a match.
        static const std::pair<const char *, TVbsOp> ops[] = {{"=", TVbsOp::Eq},  {"<>", TVbsOp::Ne}, {"<", TVbsOp::Lt},
                                                              {">", TVbsOp::Gt},  {"<=", TVbsOp::Le}, {">=", TVbsOp::Ge}};
        for (const auto &[text, op] : ops)
            if (IsOp(text)) {
                Next();
                return op;
            }
        Fail("Syntax error");
    }

    std::unique_ptr<TVbsStmt> For()
    {
        const TVbsToken &at = Next();
        if (IsWord("each")) {
            Next();
            auto s = Make(TVbsStmt::ForEach, at);
            const TVbsToken &v = Identifier();
            s->Var = v.Text;
            s->VarKey = v.Key;
            ExpectWord("in");
            s->Value = Expression();
            EndOfStatement();
            // Raised for the body alone, so Exit For is accepted there and no longer after Next.
            ++Loops[0];
            s->Blocks.push_back(Block({"next"}, "Expected 'Next'"));
            --Loops[0];
            Next();
            return s;
        }
        auto s = Make(TVbsStmt::For, at);
        const TVbsToken &v = Identifier();
        s->Var = v.Text;
        s->VarKey = v.Key;
        ExpectOp("=");
        s->Value = Expression();
        ExpectWord("to");
        s->To = Expression();
        // Without Step the pointer stays null, which whoever runs the loop has to allow for.
        if (IsWord("step")) {
            Next();
            s->Step = Expression();
        }
        EndOfStatement();
        ++Loops[0];
        s->Blocks.push_back(Block({"next"}, "Expected 'Next'"));
        --Loops[0];
        Next();
        // The name after Next is optional, but it must be this loop's own: "Next j" closing "For
        // i" fails at the j.
        if (At(TVbsTok::Name) && !Reserved().contains(Cur().Key)) {
            if (Cur().Key != s->VarKey)
                Fail("Invalid 'Next' variable");
            Next();
        }
        return s;
    }

    std::unique_ptr<TVbsStmt> Do()
    {
        auto s = Make(TVbsStmt::Do, Next());
        if (IsWord("while") || IsWord("until")) {
            s->Until = IsWord("until");
            Next();
            // Tells a test before the body from one after it. With no condition at either end
            // Conds stays empty.
            s->CondFirst = true;
            s->Conds.push_back(Expression());
        }
        EndOfStatement();
        ++Loops[1];
        s->Blocks.push_back(Block({"loop"}, "Expected 'Loop'"));
        --Loops[1];
        Next();
        if (IsWord("while") || IsWord("until")) {
            // A condition may stand after Do or after Loop, not at both.
            if (s->CondFirst)
                Fail("Expected end of statement");
            s->Until = IsWord("until");
            Next();
            s->Conds.push_back(Expression());
        }
        return s;
    }

    std::unique_ptr<TVbsStmt> While()
    {
        // While...Wend becomes a Do with its test first, so it needs no statement kind of its own.
        // It does not raise Loops, so by itself it does not admit Exit Do.
        auto s = Make(TVbsStmt::Do, Next());
        s->CondFirst = true;
        s->Conds.push_back(Expression());
        EndOfStatement();
        s->Blocks.push_back(Block({"wend"}, "Expected 'Wend'"));
        Next();
        return s;
    }

    std::unique_ptr<TVbsStmt> Exit()
    {
        // Exit For and Exit Do need an open loop of their kind at any depth, not necessarily the
        // innermost: Exit For inside a Do that stands in a For is accepted.
        auto s = Make(TVbsStmt::Exit, Next());
        if (IsWord("sub") && InProc && !InFunction)
            s->ExitKind = TVbsStmt::ExitSub;
        else if (IsWord("function") && InFunction)
            s->ExitKind = TVbsStmt::ExitFunction;
        else if (IsWord("for") && Loops[0] > 0)
            s->ExitKind = TVbsStmt::ExitFor;
        else if (IsWord("do") && Loops[1] > 0)
            s->ExitKind = TVbsStmt::ExitDo;
        else
            Fail("Invalid 'exit' statement");
        Next();
        return s;
    }

    std::unique_ptr<TVbsStmt> OnError()
    {
        const TVbsToken &at = Next();
        ExpectWord("error");
        if (IsWord("resume")) {
            Next();
            ExpectWord("next");
            return Make(TVbsStmt::OnErrorResume, at);
        }
        ExpectWord("goto");
        // The token's text is compared, so only a plain 0 will do; "&H0" is refused though its
        // value is the same.
        if (!At(TVbsTok::Number) || Cur().Text != QLatin1String("0"))
            Fail("Syntax error");
        Next();
        return Make(TVbsStmt::OnErrorGoto0, at);
    }

    // ---- expressions, lowest precedence first

    TVbsExprP Node(TVbsExpr::TKind kind, const TVbsToken &at)
    {
        auto e = std::make_unique<TVbsExpr>();
        e->Kind = kind;
        e->Line = at.Line;
        e->Column = at.Column;
        return e;
    }

    TVbsExprP Binary(TVbsOp op, TVbsExprP l, TVbsExprP r, const TVbsToken &at)
    {
        auto e = Node(TVbsExpr::Binary, at);
        e->Op = op;
        // The depths have to be read before the operands are moved into the node. Each operator
        // adds one to the taller side, so in "a + b + c" the outer node is two above a.
        e->Depth = std::max(l->Depth, r->Depth) + 1;
        if (e->Depth > MaxExprDepth)
            Fail("Out of stack space");
        e->Left = std::move(l);
        e->Right = std::move(r);
        return e;
    }

    TVbsExprP Unary(TVbsOp op, TVbsExprP operand, const TVbsToken &at)
    {
        auto e = Node(TVbsExpr::Unary, at);
        e->Op = op;
        e->Depth = operand->Depth + 1;
        if (e->Depth > MaxExprDepth)
            Fail("Out of stack space");
        e->Left = std::move(operand);
        return e;
    }

    using TLevel = TVbsExprP (TParser::*)();

    // One left-associative level: operators of words or symbols.
    TVbsExprP Level(TLevel next, std::initializer_list<std::pair<const char *, TVbsOp>> ops, bool words)
    {
        // Reading operands in a loop groups from the left: 10 - 4 - 3 is (10 - 4) - 3, which is 3.
        // Each operand comes from the next tighter level.
        TVbsExprP left = (this->*next)();
        for (;;) {
            const TVbsOp *found = nullptr;
            for (const auto &o : ops)
                if (words ? IsWord(o.first) : IsOp(o.first))
                    found = &o.second;
            if (!found)
                return left;
            // The operator's token becomes the node's position, so an error in the operation
            // points at the operator.
            const TVbsToken &at = Next();
            left = Binary(*found, std::move(left), (this->*next)(), at);
        }
    }

public:
    TVbsExprP Expression()
    {
        // Brackets and argument lists come back through here, so this one guard counts their
        // nesting for the whole chain of levels.
        TNest nest(*this);
        return Level(&TParser::Eqv, {{"imp", TVbsOp::Imp}}, true);
    }

private:
    // From here down each level calls the next tighter one, so the order of these calls is the
    // precedence. "a Or b And c" is a Or (b And c).
    TVbsExprP Eqv() { return Level(&TParser::Xor, {{"eqv", TVbsOp::Eqv}}, true); }
    TVbsExprP Xor() { return Level(&TParser::Or, {{"xor", TVbsOp::Xor}}, true); }
    TVbsExprP Or() { return Level(&TParser::And, {{"or", TVbsOp::Or}}, true); }
    TVbsExprP And() { return Level(&TParser::Not, {{"and", TVbsOp::And}}, true); }
    TVbsExprP Not()
    {
        if (IsWord("not")) {
            // "Not Not a" recurses without passing Expression, so it needs a guard of its own.
            TNest nest(*this);
            const TVbsToken &at = Next();
            return Unary(TVbsOp::Not, Not(), at);
        }
        // Comparisons bind tighter than Not: "Not a = b" is Not (a = b).
        return Compare();
    }
    TVbsExprP Compare()
    {
        TVbsExprP left = Concat();
        for (;;) {
            TVbsOp op;
            if (IsWord("is"))
                op = TVbsOp::Is;
            else if (IsOp("=") || IsOp("<>") || IsOp("<") || IsOp(">") || IsOp("<=") || IsOp(">=")) {
                // ComparisonOp steps over the operator; going back lets Next below return its
                // token for the node's position, as it does for Is.
                const std::size_t keep = Pos;
                op = ComparisonOp();
                Pos = keep;
            } else
                return left;
            const TVbsToken &at = Next();
            left = Binary(op, std::move(left), Concat(), at);
        }
    }
    // "&" is looser than "+", so "x" & 1 + 2 joins x with the sum 3.
    TVbsExprP Concat() { return Level(&TParser::AddSub, {{"&", TVbsOp::Concat}}, false); }
    TVbsExprP AddSub() { return Level(&TParser::Mod, {{"+", TVbsOp::Add}, {"-", TVbsOp::Sub}}, false); }
    TVbsExprP Mod() { return Level(&TParser::IntDiv, {{"mod", TVbsOp::Mod}}, true); }
    TVbsExprP IntDiv() { return Level(&TParser::MulDiv, {{"\\", TVbsOp::IntDiv}}, false); }
    TVbsExprP MulDiv() { return Level(&TParser::Negate, {{"*", TVbsOp::Mul}, {"/", TVbsOp::Div}}, false); }
    TVbsExprP Negate()
    {
        if (IsOp("-") || IsOp("+")) {
            // A run of signs recurses here directly, past the guard in Expression.
            TNest nest(*this);
            const TVbsToken &at = Next();
            // The plus sign is kept as a node because it has an effect: VbsUnary turns a text
            // operand into a number.
            const TVbsOp op = at.Text == QLatin1String("-") ? TVbsOp::Neg : TVbsOp::Plus;
            return Unary(op, Negate(), at);
        }
        return Power();
    }
    // "^" binds tighter than unary minus on its left (-2^2 is -4), and its
    // right operand may carry a sign of its own (2^-1).
    TVbsExprP Power()
    {
        TVbsExprP left = Postfix(true);
        while (IsOp("^")) {
            const TVbsToken &at = Next();
            // Repeated powers group from the left: 2^3^2 is (2^3)^2, which is 64.
            left = Binary(TVbsOp::Pow, std::move(left), PowerOperand(), at);
        }
        return left;
    }
    TVbsExprP PowerOperand()
    {
        if (IsOp("-") || IsOp("+")) {
            TNest nest(*this);
            const TVbsToken &at = Next();
            const TVbsOp op = at.Text == QLatin1String("-") ? TVbsOp::Neg : TVbsOp::Plus;
            // The sign covers just the operand after it, so 2^-1^2 is (2^-1)^2, which is 0.25.
            return Unary(op, PowerOperand(), at);
        }
        return Postfix(true);
    }

    // A primary with its member accesses and argument lists. In a
    // statement's head (!tight) a "(" after a blank begins the arguments of
    // a call without parentheses instead.
    TVbsExprP Postfix(bool tight)
    {
        TVbsExprP e = Primary();
        for (;;) {
            if (IsOp(".")) {
                const TVbsToken &at = Next();
                // Reserved words are accepted after a point, so a member may be called Select or
                // End.
                if (!At(TVbsTok::Name))
                    Fail("Expected identifier");
                auto m = Node(TVbsExpr::Member, at);
                m->Name = Cur().Text;
                m->Key = Cur().Key;
                Next();
                m->Depth = e->Depth + 1;
                m->Left = std::move(e);
                e = std::move(m);
            } else if (IsOp("(") && (tight || !Cur().SpaceBefore || e->Kind != TVbsExpr::Ident)) {
                // In a statement's head "f (a)" does not get here, but "obj.m (a)" does, because
                // its left side is already more than a bare name.
                const TVbsToken &at = Next();
                auto c = Node(TVbsExpr::Call, at);
                c->Depth = e->Depth + 1;
                if (!IsOp(")"))
                    CommaList([&] {
                        c->Args.push_back(Expression());
                        // Arguments count towards the height as well, so f(f(f(x))) grows with
                        // each call.
                        c->Depth = std::max(c->Depth, c->Args.back()->Depth + 1);
                    });
                ExpectOp(")");
                c->Left = std::move(e);
                e = std::move(c);
            } else {
                if (e->Depth > MaxExprDepth)
                    Fail("Out of stack space");
                return e;
            }
            // Checked on every turn, since a long chain such as a.b.c.d is read by this loop
            // without raising Nesting.
            if (e->Depth > MaxExprDepth)
                Fail("Out of stack space");
        }
    }

    TVbsExprP Primary()
    {
        const TVbsToken &t = Cur();
        switch (t.Kind) {
        case TVbsTok::Number: {
            auto e = Node(TVbsExpr::Literal, Next());
            e->Value = t.Number;
            return e;
        }
        case TVbsTok::Text: {
            auto e = Node(TVbsExpr::Literal, Next());
            e->Value = t.Text;
            return e;
        }
        case TVbsTok::Op:
            if (t.Text == QLatin1String("(")) {
                Next();
                TVbsExprP e = Expression();
                ExpectOp(")");
                // Brackets make no node of their own. The flag on the inner node is the only sign
                // of them, which is how "f (a)" remains distinguishable from "f a".
                e->Parenthesized = true;
                return e;
            }
            break;
        case TVbsTok::Name: {
            // Looked up before the Reserved test, because these five words are reserved too and
            // would otherwise be refused.
            static const std::pair<const char *, TVbsValue> literals[] = {
                {"true", TVbsValue(true)},       {"false", TVbsValue(false)},    {"empty", TVbsValue()},
                {"null", TVbsValue(TVbsNull{})}, {"nothing", TVbsValue(TAutoRef())}};
            for (const auto &[word, value] : literals)
                if (t.Key == QLatin1String(word)) {
                    auto e = Node(TVbsExpr::Literal, Next());
                    e->Value = value;
                    return e;
                }
            // Nothing has been consumed, so the error below points at the reserved word itself.
            if (Reserved().contains(t.Key))
                break;
            auto e = Node(TVbsExpr::Ident, t);
            e->Name = t.Text;
            e->Key = t.Key;
            Next();
            return e;
        }
        default:
            break;
        }
        Fail("Expected expression");
    }
};

} // namespace

// The chunk number should be the index the program will have among the interpreter's programs,
// since Lines(chunk) looks it up there.
std::unique_ptr<TVbsProgram> VbsParse(const QString &code, int chunk)
{
    // All of the code is cut into tokens before parsing starts, so a lexical fault on the last
    // line is reported ahead of a syntax error on the first.
    TParser parser(VbsTokens(code), chunk);
    auto program = parser.Program();
    // The lines come from the same split the lexer used, so each token's Line is a valid index
    // into them.
    program->Lines = VbsLines(code);
    return program;
}
