/*
 * Runs the mathematical functions of the equation language on the machine's stack of 32-bit words.
 * A handful of templates hold the stack handling: they call Need, find the argument below SP,
 * apply a small lambda and write the result over the argument. Constant tables then tie a name to
 * a routine, its types and its parameter count, and both registration and look-up read those
 * tables. A new function therefore takes a routine and a table row, and the row's types must match
 * what the routine reads and leaves on the stack.
 */
#include "analysis/Builtins.h"

#include "analysis/EqInstructions.h"
#include "analysis/EqMath.h"
#include "analysis/SymbolTable.h"
#include "numeric/Errors.h"

#include <cstring>
#include <numbers>
#include <string>

using namespace EqStack;

namespace {

constexpr double d = std::numbers::pi / 180.0;
constexpr double radToDeg = 180.0 / std::numbers::pi;

// One double in, one double out; the result of a finite argument must be finite.
template <class Fn> inline void RealFunction(TRTframe &f, const char *name, Fn fn)
{
    Need(f, words<double>);
    // SP points just past the top value, so the argument starts words<double> below it. The result
    // has the same size and is written in place, which is why SP is not changed here.
    std::uint32_t *p = f.SP - words<double>;
    const double x = Load<double>(p);
    Store(p, CheckedFloat(name, fn(x), x));
}

// "p1" below "p2"; the result replaces both.
template <class Fn> inline void RealFunction2(TRTframe &f, const char *name, Fn fn)
{
    Need(f, 2 * words<double>);
    // "p2" lies on top and must come off first; after the Pop, "p1" is the top value and its place
    // receives the result. The function still gets them in the order p1, p2.
    const double y = Pop<double>(f);
    std::uint32_t *p = f.SP - words<double>;
    const double x = Load<double>(p);
    Store(p, CheckedFloat(name, fn(x, y), x, y));
}

// One double in, a 32-bit integer out: by default the low 32 bits of the
// whole number, with CheckedInt32 a range error beyond 32 bits.
template <class Fn> inline void WholeFunction(TRTframe &f, const char *name, Fn fn,
                                              std::int32_t (*toInt)(const char *, double) = LowInt32)
{
    Need(f, words<double>);
    std::uint32_t *p = f.SP - words<double>;
    Store(p, toInt(name, fn(Load<double>(p))));
    // The integer takes fewer words than the double it replaces, so SP is set again from p.
    // Leaving it would keep a stale word of the double on top of the result.
    f.SP = p + words<std::int32_t>;
}

template <class Fn> inline void ComplexFunction(TRTframe &f, const char *name, Fn fn)
{
    Need(f, words<Tcomplex>);
    std::uint32_t *p = f.SP - words<Tcomplex>;
    const Tcomplex z = Load<Tcomplex>(p);
    // The check gets the argument as well as the result, so z is copied out before its words are
    // overwritten.
    Store(p, CheckedComplex(name, fn(z), z));
}

// A complex value in, a double out.
template <class Fn> inline void ComplexToReal(TRTframe &f, Fn fn)
{
    Need(f, words<Tcomplex>);
    std::uint32_t *p = f.SP - words<Tcomplex>;
    Store(p, fn(Load<Tcomplex>(p)));
    // Drops the words left over from the larger complex value. The result itself is not checked,
    // so a non-finite part of the argument passes on as it is; Cmag, which can overflow, does its
    // own stack work for that reason.
    f.SP = p + words<double>;
}

void CheckArcArgument(const char *name, double x)
{
    // Both ends are valid arguments. A NaN compares false on both sides and goes on to the arc
    // function.
    if (x < -1.0 || x > 1.0)
        throw EMathError(std::string(name) + ": argument outside -1 to 1");
}

double HalfToEven(double x)
{
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

void DegToRad(TRTframe &f)
{
    RealFunction(f, "DegToRad", [](double x) { return x * d; });
}

void RadToDeg(TRTframe &f)
{
    RealFunction(f, "RadToDeg", [](double x) { return x * radToDeg; });
}

void Sin(TRTframe &f)
{
    RealFunction(f, "Sin", [](double x) { return std::sin(x); });
}

void Cos(TRTframe &f)
{
    RealFunction(f, "Cos", [](double x) { return std::cos(x); });
}

void Tan(TRTframe &f)
{
    RealFunction(f, "Tan", [](double x) { return std::tan(x); });
}

void Sind(TRTframe &f)
{
    RealFunction(f, "Sind", [](double x) { return std::sin(x * d); });
}

void Cosd(TRTframe &f)
{
    RealFunction(f, "Cosd", [](double x) { return std::cos(x * d); });
}

void Tand(TRTframe &f)
{
    // The product is a rounded double that never equals an odd multiple of pi/2 exactly, so 90
    // degrees gives a huge finite value near 1.6e16 and not a range error.
    RealFunction(f, "Tand", [](double x) { return std::tan(x * d); });
}

// The hyperbolic functions take radians, like "Sin".
void Sinh(TRTframe &f)
{
    RealFunction(f, "Sinh", [](double x) { return std::sinh(x); });
}

void Cosh(TRTframe &f)
{
    RealFunction(f, "Cosh", [](double x) { return std::cosh(x); });
}

void Tanh(TRTframe &f)
{
    RealFunction(f, "Tanh", [](double x) { return std::tanh(x); });
}

void ASin(TRTframe &f)
{
    RealFunction(f, "ASin", [](double x) {
        CheckArcArgument("ASin", x);
        return std::asin(x);
    });
}

void ACos(TRTframe &f)
{
    RealFunction(f, "ACos", [](double x) {
        CheckArcArgument("ACos", x);
        return std::acos(x);
    });
}

void ATan(TRTframe &f)
{
    RealFunction(f, "ATan", [](double x) { return std::atan(x); });
}

void ASind(TRTframe &f)
{
    RealFunction(f, "ASind", [](double x) {
        CheckArcArgument("ASind", x);
        // The range check applies to the sine value before the conversion; only the result is in
        // degrees, so 1 gives 90.
        return std::asin(x) * radToDeg;
    });
}

void ACosd(TRTframe &f)
{
    RealFunction(f, "ACosd", [](double x) {
        CheckArcArgument("ACosd", x);
        return std::acos(x) * radToDeg;
    });
}

void ATand(TRTframe &f)
{
    RealFunction(f, "ATand", [](double x) { return std::atan(x) * radToDeg; });
}

void Sec(TRTframe &f)
{
    RealFunction(f, "Sec", [](double x) { return 1.0 / std::cos(x); });
}

// The secant of an angle in degrees.
void Cecd(TRTframe &f)
{
    RealFunction(f, "Cecd", [](double x) { return 1.0 / std::cos(x * d); });
}

void Sech(TRTframe &f)
{
    // For large arguments cosh overflows to infinity, but its reciprocal is 0, which is finite and
    // passes the result check.
    RealFunction(f, "sech", [](double x) { return 1.0 / std::cosh(x); });
}

void ATan2(TRTframe &f)
{
    // "p1" is the ordinate and "p2" the abscissa, the reverse of the usual x, y order: ATan2(1, 0)
    // is pi/2.
    RealFunction2(f, "ATan2", [](double y, double x) { return std::atan2(y, x); });
}

void Log10(TRTframe &f)
{
    RealFunction(f, "Log10", [](double x) {
        // The argument is tested before the logarithm is taken, so the error comes from the
        // argument and not from the result check.
        CheckLogArgument("Log10", x);
        return std::log10(x);
    });
}

void Ln(TRTframe &f)
{
    RealFunction(f, "Ln", [](double x) {
        CheckLogArgument("Ln", x);
        return std::log(x);
    });
}

void Sqrt(TRTframe &f)
{
    RealFunction(f, "sqrt", [](double x) {
        // Negative zero is not below 0.0 and passes; its root is again negative zero.
        if (x < 0.0)
            throw EMathError("sqrt: square root of a negative number");
        return std::sqrt(x);
    });
}

// The logarithm of "p2" to the base "p1".
void LogN(TRTframe &f)
{
    RealFunction2(f, "LogN", [](double base, double x) {
        CheckLogArgument("LogN", base);
        CheckLogArgument("LogN", x);
        // Base 1 passes the logarithm check but has logarithm 0, which would be the divisor below.
        if (base == 1.0)
            throw EMathError("LogN: base 1 gives a division by zero");
        // A ratio of two logarithms to a common base: base 2 and value 8 give 3 / 1 = 3, base 0.5
        // and value 8 give 3 / -1 = -3.
        return std::log2(x) / std::log2(base);
    });
}

void Exp(TRTframe &f)
{
    // Arguments above about 709.78 overflow a double and fail the result check; very negative ones
    // underflow to 0 and pass.
    RealFunction(f, "Exp", [](double x) { return std::exp(x); });
}

void Round(TRTframe &f)
{
    // With the default conversion a result beyond 32 bits wraps: 4294967297.0, which is 2^32 + 1,
    // leaves 1.
    WholeFunction(f, "Round", HalfToEven);
}

void Trunc(TRTframe &f)
{
    WholeFunction(f, "trunc", [](double x) { return std::trunc(x); });
}

void Ceil(TRTframe &f)
{
    WholeFunction(f, "Ceil", [](double x) { return std::ceil(x); });
}

void Floor(TRTframe &f)
{
    WholeFunction(f, "Floor", [](double x) { return std::floor(x); });
}

void CheckedRound(TRTframe &f)
{
    // The range applies to the rounded value, not to the argument: 2147483647.5 is a tie that goes
    // to 2147483648 and is out of range, though the argument's whole part still fits.
    WholeFunction(f, "Round", HalfToEven, CheckedInt32);
}

void CheckedTrunc(TRTframe &f)
{
    WholeFunction(f, "trunc", [](double x) { return std::trunc(x); }, CheckedInt32);
}

void CheckedCeil(TRTframe &f)
{
    // Rounding up can bring an argument into range: -2147483648.5 becomes -2147483648, which fits,
    // while CheckedFloor takes it to -2147483649, which does not.
    WholeFunction(f, "Ceil", [](double x) { return std::ceil(x); }, CheckedInt32);
}

void CheckedFloor(TRTframe &f)
{
    WholeFunction(f, "Floor", [](double x) { return std::floor(x); }, CheckedInt32);
}

void FnCSin(TRTframe &f)
{
    ComplexFunction(f, "CSin", [](const Tcomplex &z) { return CSin(z); });
}

void FnCCos(TRTframe &f)
{
    ComplexFunction(f, "CCos", [](const Tcomplex &z) { return CCos(z); });
}

void FnCTan(TRTframe &f)
{
    ComplexFunction(f, "CTan", [](const Tcomplex &z) { return CTan(z); });
}

void FnCSinh(TRTframe &f)
{
    ComplexFunction(f, "CSinh", [](const Tcomplex &z) { return CSinh(z); });
}

void FnCCosh(TRTframe &f)
{
    ComplexFunction(f, "CCosh", [](const Tcomplex &z) { return CCosh(z); });
}

void FnCTanh(TRTframe &f)
{
    ComplexFunction(f, "CTanh", [](const Tcomplex &z) { return CTanh(z); });
}

void FnCASin(TRTframe &f)
{
    ComplexFunction(f, "CASin", [](const Tcomplex &z) { return CASin(z); });
}

void FnCACos(TRTframe &f)
{
    ComplexFunction(f, "CACos", [](const Tcomplex &z) { return CACos(z); });
}

void FnCATan(TRTframe &f)
{
    ComplexFunction(f, "CATan", [](const Tcomplex &z) { return CATan(z); });
}

void Real(TRTframe &f)
{
    ComplexToReal(f, [](const Tcomplex &z) { return z.r; });
}

void Imag(TRTframe &f)
{
    ComplexToReal(f, [](const Tcomplex &z) { return z.i; });
}

void Cmag(TRTframe &f)
{
    Need(f, words<Tcomplex>);
    std::uint32_t *p = f.SP - words<Tcomplex>;
    const Tcomplex z = Load<Tcomplex>(p);
    // The magnitude can overflow although both parts are finite: parts of 1.5e308 each give about
    // 2.1e308, above the largest double. Both parts go to the check as the arguments.
    Store(p, CheckedFloat("Cmag", CMag(z), z.r, z.i));
    f.SP = p + words<double>;
}

void Cangle(TRTframe &f)
{
    ComplexToReal(f, [](const Tcomplex &z) { return CAngle(z); });
}

void Clog10(TRTframe &f)
{
    // There is no CheckLogArgument here, since negative and complex arguments have a logarithm in
    // the complex plane; only the result is checked.
    ComplexFunction(f, "Clog10", [](const Tcomplex &z) { return CLog10(z); });
}

} // namespace

namespace {

// Names are matched with exact case, so "sqrt", "sech" and "trunc" must stay in lower case. The
// four whole-number functions are the rows whose result type differs from their parameter type.
const TBuiltinRoutine realRoutines[] = {
    {"DegToRad", DegToRad, NTfloat, NTfloat, 1}, {"RadToDeg", RadToDeg, NTfloat, NTfloat, 1},
    {"Sin", Sin, NTfloat, NTfloat, 1},           {"Cos", Cos, NTfloat, NTfloat, 1},
    {"Tan", Tan, NTfloat, NTfloat, 1},           {"Sind", Sind, NTfloat, NTfloat, 1},
    {"Cosd", Cosd, NTfloat, NTfloat, 1},         {"Tand", Tand, NTfloat, NTfloat, 1},
    {"Sinh", Sinh, NTfloat, NTfloat, 1},         {"Cosh", Cosh, NTfloat, NTfloat, 1},
    {"Tanh", Tanh, NTfloat, NTfloat, 1},         {"ASin", ASin, NTfloat, NTfloat, 1},
    {"ACos", ACos, NTfloat, NTfloat, 1},         {"ATan", ATan, NTfloat, NTfloat, 1},
    {"ASind", ASind, NTfloat, NTfloat, 1},       {"ACosd", ACosd, NTfloat, NTfloat, 1},
    {"ATand", ATand, NTfloat, NTfloat, 1},       {"Sec", Sec, NTfloat, NTfloat, 1},
    {"Cecd", Cecd, NTfloat, NTfloat, 1},         {"sech", Sech, NTfloat, NTfloat, 1},
    {"ATan2", ATan2, NTfloat, NTfloat, 2},       {"Log10", Log10, NTfloat, NTfloat, 1},
    {"Ln", Ln, NTfloat, NTfloat, 1},             {"sqrt", Sqrt, NTfloat, NTfloat, 1},
    {"LogN", LogN, NTfloat, NTfloat, 2},         {"Exp", Exp, NTfloat, NTfloat, 1},
    {"Power", FpowF, NTfloat, NTfloat, 2},       {"Round", Round, NTint, NTfloat, 1},
    {"trunc", Trunc, NTint, NTfloat, 1},         {"Ceil", Ceil, NTint, NTfloat, 1},
    {"Floor", Floor, NTint, NTfloat, 1},
};

// Repeats names of realRoutines with other routines. These rows are left out of registration and
// of FindBuiltinRoutine, and are reached through FindCheckedWholeRoutine.
const TBuiltinRoutine checkedWholeRoutines[] = {
    {"Round", CheckedRound, NTint, NTfloat, 1}, {"trunc", CheckedTrunc, NTint, NTfloat, 1},
    {"Ceil", CheckedCeil, NTint, NTfloat, 1},   {"Floor", CheckedFloor, NTint, NTfloat, 1},
};

const TBuiltinRoutine complexRoutines[] = {
    {"CSin", FnCSin, NTcomplex, NTcomplex, 1},     {"CCos", FnCCos, NTcomplex, NTcomplex, 1},
    {"CTan", FnCTan, NTcomplex, NTcomplex, 1},     {"CSinh", FnCSinh, NTcomplex, NTcomplex, 1},
    {"CCosh", FnCCosh, NTcomplex, NTcomplex, 1},   {"CTanh", FnCTanh, NTcomplex, NTcomplex, 1},
    {"CASin", FnCASin, NTcomplex, NTcomplex, 1},   {"CACos", FnCACos, NTcomplex, NTcomplex, 1},
    {"CATan", FnCATan, NTcomplex, NTcomplex, 1},   {"Real", Real, NTfloat, NTcomplex, 1},
    {"Imag", Imag, NTfloat, NTcomplex, 1},         {"Cmag", Cmag, NTfloat, NTcomplex, 1},
    {"Cangle", Cangle, NTfloat, NTcomplex, 1},     {"Clog10", Clog10, NTcomplex, NTcomplex, 1},
};

void AddRoutines(TsymbolTable &table, std::span<const TBuiltinRoutine> routines)
{
    for (const TBuiltinRoutine &r : routines) {
        Tsymbol *symbol = table.Addfunc2(r.name, r.result, r.param, r.routine);
        // The second parameter gets the same type as the first, as a row holds one parameter type
        // for both. A routine with mixed types cannot be described by this table.
        if (r.params == 2)
            symbol->Params->AddSymbol("p2", STValParam, r.param);
    }
}

} // namespace

std::span<const TBuiltinRoutine> RealBuiltinRoutines()
{
    return realRoutines;
}

std::span<const TBuiltinRoutine> ComplexBuiltinRoutines()
{
    return complexRoutines;
}

// Searches the real group before the complex one and returns the first exact match. The pointer
// leads into a constant table, so it stays valid for the whole run and must not be freed. The name
// must not be null, because strcmp reads it.
const TBuiltinRoutine *FindBuiltinRoutine(const char *name)
{
    for (std::span<const TBuiltinRoutine> group : {RealBuiltinRoutines(), ComplexBuiltinRoutines()})
        for (const TBuiltinRoutine &r : group)
            if (std::strcmp(r.name, name) == 0)
                return &r;
    return nullptr;
}

const TBuiltinRoutine *FindCheckedWholeRoutine(const char *name)
{
    for (const TBuiltinRoutine &r : checkedWholeRoutines)
        if (std::strcmp(r.name, name) == 0)
            return &r;
    return nullptr;
}

// Does not define "pi"; that constant is added by RegisterBuiltins alone.
void AddRealBuiltins(TsymbolTable &table)
{
    AddRoutines(table, realRoutines);
}

void AddComplexBuiltins(TsymbolTable &table)
{
    AddRoutines(table, complexRoutines);
}

void RegisterBuiltins(TsymbolTable &table)
{
    table.AddConstF("pi", std::numbers::pi);
    AddRealBuiltins(table);
    AddComplexBuiltins(table);
}
