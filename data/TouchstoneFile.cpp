/*
 * Keeps a Touchstone data set as text and answers frequency lookups from the S-matrices parsed out
 * of it. Text comes from the project through Load or from disk through ImportFile, and while
 * `changed` is set it still awaits parsing. A successful parse replaces the matrices, frequencies
 * and noise arrays together and clears the flag. GetValue parses on demand, but the const lookups
 * and calcMatrixCs use the arrays as they stand, so the text must be parsed before them. `values`
 * and `Frequencies` run in parallel, one matrix per frequency.
 */
#include "data/TouchstoneFile.h"

#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/NoiseBand.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

void TtouchstoneFile::AddText(QStringList &r, const QString &indent) const
{
    // Load reads the port count first and the base part after it, so the count has to stay ahead
    // of what Tdataset writes.
    r.append(indent + "Datafile=" + QuoteString(Name) + ",SNP," + QString::number(Ports));
    Tdataset::AddText(r, indent);
}

void TtouchstoneFile::Load(TFileParser &r)
{
    Ports = r.GetInt();
    // A stored count of 0 is replaced by the one the file name gives; if that yields -1, or -1 was
    // stored, the data set's name is tried.
    if (Ports == 0)
        Ports = Checkextension(filename);
    if (Ports == -1)
        Ports = Checkextension(Name);
    Tdataset::Load(r);
}

void TtouchstoneFile::ImportFile(const QString &fn)
{
    // The bytes read are the text kept: read once and parsed where they
    // stand, with the port count the file's name gives. A bad file leaves
    // the data set as it was.
    TStoredText kept =
        TStoredText::FromFileBytes(ReadWholeFile(fn, MaxDataFileSize, QStringLiteral("a Touchstone file")));
    // After the swap `kept` holds the previous text, which the handler below swaps back if parsing
    // fails.
    std::swap(text, kept);
    // Set before parsing because a version 1 text does not state its port count; the reader takes
    // it from here.
    const int oldPorts = std::exchange(Ports, Checkextension(fn));
    const bool oldChanged = std::exchange(changed, true);
    try {
        NameReadErrors(fn, [&] { TranslateText(false); });
    } catch (...) {
        std::swap(text, kept);
        Ports = oldPorts;
        changed = oldChanged;
        throw;
    }
    // The names change only after a successful parse, so a refused file leaves them pointing at
    // the old data.
    Name = ExtractBaseName(fn);
    filename = fn;
}

void TtouchstoneFile::Reload()
{
    if (!filename.isEmpty())
        ImportFile(filename);
}

std::unique_ptr<Tdataset> TtouchstoneFile::Clone() const
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Ports = Ports;
    d->text = text;
    d->Name = "Copy of " + Name;
    d->changed = true;
    // Only the text is copied, so the matrices are rebuilt by parsing; Compile does nothing unless
    // `changed` is set first.
    d->Compile();
    return d;
}

int TtouchstoneFile::Checkextension(const QString &Name)
{
    // Four characters are enough to decide: ".s2p" becomes ".S2P" and gives 2, ".s12p" is cut to
    // ".S12" and gives 1 * 10 + 2 = 12.
    const QString e = ExtractFileExtAny(Name).toUpper().left(4);
    if (e.size() < 4 || e[1] != u'S' || !(e[2] >= u'1' && e[2] <= u'9'))
        return -1;
    if (e[3] == u'P')
        return e[2].unicode() - u'0';
    if (e[3] >= u'0' && e[3] <= u'9')
        return (e[2].unicode() - u'0') * 10 + (e[3].unicode() - u'0');
    return -1;
}

// ---------------------------------------------------------------- values

TCmatrix TtouchstoneFile::GetValue(double frequency)
{
    if (changed)
        Translate(false);
    return getInterpolMatrixS(frequency);
}

int TtouchstoneFile::LastNotAbove(double x) const
{
    const Tdoublearray &f = Frequencies;
    if (FAscending) {
        // upper_bound finds the first frequency above x, so one less is the last not above it: for
        // 1, 2, 3 and x = 2.5 it finds index 2 and returns 1. Below all it returns -1.
        const auto it = std::upper_bound(f.begin(), f.end(), x);
        return static_cast<int>(it - f.begin()) - 1;
    }
    // Unsorted frequencies rule out bisection, so this scan from the end returns the highest index
    // that qualifies, not necessarily the nearest frequency.
    for (int k = static_cast<int>(f.size()) - 1; k >= 0; --k)
        if (f[static_cast<std::size_t>(k)] <= x)
            return k;
    return -1;
}

Tcomplex TtouchstoneFile::Interpolate_lin(int r, int c, double x, int idx) const
{
    const auto i0 = static_cast<std::size_t>(idx);
    return CInterpolatePolar(values[i0](r, c), values[i0 + 1](r, c), x, Frequencies[i0], Frequencies[i0 + 1]);
}

Tcomplex TtouchstoneFile::Interpolate(int r, int c, double x) const
{
    const int m = static_cast<int>(values.size());
    if (m == 0)
        return Cmplx(0);
    if (m == 1)
        return values[0](r, c);
    int idx = LastNotAbove(x);
    // Below the first frequency the first two points are used, with x outside their interval.
    if (idx < 0)
        return Interpolate_lin(r, c, x, 0);
    if (x == Frequencies[static_cast<std::size_t>(idx)])
        return values[static_cast<std::size_t>(idx)](r, c);
    // The last point has no right neighbour, so the last pair serves: with 1, 2, 3 and x = 5,
    // index 2 becomes 1 and points 2 and 3 are used.
    if (idx == m - 1)
        --idx;
    return Interpolate_lin(r, c, x, idx);
}

TCmatrix TtouchstoneFile::getInterpolMatrixS(double frequency) const
{
    const int m = static_cast<int>(values.size());
    if (m == 0)
        return TCmatrix(std::max(Ports, 0));
    if (m == 1)
        return values[0];
    int idx = LastNotAbove(frequency);
    if (idx >= 0 && frequency == Frequencies[static_cast<std::size_t>(idx)])
        return values[static_cast<std::size_t>(idx)];
    // Same end rules as Interpolate: -1 becomes 0 and m - 1 becomes m - 2, which keeps idx + 1
    // inside the arrays.
    idx = std::clamp(idx, 0, m - 2);
    const TCmatrix &v0 = values[static_cast<std::size_t>(idx)];
    const TCmatrix &v1 = values[static_cast<std::size_t>(idx) + 1];
    const double f0 = Frequencies[static_cast<std::size_t>(idx)];
    const double f1 = Frequencies[static_cast<std::size_t>(idx) + 1];
    const int n = v0.GetRows();
    TCmatrix res(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            res(i, j) = CInterpolatePolar(v0(i, j), v1(i, j), frequency, f0, f1);
    return res;
}

// ---------------------------------------------------------------- noise

TCmatrix TtouchstoneFile::correlationMatrix(double Fmin, const Tcomplex &Sopt, double Rn, const TCmatrix &s)
{
    TCmatrix c(2);
    if (s.GetRows() < 2)
        return c;
    const double z0 = 50;
    const Tcomplex s11 = s(0, 0);
    const Tcomplex s21 = s(1, 0);
    // Rn is in ohms and is normalised here by z0, matching S-parameters and Sopt referred to 50
    // ohms. With Fmin = 2, Sopt = 0, Rn = 50, s11 = 0 and s21 = 2, k is 4, c11 is -1 + 4 = 3, c22
    // is 4 and c12 is 0.
    const double k = 4 * Rn / (z0 * CMagSqr(Cmplx(1) + Sopt));
    const double c11 = (Fmin - 1) * (CMagSqr(s11) - 1) + k * CMagSqr(Cmplx(1) - s11 * Sopt);
    const double c22 = CMagSqr(s21) * ((Fmin - 1) + k * CMagSqr(Sopt));
    const Tcomplex c12 = (s11 / s21) * Cmplx(c22) - Cmplx(k) * CConj(s21) * CConj(Sopt);
    c(0, 0) = Cmplx(c11);
    c(0, 1) = c12;
    // The conjugate keeps the matrix Hermitian.
    c(1, 0) = CConj(c12);
    c(1, 1) = Cmplx(c22);
    return c;
}

TCmatrix TtouchstoneFile::calcMatrixCs(double frequency) const
{
    // Without noise data the device counts as noiseless: a zero matrix.
    if (Nfreq.empty())
        return TCmatrix(2);
    if (OutsideNoiseBand(Nfreq, frequency))
        return NoNoiseData();
    const double rn = InterpolateArray(Nfreq, Rn, frequency);
    const double fmin = InterpolateArray(Nfreq, Fmin, frequency);
    const Tcomplex gopt = Sopt.Interpolate(Nfreq, frequency);
    return correlationMatrix(fmin, gopt, rn, getInterpolMatrixS(frequency));
}

// ---------------------------------------------------------------- ports

void TtouchstoneFile::InitPorts(double Z)
{
    // A count of -1 gives an empty list, and earlier port descriptions are discarded.
    PortRef.assign(static_cast<std::size_t>(std::max(Ports, 0)), TportOrder{});
    for (int k = 0; k < static_cast<int>(PortRef.size()); ++k) {
        auto &p = PortRef[static_cast<std::size_t>(k)];
        p.Impedance = Z;
        p.PosPort = p.NegPort = p.GMMport = k + 1;
    }
}

TCvector TtouchstoneFile::GetPortZ() const
{
    TCvector v;
    for (const auto &p : PortRef)
        v.Additem(p.Impedance, 0);
    return v;
}

TCMatrixVector TtouchstoneFile::GetResultsVector() const
{
    TCMatrixVector v;
    v.Fvalues = values;
    v.Frequencies = Frequencies;
    return v;
}
