#pragma once
// A 0-based vector of complex values with value-like operators.

#include "numeric/Complex.h"
#include "numeric/Vorntypes.h"

#include <vector>

class TCvector {
public:
    TCvector() = default;
    // A vector of Alength zero elements.
    explicit TCvector(int Alength);

    int GetLength() const { return static_cast<int>(Fvalues.size()); }
    // Kept elements stay; new ones are zero.
    void SetLength(int n);
    const Tcomplex &GetItem(int i) const { return Fvalues[static_cast<std::size_t>(i)]; }
    void SetItem(int i, const Tcomplex &z) { Fvalues[static_cast<std::size_t>(i)] = z; }
    Tcomplex &operator[](int i) { return Fvalues[static_cast<std::size_t>(i)]; }
    const Tcomplex &operator[](int i) const { return Fvalues[static_cast<std::size_t>(i)]; }

    TCvector clone() const { return *this; }
    void Assign(const TCvector &v) { Fvalues = v.Fvalues; }
    // Every element becomes zero; the length stays.
    void Clear();
    void Additem(const Tcomplex &a) { Fvalues.push_back(a); }
    void Additem(double r, double i) { Fvalues.push_back(Cmplx(r, i)); }
    void Exchange(int a, int b);
    TCvector SubVector(int Aindex, int Count) const;
    // r0, i0, r1, i1, ...
    Tdoublearray Getdata() const;
    Tdoublearray realdata() const;
    Tcomplex *GetdataPointer() { return Fvalues.data(); }
    const Tcomplex *GetdataPointer() const { return Fvalues.data(); }
    // Multiplies element i by exp(-ln(sqrt 2) * (i / (n * p))^2): the weight
    // falls to 1/sqrt 2 at the fraction p of the length.
    void GuassianFilter(double p);
    // The vector read as samples at the ascending frequencies Dep, at X.
    Tcomplex Interpolate(const Tdoublearray &Dep, double X) const;
    // Appends "Vector-<Aname>" and one line of "[i] value" entries.
    void Write(const std::string &Aname, TstringArray &f) const;

private:
    std::vector<Tcomplex> Fvalues;
};

// Element-wise; the lengths must agree (assertion failure otherwise).
TCvector operator+(const TCvector &v, const TCvector &w);
TCvector operator-(const TCvector &v, const TCvector &w);
TCvector operator*(const TCvector &v, const TCvector &w);
TCvector operator/(const TCvector &v, const TCvector &w);
TCvector operator-(const TCvector &v);

TCvector operator+(const TCvector &v, const Tcomplex &z);
TCvector operator-(const TCvector &v, const Tcomplex &z);
TCvector operator*(const TCvector &v, const Tcomplex &z);
TCvector operator/(const TCvector &v, const Tcomplex &z);
TCvector operator+(const Tcomplex &z, const TCvector &v);
TCvector operator-(const Tcomplex &z, const TCvector &v);
TCvector operator*(const Tcomplex &z, const TCvector &v);
TCvector operator/(const Tcomplex &z, const TCvector &v);
