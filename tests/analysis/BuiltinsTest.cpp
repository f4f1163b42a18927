// The built-in functions, evaluated through the compiler.
#include "analysis/EAbort.h"
#include "analysis/EqParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

struct RealCase {
    const char *eq;
    double want;
    // The type that Compile must report, checked apart from the value: Round(2.5) has to be an
    // NTint, not a double that happens to be 2.
    TNumtype type;
};

} // namespace

TEST(Builtins, RealFunctions)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Trunc cuts toward
    // zero, so -2.7 gives -2, while Floor takes -2.5 down to -3. In the 32-bit row, 4294967297 is
    // 2^32 + 1, which leaves 1.
    const RealCase cases[] = {
        {"pi", pi, NTfloat},
        {"DegToRad(180)", pi, NTfloat},
        {"RadToDeg(pi)", 180.0, NTfloat},
        {"Sin(30)", std::sin(30.0), NTfloat},
        {"Cos(0)", 1.0, NTfloat},
        {"Tan(pi/4)", 1.0, NTfloat},
        {"Sind(30)", 0.5, NTfloat},
        {"Cosd(60)", 0.5, NTfloat},
        {"Tand(45)", 1.0, NTfloat},
        // The hyperbolic functions take radians and "Tanh" is tanh.
        {"Sinh(90)", std::sinh(90.0), NTfloat},
        {"Sinh(1)", 1.1752011936438014, NTfloat},
        {"Cosh(0.5)", 1.1276259652063807, NTfloat},
        {"Tanh(1)", 0.7615941559557649, NTfloat},
        {"ASin(1)", pi / 2, NTfloat},
        {"ACos(1)", 0.0, NTfloat},
        {"ATan(1)", pi / 4, NTfloat},
        {"ASind(0.5)", 30.0, NTfloat},
        {"ACosd(0.5)", 60.0, NTfloat},
        {"ATand(1)", 45.0, NTfloat},
        {"Sec(0)", 1.0, NTfloat},
        {"Sec(pi/3)", 2.0, NTfloat},
        // The secant of an angle in degrees.
        {"Cecd(60)", 2.0, NTfloat},
        {"Cecd(0)", 1.0, NTfloat},
        {"sech(0)", 1.0, NTfloat},
        {"sech(1)", 1.0 / std::cosh(1.0), NTfloat},
        {"ATan2(1, 0)", pi / 2, NTfloat},
        {"ATan2(1, 1)", pi / 4, NTfloat},
        {"ATan2(-1, -1)", -3 * pi / 4, NTfloat},
        {"Log10(1000)", 3.0, NTfloat},
        {"Ln(Exp(2))", 2.0, NTfloat},
        {"sqrt(16)", 4.0, NTfloat},
        {"LogN(2, 8)", 3.0, NTfloat},
        {"LogN(10, 0.01)", -2.0, NTfloat},
        {"Exp(0)", 1.0, NTfloat},
        {"Power(2, 3)", 8.0, NTfloat},
        {"Power(2, 0.5)", std::sqrt(2.0), NTfloat},
        {"Power(-2, 3)", -8.0, NTfloat},
        {"Round(2.5)", 2.0, NTint},
        {"Round(3.5)", 4.0, NTint},
        {"Round(-2.5)", -2.0, NTint},
        {"Round(2.6)", 3.0, NTint},
        {"trunc(-2.7)", -2.0, NTint},
        {"Ceil(2.1)", 3.0, NTint},
        {"Ceil(-2.1)", -2.0, NTint},
        {"Floor(-2.5)", -3.0, NTint},
        // The low 32 bits of the 64-bit whole number.
        {"trunc(4294967297.5)", 1.0, NTint},
        {"Real(3+4i)", 3.0, NTfloat},
        {"Imag(3+4i)", 4.0, NTfloat},
        {"Cmag(3+4i)", 5.0, NTfloat},
        {"Cmag(2.5)", 2.5, NTfloat},
        {"Cangle(1i)", 90.0, NTfloat},
        {"Cangle(-1)", 180.0, NTfloat},
    };
    // One parser serves all rows, so a row passes only if Compile fully replaces the expression
    // before it.
    TEQparser eq("test");
    for (const RealCase &c : cases) {
        SCOPED_TRACE(c.eq);
        EXPECT_EQ(eq.Compile(c.eq), c.type);
        // The tolerance is relative for large results and absolute below 1. Sinh(90) is about
        // 6.1e38, where a fixed 1e-12 could not be met, and ACos(1) is 0, where a purely relative
        // one would allow nothing.
        EXPECT_NEAR(eq.EvaluateF(), c.want, 1e-12 * std::max(1.0, std::fabs(c.want)));
    }
}

TEST(Builtins, ComplexFunctionsMatchTheStandardLibrary)
{
    using Fn = std::complex<double> (*)(const std::complex<double> &);
    // The pointer type in fn selects the complex overload of each overloaded std function.
    struct Case {
        const char *name;
        Fn fn;
    };
    const Case cases[] = {
        {"CSin", std::sin},   {"CCos", std::cos},   {"CTan", std::tan},
        {"CSinh", std::sinh}, {"CCosh", std::cosh}, {"CTanh", std::tanh},
        {"CASin", std::asin}, {"CACos", std::acos}, {"CATan", std::atan},
    };
    TEQparser eq("test");
    for (const Case &c : cases) {
        for (const char *arg : {"0.5+0.25i", "-1.5+2i", "0.3-0.7i"}) {
            const std::string text = std::string(c.name) + "(" + arg + ")";
            SCOPED_TRACE(text);
            ASSERT_EQ(eq.Compile(text), NTcomplex);
            const Tcomplex got = eq.EvaluateC();
            // The argument is compiled by itself so that the library function gets the same z the
            // parser read from the text. This replaces the compiled expression, so got has to be
            // taken first.
            eq.Compile(arg);
            const Tcomplex z = eq.EvaluateC();
            const std::complex<double> want = c.fn({z.r, z.i});
            EXPECT_NEAR(got.r, want.real(), 1e-12);
            EXPECT_NEAR(got.i, want.imag(), 1e-12);
        }
    }
    // A real argument still gives a complex result, with an imaginary part of exactly 0 when the
    // argument is positive.
    ASSERT_EQ(eq.Compile("Clog10(100)"), NTcomplex);
    const Tcomplex l = eq.EvaluateC();
    EXPECT_NEAR(l.r, 2.0, 1e-15);
    EXPECT_EQ(l.i, 0.0);
    eq.Compile("Clog10(-10)");
    // The logarithm of -10 is ln(10) + i*pi; divided by ln(10) its imaginary part is pi/ln(10),
    // about 1.364.
    EXPECT_NEAR(eq.EvaluateC().i, pi / std::log(10.0), 1e-15);
}

TEST(Builtins, UndefinedArgumentsRaiseClearErrors)
{
    struct Case {
        const char *eq;
        const char *message;
    };
    // Some limits in numbers: RadToDeg(1e307) multiplies by about 57.3 and passes the largest
    // double, about 1.8e308. The value -1e19 lies below -2^63, about -9.2e18, so trunc refuses it
    // instead of wrapping. LogN(1, 5) would divide by ln(1), which is 0. The sine of 1000i is
    // i*sinh(1000), so a complex sine can overflow where a real one cannot.
    const Case cases[] = {
        {"Ln(0)", "Ln: logarithm of zero"},
        {"Ln(-1)", "Ln: logarithm of a negative number"},
        {"Log10(0)", "Log10: logarithm of zero"},
        {"LogN(2, -1)", "LogN: logarithm of a negative number"},
        {"LogN(0, 2)", "LogN: logarithm of zero"},
        {"LogN(1, 5)", "LogN: base 1 gives a division by zero"},
        {"sqrt(-1)", "sqrt: square root of a negative number"},
        {"ASin(2)", "ASin: argument outside -1 to 1"},
        {"ACos(-1.5)", "ACos: argument outside -1 to 1"},
        {"ASind(1.01)", "ASind: argument outside -1 to 1"},
        {"ACosd(7)", "ACosd: argument outside -1 to 1"},
        {"Exp(1000)", "Exp: floating point overflow"},
        {"Sinh(1000)", "Sinh: floating point overflow"},
        {"Cosh(-1000)", "Cosh: floating point overflow"},
        {"RadToDeg(1e307)", "RadToDeg: floating point overflow"},
        {"Power(-8, 1/3.0)", "Power: a negative number to a fractional power has no real value"},
        {"Power(0, -1)", "Power: zero to a negative power is a division by zero"},
        {"Power(10, 400)", "Power: floating point overflow"},
        {"Round(1e30)", "Round: value outside the integer range"},
        {"trunc(-1e19)", "trunc: value outside the integer range"},
        {"Ceil(1e300)", "Ceil: value outside the integer range"},
        {"Floor(-1e300)", "Floor: value outside the integer range"},
        {"CSinh(1000)", "CSinh: floating point overflow"},
        {"CSin(1000i)", "CSin: floating point overflow"},
        {"Clog10(0i)", "Evaluting Can't Complete Because Descriminant of 0 Equal Zero"},
    };
    TEQparser eq("test");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        // Compile stands outside the try block: these texts are well formed, and the fault must
        // arise only when Execute runs them. An exception from Compile would end the whole test.
        eq.Compile(c.eq);
        try {
            eq.Execute();
            // Reached only when Execute returns normally. ADD_FAILURE does not leave the loop, so
            // the remaining rows are still checked.
            ADD_FAILURE() << "no error";
        } catch (const EMathError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // sech of a large argument is 0, not an overflow.
    eq.Compile("sech(1000)");
    // cosh(1000) is beyond the range of a double, yet its reciprocal is simply too small to
    // represent, so the result is exactly 0.
    EXPECT_EQ(eq.EvaluateF(), 0.0);
}
