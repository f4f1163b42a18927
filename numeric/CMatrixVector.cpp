/*
 * Finds the matrix, or one element of it, for a requested frequency. No samples give an empty
 * result and a single sample serves at any x; otherwise BracketingSample chooses the neighbours
 * and CInterpolatePolar blends them element by element. The element routine and the whole-matrix
 * routine take the same steps, so a change to one belongs in the other too.
 */
#include "numeric/CMatrixVector.h"

double TCMatrixVector::MinFreq() const
{
    return Fvalues.empty() || Frequencies.empty() ? 0 : Frequencies.front();
}

double TCMatrixVector::MaxFreq() const
{
    return Fvalues.empty() || Frequencies.empty() ? 0 : Frequencies.back();
}

TCmatrix TCMatrixVector::GetValue(double Freq) const
{
    return MatInterpolate(Fvalues, Frequencies, Freq);
}

Tcomplex MatInterpolateItem(const TCmatrixList &Mats, const Tdoublearray &Freqs, int row, int col, double x)
{
    const int n = static_cast<int>(Mats.size());
    if (n == 0)
        return {};
    if (n == 1)
        return Mats[0](row, col);
    bool exact = false;
    // n counts matrices, so Freqs needs an entry for each; an inexact k must leave k + 1 inside
    // the list.
    const int k = BracketingSample(Freqs, n, x, exact);
    const auto uk = static_cast<std::size_t>(k);
    if (exact)
        return Mats[uk](row, col);
    return CInterpolatePolar(Mats[uk](row, col), Mats[uk + 1](row, col), x, Freqs[uk], Freqs[uk + 1]);
}

TCmatrix MatInterpolate(const TCmatrixList &Mats, const Tdoublearray &Freqs, double x)
{
    const int n = static_cast<int>(Mats.size());
    if (n == 0)
        return {};
    if (n == 1)
        return Mats[0];
    bool exact = false;
    const int k = BracketingSample(Freqs, n, x, exact);
    const auto uk = static_cast<std::size_t>(k);
    if (exact)
        return Mats[uk];
    const TCmatrix &lo = Mats[uk];
    const TCmatrix &hi = Mats[uk + 1];
    // The first matrix's row count sizes a square result.
    const int size = Mats[0].GetSize();
    TCmatrix out(size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            out(r, c) = CInterpolatePolar(lo(r, c), hi(r, c), x, Freqs[uk], Freqs[uk + 1]);
    return out;
}
