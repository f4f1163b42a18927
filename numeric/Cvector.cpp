/*
 * Implements a complex vector on top of one std::vector, which holds its whole state. The
 * arithmetic operators all pass through two local templates, one pairing the elements of two
 * vectors and one applying an operation to a single vector, and both build a new result.
 * Interpolation finds the neighbouring samples first and then blends them in polar form. Element
 * access does no range checks, so callers must keep their indexes within the length.
 */
#include "numeric/Cvector.h"

#include "numeric/Errors.h"

#include <cmath>

TCvector::TCvector(int Alength) : Fvalues(static_cast<std::size_t>(Alength < 0 ? 0 : Alength))
{
}

// A negative n never equals the current length, so it reaches the resize and empties the vector.
void TCvector::SetLength(int n)
{
    if (n != GetLength())
        Fvalues.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
}

void TCvector::Clear()
{
    for (Tcomplex &z : Fvalues)
        z = Tcomplex{};
}

void TCvector::Exchange(int a, int b)
{
    std::swap(Fvalues[static_cast<std::size_t>(a)], Fvalues[static_cast<std::size_t>(b)]);
}

// The result is an independent copy. Aindex to Aindex + Count - 1 must lie inside this vector; a
// Count of zero or less gives an empty result.
TCvector TCvector::SubVector(int Aindex, int Count) const
{
    TCvector v(Count);
    for (int k = 0; k < Count; ++k)
        v[k] = (*this)[Aindex + k];
    return v;
}

// Element k lands at positions 2k and 2k + 1: (1, 2), (3, 4) becomes 1, 2, 3, 4.
Tdoublearray TCvector::Getdata() const
{
    Tdoublearray d;
    d.reserve(2 * Fvalues.size());
    for (const Tcomplex &z : Fvalues) {
        d.push_back(z.r);
        d.push_back(z.i);
    }
    return d;
}

Tdoublearray TCvector::realdata() const
{
    Tdoublearray d;
    d.reserve(Fvalues.size());
    for (const Tcomplex &z : Fvalues)
        d.push_back(z.r);
    return d;
}

void TCvector::GuassianFilter(double p)
{
    const double n = static_cast<double>(Fvalues.size());
    const double lnRoot2 = std::log(std::sqrt(2.0));
    for (std::size_t k = 0; k < Fvalues.size(); ++k) {
        // t reaches 1 at k = n * p. With n = 100 and p = 0.5, element 0 keeps its value, element
        // 50 is weighted by about 0.707 and element 99 (t = 1.98) by about 0.257.
        const double t = static_cast<double>(k) / (n * p);
        Fvalues[k] = CMul(Fvalues[k], std::exp(-lnRoot2 * t * t));
    }
}

Tcomplex TCvector::Interpolate(const Tdoublearray &Dep, double X) const
{
    const int n = GetLength();
    if (n == 0)
        return {};
    // A single sample has no neighbour to blend with, so it serves for every X and Dep is not
    // consulted.
    if (n == 1)
        return Fvalues[0];
    bool exact = false;
    // Without an exact hit both k and k + 1 are read, so k must be at most n - 2 and Dep must have
    // an entry for each sample. An exact hit returns the stored value untouched by polar
    // conversion.
    const int k = BracketingSample(Dep, n, X, exact);
    if (exact)
        return (*this)[k];
    return CInterpolatePolar((*this)[k], (*this)[k + 1], X, Dep[static_cast<std::size_t>(k)],
                             Dep[static_cast<std::size_t>(k + 1)]);
}

// Adds two lines to f even for an empty vector, whose second line is then empty.
void TCvector::Write(const std::string &Aname, TstringArray &f) const
{
    f.push_back("Vector-" + Aname);
    std::string line;
    for (int k = 0; k < GetLength(); ++k)
        line += "[" + std::to_string(k) + "] " + (*this)[k].str();
    f.push_back(line);
}

namespace {

// The length check comes before the loop because the loop runs over v's length and would read past
// the end of a shorter w.
template <typename Op>
TCvector elementWise(const TCvector &v, const TCvector &w, Op op)
{
    TRELLIN_ASSERT(v.GetLength() == w.GetLength());
    TCvector out(v.GetLength());
    for (int k = 0; k < v.GetLength(); ++k)
        out[k] = op(v[k], w[k]);
    return out;
}

// Results go to a separate vector, so the scalar captured by reference in the operators below may
// itself be an element of v: v / v[0] divides every element by the same value.
template <typename Op>
TCvector each(const TCvector &v, Op op)
{
    TCvector out(v.GetLength());
    for (int k = 0; k < v.GetLength(); ++k)
        out[k] = op(v[k]);
    return out;
}

} // namespace

TCvector operator+(const TCvector &v, const TCvector &w)
{
    return elementWise(v, w, [](const Tcomplex &a, const Tcomplex &b) { return a + b; });
}

TCvector operator-(const TCvector &v, const TCvector &w)
{
    return elementWise(v, w, [](const Tcomplex &a, const Tcomplex &b) { return a - b; });
}

TCvector operator*(const TCvector &v, const TCvector &w)
{
    return elementWise(v, w, [](const Tcomplex &a, const Tcomplex &b) { return a * b; });
}

TCvector operator/(const TCvector &v, const TCvector &w)
{
    return elementWise(v, w, [](const Tcomplex &a, const Tcomplex &b) { return a / b; });
}

TCvector operator-(const TCvector &v)
{
    return each(v, [](const Tcomplex &a) { return -a; });
}

TCvector operator+(const TCvector &v, const Tcomplex &z)
{
    return each(v, [&z](const Tcomplex &a) { return a + z; });
}

TCvector operator-(const TCvector &v, const Tcomplex &z)
{
    return each(v, [&z](const Tcomplex &a) { return a - z; });
}

TCvector operator*(const TCvector &v, const Tcomplex &z)
{
    return each(v, [&z](const Tcomplex &a) { return a * z; });
}

TCvector operator/(const TCvector &v, const Tcomplex &z)
{
    return each(v, [&z](const Tcomplex &a) { return a / z; });
}

TCvector operator+(const Tcomplex &z, const TCvector &v)
{
    return each(v, [&z](const Tcomplex &a) { return z + a; });
}

// Subtraction and division depend on operand order, so the scalar-first forms need their own
// lambdas rather than forwarding to the vector-first ones.
TCvector operator-(const Tcomplex &z, const TCvector &v)
{
    return each(v, [&z](const Tcomplex &a) { return z - a; });
}

TCvector operator*(const Tcomplex &z, const TCvector &v)
{
    return each(v, [&z](const Tcomplex &a) { return z * a; });
}

TCvector operator/(const Tcomplex &z, const TCvector &v)
{
    return each(v, [&z](const Tcomplex &a) { return z / a; });
}
