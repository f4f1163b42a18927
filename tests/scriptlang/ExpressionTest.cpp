// Expressions: listings, types, values, operator pairs, constants, calls.
#include "ScriptParser.h"

#include <chrono>
#include <cmath>
#include <numbers>

using namespace qelt;
using scripttest::Script;

namespace {

TEST(ScriptExpression, ListingsAndTypes)
{
    struct Case {
        const char *expr;
        TNumtype type;
        std::vector<std::string> listing;
    };
    // Mixed pairs such as 1 + 2.5 have an instruction of their own and need no conversion, while
    // Sin of an Int converts first with ItoF. In a vector the elements are listed once as they are
    // read; when Int and Float are mixed they are listed a second time, now with ItoF after each
    // Int. The listing of div holds just its operands.
    const Case cases[] = {
        {"1 + 2.5", NTfloat, {"ILIT 1", "FLIT 2.5", "IaddF"}},
        {"7 / 2", NTint, {"ILIT 7", "ILIT 2", "IdivI"}},
        {"7 div 2", NTint, {"ILIT 7", "ILIT 2"}},
        {"7 mod 2", NTint, {"ILIT 7", "ILIT 2", "ImodI"}},
        {"2 * 3i", NTcomplex, {"ILIT 2", "CLIT 3", "ImultC"}},
        {"\"abc\" + \"def\"", NTstring, {"SLIT abc", "SLIT def", "SaddS"}},
        {"[1, 2.5, 3]", NTRvector,
         {"ILIT 1", "FLIT 2.5", "ILIT 3", "ILIT 1", "ItoF", "FLIT 2.5", "ILIT 3", "ItoF", "VLIST"}},
        {"[1, 2]", NTIvector, {"ILIT 1", "ILIT 2", "VLIST"}},
        {"Sin(1)", NTfloat, {"ILIT 1", "ItoF", "Sin"}},
        {"Sin(1i)", NTcomplex, {"CLIT 1", "Sin"}},
        {"-2.5", NTfloat, {"FLIT 2.5", "Fnegate"}},
        {"not 5", NTint, {"ILIT 5", "notI"}},
        {"1 < 2", NTbool, {"ILIT 1", "ILIT 2", "IltI"}},
        {"[1, 2] - 1", NTIvector, {"ILIT 1", "ILIT 2", "VLIST", "ILIT 1", "VIsubI"}},
        {"1.5 + [1, 2]", NTRvector, {"FLIT 1.5", "ILIT 1", "ILIT 2", "VLIST", "FaddVI"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        // The listing alone would not do: both versions of Sin appear under the same name, and the
        // type tells them apart.
        EXPECT_EQ(s.p.ResultType, c.type);
        EXPECT_EQ(s.listing, c.listing);
    }
}

TEST(ScriptExpression, Values)
{
    struct Case {
        const char *expr;
        const char *text;
    };
    // Int division drops the fraction towards zero, so -7 / 2 is -3, and the remainder takes the
    // sign of the left operand: -3 * 2 + -1 = -7. On Ints the logical words work bit by bit: 5 and
    // 3 is 101 and 011, giving 1, and xor gives 110, which is 6. Relations bind weaker than sums,
    // so 2 = 2 + 0i compares 2 with the whole sum.
    const Case cases[] = {
        {"7 / 2", "3"},
        {"-7 / 2", "-3"},
        {"-7 mod 2", "-1"},
        {"7 div 2", "3"},
        {"1 + 2.5", "3.5"},
        {"not 5", "-6"},
        {"1 = 1.0", "True"},
        {"2 = 2 + 0i", "True"},
        {"2 = 2 + 1i", "False"},
        {"2 != 2 + 1i", "True"},
        {"5 and 3", "1"},
        {"5 xor 3", "6"},
        {"1 + 2i", "1+2i"},
        {"\"ab\" + 'cd'", "abcd"},
        {"[1, 2] + 0.5", "[1.5, 2.5]"},
        {"[1, 2] + [3, 4]", "[4, 6]"},
        {"-[1, 2.5]", "[-1, -2.5]"},
        {"[7, 8] mod 3", "[1, 2]"},
        {"10 / [2, 5]", "[5, 2]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        EXPECT_EQ(s.p.ResultString(), c.text);
    }
}

TEST(ScriptExpression, PairsWithoutAnInstructionAreRefused)
{
    struct Case {
        const char *expr;
        const char *message;
    };
    // Operator support depends on the exact pair of types: [1, 2] + 0.5 has an instruction, but
    // [1, 2] * 2.5 has none. A relation is accepted once, at the top of an expression. Inside
    // brackets the parser therefore asks for ")" when it meets "=", and in 1 < 2 < 3 it expects
    // the line to end after the first relation.
    const Case cases[] = {
        {"\"abc\" - \"d\"", "operator not applicable to data type"},
        {"[1, 2] * 2.5", "operator not applicable to data type"},
        {"[1.5] - 1", "operator not applicable to data type"},
        {"2.5 * [1]", "operator not applicable to data type"},
        {"1i - [1]", "operator not applicable to data type"},
        {"[1] - [1]", "operator not applicable to data type"},
        {"[1] and [2]", "operator not applicable to data type"},
        {"[1] = [1]", "operator not applicable to data type"},
        {"1 < [1]", "operator not applicable to data type"},
        {"not [1]", "operator not applicable to data type"},
        {"not 1.5", "operator not applicable to data type"},
        {"-\"a\"", "operator not applicable to data type"},
        {"1 + \"a\"", "operator not applicable to data type"},
        {"1.5 mod 2", "operator not applicable to data type"},
        {"(1 = 1) + 1", "\")\"expected"},
        {"7 div 2.0", "Div operator reuires integer operands"},
        {"[1, \"a\"]", "Invalid Vector element type"},
        {"x", "Undefined symbol \"x\""},
        {"1 + ;", "Undefined item"},
        {"1 < 2 < 3", "\"CTEOL\"expected"},
        {"Sin(\"a\")", "There is no overloaded version of \"Sin\" with these arguments"},
        {"Sin(1, 2)", "There is no overloaded version of \"Sin\" with these arguments"},
        {"ATan2(1 2)", "\",\" expected"},
        {"ATan2(1, 2", "\")\"expected"},
        {"Pos(1, \"a\")", "String expression expected."},
        {"99999999999", "'99999999999' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        EXPECT_FALSE(s.Eval(c.expr));
        EXPECT_EQ(s.Error(), c.message);
    }
}

// Integers at the edges of their range, as the language's rules have them:
// sums, differences, products and negations wrap in 32 bits, constants fold
// the same way, and the one quotient that does not fit is a run-time error.
// A For loop whose bound is the largest integer ends after its last value;
// before, its counter wrapped to the least one and the loop never ended.
TEST(ScriptExpression, IntegersAtTheEdgesOfTheirRange)
{
    // count returns how many times its loop ran and last returns the final value of its counter,
    // so both a lost and an extra pass at the edge of the range can be seen.
    const char *const module = "Const\n"
                               "  big = 2147483647 + 1;\n"
                               "Func count(a, b: Int): Int\n"
                               "  result := 0;\n"
                               "  For i := a To b do\n"
                               "    result := result + 1\n"
                               "EndProc\n"
                               "Func last(a, b: Int): Int\n"
                               "  For i := a To b do\n"
                               "    result := i\n"
                               "EndProc";
    struct Case {
        const char *name, *command;
        const char *value; // the result's text, or empty for an error
        const char *error; // the compile or run-time error, or empty
    };
    const char *const overflow = "Integer overflow: -2147483648 div -1 does not fit in 32 bits";
    // Wrapping keeps the low 32 bits: 46341 * 46341 is 2147488281, and less 2^32 that is
    // -2147479015. The least integer is written as -2147483647 - 1, because the literal 2147483648
    // is refused before a minus sign could apply. Its quotient by -1 would be 2147483648, one more
    // than fits, while the remainder is plainly 0.
    const Case cases[] = {
        {"a sum wraps", "2147483647 + 1", "-2147483648", ""},
        {"a difference wraps", "-2147483647 - 2", "2147483647", ""},
        {"a product wraps", "65536 * 65536", "0", ""},
        {"a product wraps to a negative", "46341 * 46341", "-2147479015", ""},
        {"the least integer negated is itself", "-(-2147483647 - 1)", "-2147483648", ""},
        {"a constant folds as the machine adds", "big", "-2147483648", ""},
        {"vector elements wrap", "[2147483647, 1] + 1", "[-2147483648, 2]", ""},
        {"the quotient that does not fit, div", "(-2147483647 - 1) div -1", "", overflow},
        {"the quotient that does not fit, /", "(-2147483647 - 1) / -1", "", overflow},
        {"the quotient that does not fit, in a vector", "[-2147483647 - 1, 4] / -1", "", overflow},
        {"the remainder by -1 is 0", "(-2147483647 - 1) mod -1", "0", ""},
        {"a literal beyond the range", "2147483648", "", "'2147483648' is not a valid integer value"},
        {"a rounded real just past the range", "Round(2147483648.0)", "", "Round: value outside the integer range"},
        {"a rounded real beyond 64 bits", "Round(1e19)", "", "Round: value outside the integer range"},
        {"a loop up to the largest integer ends", "count(2147483645, 2147483647)", "3", ""},
        {"and its counter stops at the largest", "last(2147483646, 2147483647)", "2147483647", ""},
        {"a loop from the least integer", "count(-2147483647 - 1, -2147483647)", "2", ""},
        {"a loop over the whole top of the range once", "count(2147483647, 2147483647)", "1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        ASSERT_TRUE(s.Compile(module)) << s.Error();
        // A loop that never ends is stopped here, and the case fails.
        bool stopped = false;
        const auto start = std::chrono::steady_clock::now();
        // Works only because a running loop yields: the handler then gets the chance to look at
        // the clock. It uses locals of this pass by reference, and the Script is likewise made
        // anew for each case.
        s.p.OnYield = [&] {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
                stopped = true;
                s.p.StopRun();
            }
        };
        std::string error;
        // A compile error makes Command return false and a run-time error throws. Both end up in
        // one string, so the table needs no column for the kind of failure, and an empty string
        // means success.
        try {
            if (!s.Command(c.command))
                error = s.Error();
        } catch (const std::exception &e) {
            error = e.what();
        }
        EXPECT_FALSE(stopped);
        EXPECT_EQ(error, c.error);
        // Looks at the first character of the expected text: an empty one marks a case that must
        // fail and has no result to compare.
        if (*c.value != 0) {
            EXPECT_EQ(s.p.ResultString(), c.value);
        }
        // The stack is left as a finished run leaves it: the next command runs.
        ASSERT_TRUE(s.Command("count(1, 3)"));
        EXPECT_EQ(s.p.ResultString(), "3");
    }
}

TEST(ScriptExpression, ExpectedTypeNamesTheExpressionStart)
{
    Script s;
    EXPECT_FALSE(s.Eval("Pos(\"a\",  2 + 3)"));
    EXPECT_EQ(s.Error(), "String expression expected.");
    // Characters are counted from 1: P is 1, the comma is 8, and after two blanks the 2 is at 11.
    // The span marks the start of the offending argument, not the comma or the blanks before it.
    EXPECT_EQ(s.span.first, 11);
}

TEST(ScriptExpression, ConstantsFoldAndLoad)
{
    Script s;
    // Constants may use those defined before them, as d does with c. In f the first = defines and
    // the second compares. Folding has to follow the same rules as running code, so k = 7 / 2 is
    // the Int 3. fa and fg load constants from inside a routine, the other cases from an immediate
    // expression.
    ASSERT_TRUE(s.Compile(R"(Const
  a = (1 + 2) * 3;
  b = 2 + 1.5;
  c = 10;
  d = -c;
  e = not 5;
  f = 1 = 1;
  g = "ab" + "cd";
  h = 1 + 2i;
  k = 7 / 2;
  m = 7 mod 3;
  n = 1.5 < 2;
Func fa: Int
  result := a
EndProc
Func fg: String
  result := g
EndProc
)")) << s.Error();
    struct Case {
        const char *name;
        TNumtype type;
        const char *text;
    };
    const Case cases[] = {
        {"a", NTint, "9"},     {"b", NTfloat, "3.5"},   {"c", NTint, "10"},    {"d", NTint, "-10"},
        {"e", NTint, "-6"},    {"f", NTbool, "True"},   {"g", NTstring, "abcd"}, {"h", NTcomplex, "1+2i"},
        {"k", NTint, "3"},     {"m", NTint, "1"},       {"n", NTbool, "True"},  {"fa", NTint, "9"},
        {"fg", NTstring, "abcd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s.Eval(c.name)) << s.Error();
        EXPECT_EQ(s.p.ResultType, c.type);
        EXPECT_EQ(s.p.ResultString(), c.text);
    }
    ASSERT_TRUE(s.Eval("c + 1"));
    // A named constant is loaded with ICONST, listed with its name and value, where a plain number
    // gives ILIT.
    EXPECT_EQ(s.listing, (std::vector<std::string>{"ICONST c 10", "ILIT 1", "IaddI"}));
}

TEST(ScriptExpression, ConstantErrors)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // The message depends on which operand comes first: 1.5 + "x" is reported as a type mismatch,
    // but 1 + "x" as an invalid argument. The size of an array is a constant expression too, which
    // is why Float[1.5] belongs here.
    const Case cases[] = {
        {"Const a = 1.5 + \"x\";", "Type MissMatch \"float\" and \"\""},
        {"Const a = 1 + \"x\";", "Invalid constant argument"},
        {"Const a = \"x\" - \"y\";", "Operator not applicable to operand type"},
        {"Const a = \"x\" * \"y\";", "Invalid constant expression operator"},
        {"Const a = 1i < 2i;", "Operator not applicable to operand type"},
        {"Const a = -\"x\";", "Invalid operation for data type"},
        {"Const a = 1 / 0;", "Division by zero"},
        {"Const a = Sin;", "Invalid argument in constant expression\"Sin\""},
        {"Const a = q;", "Undefined symbol \"q\""},
        {"Const a = 1; a = 2; b = 3;", "Identifier \"a\" already defined"},
        {"Proc p\n Var v: Float[1.5]\nEndProc", "Type MissMatch \"float\" and \"Int\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        // The return value is left aside on purpose: a module can compile although one of its
        // constants was dropped, so the list of errors is what counts.
        s.Compile(c.text);
        // One mistake must give one message. In the case that defines a twice, the parser has to
        // go on to b without reporting anything more.
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.Error(), c.message);
    }
}

TEST(ScriptExpression, OverloadsAreChosenOncePerCall)
{
    // Each call decides its version once, however deep the nesting.
    Script s;
    // Builds Sin(Sin(...0.1i...)) 40 levels deep. If each level compiled its argument twice to
    // find the version, the work would double per level and reach 2^40, about 10^12 passes, so the
    // test would in effect never end. The complex innermost value must carry its type out through
    // all the levels.
    std::string expr;
    for (int k = 0; k < 40; ++k)
        expr += "Sin(";
    expr += "0.1i";
    for (int k = 0; k < 40; ++k)
        expr += ")";
    ASSERT_TRUE(s.Eval(expr)) << s.Error();
    EXPECT_EQ(s.p.ResultType, NTcomplex);
}

TEST(ScriptCommand, BooleanVariablesCombine)
{
    // A relation stands only at the top of an expression, so Booleans are
    // combined through variables.
    Script s;
    ASSERT_TRUE(s.Command("a := 1 < 2"));
    ASSERT_TRUE(s.Command("b := 2 < 1"));
    struct Case {
        const char *expr;
        const char *text;
    };
    // The words that work on bits for Ints act as logic on Booleans and keep the type NTbool. The
    // last case needs not to bind to b before & is applied: True & (not False) is True.
    const Case cases[] = {{"a and b", "False"}, {"a or b", "True"}, {"a xor a", "False"},
                          {"not b", "True"},    {"a & not b", "True"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        EXPECT_EQ(s.p.ResultType, NTbool);
        EXPECT_EQ(s.p.ResultString(), c.text);
    }
}

// The first assignment in a command creates the variable and fixes its type; it then lives on in
// the Script for later commands.
TEST(ScriptCommand, ImmediateVariablesKeepTheirType)
{
    Script s;
    ASSERT_TRUE(s.Command("x := 2 + 3"));
    ASSERT_TRUE(s.Eval("x * 2"));
    EXPECT_EQ(s.p.ResultType, NTint);
    EXPECT_EQ(s.p.ResultVal.Ival, 10);
    EXPECT_FALSE(s.Command("x := 1.5"));
    EXPECT_EQ(s.Error(), "Int expression expected.");
    // The refused 1.5 must have left x at 5, so this makes it 6.
    ASSERT_TRUE(s.Command("x := x + 1"));
    ASSERT_TRUE(s.Eval("x"));
    EXPECT_EQ(s.p.ResultVal.Ival, 6);
    ASSERT_TRUE(s.Eval("1 + 2i"));
    EXPECT_EQ(s.p.ResultType, NTcomplex);
    EXPECT_DOUBLE_EQ(s.p.ResultVal.Cval.r, 1.0);
    EXPECT_DOUBLE_EQ(s.p.ResultVal.Cval.i, 2.0);
    ASSERT_TRUE(s.Command("t := \"a\""));
    // The old string is read while its variable is about to be overwritten, so the sum has to be
    // complete before the old value is replaced.
    ASSERT_TRUE(s.Command("t := t + \"b\""));
    ASSERT_TRUE(s.Command("v := [1.5, 2]"));
    // Elements are counted from 0, so v[1] is the 2. The 1.5 beside it makes v a vector of reals,
    // which is why FtoA fits, and the line printed is "ab2".
    ASSERT_TRUE(s.Command("Print(t + FtoA(v[1]))"));
    EXPECT_EQ(s.printed, (std::vector<std::string>{"ab2"}));
    EXPECT_FALSE(s.Command("y := "));
    EXPECT_EQ(s.Error(), "Undefined item");
    // An unknown name at the start of a command is taken as a variable to be created, so the
    // parser asks for ":=" and does not call y undefined.
    EXPECT_FALSE(s.Command("y 1"));
    EXPECT_EQ(s.Error(), "\":=\"expected");
}

} // namespace
