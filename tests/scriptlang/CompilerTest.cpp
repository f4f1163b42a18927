// Modules, declarations and statements, compiled and run.
#include "ScriptParser.h"

#include "analysis/EqInstructions.h"
#include "scriptlang/QeltInstructions.h"

using namespace qelt;
using scripttest::Script;

namespace {

// Looks in the first module, the one Compile fills when it is given no other.
Tsymbol *Routine(Script &s, const char *name)
{
    return s.p.ModuleList.front()->Symbols->findfirst(name);
}

// Reads cell k of a routine's code, counted from its ENTER at cell 0. The caller must know that
// the cell holds an operand, since an instruction cell read as a word is just an address.
std::int64_t Cell(const Tsymbol &routine, int k)
{
    return static_cast<const TCell *>(routine.Address.Ptr)[k].Word;
}

TEST(ScriptCompiler, ModuleOfOnlySemicolonsCompilesToNoCode)
{
    Script s;
    ASSERT_TRUE(s.Compile(";\n ; ;"));
    EXPECT_TRUE(s.p.ModuleList.front()->Compiled());
    // Even a module without statements has a first cell to read; its null Proc shows that no
    // instruction was emitted.
    EXPECT_EQ(s.p.ModuleList.front()->Frame.code[0].Proc, nullptr);
}

TEST(ScriptCompiler, ParametersLieBelowTheCallWords)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc p(a, b: Int; c: Float)\nEndProc")) << s.Error();
    Tsymbol *p = Routine(s, "p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Paramcount(), 3);
    // The last argument word lies at -4 and the others below it in order of declaration. The Float
    // c takes two words, -5 and -4, which puts b at -6 and a at -7; together that is the 4
    // argument words given to ENTER.
    EXPECT_EQ(p->Params->findfirst("a")->Address.Offset, -7);
    EXPECT_EQ(p->Params->findfirst("b")->Address.Offset, -6);
    EXPECT_EQ(p->Params->findfirst("c")->Address.Offset, -5);
    EXPECT_EQ(p->Params->findfirst("c")->value.IVal, 2);
    EXPECT_EQ(static_cast<const TCell *>(p->Address.Ptr)[0].Proc, ENTER);
    EXPECT_EQ(Cell(*p, 1), 0); // no locals
    EXPECT_EQ(Cell(*p, 2), 4); // argument words
}

// Checks the code cell by cell. ENTER is followed by one word for the locals, here b, which its
// assignment declares, and one for the argument a. Changing the operands of an instruction shifts
// the cells after it.
TEST(ScriptCompiler, ProcedureBodyCompilesToTheFrameCode)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc p(a: Int)\n  b := a + 1\nEndProc")) << s.Error();
    const Tsymbol *p = Routine(s, "p");
    const auto *c = static_cast<const TCell *>(p->Address.Ptr);
    EXPECT_EQ(c[0].Proc, ENTER);
    EXPECT_EQ(c[1].Word, 1);
    EXPECT_EQ(c[2].Word, 1);
    EXPECT_EQ(c[3].Proc, ILVAR);
    EXPECT_EQ(c[4].Word, -4);
    EXPECT_EQ(c[5].Proc, ILIT);
    EXPECT_EQ(c[6].Word, 1);
    EXPECT_EQ(c[7].Proc, IaddI);
    EXPECT_EQ(c[8].Proc, LSTORE);
    EXPECT_EQ(c[9].Word, 0);
    EXPECT_EQ(c[10].Word, 1);
    EXPECT_EQ(c[11].Proc, LEAVE);
    EXPECT_EQ(c[12].Word, 0);
    // The listing is not a dump of the cells: it leaves out ENTER and LEAVE and shows the store as
    // ISTORE, with the variable's name, where the code has LSTORE.
    EXPECT_EQ(s.listing, (std::vector<std::string>{"ILVAR a", "ILIT 1", "IaddI", "ISTORE b"}));
}

TEST(ScriptCompiler, FunctionFrameHoldsResultAndLocals)
{
    Script s;
    ASSERT_TRUE(s.Compile("Func f: Int\n  Var x, y: Int;\n  x := 2; y := 3;\n  result := x * y\nEndProc")) << s.Error();
    const Tsymbol *f = Routine(s, "f");
    EXPECT_EQ(f->ValueType, NTint);
    // One word for the result and one each for x and y.
    EXPECT_EQ(Cell(*f, 1), 3);
    ASSERT_TRUE(s.Eval("f"));
    EXPECT_EQ(s.p.ResultType, NTint);
    EXPECT_EQ(s.p.ResultVal.Ival, 6);
    // LEAVE 1 ends the code.
    const auto *c = static_cast<const TCell *>(f->Address.Ptr);
    // Starts behind ENTER and its two operands and goes from instruction to instruction, skipping
    // the operand cells each one declares. Looking at every cell instead could take an operand for
    // LEAVE. An instruction without an entry counts as having no operands.
    int k = 3;
    while (c[k].Proc != LEAVE)
        k += 1 + (FindScriptWord(c[k].Proc) ? OperandCells(FindScriptWord(c[k].Proc)->first) +
                                                   OperandCells(FindScriptWord(c[k].Proc)->second)
                                             : 0);
    EXPECT_EQ(c[k + 1].Word, 1);
}

TEST(ScriptCompiler, StatementsRunAsWritten)
{
    Script s;
    ASSERT_TRUE(s.Compile(R"(
Func count(n: Int): Int
  result := 0;
  For i := 1 To n do result := result * 10 + i
EndProc
Func pick(b: Bool): Int
  if b then result := 1 else result := 2
EndProc
Func thenOnly(x: Int): Int
  result := 5;
  if x > 0 then result := x
EndProc
Func loop(n: Int): Int
  k := 0;
  while k < n do
    k := k + 1;
    result := result + k
  endwhile;
  result := result * 1
EndProc
Func block(x: Float): Float
  Var y: Float;
  y := x;
  Begin y := y * 2; y := y + 1 End;
  result := y
EndProc
)")) << s.Error();
    struct Case {
        const char *expr;
        int value;
    };
    // The bodies are chosen so that order and count show in the value: count(3) builds 1, 12, 123,
    // and loop(4) adds 1 + 2 + 3 + 4 = 10. count(0) and loop(0) must skip their bodies. All cases
    // share one Script, so a call that left the stack wrong would spoil the next.
    const Case cases[] = {
        {"count(3)", 123},      {"count(0)", 0},      {"count(1)", 1},    {"pick(1 = 1)", 1},
        {"pick(1 = 2)", 2},     {"thenOnly(7)", 7},   {"thenOnly(-1)", 5}, {"loop(0)", 0},
        {"loop(4)", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        EXPECT_EQ(s.p.ResultType, NTint);
        EXPECT_EQ(s.p.ResultVal.Ival, c.value);
    }
    ASSERT_TRUE(s.Eval("block(1.5)"));
    EXPECT_EQ(s.p.ResultType, NTfloat);
    // The block doubles and then adds one: 1.5 * 2 + 1 = 4.
    EXPECT_DOUBLE_EQ(s.p.ResultVal.Fval, 4.0);
}

TEST(ScriptCompiler, StringsAndVectorsOfFramesAreFreed)
{
    Script s;
    ASSERT_TRUE(s.Compile(R"(
Func join(a, b: String): String
  t := a + "-";
  result := t + b
EndProc
Func sum(v: Rvector; n: Int): Float
  Var w: Float[3];
  w[0] := v[0]; w[1] := v[1];
  result := w[0] + w[1] + v[n]
EndProc
Proc ignore
  join("x", "y")
EndProc
)")) << s.Error();
    // Counted after compiling, so that what the module itself keeps is part of the baseline.
    const std::size_t live = Heap().Live();
    ASSERT_TRUE(s.Eval("join(\"ab\", \"cd\")"));
    EXPECT_EQ(s.p.ResultString(), "ab-cd");
    ASSERT_TRUE(s.Eval("sum([1.5, 2.5, 4], 2)")) << s.Error();
    EXPECT_DOUBLE_EQ(s.p.ResultVal.Fval, 8.0);
    ASSERT_TRUE(s.Command("ignore"));
    // Everything the three runs allocated must be gone: the string and vector locals, the result
    // of the first Eval once later runs have replaced it, and the string that ignore throws away
    // by calling join as a statement.
    EXPECT_EQ(Heap().Live(), live);
}

TEST(ScriptCompiler, ErrorsOfDeclarationsAndStatements)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // Messages are compared to the letter, so even the full stop that ends the one for if, and is
    // absent for while, matters. A routine is not known before its definition: q in the second
    // case is read as a variable to assign to.
    const Case cases[] = {
        {"x := 1", "Invalid definition"},
        {"Proc p\n q\nEndProc\nProc q\nEndProc", "\":=\"expected"},
        {"Proc p(a: Foo)\nEndProc", "Unknown type \"Foo\""},
        {"Proc p\n Var a: Int;\n Var a: Float\nEndProc", "Symbol \"a\" already defined"},
        {"Proc p\n x := q\nEndProc", "Undefined symbol \"q\""},
        {"Proc p\n y := p\nEndProc", "Undefined symbol \"y\""},
        {"Proc p\n if 1 then x := 1\nEndProc", "Boolean expression expected."},
        {"Proc p\n while 1 do x := 1 endwhile\nEndProc", "Boolean expression expected"},
        {"Proc p\n x := 1.5;\n For x := 1 To 2 do x := 1\nEndProc", "Simple local variable expected"},
        {"Proc p\n x := 1;\n x := 2.5\nEndProc", "Int expression expected."},
        {"Proc p\n x := 1\n", "\"EndProc\"expected"},
        {"Proc p\nEndProc\nProc p\nEndProc", "Identifier \"p\" already defined"},
        {"Func f(a: Int; a: Int): Int\nEndProc", "Symbol \"a\" already defined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        EXPECT_FALSE(s.Compile(c.text));
        EXPECT_EQ(s.Error(), c.message);
        // Several of these errors strike inside a routine, while its own symbols are current. The
        // parser must be back at the global table, or later commands would look names up in the
        // wrong place.
        EXPECT_EQ(s.p.CurrentSymbols, s.p.SymbolTable.get());
    }
}

TEST(ScriptCompiler, AnErrorInAConstantDropsItAndTheModuleGoesOn)
{
    Script s;
    // b lacks its second operand and is dropped with an error, yet Compile succeeds. The constants
    // on both sides of it remain usable: a + c = 3.5 + 10 = 13.5.
    ASSERT_TRUE(s.Compile("Const a = 2 + 1.5; b = 1 +; c = 10;\nFunc f: Float\n result := a + c\nEndProc")) << s.Error();
    EXPECT_EQ(s.errors, (std::vector<std::string>{"Undefined item"}));
    const auto &symbols = *s.p.ModuleList.front()->Symbols;
    EXPECT_EQ(const_cast<TQeltsymbolTable &>(symbols).findfirst("b"), nullptr);
    ASSERT_TRUE(s.Eval("f"));
    EXPECT_DOUBLE_EQ(s.p.ResultVal.Fval, 13.5);
}

TEST(ScriptCompiler, RecompilingAModuleReplacesItsRoutines)
{
    Script s;
    ASSERT_TRUE(s.Compile("Func f: Int\n result := 1\nEndProc"));
    const int count = s.p.ModuleList.front()->Symbols->Count();
    ASSERT_TRUE(s.Compile("Func f: Int\n result := 2\nEndProc"));
    // An equal count shows that the old f was removed; had it just been hidden behind the new one,
    // the count would have grown.
    EXPECT_EQ(s.p.ModuleList.front()->Symbols->Count(), count);
    ASSERT_TRUE(s.Eval("f"));
    EXPECT_EQ(s.p.ResultVal.Ival, 2);
}

TEST(ScriptCompiler, LinesRecordTheirFirstCodeCell)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc p\n  x := 1;\n\n  x := 2\nEndProc"));
    Tmodule &m = *s.p.ModuleList.front();
    const TCell *code = m.Frame.code.data();
    EXPECT_EQ(m.getlineinfo(0).Address, code); // ENTER
    EXPECT_EQ(m.getlineinfo(1).Address, code + 3);
    EXPECT_EQ(m.getlineinfo(2).Address, nullptr);
    EXPECT_EQ(m.getlineinfo(3).Address, code + 8);
    EXPECT_EQ(m.getlineinfo(1).Address->Proc, ILIT);
    // The closing line is the routine's end, not the last word of the line
    // above (its line feed is read before that word is emitted).
    ASSERT_TRUE(s.Compile("Proc p(d: Int)\n  x := 7 / d\nEndProc"));
    EXPECT_EQ(m.getlineinfo(2).Address->Proc, LEAVE);
}

// The parser limits its own depth, so long runs of openers end in an error before the recursion
// can exhaust the C++ stack. Both texts are also incomplete, and the exact message shows that the
// depth is noticed before the missing end.
TEST(ScriptCompiler, DeepNestingIsAnErrorNotACrash)
{
    Script s;
    std::string text = "Proc p\n";
    for (int k = 0; k < 1000; ++k)
        text += "Begin ";
    EXPECT_FALSE(s.Compile(text));
    EXPECT_EQ(s.Error(), "Nested too deeply");
    EXPECT_FALSE(s.Eval(std::string(5000, '(') + "1"));
    EXPECT_EQ(s.Error(), "Nested too deeply");
}

} // namespace
