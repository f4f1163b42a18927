/*
 * Performs integer and floating-point operations and turns their faults into EMathError. Operands
 * are tested first, where a specific message is possible; floating-point results then go through
 * CheckedFloat, which hands a bad one to RaiseFloatFault. No routine keeps state between calls.
 */
#include "analysis/EqMath.h"

#include "numeric/Errors.h"

#include <limits>
#include <string>

void RaiseFloatFault(const char *what, double result)
{
    throw EMathError(std::string(what) + (std::isnan(result) ? ": invalid floating point operation"
                                                               : ": floating point overflow"));
}

void RaiseDivisionByZero()
{
    throw EMathError("Division by zero");
}

std::int32_t IntDiv(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        RaiseDivisionByZero();
    // The quotient would be 2147483648, and signed overflow in a division is undefined in C++.
    if (b == -1 && a == std::numeric_limits<std::int32_t>::min())
        throw EMathError("Integer overflow: -2147483648 div -1 does not fit in 32 bits");
    return a / b;
}

std::int32_t IntMod(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        RaiseDivisionByZero();
    // Any number modulo -1 is 0; computing it could overflow for -2147483648.
    if (b == -1)
        return 0;
    return a % b;
}

std::int32_t IntPower(std::int32_t x, std::int32_t n)
{
    // For 3 to the 5th (binary 101), result takes 3, skips 9 and takes 81, giving 243. Unsigned
    // arithmetic keeps the wrap-around defined.
    std::uint32_t result = 1;
    std::uint32_t base = static_cast<std::uint32_t>(x);
    for (std::uint32_t e = n > 0 ? static_cast<std::uint32_t>(n) : 0u; e != 0; e >>= 1) {
        if (e & 1u)
            result *= base;
        base *= base;
    }
    return static_cast<std::int32_t>(result);
}

void RaiseFloatDivisionByZero()
{
    throw EMathError("Floating point division by zero");
}

double FloatDiv(double a, double b)
{
    // Also true for -0.0, and for an infinite or NaN dividend.
    if (b == 0.0)
        RaiseFloatDivisionByZero();
    return CheckedFloat("Division", a / b, a, b);
}

void CheckLogArgument(const char *name, double x)
{
    // NaN fails both tests and passes through.
    if (x == 0.0)
        throw EMathError(std::string(name) + ": logarithm of zero");
    if (x < 0.0)
        throw EMathError(std::string(name) + ": logarithm of a negative number");
}

double RealPower(double x, double y)
{
    if (y == 0.0)
        return 1.0;
    // An infinite or NaN exponent skips these tests and takes whatever pow yields. With finite
    // ones, -2 to the 3rd gives -8, while -8 to the 0.5 raises.
    if (std::isfinite(y)) {
        if (x < 0.0 && std::trunc(y) != y)
            throw EMathError("Power: a negative number to a fractional power has no real value");
        if (x == 0.0 && y < 0.0)
            throw EMathError("Power: zero to a negative power is a division by zero");
    }
    return CheckedFloat("Power", std::pow(x, y), x, y);
}

std::int32_t LowInt32(const char *what, double whole)
{
    // 2^63: the first double beyond the 64-bit range.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range test so that NaN is refused too.
    if (!(whole >= -limit && whole < limit))
        throw EMathError(std::string(what) + ": value outside the integer range");
    const auto wide = static_cast<std::int64_t>(whole);
    // 4294967298 (2^32 + 2) becomes 2, and 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

std::int32_t CheckedInt32(const char *what, double whole)
{
    // -2^31 and 2^31 are doubles exactly; NaN fails both tests.
    if (!(whole >= -2147483648.0 && whole < 2147483648.0))
        throw EMathError(std::string(what) + ": value outside the integer range");
    return static_cast<std::int32_t>(whole);
}
