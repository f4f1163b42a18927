#pragma once
// Arithmetic of the threaded-code machine with explicit fault checks. The
// floating-point unit runs with its exceptions masked, so every operation
// that is undefined for its operands (division by zero, logarithm of zero,
// square root of a negative number, a result too large for a double) is
// detected here and raised as EMathError; a run then ends at that
// instruction. Operands that are already infinite or not a number pass
// through without a new error.

#include "numeric/Complex.h"

#include <cmath>
#include <cstdint>

[[noreturn]] void RaiseFloatFault(const char *what, double result);

// The result of an operation of finite operands must itself be finite; what
// names the operation in the message.
inline double CheckedFloat(const char *what, double result, double a, double b = 0.0)
{
    if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b)) [[unlikely]]
        RaiseFloatFault(what, result);
    return result;
}

inline Tcomplex CheckedComplex(const char *what, const Tcomplex &result, const Tcomplex &a,
                               const Tcomplex &b = Tcomplex{0.0, 0.0})
{
    if (!(std::isfinite(result.r) && std::isfinite(result.i)) && std::isfinite(a.r) &&
        std::isfinite(a.i) && std::isfinite(b.r) && std::isfinite(b.i)) [[unlikely]]
        RaiseFloatFault(what, std::isinf(result.r) || std::isinf(result.i) ? INFINITY : NAN);
    return result;
}

[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseFloatDivisionByZero();

// Wrapping 32-bit integer arithmetic.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapNeg(std::int32_t a)
{
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

// Quotient truncated towards zero. Raises for a zero divisor and for the one
// quotient that does not fit, -2147483648 div -1.
std::int32_t IntDiv(std::int32_t a, std::int32_t b);
// Remainder with the sign of the left operand; raises for a zero divisor.
std::int32_t IntMod(std::int32_t a, std::int32_t b);
// x multiplied n times with itself, wrapping; 1 when n <= 0. By squaring, so
// the time does not grow with n.
std::int32_t IntPower(std::int32_t x, std::int32_t n);

double FloatDiv(double a, double b);
// Raises "<name>: logarithm of zero" (or "of a negative number") unless x > 0.
void CheckLogArgument(const char *name, double x);
// The real power function: 1 for a zero exponent; raises for a negative base
// with a fractional exponent, zero to a negative power and overflow.
double RealPower(double x, double y);

// A double rounded or cut to a whole number by the given routine, kept as
// the low 32 bits of its 64-bit value; raises when it has no 64-bit value.
std::int32_t LowInt32(const char *what, double whole);
// The same whole number when it fits in 32 bits; raises when it does not.
std::int32_t CheckedInt32(const char *what, double whole);
