/*
 * Supplies the arithmetic behind the expression language and the table that ties each word to its
 * function. A function reads its operands through the argument pointers of the record it is given
 * and leaves its result in Res; Assign also writes through the first pointer. BuiltinWords wraps
 * these functions in word objects with argument counts and, for operators, precedences, and hands
 * their ownership to the caller. Division by zero, logarithms of zero and integer conversions out
 * of range raise EMathError, whereas several library functions return NaN outside their domain.
 */
#include "simulator/expressions/ExprFunctions.h"

#include <climits>
#include <cmath>
#include <random>

namespace {

[[noreturn]] void InvalidOp()
{
    throw EMathError("Invalid floating point operation");
}

[[noreturn]] void ZeroDivide()
{
    throw EMathError("Floating point division by zero");
}

[[noreturn]] void Overflow()
{
    throw EMathError("Floating point overflow");
}

// One engine serves both random and randg. It is seeded on first use from the system's random
// device, so the sequence is not meant to repeat between runs.
std::mt19937_64 &Generator()
{
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// The arguments are pointers, so these helpers read the operand's value at the moment of the call.
double A(const TExpressionRec &r) { return *r.Args[0]; }
double B(const TExpressionRec &r) { return *r.Args[1]; }
double C(const TExpressionRec &r) { return *r.Args[2]; }

// Repeated squaring: each set bit of the exponent multiplies in the matching square. For 2 to the
// 10, bits 1 and 3 are set, giving 4 * 256 = 1024. An exponent of 0 gives 1 for any base, 0
// included.
double IntPow(double a, long long n)
{
    // Negating in unsigned arithmetic keeps the smallest 64-bit value from overflowing.
    unsigned long long e = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    double result = 1;
    double base = a;
    while (e) {
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    if (n < 0) {
        // Besides a base of 0, this catches a positive power that underflowed to 0, such as 1e-200
        // squared.
        if (result == 0)
            ZeroDivide();
        result = 1 / result;
    }
    return result;
}

// Only zero raises here; a negative x gives NaN from std::log.
double Logarithm(double x)
{
    if (x == 0)
        ZeroDivide();
    return std::log(x);
}

// Operators
void Factorial(TExpressionRec &r)
{
    // The operand is rounded first, so 4.6 counts as 5 and gives 120. Zero and negative values
    // skip the loop and give 1.
    const long long n = RoundToInt64(A(r));
    if (n > 170) // beyond the double range
        Overflow();
    double p = 1;
    for (long long k = 2; k <= n; ++k)
        p *= double(k);
    r.Res = p;
}
void Percent(TExpressionRec &r) { r.Res = A(r) * 0.01; }
void Negate(TExpressionRec &r) { r.Res = -A(r); }
void Plus(TExpressionRec &r) { r.Res = A(r); }
void Power(TExpressionRec &r) { r.Res = PowerOf(A(r), B(r)); }
void IntegerPower(TExpressionRec &r)
{
    // The exponent is rounded, so 2 with 2.6 gives 8. One outside the 32-bit range goes to
    // PowerOf, which then takes its logarithm branch.
    const long long n = RoundToInt64(B(r));
    r.Res = (n >= INT_MIN && n <= INT_MAX) ? IntPow(A(r), n) : PowerOf(A(r), double(n));
}
void Multiply(TExpressionRec &r) { r.Res = A(r) * B(r); }
void Divide(TExpressionRec &r)
{
    // 0/0 and x/0 raise different errors instead of passing NaN or infinity on into later results.
    if (B(r) == 0) {
        if (A(r) == 0)
            InvalidOp();
        ZeroDivide();
    }
    r.Res = A(r) / B(r);
}
// Both operands are rounded before dividing, and the quotient is cut toward zero: 7.6 div 2 is 8 /
// 2 = 4, and -7 div 2 is -3.
void IntDiv(TExpressionRec &r)
{
    const long long a = RoundToInt64(A(r));
    const long long b = RoundToInt64(B(r));
    if (b == 0)
        throw EMathError("Division by zero");
    // The quotient would be 2^63, one more than the type holds, and the division is undefined in
    // C++.
    if (a == LLONG_MIN && b == -1)
        throw EMathError("Integer overflow");
    r.Res = double(a / b);
}
void IntMod(TExpressionRec &r)
{
    const long long a = RoundToInt64(A(r));
    const long long b = RoundToInt64(B(r));
    if (b == 0)
        throw EMathError("Division by zero");
    // The result takes the sign of the dividend: -7 mod 3 is -1. A divisor of -1 is answered
    // directly because the smallest 64-bit value % -1 is undefined.
    r.Res = b == -1 ? 0 : double(a % b);
}
void Add(TExpressionRec &r) { r.Res = A(r) + B(r); }
void Subtract(TExpressionRec &r) { r.Res = A(r) - B(r); }
void Greater(TExpressionRec &r) { r.Res = A(r) > B(r); }
// The tolerance of 1e-30 is absolute, so it matters only for operands very close to zero.
void GreaterEq(TExpressionRec &r) { r.Res = A(r) + 1e-30 >= B(r); }
void LessEq(TExpressionRec &r) { r.Res = B(r) + 1e-30 >= A(r); }
void Less(TExpressionRec &r) { r.Res = A(r) < B(r); }
void NotEqual(TExpressionRec &r) { r.Res = std::fabs(A(r) - B(r)) > 1e-30; }
// 1e-31 equals 0 here, but 0.1 + 0.2 does not equal 0.3, as they differ by about 5e-17.
void Equal(TExpressionRec &r) { r.Res = std::fabs(A(r) - B(r)) < 1e-30; }
void Not(TExpressionRec &r) { r.Res = double((RoundToInt64(A(r)) & 0xFF) ^ 1); }
// Or, And and Xor work bit by bit on the rounded operands: 6 and 3 gives 2, while 1 and 2 gives 0.
void Or(TExpressionRec &r) { r.Res = double(RoundToInt64(A(r)) | RoundToInt64(B(r))); }
void And(TExpressionRec &r) { r.Res = double(RoundToInt64(A(r)) & RoundToInt64(B(r))); }
void Xor(TExpressionRec &r) { r.Res = double(RoundToInt64(A(r)) ^ RoundToInt64(B(r))); }
// Args[0] must point to the target's own storage, as the value is written there; it is also the
// result of the expression.
void Assign(TExpressionRec &r)
{
    *r.Args[0] = B(r);
    r.Res = B(r);
}

// Functions
void Random(TExpressionRec &r) { r.Res = std::uniform_real_distribution<double>(0, 1)(Generator()); }
void RandG(TExpressionRec &r)
{
    if (B(r) < 0)
        InvalidOp();
    // Scaling a standard normal value by hand allows a deviation of 0, which
    // std::normal_distribution does not accept as its parameter.
    r.Res = A(r) + B(r) * std::normal_distribution<double>(0, 1)(Generator());
}
void Exp(TExpressionRec &r) { r.Res = std::exp(A(r)); }
// The condition is rounded and only its low byte is tested, so 0.4 selects the third argument and
// 0.6 the second.
void If(TExpressionRec &r) { r.Res = (RoundToInt64(A(r)) & 0xFF) ? B(r) : C(r); }
void Sqr(TExpressionRec &r) { r.Res = A(r) * A(r); }
void Sqrt(TExpressionRec &r) { r.Res = std::sqrt(A(r)); }
void Abs(TExpressionRec &r) { r.Res = std::fabs(A(r)); }
// Ties go to the even neighbour, so 2.5 gives 2. Unlike Trunc, this raises for values beyond 64
// bits.
void Round(TExpressionRec &r) { r.Res = double(RoundToInt64(A(r))); }
void Trunc(TExpressionRec &r) { r.Res = std::trunc(A(r)); }
void Ln(TExpressionRec &r) { r.Res = Logarithm(A(r)); }
void Log10(TExpressionRec &r) { r.Res = Logarithm(A(r)) / std::log(10.0); }
// The base comes first: logN(2, 8) is ln 8 / ln 2 = 3. Base 1 is refused because its logarithm,
// the divisor, is 0.
void LogN(TExpressionRec &r)
{
    const double base = Logarithm(A(r));
    if (base == 0)
        ZeroDivide();
    r.Res = Logarithm(B(r)) / base;
}
void Max(TExpressionRec &r) { r.Res = A(r) >= B(r) ? A(r) : B(r); }
void Min(TExpressionRec &r) { r.Res = A(r) > B(r) ? B(r) : A(r); }
void Sin(TExpressionRec &r) { r.Res = std::sin(A(r)); }
void Cos(TExpressionRec &r) { r.Res = std::cos(A(r)); }
void Tan(TExpressionRec &r) { r.Res = std::tan(A(r)); }
void ArcSin(TExpressionRec &r) { r.Res = std::asin(A(r)); }
void ArcCos(TExpressionRec &r) { r.Res = std::acos(A(r)); }
void ArcTan2(TExpressionRec &r) { r.Res = std::atan2(A(r), B(r)); }
void Sinh(TExpressionRec &r) { r.Res = std::sinh(A(r)); }
void Cosh(TExpressionRec &r) { r.Res = std::cosh(A(r)); }
void Tanh(TExpressionRec &r) { r.Res = std::tanh(A(r)); }
void ArcSinh(TExpressionRec &r) { r.Res = std::asinh(A(r)); }
void ArcCosh(TExpressionRec &r) { r.Res = std::acosh(A(r)); }
void ArcTanh(TExpressionRec &r)
{
    // The result is infinite at 1 and -1, so both raise; beyond them std::atanh gives NaN.
    if (std::fabs(A(r)) == 1)
        ZeroDivide();
    r.Res = std::atanh(A(r));
}
void DegToRad(TExpressionRec &r) { r.Res = A(r) * 0.017453292519943295769; }
void RadToDeg(TExpressionRec &r) { r.Res = A(r) * 57.295779513082320877; }

std::unique_ptr<TExprWord> Oper(const char *name, TDoubleFunc f, int args, int prec)
{
    return TFunction::CreateOper(QString::fromUtf8(name), f, args, true, prec);
}

std::unique_ptr<TExprWord> BoolOper(const char *name, TDoubleFunc f, int args, int prec)
{
    return std::make_unique<TBooleanFunction>(QString::fromUtf8(name), f, args, true, prec);
}

std::unique_ptr<TExprWord> Func(const char *name, TDoubleFunc f, int args)
{
    return std::make_unique<TFunction>(QString::fromUtf8(name), f, args);
}

} // namespace

// The negated comparison also catches NaN, for which every ordered comparison is false.
long long RoundToInt64(double x)
{
    // 2^63 itself is outside the range.
    if (!(std::fabs(x) < 9223372036854775808.0))
        InvalidOp();
    return std::llrint(x);
}

double PowerOf(double a, double b)
{
    if (b == std::trunc(b) && std::fabs(b) <= 2147483647.0)
        return IntPow(a, static_cast<long long>(b));
    // Exponent 0 has already been handled by IntPow, so this line only keeps ln 0 out of the
    // formula below.
    if (a == 0)
        return 0;
    return std::exp(b * std::log(a));
}

std::vector<std::unique_ptr<TExprWord>> BuiltinWords(const QString &ArgSeparators)
{
    std::vector<std::unique_ptr<TExprWord>> w;
    w.push_back(std::make_unique<TLeftBracket>(QStringLiteral("(")));
    w.push_back(std::make_unique<TRightBracket>(QStringLiteral(")")));
    for (QChar sep : ArgSeparators)
        w.push_back(std::make_unique<TComma>(QString(sep)));
    w.push_back(TDoubleConstant::CreateAsDouble(QStringLiteral("pi"), 3.141592653589793));
    // random and randg are made as TVaryingFunction, not through Func, since equal arguments do
    // not give them equal results.
    w.push_back(std::make_unique<TVaryingFunction>(QStringLiteral("random"), Random, 0));
    w.push_back(Oper("!", Factorial, 1, 10));
    w.push_back(Oper("%", Percent, 1, 10));
    // The one-argument signs rank 10, ahead of the power at 20.
    w.push_back(Oper("-@", Negate, 1, 10));
    w.push_back(Oper("+@", Plus, 1, 10));
    w.push_back(Oper("^", Power, 2, 20));
    w.push_back(Oper("^@", IntegerPower, 2, 20));
    w.push_back(Oper("*", Multiply, 2, 30));
    w.push_back(Oper("/", Divide, 2, 30));
    w.push_back(Oper("div", IntDiv, 2, 30));
    w.push_back(Oper("mod", IntMod, 2, 30));
    w.push_back(Oper("+", Add, 2, 40));
    w.push_back(Oper("-", Subtract, 2, 40));
    w.push_back(BoolOper(">", Greater, 2, 50));
    w.push_back(BoolOper(">=", GreaterEq, 2, 50));
    w.push_back(BoolOper("<=", LessEq, 2, 50));
    w.push_back(BoolOper("<", Less, 2, 50));
    w.push_back(BoolOper("<>", NotEqual, 2, 50));
    w.push_back(BoolOper("==", Equal, 2, 50));
    // For numbers this is plain equality; the search in a comma-separated list belongs to
    // TLogicalStringOper.
    w.push_back(BoolOper("in", Equal, 2, 10));
    w.push_back(BoolOper("not", Not, 1, 60));
    w.push_back(BoolOper("or", Or, 2, 70));
    w.push_back(BoolOper("and", And, 2, 70));
    w.push_back(BoolOper("xor", Xor, 2, 70));
    // By far the highest number, so the whole right side is worked out before it is stored.
    w.push_back(Oper("=", Assign, 2, 200));

    w.push_back(Func("exp", Exp, 1));
    w.push_back(Func("if", If, 3));
    w.push_back(std::make_unique<TVaryingFunction>(QStringLiteral("randg"), RandG, 2));
    w.push_back(Func("sqr", Sqr, 1));
    w.push_back(Func("sqrt", Sqrt, 1));
    w.push_back(Func("abs", Abs, 1));
    w.push_back(Func("round", Round, 1));
    w.push_back(Func("trunc", Trunc, 1));
    w.push_back(Func("ln", Ln, 1));
    w.push_back(Func("log10", Log10, 1));
    // The word is stored as "logn", because TExprWord lowercases its name.
    w.push_back(Func("logN", LogN, 2));
    w.push_back(Func("power", Power, 2));
    w.push_back(Func("pow", Power, 2));
    w.push_back(Func("intpower", IntegerPower, 2));
    w.push_back(Func("max", Max, 2));
    w.push_back(Func("min", Min, 2));
    w.push_back(Func("sin", Sin, 1));
    w.push_back(Func("cos", Cos, 1));
    w.push_back(Func("tan", Tan, 1));
    w.push_back(Func("arcsin", ArcSin, 1));
    w.push_back(Func("arccos", ArcCos, 1));
    w.push_back(Func("arctan2", ArcTan2, 2));
    w.push_back(Func("sinh", Sinh, 1));
    w.push_back(Func("cosh", Cosh, 1));
    w.push_back(Func("tanh", Tanh, 1));
    w.push_back(Func("arcsinh", ArcSinh, 1));
    w.push_back(Func("arccosh", ArcCosh, 1));
    w.push_back(Func("arctanh", ArcTanh, 1));
    w.push_back(Func("degtorad", DegToRad, 1));
    w.push_back(Func("radtodeg", RadToDeg, 1));
    return w;
}
