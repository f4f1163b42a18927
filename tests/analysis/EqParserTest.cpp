// The equation compiler: grammar, typing, code, errors and running.
#include "analysis/EAbort.h"
#include "analysis/EqParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The last error passed to OnError, plus a count of the calls. Only the last message and range are
// kept, so a test that expects one error has to check count as well.
struct ReportedError {
    std::string message;
    int start = 0;
    int end = 0;
    int count = 0;
};

// A compiler with a host that knows X (float), S (complex), N (integer),
// B (Boolean) and the quoted name S[2,1] (complex), and records errors.
struct Host {
    // The handlers set in the constructor capture this, so a Host has to stay where it was built;
    // a copy's handlers would still write to the fields of the original.
    TEQparser eq{"test"};
    ReportedError error;
    // Names in the order the compiler asked for them, including the ones the host does not know.
    std::vector<std::string> asked;

    Host()
    {
        // A name that matches no branch leaves type as the compiler passed it in, which is how "Y"
        // comes to be reported as an undefined symbol. The comparison here is case-sensitive.
        eq.OnGetVariable = [this](const std::string &name, TNumtype &type) {
            asked.push_back(name);
            if (name == "X")
                type = NTfloat;
            else if (name == "S" || name == "S[2,1]")
                type = NTcomplex;
            else if (name == "N")
                type = NTint;
            else if (name == "B")
                type = NTbool;
        };
        eq.OnError = [this](const std::string &err, int start, int end) {
            // The right side is built from the old error before the assignment, so the count goes
            // up while the message and range are replaced.
            error = {err, start, end, error.count + 1};
        };
    }
};

constexpr double pi = std::numbers::pi;

} // namespace

// Positions count characters from 1, a line break included, and the end is one past the last
// character: in "1 +\n Y" the Y is character 6, giving 6 to 7. At the end of the text the range is
// empty, so "1 +" with its three characters gives 4, 4.
TEST(EqParser, CompileErrorsAreReportedWordForWordAtTheToken)
{
    struct Case {
        const char *eq;
        const char *message;
        int start, end;
    };
    // The range depends on the kind of error. A wrong operand is noticed once the token after it
    // has been read, so "7 div 2.0", nine characters long, reports 10, 10. A wrong argument is
    // marked from its start through the token that follows: in "Sin(3i)" that is 5 to 8, closing
    // parenthesis included. "(1 < 2)" fails at the "<" because parentheses do not take a
    // comparison.
    const Case cases[] = {
        {"1 +", "Undefined item", 4, 4},
        {")", "Undefined item", 1, 2},
        {"Bool", "Undefined item", 1, 5},
        {"string", "Undefined item", 1, 7},
        {"char", "Undefined item", 1, 5},
        {"\"text\"", "Undefined item", 1, 7},
        {"#", "Undefined item", 1, 2},
        {"Y", "Undefined symbol \"Y\"", 1, 2},
        {"1 +\n Y", "Undefined symbol \"Y\"", 6, 7},
        {"Sin 1", "\"(\"expected", 5, 6},
        {"Sin(1", "\")\"expected", 6, 6},
        {"Sin(1, 2)", "\")\"expected", 6, 7},
        {"(1 < 2)", "\")\"expected", 4, 5},
        {"ATan2(1)", "\",\" expected", 8, 9},
        {"Sin(3i)", "Float expression expected.", 5, 8},
        {"Sin(B)", "Float expression expected.", 5, 7},
        {"Cmag(1 < 2)", "Complex expression expected.", 6, 12},
        {"\"abc", "Unterminated string", 1, 5},
        {"'abc", "Unterminated quoted identifier", 1, 5},
        {"1.x", "Malformed float", 1, 3},
        {"2e", "Malformed float", 1, 3},
        {"2E*", "Malformed float", 1, 3},
        {"7 div 2.0", "Div operator reuires integer operands", 10, 10},
        {"X > 1 ? 2 : 3.0", "Conditional expressions must have same result type", 16, 16},
        {"X > 1 ? 2 > 1 3", "\":\"expected", 15, 16},
        {"not 1.5", "operator not applicable to data type", 8, 8},
        {"B and 1", "operator not applicable to data type", 8, 8},
        {"1 mod 2.0", "operator not applicable to data type", 10, 10},
        {"B + 1", "operator not applicable to data type", 6, 6},
        {"-B", "operator not applicable to data type", 3, 3},
        {"S < B", "operator not applicable to data type", 6, 6},
        {"B = B", "operator not applicable to data type", 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        // A new Host for each case starts the count at 0, so a count of 1 below means exactly one
        // report for this text.
        Host h;
        // The message travels through OnError; the EAbort only unwinds the compile and is not
        // examined for a text.
        EXPECT_THROW(h.eq.Compile(c.eq), EAbort);
        EXPECT_EQ(h.error.count, 1);
        EXPECT_EQ(h.error.message, c.message);
        EXPECT_EQ(h.error.start, c.start);
        EXPECT_EQ(h.error.end, c.end);
        EXPECT_FALSE(h.eq.Compiled);
    }
}

// These errors carry their message in the exception itself and leave OnError uncalled, so a caller
// that listens only to OnError would miss them.
TEST(EqParser, InvalidOperatorAndConversionErrorsBypassOnError)
{
    struct Case {
        const char *eq;
        const char *message;
    };
    // In these cases a complete expression is followed by a token that cannot continue it. "2^3^2"
    // shows that a power does not chain, and "1 ? 2 : 3" that a question mark is accepted only
    // after a Boolean condition.
    const Case invalid[] = {
        {"2^3^2", "Invalid operator ^"},
        {"1 2", "Invalid operator 2"},
        {"1 ? 2 : 3", "Invalid operator ?"},
        {"X := 1", "Invalid operator :="},
        {"Sin(1 2)", "Invalid operator 2"},
    };
    for (const Case &c : invalid) {
        SCOPED_TRACE(c.eq);
        Host h;
        // The EAbort clause stands first, so a silent abort is named as such and its text is not
        // compared with the expected message.
        try {
            h.eq.Compile(c.eq);
            ADD_FAILURE() << "compiled";
        } catch (const EAbort &) {
            ADD_FAILURE() << "silent abort";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(h.error.count, 0);
    }
    // Words that read as number tokens fail in conversion.
    const Case conversion[] = {
        {"Float", "'Float' is not a valid floating point value"},
        {"integer + 1", "'integer' is not a valid integer value"},
        {"Complex", "'Complex' is not a valid floating point value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
        {"1e999", "'1e999' is not a valid floating point value"},
        {"1e+", "'1e+' is not a valid floating point value"},
    };
    // The numbers fail by range or by form: 2147483648 is one more than the largest 32-bit
    // integer, 1e999 is beyond a double, and "1e+" has no exponent digits. "2e" differs from "1e+"
    // in that it is already rejected as a malformed float, through OnError.
    for (const Case &c : conversion) {
        SCOPED_TRACE(c.eq);
        Host h;
        try {
            h.eq.Compile(c.eq);
            ADD_FAILURE() << "compiled";
        } catch (const EConvertError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(h.error.count, 0);
    }
}

// Each row fixes both the static type and the value. A row with type NTvoid is one that must not
// compile.
TEST(EqParser, ValuesAndTypes)
{
    struct Case {
        const char *eq;
        TNumtype type;
        double re, im;
    };
    // Rows worth knowing before touching the grammar: "-2^2" is 4 because the minus binds tighter
    // than the power, "-7 mod 2" is -1 because the remainder takes the sign of the dividend, and
    // 7/2 stays an integer, 3. The bit operators work on whole integers: 12 and 10 is 1100 and
    // 1010, which leaves 1000, or 8. An exclamation mark starts a note unless "=" follows it.
    const Case cases[] = {
        {"7/2", NTint, 3, 0},
        {"7.0/2", NTfloat, 3.5, 0},
        {"7 div 2", NTint, 3, 0},
        {"-7 mod 2", NTint, -1, 0},
        {"7 MOD 4", NTint, 3, 0},
        {"2*3+4*5", NTint, 26, 0},
        {"2+3*4", NTint, 14, 0},
        {"(2+3)*4", NTint, 20, 0},
        {"10-2-3", NTint, 5, 0},
        {"-2^2", NTint, 4, 0},
        {"2^-1", NTint, 1, 0},
        {"2^0.5", NTfloat, std::sqrt(2.0), 0},
        {"2.0^3", NTfloat, 8, 0},
        {"3i+1", NTcomplex, 1, 3},
        {"1+3i", NTcomplex, 1, 3},
        {"2.5i*2i", NTcomplex, -5, 0},
        {"(1+1i)/(1-1i)", NTcomplex, 0, 1},
        {"(1+1i)^2", NTcomplex, 0, 2},
        {"Power(2, 3)", NTfloat, 8, 0},
        {"ATan2(1, 1)", NTfloat, pi / 4, 0},
        {"Cmag(2.5)", NTfloat, 2.5, 0},
        {"Sin(pi/2)*2", NTfloat, 2, 0},
        {"12 and 10", NTint, 8, 0},
        {"12 & 10", NTint, 8, 0},
        {"12 or 3", NTint, 15, 0},
        {"12 xor 10", NTint, 6, 0},
        {"not 0", NTint, -1, 0},
        {"1 < 2", NTbool, 1, 0},
        {"2 <= 1", NTbool, 0, 0},
        {"2 >= 2.0", NTbool, 1, 0},
        {"2 <> 2", NTbool, 0, 0},
        {"2 != 3", NTbool, 1, 0},
        {"1+1 = 2", NTbool, 1, 0},
        {"1i = 1i", NTbool, 1, 0},
        {"1 < 2 ? 10 : 20", NTint, 10, 0},
        {"1 > 2 ? 10 : 20", NTint, 20, 0},
        {"1 > 2 ? 1.5 : 2 > 1 ? 2.5 : 3.5", NTfloat, 2.5, 0},
        {"1 < 2 ? 1i : 2i", NTcomplex, 0, 1},
        {"  1 +\t2\r\n", NTint, 3, 0},
        {"1+2 ! note", NTint, 3, 0},
        {"1+2 !", NTint, 3, 0},
        {"PI", NTfloat, pi, 0},
        {"sIn(0)", NTfloat, 0, 0},
        {"_a1 + 1", NTvoid, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        Host h;
        // There is no value to check here; the row only shows that a name may begin with an
        // underscore and is read whole, as "_a1".
        if (c.type == NTvoid) {
            EXPECT_THROW(h.eq.Compile(c.eq), EAbort);
            EXPECT_EQ(h.error.message, "Undefined symbol \"_a1\"");
            continue;
        }
        EXPECT_EQ(h.eq.Compile(c.eq), c.type);
        // EvaluateC widens every result type to complex: integers and floats get a zero imaginary
        // part, and a Boolean reads as 1 or 0.
        const Tcomplex z = h.eq.EvaluateC();
        EXPECT_NEAR(z.r, c.re, 1e-12);
        EXPECT_NEAR(z.i, c.im, 1e-12);
        EXPECT_EQ(h.eq.ResultType, c.type);
        // For a complex result EvaluateF gives the real part, so "3i+1" must yield 1 here.
        EXPECT_NEAR(h.eq.EvaluateF(), c.re, 1e-12);
    }
}

TEST(EqParser, ProgramsListAsCompiled)
{
    Host h;
    EXPECT_EQ(h.eq.Compile("2^X"), NTfloat);
    // An integer base with a float exponent has an instruction of its own, so no ItoF appears
    // between the two operands.
    EXPECT_EQ(h.eq.Listing(), (std::vector<std::string>{"ILIT 2", "FVAR X", "IpowF", "Halt"}));

    // BRZ continues at its data cell (6) + 5 = 11, BRA at its data cell (10) + 2 + 1 = 13.
    EXPECT_EQ(h.eq.Compile("X > 1 ? 2.0 : 3.0"), NTfloat);
    // FVAR takes cells 0 and 1, ILIT 2 and 3, FgtI 4, BRZ 5 and 6, FLIT 7 and 8, BRA 9 and 10, the
    // second FLIT 11 and 12, and Halt 13. BRZ therefore lands on the second alternative and BRA on
    // Halt.
    EXPECT_EQ(h.eq.Listing(), (std::vector<std::string>{"FVAR X", "ILIT 1", "FgtI", "BRZ 5", "FLIT 2",
                                                        "BRA 2", "FLIT 3", "Halt"}));

    h.eq.Compile("Sin(N) + 1.5i - pi");
    // Sin takes a float, so the integer N is converted first. The mixed sum and difference need no
    // conversion: FaddC and CsubF take operands of different types as they are.
    EXPECT_EQ(h.eq.Listing(), (std::vector<std::string>{"IVAR N", "ItoF", "Sin", "CLIT (0, 1.5)", "FaddC",
                                                        "FLIT 3.141592653589793", "CsubF", "Halt"}));
    h.eq.Compile("Power(2, N)");
    // Each argument is converted right after it is pushed, while it is still on top of the stack.
    // Unlike "2^X", Power works on two floats whatever the arguments were.
    EXPECT_EQ(h.eq.Listing(),
              (std::vector<std::string>{"ILIT 2", "ItoF", "IVAR N", "ItoF", "FpowF", "Halt"}));
}

TEST(EqParser, ConditionalRunsOnlyTheChosenAlternative)
{
    Host h;
    h.eq.Compile("X > 1 ? 2.0 : 3.0");
    // Variables can be changed between runs without compiling again; the same code then takes the
    // other branch.
    h.eq.SetVarF("X", 5);
    EXPECT_EQ(h.eq.EvaluateF(), 2.0);
    h.eq.SetVarF("X", 0);
    EXPECT_EQ(h.eq.EvaluateF(), 3.0);

    // The division by zero is compiled without complaint, so it is an error of the run and only
    // when its alternative is chosen.
    h.eq.Compile("X > 1 ? 1/0 : 5");
    h.eq.SetVarF("X", 0);
    EXPECT_EQ(h.eq.EvaluateF(), 5.0);
    h.eq.SetVarF("X", 2);
    EXPECT_THROW(h.eq.Execute(), EMathError);
    // The failed run leaves the compiler ready for the next.
    h.eq.SetVarF("X", 0);
    EXPECT_EQ(h.eq.EvaluateF(), 5.0);
}

TEST(EqParser, ComparisonEndsTheExpression)
{
    Host h;
    // The text left after a comparison is not an error, whereas "1 2" throws for its second
    // number.
    EXPECT_EQ(h.eq.Compile("X < N C"), NTbool);
    EXPECT_EQ(h.eq.Listing(), (std::vector<std::string>{"FVAR X", "IVAR N", "FltI", "Halt"}));
    // C is missing from the list: the compiler stopped before looking it up.
    EXPECT_EQ(h.asked, (std::vector<std::string>{"X", "N"}));
}

TEST(EqParser, VariablesComeFromTheHostAndLiveUntilTheNextCompile)
{
    Host h;
    // One complex operand is enough to make the whole sum complex, here the quoted name. Real(S)
    // by itself contributes a float.
    EXPECT_EQ(h.eq.Compile("X*X + Real(S) + N + 'S[2,1]'"), NTcomplex);
    // The host is asked once per name.
    EXPECT_EQ(h.asked, (std::vector<std::string>{"X", "S", "N", "S[2,1]"}));
    // Setting a variable ignores case: "x" reaches X, as the 9 in the sum below shows.
    h.eq.SetVarF("x", 3);
    h.eq.SetVarC("S", Tcomplex{1, 7});
    // An integer variable drops the fraction, so N counts as 2.
    h.eq.SetVarF("N", 2.9);
    h.eq.SetVarC("S[2,1]", Tcomplex{0.5, -1});
    // A name that the equation does not use is ignored without an error.
    h.eq.SetVarF("unknown", 1);
    const Tcomplex z = h.eq.EvaluateC();
    // X*X gives 9, Real(S) 1, N 2 and the quoted name 0.5. The 7 in S is dropped by Real, which
    // leaves -1 as the imaginary part.
    EXPECT_EQ(z.r, 9 + 1 + 2 + 0.5);
    EXPECT_EQ(z.i, -1);

    // A float variable set with a complex value reads its real part; a
    // complex one set with a double has no imaginary part.
    h.eq.Compile("X + S");
    h.eq.SetVarC("X", Tcomplex{2, 5});
    h.eq.SetVarC("S", Tcomplex{1, 1});
    // This second call must also clear the imaginary 1 set just before; otherwise the sum would be
    // 6 + 1i.
    h.eq.SetVarF("S", 4);
    EXPECT_EQ(h.eq.EvaluateC(), (Tcomplex{6, 0}));

    // Booleans.
    h.eq.Compile("not B or B and B");
    h.eq.SetVarF("B", 1);
    EXPECT_EQ(h.eq.EvaluateF(), 1.0);
    h.eq.Compile("B xor B");
    h.eq.SetVarF("B", 1);
    EXPECT_EQ(h.eq.EvaluateF(), 0.0);

    // Each compile starts with fresh variables.
    h.eq.Compile("X");
    h.eq.SetVarF("X", 4);
    h.eq.Compile("X + 1");
    // X is back at 0 after the second compile; had the 4 survived, the result would be 5.
    EXPECT_EQ(h.eq.EvaluateF(), 1.0);
}

TEST(EqParser, EmptyAndFailedCompilesNeverRunStaleCode)
{
    Host h;
    // An empty text is no error: nothing is thrown and the type is NTvoid.
    EXPECT_EQ(h.eq.Compile(""), NTvoid);
    EXPECT_FALSE(h.eq.Compiled);
    // Nothing was ever compiled: no run, no value.
    h.eq.Execute();
    EXPECT_EQ(h.eq.ResultType, NTvoid);
    EXPECT_EQ(h.eq.EvaluateF(), 0.0);

    // Setting Line does not require a call to Compile; the evaluation compiles the text on demand.
    h.eq.Line = "1+1";
    EXPECT_EQ(h.eq.EvaluateF(), 2.0);
    EXPECT_TRUE(h.eq.Compiled);
    // An empty text leaves the compiled equation as it was but not compiled,
    // so the next run compiles it again.
    EXPECT_EQ(h.eq.Compile(""), NTvoid);
    EXPECT_FALSE(h.eq.Compiled);
    EXPECT_EQ(h.eq.EvaluateF(), 2.0);

    EXPECT_THROW(h.eq.Compile("1+"), EAbort);
    EXPECT_FALSE(h.eq.Compiled);
    EXPECT_THROW(h.eq.Execute(), EAbort);
    // One report comes from Compile and one from Execute, which compiled the same faulty text
    // again instead of running the code of "1+1".
    EXPECT_EQ(h.error.count, 2);
    EXPECT_EQ(h.eq.Compile("2*3"), NTint);
    EXPECT_EQ(h.eq.EvaluateF(), 6.0);

    // Without handlers a compile error is only the silent abort.
    TEQparser bare("bare");
    // With no OnGetVariable to give X a type, the name stays undefined, and with no OnError the
    // message goes nowhere.
    EXPECT_THROW(bare.Compile("X"), EAbort);
}

TEST(EqParser, RunFaults)
{
    struct Case {
        const char *eq;
        const char *message;
    };
    // The smallest integer is written as -2147483647-1 because 2147483648 does not convert. Its
    // quotient by -1 would be 2147483648, one too many. A float or complex dividend turns an
    // integer 0 into the floating point fault, and 1e300*1e300 would be 1e600, beyond a double.
    const Case cases[] = {
        {"1/0", "Division by zero"},
        {"5 mod (2-2)", "Division by zero"},
        {"(-2147483647-1) div -1", "Integer overflow: -2147483648 div -1 does not fit in 32 bits"},
        {"1.0/0", "Floating point division by zero"},
        {"1i/0", "Floating point division by zero"},
        {"1e300*1e300", "Multiplication: floating point overflow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        Host h;
        // This stands outside the try block because every case must compile; the fault belongs to
        // the run.
        h.eq.Compile(c.eq);
        try {
            h.eq.Execute();
            ADD_FAILURE() << "no error";
        } catch (const EMathError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Wrapping integer arithmetic, and a power by squaring that takes no time.
    Host h;
    h.eq.Compile("2147483647 + 1");
    EXPECT_EQ(h.eq.EvaluateF(), -2147483648.0);
    h.eq.Compile("2^2000000000");
    // Only the low 32 bits are kept, and every power of 2 from 2^32 on has zeros there.
    EXPECT_EQ(h.eq.EvaluateF(), 0.0);
    h.eq.Compile("3^2000000000");
    // An odd base stays odd under wrapping, so this power cannot collapse to 0 and shows that the
    // squaring keeps the right low bits.
    EXPECT_EQ(h.eq.EvaluateF(), 632360961.0);
}

TEST(EqParser, EquationsThatDoNotFitAreCompileErrors)
{
    struct Case {
        std::string eq;
        const char *message;
    };
    // 41 terms would take 2 + 40 * 3 + 1 = 123 cells, more than the 101 there are.
    std::string longSum = "1";
    for (int k = 0; k < 40; ++k)
        longSum += "+1";
    // Every open parenthesis leaves its S waiting, so 27 complex values of four words each would
    // need 108 words.
    std::string deep;
    for (int k = 0; k < 26; ++k)
        deep += "S+(";
    deep += "S" + std::string(26, ')');
    // Parentheses and signs both count towards the nesting depth. The last case has no closing
    // parentheses at all, yet the depth is reported, so the limit is checked on the way in, before
    // a missing ")" can be noticed.
    const Case cases[] = {
        {longSum, "Equation too long: its code does not fit in 101 cells"},
        {deep, "Equation too complex: its values do not fit in the stack of 101 words"},
        {std::string(300, '(') + "1" + std::string(300, ')'), "Expression nested too deeply"},
        {std::string(300, '-') + "1", "Expression nested too deeply"},
        {"Sin(" + std::string(300, '(') + "1", "Expression nested too deeply"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        Host h;
        EXPECT_THROW(h.eq.Compile(c.eq), EAbort);
        EXPECT_EQ(h.error.message, c.message);
    }
    // The longest sum that fits: 33 terms take 2 + 32 * 3 + 1 = 99 cells.
    Host h;
    // One more term would need 102 cells, so this is exactly the edge of the limit.
    std::string fits = "1";
    for (int k = 0; k < 32; ++k)
        fits += "+1";
    EXPECT_EQ(h.eq.Compile(fits), NTint);
    EXPECT_EQ(h.eq.EvaluateF(), 33.0);
    // 25 complex values waiting on the stack take 100 words: they fit.
    std::string nested;
    for (int k = 0; k < 24; ++k)
        nested += "S+(";
    nested += "S" + std::string(24, ')');
    EXPECT_EQ(h.eq.Compile(nested), NTcomplex);
    // The same S is read 25 times, which makes the sum 25 times 1 + 1i.
    h.eq.SetVarC("S", Tcomplex{1, 1});
    EXPECT_EQ(h.eq.EvaluateC(), (Tcomplex{25, 25}));
}
