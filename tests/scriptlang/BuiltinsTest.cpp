/*
 * Evaluates calls of built-in functions as script text and compares the results with values
 * computed in C++ or written out by hand. Tables of cases run in loops, with SCOPED_TRACE naming
 * the expression that failed. Eval returns false for text that does not compile and leaves the
 * result of a good run in the parser, where ResultType tells which field of ResultVal to read;
 * ResultString gives it as text. Errors during the run come out of Eval as exceptions instead.
 */
#include "ScriptParser.h"

#include "numeric/Errors.h"

#include <cmath>
#include <numbers>

using namespace qelt;
using scripttest::Script;

namespace {

TEST(ScriptBuiltins, RealFunctions)
{
    struct Case {
        const char *expr;
        double value;
    };
    // Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while trunc drops
    // the fraction towards zero. LogN has the base first. Names ending in d take or return
    // degrees: Cecd(60) is 1 / cos 60° = 2.
    const Case cases[] = {
        {"Round(2.5)", 2},
        {"Round(3.5)", 4},
        {"Round(-2.5)", -2},
        {"trunc(-2.7)", -2},
        {"Floor(-2.5)", -3},
        {"Ceil(-2.5)", -2},
        {"ATan2(1, 0)", std::numbers::pi / 2},
        {"LogN(2, 8)", 3},
        {"Power(2, 10)", 1024},
        {"Sind(90)", 1},
        {"ASind(1)", 90},
        {"sqrt(2)", std::sqrt(2.0)},
        {"Exp(1)", std::numbers::e},
        {"Log10(1000)", 3},
        // The hyperbolic functions take radians.
        {"sinh(1)", 1.1752011936438014},
        {"Cosh(1)", std::cosh(1.0)},
        {"Tanh(1)", std::tanh(1.0)},
        {"sech(1)", 1 / std::cosh(1.0)},
        {"Cecd(60)", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        // Rounding functions give an Int and the others a Float, each in its own field, so the
        // type has to be checked before reading.
        const double got = s.p.ResultType == NTint ? s.p.ResultVal.Ival : s.p.ResultVal.Fval;
        // The tolerance is absolute up to 1 and relative above it: for Power(2, 10) it is
        // 1.024e-9.
        EXPECT_NEAR(got, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
}

TEST(ScriptBuiltins, ComplexVersionsByArgumentType)
{
    struct Case {
        const char *expr;
        Tcomplex value;
    };
    // A complex argument selects the complex version. ArcSin(0.5) shows a real argument that also
    // ends in a complex result.
    const Case cases[] = {
        {"Sin(1i)", CSin(Tcomplex{0, 1})},     {"Cos(1 + 1i)", CCos(Tcomplex{1, 1})},
        {"Sinh(2i)", CSinh(Tcomplex{0, 2})},   {"Tanh(1i)", CTanh(Tcomplex{0, 1})},
        {"ArcSin(0.5)", CASin(Tcomplex{0.5, 0})}, {"ArcTan(1i + 0.5)", CATan(Tcomplex{0.5, 1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        ASSERT_EQ(s.p.ResultType, NTcomplex);
        EXPECT_NEAR(s.p.ResultVal.Cval.r, c.value.r, 1e-12);
        EXPECT_NEAR(s.p.ResultVal.Cval.i, c.value.i, 1e-12);
    }
}

TEST(ScriptBuiltins, StringFunctions)
{
    struct Case {
        const char *expr;
        const char *text;
    };
    // Pos counts from 1 and returns 0 both for a text not found and for an empty one. Length
    // counts characters: "héllo" is 5, though it takes 6 bytes in UTF-8.
    const Case cases[] = {
        {"Pos(\"b\", \"abc\")", "2"}, {"Pos(\"x\", \"abc\")", "0"}, {"Pos(\"\", \"abc\")", "0"},
        {"Length(\"\")", "0"},        {"Length(\"héllo\")", "5"},   {"ItoA(-12)", "-12"},
        {"FtoA(2.5)", "2.5"},         {"CtoA(1 - 2i)", "1-2i"},     {"ItoA(Length(\"ab\") * 2)", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        Script s;
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        EXPECT_EQ(s.p.ResultString(), c.text);
    }
}

TEST(ScriptBuiltins, PrintAppendsALine)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc hello(n: Int)\n For i := 1 To n do Print(\"line \" + ItoA(i))\nEndProc"));
    ASSERT_TRUE(s.Command("hello(2)"));
    EXPECT_EQ(s.printed, (std::vector<std::string>{"line 1", "line 2"}));
}

// "Pos" of any text a script may hold is one short instruction, which a
// Stop does not enter: these texts took a plain search about 10^13 steps.
TEST(ScriptBuiltins, PosOfAnyTextEndsAtOnce)
{
    Script s;
    ASSERT_TRUE(s.Compile("Func Many(c: String; n: Int): String\n"
                          "  result := c;\n"
                          "  while Length(result) < n do result := result + result endwhile\n"
                          "EndProc")) << s.Error();
    // Many doubles its text until it is long enough, so it overshoots: text becomes 2^23 = 8388608
    // characters, and tail is "b" followed by 2^20 = 1048576.
    ASSERT_TRUE(s.Command("text := Many(\"a\", 8000000)")) << s.Error();
    ASSERT_TRUE(s.Command("tail := \"b\" + Many(\"a\", 1000000)")) << s.Error();
    const struct {
        const char *expr;
        const char *text;
    } cases[] = {{"Pos(tail, text)", "0"}, {"Pos(text, tail)", "0"}, {"Pos(tail, text + tail) - Length(text)", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expr);
        ASSERT_TRUE(s.Eval(c.expr)) << s.Error();
        EXPECT_EQ(s.p.ResultString(), c.text);
    }
}

TEST(ScriptBuiltins, DomainErrorsEndTheRun)
{
    // The exceptions may be of different classes; the check accepts whatever derives from
    // ETrellinError.
    for (const char *expr : {"sqrt(-1)", "Ln(0)", "ASin(2)", "Round(1e20)", "1 / 0"}) {
        SCOPED_TRACE(expr);
        Script s;
        EXPECT_THROW(s.Eval(expr), ETrellinError);
    }
}

} // namespace
