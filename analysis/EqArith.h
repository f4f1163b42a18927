#pragma once
// The machine's scalar arithmetic and comparisons as templates over the
// operand types (I integer, F double, C complex), for the scalar
// instructions and for the script language's element-wise vector words: one
// definition of what "a + b" means for every pair of kinds.

#include "analysis/EqInstructions.h"
#include "analysis/EqMath.h"
#include "numeric/Errors.h"

#include <type_traits>

namespace EqArith {

using I = std::int32_t;
using F = double;
using C = Tcomplex;

template <class T> constexpr bool isComplex = std::is_same_v<T, C>;
template <class T> constexpr bool isFloat = std::is_same_v<T, F>;

inline bool IsZero(const C &z)
{
    return z.r == 0.0 && z.i == 0.0;
}

// Both operands integers.
template <TArithOp O> I IntOp(I a, I b)
{
    if constexpr (O == TArithOp::add)
        return WrapAdd(a, b);
    else if constexpr (O == TArithOp::sub)
        return WrapSub(a, b);
    else if constexpr (O == TArithOp::mult)
        return WrapMul(a, b);
    else if constexpr (O == TArithOp::div)
        return IntDiv(a, b);
    else
        return IntPower(a, b);
}

// Both operands real, at least one a double.
template <TArithOp O> F RealOp(F a, F b)
{
    if constexpr (O == TArithOp::add)
        return CheckedFloat("Addition", a + b, a, b);
    else if constexpr (O == TArithOp::sub)
        return CheckedFloat("Subtraction", a - b, a, b);
    else if constexpr (O == TArithOp::mult)
        return CheckedFloat("Multiplication", a * b, a, b);
    else if constexpr (O == TArithOp::div)
        return FloatDiv(a, b);
    else
        return RealPower(a, b);
}

inline C ComplexPower(F x, const C &z)
{
    if (x <= 0.0)
        throw EMathError("Power: the base of a complex power must be above zero");
    return CheckedComplex("Power", CPower(x, z), C{x, 0.0}, z);
}

inline C ComplexPower(const C &a, F y)
{
    if (IsZero(a) && y < 0.0)
        throw EMathError("Power: zero to a negative power is a division by zero");
    return CheckedComplex("Power", CPower(a, y), a, C{y, 0.0});
}

inline C ComplexPower(const C &a, const C &b)
{
    return CheckedComplex("Power", CPower(a, b), a, b);
}

// Complex on both sides.
template <TArithOp O> C ComplexOp(const C &a, const C &b)
{
    if constexpr (O == TArithOp::add)
        return CheckedComplex("Addition", C{a.r + b.r, a.i + b.i}, a, b);
    else if constexpr (O == TArithOp::sub)
        return CheckedComplex("Subtraction", C{a.r - b.r, a.i - b.i}, a, b);
    else if constexpr (O == TArithOp::mult)
        return CheckedComplex("Multiplication", CMul(a, b), a, b);
    else if constexpr (O == TArithOp::div) {
        if (IsZero(b))
            RaiseFloatDivisionByZero();
        return CheckedComplex("Division", CDiv(a, b), a, b);
    } else
        return ComplexPower(a, b);
}

// Complex left, real right: the real one counts as (r, 0), but products and
// quotients scale both parts by it directly.
template <TArithOp O> C ComplexOp(const C &a, F r)
{
    const C rc{r, 0.0};
    if constexpr (O == TArithOp::add)
        return CheckedComplex("Addition", C{a.r + r, a.i}, a, rc);
    else if constexpr (O == TArithOp::sub)
        return CheckedComplex("Subtraction", C{a.r - r, a.i}, a, rc);
    else if constexpr (O == TArithOp::mult)
        return CheckedComplex("Multiplication", CMul(a, r), a, rc);
    else if constexpr (O == TArithOp::div) {
        if (r == 0.0)
            RaiseFloatDivisionByZero();
        return CheckedComplex("Division", CDiv(a, r), a, rc);
    } else
        return ComplexPower(a, r);
}

// Real left, complex right.
template <TArithOp O> C ComplexOp(F r, const C &b)
{
    const C rc{r, 0.0};
    if constexpr (O == TArithOp::add)
        return CheckedComplex("Addition", C{r + b.r, b.i}, rc, b);
    else if constexpr (O == TArithOp::sub)
        return CheckedComplex("Subtraction", C{r - b.r, -b.i}, rc, b);
    else if constexpr (O == TArithOp::mult)
        return CheckedComplex("Multiplication", CMul(r, b), rc, b);
    else if constexpr (O == TArithOp::div) {
        if (IsZero(b))
            RaiseFloatDivisionByZero();
        return CheckedComplex("Division", CDiv(r, b), rc, b);
    } else
        return ComplexPower(r, b);
}

template <class T> auto AsOperand(const T &v)
{
    if constexpr (isComplex<T>)
        return v;
    else
        return static_cast<F>(v);
}

template <TArithOp O, class L, class R> auto Compute(const L &a, const R &b)
{
    if constexpr (isComplex<L> || isComplex<R>)
        return ComplexOp<O>(AsOperand(a), AsOperand(b));
    else if constexpr (isFloat<L> || isFloat<R>)
        return RealOp<O>(static_cast<F>(a), static_cast<F>(b));
    else
        return IntOp<O>(a, b);
}


template <TCompareOp O> bool Relation(F a, F b)
{
    if constexpr (O == TCompareOp::eq)
        return a == b;
    else if constexpr (O == TCompareOp::neq)
        return a != b;
    else if constexpr (O == TCompareOp::gt)
        return a > b;
    else if constexpr (O == TCompareOp::gte)
        return a >= b;
    else if constexpr (O == TCompareOp::lt)
        return a < b;
    else
        return a <= b;
}

// A complex value against a real one compares the real parts, and holds only
// when the imaginary part is 0; "not equal" also holds when it is not.
template <TCompareOp O> bool MixedRelation(F leftReal, F rightReal, F imag)
{
    if constexpr (O == TCompareOp::neq)
        return leftReal != rightReal || imag != 0.0;
    else
        return Relation<O>(leftReal, rightReal) && imag == 0.0;
}

template <TCompareOp O, class L, class R> bool Compare(const L &a, const R &b)
{
    if constexpr (isComplex<L> && isComplex<R>) {
        if constexpr (O == TCompareOp::eq)
            return a.r == b.r && a.i == b.i;
        else if constexpr (O == TCompareOp::neq)
            return a.r != b.r || a.i != b.i;
        else
            return Relation<O>(a.r, b.r) && Relation<O>(a.i, b.i);
    } else if constexpr (isComplex<L>)
        return MixedRelation<O>(a.r, static_cast<F>(b), a.i);
    else if constexpr (isComplex<R>)
        return MixedRelation<O>(static_cast<F>(a), b.r, b.i);
    else
        return Relation<O>(static_cast<F>(a), static_cast<F>(b));
}


} // namespace EqArith
