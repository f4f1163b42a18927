// The Touchstone writers: export of a data set as version 1.x or 2.0, and
// the capture text of analyser data. Numbers are written with as many digits
// as reading them back exactly needs, point as decimal separator; the option
// line always names the reference the written values are referred to.

#include "data/TouchstoneFile.h"

#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/NetworkParams.h"
#include "platform/WholeFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {

const char *const ProgramLine = " Touchstone file written by Trellin3 (Vorn)";

struct TUnit {
    QString word;
    double div;
};

TUnit UnitFor(double fmax)
{
    const TFreqUnit &u = FreqUnitFor(fmax, 1, 1e12);
    return {QLatin1String(u.Word), u.Hertz};
}

QString DateLine()
{
    const QLocale loc;
    return "! Date: " + loc.toString(QDate::currentDate(), QLocale::ShortFormat) +
           " Time: " + loc.toString(QTime::currentTime(), QLocale::LongFormat);
}


// Γ referred to 50 ohms, referred to the reference z instead.
Tcomplex GammaFrom50(const Tcomplex &g, double z)
{
    if (z == 50)
        return g;
    const double r = (z - 50) / (z + 50);
    return (g - Cmplx(r)) / (Cmplx(1) - Cmplx(r) * g);
}

// Lines of one record: the first begins with the frequency, the others with
// blanks of the same width; `perLine` elements per line, each matrix row on
// a new line when rowBreak is set.
void AppendRecord(QStringList &out, const QString &freqText, const std::vector<QString> &elements, int n,
                  int perLine, bool rowBreak)
{
    const QString prefix = freqText + " ";
    const QString indent(prefix.size(), u' ');
    QString line = prefix;
    int onLine = 0;
    for (int k = 0; k < static_cast<int>(elements.size()); ++k) {
        const bool rowStart = rowBreak && k > 0 && k % n == 0;
        if ((rowStart || onLine == perLine) && onLine > 0) {
            out.append(line.left(line.size() - 1));
            line = indent;
            onLine = 0;
        }
        line += elements[static_cast<std::size_t>(k)] + " ";
        ++onLine;
    }
    out.append(line.left(line.size() - 1));
}

// A version 1 record: two-port pairs in the order 11, 21, 12, 22 on one
// line; larger matrices row by row, three (three-port) or four pairs a line.
template <typename PairText>
void AppendV1Record(QStringList &out, const QString &freqText, const TCmatrix &m, PairText pairText)
{
    const int n = m.GetRows();
    std::vector<QString> el;
    if (n == 2) {
        for (const auto &[i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            el.push_back(pairText(m(i, j)));
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                el.push_back(pairText(m(i, j)));
    }
    if (n <= 2)
        AppendRecord(out, freqText, el, n, n * n, false);
    else
        AppendRecord(out, freqText, el, n, n == 3 ? 3 : 4, true);
}

void WriteLines(const QString &fn, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines) {
        bytes.append(l.toUtf8());
        bytes.append('\n');
    }
    WriteWholeFile(fn, bytes);
}

QString MAText(const Tcomplex &z)
{
    const Tcomplex ma = RItoMA(z);
    return FloatToStrC(ma.r) + " " + FloatToStrC(ma.i);
}

// A noise record: frequency in the unit's multiples, minimum noise figure in
// dB, the optimum source reflection (referred to z) as magnitude and angle,
// and the noise resistance normalised to z.
QString NoiseText(double f, double div, double fmin, const Tcomplex &sopt, double rn, double z)
{
    const Tcomplex g = RItoMA(GammaFrom50(sopt, z));
    return ScaledToStrC(f, 1, div) + " " + FloatToStrC(10 * std::log10(fmin)) + " " + FloatToStrC(g.r) + " " +
           FloatToStrC(g.i) + " " + FloatToStrC(rn / z);
}

bool HasMixedMode(const std::vector<TportOrder> &ports)
{
    for (const auto &p : ports)
        if (p.Alpha != u'S')
            return true;
    return false;
}

} // namespace

QStringList TtouchstoneFile::Version1Lines()
{
    const TUnit unit = UnitFor(Frequencies.empty() ? 0 : Frequencies.back());
    QStringList out;
    out.append(DateLine());
    out.append("# " + unit.word + " S MA R " + FloatToStrC(impedance));
    const bool mixed = HasMixedMode(PortRef);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const TCmatrix m = (impedance == 50 || mixed) ? values[k] : StoS(values[k], Cmplx(50), Cmplx(impedance));
        AppendV1Record(out, ScaledToStrC(Frequencies[k], 1, unit.div), m, MAText);
    }
    // The noise block, referred to the option line's reference as the values are.
    for (std::size_t k = 0; k < Nfreq.size(); ++k)
        out.append(NoiseText(Nfreq[k], unit.div, Fmin[k], Sopt[static_cast<int>(k)], Rn[k], impedance));
    return out;
}

QStringList TtouchstoneFile::Version2Lines()
{
    const int n = Ports;
    const TUnit unit = UnitFor(Frequencies.empty() ? 0 : Frequencies.back());
    Funits = unit.word;
    QStringList out;
    out.append(QString(Comment) + ProgramLine);
    out.append(DateLine());
    out.append(QStringLiteral("[Version] 2.0"));
    out.append("# " + unit.word + " S MA R " + FloatToStrC(impedance));
    out.append("[Number of Ports] " + QString::number(n));
    if (n == 2)
        out.append(QStringLiteral("[Two-Port Data Order] 12_21"));
    out.append("[Number of Frequencies] " + QString::number(values.size()));
    if (!Nfreq.empty())
        out.append("[Number of Noise Frequencies] " + QString::number(Nfreq.size()));
    bool allAtImpedance = true;
    bool all50 = true;
    for (const auto &p : PortRef) {
        allAtImpedance = allAtImpedance && p.Impedance == impedance;
        all50 = all50 && p.Impedance == 50;
    }
    if (!allAtImpedance) {
        QString r = QStringLiteral("[Reference]");
        for (const auto &p : PortRef)
            r += " " + FloatToStrC(p.Impedance);
        out.append(r);
    }
    const bool mixed = HasMixedMode(PortRef);
    if (mixed) {
        QString r = QStringLiteral("[Mixed-Mode Order]");
        for (const auto &p : PortRef) {
            r += " " + QString(p.Alpha) + QString::number(p.PosPort);
            if (p.PortType != mmpt_S)
                r += "," + QString::number(p.NegPort);
        }
        out.append(r);
    }
    out.append(QStringLiteral("[Network Data]"));
    const TCvector portZ = GetPortZ();
    for (std::size_t k = 0; k < values.size(); ++k) {
        const bool asIs = mixed || all50 || static_cast<int>(PortRef.size()) != n;
        const TCmatrix m = asIs ? values[k] : StoSPortZ(values[k], portZ);
        std::vector<QString> el;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                el.push_back(MAText(m(i, j)));
        AppendRecord(out, ScaledToStrC(Frequencies[k], 1, unit.div), el, n, n <= 2 ? n * n : 4, n > 2);
    }
    if (!Nfreq.empty()) {
        out.append(QStringLiteral("[Noise Data]"));
        for (std::size_t k = 0; k < Nfreq.size(); ++k)
            out.append(NoiseText(Nfreq[k], unit.div, Fmin[k], Sopt[static_cast<int>(k)], Rn[k], impedance));
    }
    out.append(QStringLiteral("[End]"));
    return out;
}

QString TtouchstoneFile::Exportfile(const QString &fn, int AVersion)
{
    if (changed)
        Translate(false);
    if (AVersion == 2) {
        WriteLines(fn, Version2Lines());
        return fn;
    }
    const QString ext = ".s" + QString::number(Ports) + (Ports < 10 ? "p" : "");
    const QString base = fn.left(fn.size() - ExtractFileExtAny(fn).size());
    QString target = base + ext;
    for (int i = 1; QFileInfo::exists(target); ++i) {
        if (i > 98)
            throw ETrellinError(("Cannot export \"" + base + ext + "\": it and 98 numbered alternatives exist")
                                    .toStdString());
        target = base + "(" + QString::number(i) + ")" + ext;
    }
    WriteLines(target, Version1Lines());
    return target;
}

namespace {

// What a text format writes for a frequency and a number.
struct TFormatText {
    explicit TFormatText(const TTouchstoneTextFormat &f) : format(f)
    {
        // FreqUnit counts down from PHZ (the save page's order); any other is HZ.
        const auto table = FreqUnitTable();
        const bool known = f.FreqUnit >= 0 && f.FreqUnit <= 4;
        const TFreqUnit &u = table[known ? table.size() - 1 - static_cast<std::size_t>(f.FreqUnit) : 0];
        unit = QLatin1String(u.Word);
        unitText = QLatin1String(u.Text);
        unitHertz = u.Hertz;
    }
    QString Num(double x) const
    {
        return format.Digits < 0 ? FloatToStrC(x) : QString::number(x, 'f', format.Digits);
    }
    // Frequencies keep every digit they need, whatever Digits asks of the values.
    QString Freq(double hz) const { return ScaledToStrC(hz, 1, unitHertz); }
    // The comment lines and the option line.
    QStringList Heading() const
    {
        return {QString("!") + ProgramLine, DateLine(),
                "# " + unit + " " + (format.ParamKind == 1 ? "Y " : format.ParamKind == 2 ? "Z " : "S ") +
                    (format.DataFormat == 1 ? "DB R " : format.DataFormat == 2 ? "RI R " : "MA R ") +
                    FloatToStrC(format.RefZ)};
    }
    // An S-matrix at 50 ohms as the format writes it: referred to RefZ, and
    // as version 1 Y and Z data normalised to it.
    TCmatrix Convert(const TCmatrix &S) const
    {
        TCmatrix m = format.RefZ != 50 ? StoS(S, Cmplx(50), Cmplx(format.RefZ)) : S;
        if (format.ParamKind == 1)
            return StoY(m, Cmplx(format.RefZ)) * Cmplx(format.RefZ);
        if (format.ParamKind == 2)
            return StoZ(m, Cmplx(format.RefZ)) / Cmplx(format.RefZ);
        return m;
    }
    // An element's two numbers.
    Tcomplex Pair(const Tcomplex &z) const
    {
        return format.DataFormat == 1 ? RItoDB(z) : format.DataFormat == 2 ? z : RItoMA(z);
    }

    const TTouchstoneTextFormat &format;
    QString unit;
    QString unitText; // as a table's column names it: "GHz"
    double unitHertz = 1;
};

} // namespace

QStringList TouchstoneLines(const Tdoublearray &frequencies, const TCmatrixList &matrices,
                            const TTouchstoneTextFormat &format)
{
    const TFormatText text(format);
    try {
        QStringList out = text.Heading();
        for (std::size_t k = 0; k < matrices.size() && k < frequencies.size(); ++k) {
            const auto pair = [&](const Tcomplex &z) {
                const Tcomplex p = text.Pair(z);
                return text.Num(p.r) + " " + text.Num(p.i);
            };
            AppendV1Record(out, text.Freq(frequencies[k]), text.Convert(matrices[k]), pair);
        }
        return out;
    } catch (const ETrellinError &) {
        return {};
    }
}

QStringList TouchstoneCsvLines(const Tdoublearray &frequencies, const TCmatrixList &matrices,
                               const TTouchstoneTextFormat &format)
{
    const TFormatText text(format);
    QStringList out = text.Heading();
    const int n = matrices.empty() ? 0 : matrices.front().GetRows();
    const QString letter = format.ParamKind == 1 ? "Y" : format.ParamKind == 2 ? "Z" : "S";
    const QString first = format.DataFormat == 1 ? "(dB)" : format.DataFormat == 2 ? "(re)" : "(mag)";
    const QString second = format.DataFormat == 2 ? "(im)" : "(ang)";
    // The names hold commas: quoted, they stay one column each.
    // The frequency column named with its unit, as every table names it.
    QString header = "Freq (" + text.unitText + ")";
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            const QString name = letter + "[" + QString::number(r) + "," + QString::number(c) + "]";
            header += ",\"" + name + first + "\",\"" + name + second + "\"";
        }
    out.append(header);
    for (std::size_t k = 0; k < matrices.size() && k < frequencies.size(); ++k) {
        const TCmatrix m = text.Convert(matrices[k]);
        QString line = text.Freq(frequencies[k]);
        for (int r = 0; r < m.GetRows(); ++r)
            for (int c = 0; c < m.GetCols(); ++c) {
                const Tcomplex p = text.Pair(m(r, c));
                line += "," + text.Num(p.r) + "," + text.Num(p.i);
            }
        out.append(line);
    }
    return out;
}

QStringList BuildTouchstoneText(const Tdoublearray &frequencies, const TCmatrixList &matrices)
{
    TTouchstoneTextFormat format;
    format.RefZ = 50;
    format.DataFormat = 0;
    format.Digits = -1;
    format.ParamKind = 0;
    format.FreqUnit = 2;
    return TouchstoneLines(frequencies, matrices, format);
}
