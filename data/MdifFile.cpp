/*
 * Holds the blocks parsed from an MDIF text and works out S-matrices and noise correlation
 * matrices from them at any frequency. ImportFile and Translate parse into a separate TmdifContent
 * and hand it to Commit only when the whole text has been read. Queries pass from
 * getInterpolMatrixS through Interpolate to PairIndex, which picks the samples to use. Only
 * GetValue parses a changed text by itself; the const queries use the blocks as they stand, so
 * Translate or Compile must have run before them.
 */
#include "data/MdifFile.h"

#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/NoiseBand.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <QFile>

#include <cmath>

namespace {

// Index of the last frequency not above x, scanning from the start; -1 when
// the first is above x already.
int ScanNotAbove(const Tdoublearray &f, double x)
{
    // Stops at the first frequency above x, even if lower ones follow: for 1, 5, 3 and x = 3 it
    // returns 0, where LastNotAbove returns 2. On ascending frequencies the two agree.
    int idx = -1;
    while (idx + 1 < static_cast<int>(f.size()) && f[static_cast<std::size_t>(idx + 1)] <= x)
        ++idx;
    return idx;
}

// Index of the last frequency not above x over the whole array, or -1.
int LastNotAbove(const Tdoublearray &f, double x)
{
    for (int k = static_cast<int>(f.size()) - 1; k >= 0; --k)
        if (f[static_cast<std::size_t>(k)] <= x)
            return k;
    return -1;
}

// Chooses the pair of samples for x: interpolation inside, linear
// extrapolation from the outer pair outside; -2 when x hits sample idx.
int PairIndex(int idx, int count, double x, const Tdoublearray &f)
{
    // Needs at least two samples. With four samples, an x past the last one gives 2, the pair (2,
    // 3), and an x below the first gives 0. A hit on sample 3 gives -5, which callers turn back
    // into 3 with -2 - k, so a stored value is returned without interpolation.
    if (idx < 0)
        return 0;
    if (x == f[static_cast<std::size_t>(idx)])
        return -2 - idx;
    return idx >= count - 1 ? count - 2 : idx;
}

} // namespace

void TmdifFile::AddText(QStringList &r, const QString &indent) const
{
    r.append(indent + "Datafile=" + QuoteString(Name) + ",MDF," + QString::number(Ports));
    Tdataset::AddText(r, indent);
}

void TmdifFile::Commit(TmdifContent &&c)
{
    VarName = c.VarName;
    Varitems = c.Varitems;
    Blocks = std::move(c.Blocks);
    impedance = c.impedance;
    Ports = c.Ports;
    // Cleared only after a successful parse: if ReadMdifText raises, the flag stays set and the
    // next GetValue tries again.
    changed = false;
}

void TmdifFile::Translate(bool)
{
    mdif::TFileParser p(text.Lines());
    p.Filename = filename;
    Commit(NameReadErrors(FileShown(), [&] { return ReadMdifText(p); }));
}

void TmdifFile::Reload()
{
    // A data set without a file name keeps its stored text and blocks.
    if (!filename.isEmpty())
        ImportFile(filename);
}

void TmdifFile::ImportFile(const QString &fn)
{
    TStoredText kept = ReadDataFileStoredText(fn, QStringLiteral("an MDIF file"));
    mdif::TFileParser p(kept.Lines());
    p.Filename = fn;
    TmdifContent c = NameReadErrors(fn, [&] { return ReadMdifText(p); });
    // Nothing in the data set is touched before this point, where reading and parsing have both
    // succeeded.
    text = std::move(kept);
    Name = ExtractBaseName(fn);
    // When Reload calls, fn refers to this very member, so filename must not be cleared or altered
    // earlier in the method.
    filename = fn;
    Commit(std::move(c));
}

int TmdifFile::FindBlock(const QString &Aname) const
{
    // Nameless noise blocks are searched too, so an empty name finds the first of them.
    for (int k = 0; k < BlockCount(); ++k)
        if (Blocks[static_cast<std::size_t>(k)].name.compare(Aname, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

TCmatrix TmdifFile::GetValue(int Block, double frequency)
{
    if (changed)
        Translate(false);
    return getInterpolMatrixS(Block, frequency);
}

TCmatrix TmdifFile::getInterpolMatrixS(int Block, double frequency) const
{
    TCmatrix m(Ports);
    for (int r = 0; r < Ports; ++r)
        for (int c = 0; c < Ports; ++c)
            m(r, c) = Interpolate(Block, r, c, frequency);
    return m;
}

Tcomplex TmdifFile::Interpolate(int Block, int r, int c, double x) const
{
    if (Block < 0 || Block >= BlockCount())
        return Cmplx(0);
    const Tdatablock &b = Blocks[static_cast<std::size_t>(Block)];
    const int count = static_cast<int>(b.Frequencies.size());
    // Noise blocks hold no S samples and therefore give zero here.
    if (count == 0)
        return Cmplx(0);
    // A single sample serves for every frequency.
    if (count == 1)
        return b.Values[0](r, c);
    const int k = PairIndex(ScanNotAbove(b.Frequencies, x), count, x, b.Frequencies);
    if (k <= -2)
        return b.Values[static_cast<std::size_t>(-2 - k)](r, c);
    return Interpolate_lin(Block, r, c, x, k);
}

Tcomplex TmdifFile::Interpolate_lin(int Block, int r, int c, double x, int idx) const
{
    // Reads samples idx and idx + 1, so idx must lie between 0 and count - 2, as PairIndex
    // ensures.
    const Tdatablock &b = Blocks[static_cast<std::size_t>(Block)];
    const auto i0 = static_cast<std::size_t>(idx);
    return CInterpolatePolar(b.Values[i0](r, c), b.Values[i0 + 1](r, c), x, b.Frequencies[i0],
                             b.Frequencies[i0 + 1]);
}

Tcomplex TmdifFile::interpolateEx(const Tdoublearray &dep, const TCvector &svar, double x)
{
    const int count = std::min(static_cast<int>(dep.size()), svar.GetLength());
    if (count == 0)
        return Cmplx(0);
    if (count == 1)
        return svar[0];
    const int k = PairIndex(LastNotAbove(dep, x), count, x, dep);
    if (k <= -2)
        return svar[-2 - k];
    return interpolate_linEx(dep, svar, x, k);
}

Tcomplex TmdifFile::interpolate_linEx(const Tdoublearray &dep, const TCvector &svar, double x, int idx)
{
    const auto i0 = static_cast<std::size_t>(idx);
    return CInterpolatePolar(svar[idx], svar[idx + 1], x, dep[i0], dep[i0 + 1]);
}

// Fmin is a plain factor, not dB, and Rn is in ohms; ReadNoiseRows stores them so. The result is
// for 50 ohms and has c21 as the conjugate of c12. With s11 = 0, s21 = 2, Sopt = 0, Fmin = 2 and
// Rn = 50, t is 4, c11 is -1 + 4 = 3, c22 is 4 and c12 is 0. s21 must not be zero and Sopt must
// not be -1, since both lead to a division by zero.
TCmatrix TmdifFile::correlationMatrix(double Fmin, const Tcomplex &Sopt, double Rn, const TCmatrix &s)
{
    const Tcomplex s11 = s(0, 0);
    const Tcomplex s21 = s(1, 0);
    const double t = 4 * Rn / 50 / CMagSqr(Cmplx(1) + Sopt);
    const double c11 = (CMagSqr(s11) - 1) * (Fmin - 1) + t * CMagSqr(Cmplx(1) - s11 * Sopt);
    const double c22 = CMagSqr(s21) * (Fmin - 1 + t * CMagSqr(Sopt));
    const Tcomplex c12 = Cmplx(c22) * s11 / s21 - Cmplx(t) * CConj(s21) * CConj(Sopt);
    TCmatrix c(2);
    c(0, 0) = Cmplx(c11);
    c(1, 1) = Cmplx(c22);
    c(0, 1) = c12;
    c(1, 0) = CConj(c12);
    return c;
}

TCmatrix TmdifFile::calcMatrixCs(int Block, double frequency) const
{
    if (Block < 0 || Block >= BlockCount())
        return TCmatrix(2);
    const Tdatablock *n = &Blocks[static_cast<std::size_t>(Block)];
    if (n->Nfreq.empty()) {
        // Only the block directly after this one is considered, and a noise block with a VAR name
        // of its own is not borrowed. AppendBlock writes noise rows in just this nameless form.
        const auto next = static_cast<std::size_t>(Block) + 1;
        if (next < Blocks.size() && Blocks[next].IsNoise && Blocks[next].name.isEmpty())
            n = &Blocks[next];
    }
    if (n->Nfreq.empty())
        return TCmatrix(2);
    // Tested before interpolateEx, which would otherwise extrapolate the noise values from the
    // outer pair.
    if (OutsideNoiseBand(n->Nfreq, frequency))
        return NoNoiseData();
    const double rn = interpolateEx(n->Nfreq, n->Rn, frequency).r;
    const double fmin = interpolateEx(n->Nfreq, n->Fmin, frequency).r;
    const Tcomplex gopt = interpolateEx(n->Nfreq, n->Sopt, frequency);
    // The S-matrix comes from Block itself, not from n, because a borrowed noise block has no S
    // samples.
    return correlationMatrix(fmin, gopt, rn, getInterpolMatrixS(Block, frequency));
}
