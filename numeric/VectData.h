#pragma once
// Frequency-ordered lists of complex samples. Values between samples are
// interpolated linearly in magnitude and phase (CInterpolatePolar). The lists
// do not sort: owners add points in ascending frequency.

#include "numeric/Complex.h"

#include <vector>

struct TVLpoint {
    double frequency = 0;
    Tcomplex data;
};

class TVectData {
public:
    void Add(const TVLpoint &X) { Flist.push_back(X); }
    void Add(double freq, double re, double im) { Flist.push_back(TVLpoint{freq, Cmplx(re, im)}); }
    void Add(double freq, const Tcomplex &data) { Flist.push_back(TVLpoint{freq, data}); }
    // Inserts S at Aindex; the points from Aindex on move up by one.
    void insert(int Aindex, const TVLpoint &S);
    void Delete(int Aindex);
    void Clear() { Flist.clear(); }
    void Assign(const TVectData &source) { Flist = source.Flist; }
    // Sets the real part of point Aindex; its imaginary part and frequency stay.
    void Setreal(int Aindex, double val) { Flist[static_cast<std::size_t>(Aindex)].data.r = val; }

    int GetCount() const { return static_cast<int>(Flist.size()); }
    // Point i; an all-zero point for an index outside the list.
    TVLpoint GetPoint(int i) const;
    const Tcomplex &GetData(int i) const { return Flist[static_cast<std::size_t>(i)].data; }
    void SetData(int i, const Tcomplex &z) { Flist[static_cast<std::size_t>(i)].data = z; }
    // Frequency of the first / last point; 0 when empty.
    double MinFreq() const;
    double MaxFreq() const;
    // The point at Freq. Below the first point the value runs towards a real
    // value (|first| + 0i) at 0 Hz; above the last point the last point is
    // returned as it is.
    TVLpoint Value(double Freq) const;

private:
    std::vector<TVLpoint> Flist;
};
