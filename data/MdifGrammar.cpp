#include "data/MdifGrammar.h"

#include "data/FilingOptions.h"
#include "data/ReadCancelled.h"
#include "numeric/NetworkParams.h"
#include "platform/UserPrompt.h"

#include <cmath>

namespace {

using mdif::TFileParser;

struct TOptionLine {
    QString unit;
    double factor = 1;
    QChar kind;
    QString format;
    double R = 1;
};

Tcomplex PairToRI(const QString &formatUpper, double a, double b)
{
    if (formatUpper == u"DB")
        return DBtoRI(Cmplx(a, b));
    if (formatUpper == u"MA")
        return MAtoRI(Cmplx(a, b));
    return Cmplx(a, b);
}

TOptionLine ReadOptionLine(TFileParser &p)
{
    TOptionLine o;
    p.GetLine();
    if (!p.GetToken(u'#'))
        p.ErrorFunc(QStringLiteral("# expected"));
    QString unit = p.GetIdent();
    if (unit == u"AC") {
        if (!p.GetToken(u'('))
            p.ErrorFunc(QStringLiteral("( expected"));
        unit = p.GetIdent();
    }
    o.unit = unit.toUpper();
    o.factor = FreqUnitMultiplier(o.unit);
    const QString kind = p.GetIdent();
    o.kind = kind[0];
    if (o.kind != u'H' && o.kind != u'S' && o.kind != u'Y' && o.kind != u'Z')
        throw ETrellinError(("Unsupported file type: " + QString(o.kind)).toStdString());
    o.format = p.GetIdent().toUpper();
    if (p.GetIdent().compare(u"R", Qt::CaseInsensitive) == 0) {
        o.R = p.GetFloat();
        // A reference that is not a positive resistance makes every converted value meaningless.
        if (!(o.R > 0) || !std::isfinite(o.R))
            p.ErrorFunc(QStringLiteral("Error in Impedance Specifier"));
    }
    return o;
}

// The first field of a data row: a plain number in the C locale.
double ReadFrequency(TFileParser &p, const QString &field)
{
    try {
        const double f = StrToFloatDot(field.toStdString());
        if (!std::isfinite(f))
            throw EConvertError("'" + field.toStdString() + "' is not a valid floating point value");
        return f;
    } catch (const EConvertError &e) {
        p.ErrorFunc(QString::fromStdString(e.what()));
    }
}

// Asks whether a row with a negative frequency is dropped; Cancel ends the read.
bool DropNegativeRow(int lineNo)
{
    const QString text = "Illegal non-numeric data in line " + QString::number(lineNo) +
                         "\nPress Ignore to remove line.\nPress Cancel to abort.";
    const TPromptButton b = UserPrompt().Ask(TPromptKind::Warning, text, pbCancel | pbIgnore);
    if (b == pbCancel)
        throw EReadCancelled();
    return b == pbIgnore;
}

// Reads the next data row into Line; false at "END" or the end of the text.
bool NextRow(TFileParser &p, QString &first)
{
    p.GetLine();
    if (p.Line.isEmpty())
        return false;
    first = p.GetString();
    return first != u"END";
}

void ReadAcRows(TFileParser &p, const TOptionLine &o, Tdatablock &b)
{
    const Tcomplex q = Cmplx(50.0 / o.R);
    QString first;
    while (NextRow(p, first)) {
        const double f = ReadFrequency(p, first) * o.factor;
        if (f < 0 && DropNegativeRow(p.ln))
            continue;
        TCmatrix m(2);
        // Touchstone two-port order: 11, 21, 12, 22.
        static constexpr int rows[4] = {0, 1, 0, 1};
        static constexpr int cols[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const double a = p.GetFloat();
            const double c = p.GetFloat();
            m(rows[k], cols[k]) = PairToRI(o.format, a, c);
        }
        // H, Y and Z values are normalised to R; the conversions with the
        // reference 50 / R give S for 50 ohms.
        if (o.kind == u'H')
            m = HtoS(m, q);
        else if (o.kind == u'Y')
            m = YtoS(m, q);
        else if (o.kind == u'Z')
            m = ZtoS(m, q);
        b.Frequencies.push_back(f);
        b.Values.push_back(m);
    }
}

void ReadNoiseRows(TFileParser &p, const TOptionLine &o, Tdatablock &b)
{
    QString first;
    while (NextRow(p, first)) {
        TnoiseItem n;
        n.Freq = ReadFrequency(p, first) * o.factor;
        n.Fmin = std::pow(10.0, p.GetFloat() / 10);
        const double a = p.GetFloat();
        const double c = p.GetFloat();
        n.Gopt = PairToRI(o.format, a, c);
        // The noise resistance is normalised to the option line's reference.
        n.Rn = p.GetFloat() * o.R;
        b.Noisedata.push_back(n);
        b.Nfreq.push_back(n.Freq);
        b.Sopt.Additem(n.Gopt);
        b.Fmin.Additem(Cmplx(n.Fmin));
        b.Rn.Additem(Cmplx(n.Rn));
    }
}

} // namespace

TmdifContent ReadMdifText(TFileParser &p)
{
    TmdifContent c;
    for (;;) {
        p.GetLine();
        if (p.Line.isEmpty())
            break;
        Tdatablock b;
        // VAR lines up to BEGIN.
        for (;;) {
            const QString id = p.GetIdent();
            if (id == u"BEGIN")
                break;
            if (id != u"VAR")
                continue;
            const QString name = p.GetItemDelim(u'=');
            const QString value = p.GetString();
            if (c.VarName.isEmpty())
                c.VarName = name;
            b.name = value;
            b.Vars.emplace_back(name.trimmed(), value);
            c.Varitems.append(value);
            p.GetLine();
        }
        const QString blockType = p.GetIdent();
        const TOptionLine o = ReadOptionLine(p);
        if (blockType != u"ACDATA" && blockType != u"NDATA")
            p.ErrorFunc("Block type \"" + blockType + "\" (unit " + o.unit + "): ACDATA or NDATA Expected");
        p.GetLine();
        if (!p.GetToken(u'%'))
            p.ErrorFunc(QStringLiteral("% expected"));
        c.impedance = o.kind == u'S' ? o.R : 50;
        b.UnitWord = o.unit;
        b.IsNoise = blockType == u"NDATA";
        if (b.IsNoise)
            ReadNoiseRows(p, o, b);
        else
            ReadAcRows(p, o, b);
        c.Blocks.push_back(std::move(b));
    }
    return c;
}
