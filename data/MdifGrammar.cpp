#include "data/MdifGrammar.h"

#include "data/ReadCancelled.h"
#include "data/TouchstoneFile.h"
#include "numeric/NetworkParams.h"
#include "numeric/PairFormat.h"
#include "platform/ReadError.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

using mdif::TFileParser;

bool Same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

struct TOptionLine {
    QString unit = QStringLiteral("HZ");
    double factor = 1;
    QChar kind = u'S';
    TPairFormat format = TPairFormat::RI;
    double R = 1;
};

TOptionLine ReadOptionLine(TFileParser &p)
{
    TOptionLine o;
    if (!p.GetToken(u'#'))
        p.ErrorFunc(QStringLiteral("The option line (\"# GHz S MA R 50\") is expected here."));
    QString unit = p.GetIdent();
    if (Same(unit, "AC")) {
        if (!p.GetToken(u'('))
            p.ErrorFunc(QStringLiteral("\"(\" is expected here."));
        unit = p.GetIdent();
    }
    o.unit = unit.toUpper();
    o.factor = FreqMultiplier(o.unit.toStdString());
    const QString kind = p.GetIdent();
    o.kind = kind[0].toUpper();
    if (o.kind != u'H' && o.kind != u'S' && o.kind != u'Y' && o.kind != u'Z')
        p.ErrorFunc("The option line's parameter \"" + kind + "\" is none of S, Y, Z and H.");
    o.format = PairFormatOf(p.GetIdent().toUpper().toStdString());
    if (Same(p.GetIdent(), "R")) {
        o.R = p.GetFloat();
        // A reference that is not a positive resistance makes every converted value meaningless.
        if (!(o.R > 0) || !std::isfinite(o.R))
            p.ErrorFunc(QStringLiteral("The option line's reference impedance is not \"R\" and a positive number of ohms."));
    }
    return o;
}

// What one number of a data row is.
// The network parameters a generalized block's columns may carry; the
// order is the order of preference when a block carries more than one.
enum TParamKind { pkS, pkZ, pkY, ParamKinds };

struct TSlot {
    enum TRole { Skip, Freq, S, NFmin, Gopt, Rn, PortZ } Role = Skip;
    int Row = 0;  // matrix element row (from 0), PortZ port
    int Col = 0;  // matrix element column (from 0)
    int Part = 0; // 0 the first number of the pair (x, re, mag, dB), 1 the second
    TParamKind Kind = pkS; // of an S role: the matrix the element belongs to
};

// The numbers of a row in order, as the column line names them.
struct TLayout {
    std::vector<TSlot> Slots;
    int Ports = 0;
    // The matrices the columns hold complete, in order of preference.
    std::vector<TParamKind> Kinds{pkS};
};

// The column line(s) of a block and where they begin, for the errors about
// them (the reader has gone on by then).
struct TColumns {
    QStringList names;
    int line = 0;
};

[[noreturn]] void Unmappable(TFileParser &p, const TColumns &columns, const QString &why)
{
    p.ln = columns.line;
    p.ErrorFunc("The columns of the \"%\" line cannot be mapped: " + why);
}

// The column line(s) of a block: every "%" line in a row, their names joined.
TColumns ReadColumnNames(TFileParser &p)
{
    p.GetLine();
    if (!p.GetToken(u'%'))
        p.ErrorFunc(QStringLiteral("The column line (\"% F n11x n11y ...\") is expected here."));
    const int line = p.ln;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList names = p.Line.split(blanks, Qt::SkipEmptyParts);
    p.Line.clear();
    // Further column lines continue the list; the first other line is data.
    for (;;) {
        const bool atEnd = p.GetLine();
        if (!p.Line.startsWith(u'%')) {
            if (!p.Line.isEmpty())
                p.Back();
            p.Line.clear();
            break;
        }
        names += p.Line.mid(1).split(blanks, Qt::SkipEmptyParts);
        p.Line.clear();
        if (atEnd)
            break;
    }
    return {names, line};
}

// Maps the column names of an S-data block. Classic names ("n21x", "s21y")
// give one number each; typed names ("S[2,1](complex)", "freq(real)") as
// many as their type holds. Typed blocks may give the network as S, Z or Y
// elements ("Z[2,1](complex)", in ohms and siemens), one or more of them
// complete; other typed columns besides PortZ are read over. Without names
// the two-port order 11, 21, 12, 22 applies.
TLayout SDataLayout(TFileParser &p, const TColumns &columns)
{
    const QStringList &names = columns.names;
    TLayout l;
    l.Slots.push_back({TSlot::Freq});
    if (names.isEmpty()) {
        l.Ports = 2;
        static constexpr int rows[4] = {0, 1, 0, 1};
        static constexpr int cols[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
            for (int part = 0; part < 2; ++part)
                l.Slots.push_back({TSlot::S, rows[k], cols[k], part});
        return l;
    }
    static const QRegularExpression classic(QStringLiteral("^[NS]([1-9])([1-9])([XY])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression typed(QStringLiteral("^(.*)\\((\\w+)\\)$"));
    static const QRegularExpression element(QStringLiteral("^([SZY])[\\[(](\\d+),(\\d+)[\\])]$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression portz(QStringLiteral("^PORTZ[\\[(](\\d+)[\\])]$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (qsizetype k = 1; k < names.size(); ++k) {
        const QString &name = names[k];
        if (const auto m = classic.match(name); m.hasMatch()) {
            l.Slots.push_back({TSlot::S, m.captured(1).toInt() - 1, m.captured(2).toInt() - 1,
                               Same(m.captured(3), "Y") ? 1 : 0});
            continue;
        }
        const auto t = typed.match(name);
        if (!t.hasMatch())
            Unmappable(p, columns, "\"" + name + "\" is no column the program knows");
        const QString base = t.captured(1);
        const QString type = t.captured(2).toLower();
        const int width = type == u"complex" ? 2 : type == u"real" || type == u"int" || type == u"integer" ? 1 : 0;
        if (width == 0)
            Unmappable(p, columns, "the type of \"" + name + "\" is no number");
        if (const auto e = element.match(base); e.hasMatch() && width == 2) {
            const QChar letter = e.captured(1).at(0).toUpper();
            const TParamKind kind = letter == u'Z' ? pkZ : letter == u'Y' ? pkY : pkS;
            for (int part = 0; part < 2; ++part)
                l.Slots.push_back({TSlot::S, e.captured(2).toInt() - 1, e.captured(3).toInt() - 1, part, kind});
        } else if (const auto z = portz.match(base); z.hasMatch() && width == 2) {
            for (int part = 0; part < 2; ++part)
                l.Slots.push_back({TSlot::PortZ, z.captured(1).toInt() - 1, 0, part});
        } else {
            for (int part = 0; part < width; ++part)
                l.Slots.push_back({TSlot::Skip});
        }
    }
    // Every element of an n-port, each part once, for each matrix the block gives.
    bool given[ParamKinds] = {};
    for (const TSlot &s : l.Slots)
        if (s.Role == TSlot::S) {
            l.Ports = std::max({l.Ports, s.Row + 1, s.Col + 1});
            given[s.Kind] = true;
        }
    if (l.Ports == 0)
        Unmappable(p, columns, QStringLiteral("no S-, Z- or Y-parameter columns"));
    if (l.Ports > MaxTouchstonePorts)
        Unmappable(p, columns, QStringLiteral("too many ports"));
    l.Kinds.clear();
    static const char letters[ParamKinds] = {'S', 'Z', 'Y'};
    for (int kind = 0; kind < ParamKinds; ++kind) {
        if (!given[kind])
            continue;
        std::vector<int> seen(static_cast<std::size_t>(l.Ports * l.Ports * 2), 0);
        for (const TSlot &s : l.Slots)
            if (s.Role == TSlot::S && s.Kind == kind && s.Row >= 0 && s.Col >= 0)
                ++seen[static_cast<std::size_t>((s.Row * l.Ports + s.Col) * 2 + s.Part)];
        for (int i = 0; i < l.Ports; ++i)
            for (int j = 0; j < l.Ports; ++j)
                for (int part = 0; part < 2; ++part)
                    if (seen[static_cast<std::size_t>((i * l.Ports + j) * 2 + part)] != 1)
                        Unmappable(p, columns,
                                   QString("%1%2%3 is missing or given twice").arg(letters[kind]).arg(i + 1).arg(j + 1));
        l.Kinds.push_back(static_cast<TParamKind>(kind));
    }
    return l;
}

// Maps the column names of a noise block: frequency, minimum noise figure,
// Gamma opt and noise resistance, in any order.
TLayout NoiseLayout(TFileParser &p, const TColumns &columns)
{
    const QStringList &names = columns.names;
    TLayout l;
    l.Slots.push_back({TSlot::Freq});
    if (names.isEmpty()) {
        l.Slots.push_back({TSlot::NFmin});
        l.Slots.push_back({TSlot::Gopt, 0, 0, 0});
        l.Slots.push_back({TSlot::Gopt, 0, 0, 1});
        l.Slots.push_back({TSlot::Rn});
        return l;
    }
    int counts[4] = {};
    for (qsizetype k = 1; k < names.size(); ++k) {
        const QString n = names[k].toUpper();
        if (n == u"NFMIN") {
            l.Slots.push_back({TSlot::NFmin});
            ++counts[0];
        } else if (n == u"N11X" || n == u"N11Y") {
            l.Slots.push_back({TSlot::Gopt, 0, 0, n.endsWith(u'Y') ? 1 : 0});
            ++counts[n.endsWith(u'Y') ? 2 : 1];
        } else if (n == u"RN") {
            l.Slots.push_back({TSlot::Rn});
            ++counts[3];
        } else {
            Unmappable(p, columns, "\"" + names[k] + "\" is no noise column");
        }
    }
    for (int c : counts)
        if (c != 1)
            Unmappable(p, columns, QStringLiteral("a noise block needs NFMIN, N11X, N11Y and RN once each"));
    return l;
}

// The first field of a data row: a plain number in the C locale.
// A row's frequency in hertz; one that has none (1e308 GHz) is refused.
double ReadFrequency(TFileParser &p, const QString &field, const TOptionLine &o)
{
    double f = 0;
    try {
        f = StrToFloatDot(field.toStdString());
        if (!std::isfinite(f))
            throw EConvertError("'" + field.toStdString() + "' is not a valid floating point value");
    } catch (const EConvertError &e) {
        p.ErrorFunc(QString::fromStdString(e.what()));
    }
    const double hertz = f * o.factor;
    if (!std::isfinite(hertz))
        p.ErrorFunc("The frequency " + field + " " + o.unit +
                    " lies beyond the largest number the program holds in hertz (about 1.8e308).");
    return hertz;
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
    return !Same(first, "END");
}

// The numbers of a row after its frequency. A row of a block with an option
// line stands on one line; rows of typed columns run on over further lines
// but end at the end of one.
std::vector<double> RowValues(TFileParser &p, const TLayout &l, bool runOn)
{
    std::vector<double> v(l.Slots.size() - 1);
    const int start = p.ln;
    for (double &x : v)
        x = runOn ? p.GetFloatx() : p.GetFloat();
    if (runOn && !p.Line.trimmed().isEmpty())
        throw EReadError(p.Filename, start, QStringLiteral("The row has more values than its columns."));
    return v;
}

bool FiniteMatrix(const TCmatrix &m)
{
    for (int i = 0; i < m.GetRows(); ++i)
        for (int j = 0; j < m.GetCols(); ++j)
            if (!std::isfinite(m(i, j).r) || !std::isfinite(m(i, j).i))
                return false;
    return true;
}

// The S-matrix for 50 ohms of a typed row from the first matrix the block
// gives that has one: S as written, Z in ohms or Y in siemens (independent of
// the port impedances, so converted for 50 ohms at once). Nothing when none has.
std::optional<TCmatrix> TypedRowToS(const TLayout &l, const TCmatrix (&given)[ParamKinds], TParamKind &used)
{
    for (const TParamKind kind : l.Kinds) {
        const TCmatrix &m = given[kind];
        if (!FiniteMatrix(m))
            continue;
        try {
            const TCmatrix s = kind == pkS ? m : kind == pkZ ? ZtoS(m, Cmplx(50)) : YtoS(m, Cmplx(50));
            if (FiniteMatrix(s)) {
                used = kind;
                return s;
            }
        } catch (const ETrellinError &) {
            // singular for this kind: the next one the block gives may do
        }
    }
    return std::nullopt;
}

void ReadAcRows(TFileParser &p, const TOptionLine &o, const TLayout &l, bool runOn, Tdatablock &b)
{
    const Tcomplex q = Cmplx(50.0 / o.R);
    const int n = l.Ports;
    if (o.kind == u'H' && n != 2)
        p.ErrorFunc(QStringLiteral("H-parameters are read from two-port data only."));
    QString first;
    while (NextRow(p, first)) {
        const double f = ReadFrequency(p, first, o);
        const int line = p.ln;
        const std::vector<double> v = RowValues(p, l, runOn);
        if (f < 0 && DropNegativeRow(line))
            continue;
        // (first, second) number of each element, per matrix the columns give
        TCmatrix pairs[ParamKinds] = {TCmatrix(n), TCmatrix(n), TCmatrix(n)};
        std::vector<double> portZ(static_cast<std::size_t>(n), 0);
        bool complexPortZ = false;
        for (std::size_t k = 1; k < l.Slots.size(); ++k) {
            const TSlot &s = l.Slots[k];
            const double x = v[k - 1];
            if (s.Role == TSlot::S) {
                Tcomplex &e = pairs[s.Kind](s.Row, s.Col);
                (s.Part == 0 ? e.r : e.i) = x;
            } else if (s.Role == TSlot::PortZ && s.Row >= 0 && s.Row < n) {
                if (s.Part == 0)
                    portZ[static_cast<std::size_t>(s.Row)] = x;
                else
                    complexPortZ = complexPortZ || x != 0;
            }
        }
        TCmatrix m(n);
        TParamKind used = pkS;
        if (l.Kinds.size() == 1 && l.Kinds.front() == pkS) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    m(i, j) = PairToRI(o.format, pairs[pkS](i, j).r, pairs[pkS](i, j).i);
        } else {
            // Only blocks without an option line get here: their pairs are
            // real and imaginary parts.
            const std::optional<TCmatrix> s = TypedRowToS(l, pairs, used);
            if (!s)
                throw EReadError(p.Filename, line,
                                 QStringLiteral("The network has no S-parameter form (its values are not finite or "
                                                "its matrix is singular)."));
            m = *s;
        }
        try {
            // H, Y and Z values are normalised to R; the conversions with the
            // reference 50 / R give S for 50 ohms.
            if (o.kind == u'H')
                m = HtoS(m, q);
            else if (o.kind == u'Y')
                m = YtoS(m, q);
            else if (o.kind == u'Z')
                m = ZtoS(m, q);
        } catch (const ETrellinError &) {
            throw EReadError(p.Filename, line,
                             "The " + QString(o.kind) + "-parameters have no S-parameter form (their matrix is singular).");
        }
        // Port impedances of their own: S columns are referred to 50 ohms at
        // every port (S made from Z or Y is for 50 ohms already).
        if (complexPortZ)
            throw EReadError(p.Filename, line, QStringLiteral("Complex port impedances are not read: give real ones."));
        bool ownPorts = false;
        for (double z : portZ)
            ownPorts = ownPorts || (z != 0 && z != 50);
        if (ownPorts && used == pkS) {
            for (double z : portZ)
                if (!(z > 0) || !std::isfinite(z))
                    throw EReadError(p.Filename, line, QStringLiteral("A port impedance is not a positive resistance."));
            m = RenormalisePortsTo50(m, portZ);
        }
        b.Frequencies.push_back(f);
        b.Values.push_back(m);
    }
}

void ReadNoiseRows(TFileParser &p, const TOptionLine &o, const TLayout &l, Tdatablock &b)
{
    QString first;
    while (NextRow(p, first)) {
        TnoiseItem n;
        n.Freq = ReadFrequency(p, first, o);
        const std::vector<double> v = RowValues(p, l, false);
        double g[2] = {};
        for (std::size_t k = 1; k < l.Slots.size(); ++k) {
            const TSlot &s = l.Slots[k];
            if (s.Role == TSlot::NFmin)
                n.Fmin = std::pow(10.0, v[k - 1] / 10);
            else if (s.Role == TSlot::Gopt)
                g[s.Part] = v[k - 1];
            else if (s.Role == TSlot::Rn)
                n.Rn = v[k - 1] * o.R; // normalised to the option line's reference
        }
        n.Gopt = PairToRI(o.format, g[0], g[1]);
        b.Noisedata.push_back(n);
        b.Nfreq.push_back(n.Freq);
        b.Sopt.Additem(n.Gopt);
        b.Fmin.Additem(Cmplx(n.Fmin));
        b.Rn.Additem(Cmplx(n.Rn));
    }
}

// A variable's name without the type a generalized file gives it ("Cm(real)").
QString PlainName(const QString &name)
{
    static const QRegularExpression type(QStringLiteral("\\((real|int|integer|complex|string)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.trimmed().remove(type).trimmed();
}

} // namespace

TmdifContent ReadMdifText(mdif::TFileParser &p)
{
    TmdifContent c;
    std::optional<int> ports;
    for (;;) {
        p.GetLine();
        if (p.Line.isEmpty())
            break;
        Tdatablock b;
        // VAR lines up to BEGIN.
        for (;;) {
            const QString id = p.GetIdent();
            if (Same(id, "BEGIN"))
                break;
            if (!Same(id, "VAR"))
                continue;
            const QString name = p.GetItemDelim(u'=');
            const QString value = p.GetString();
            if (c.VarName.isEmpty())
                c.VarName = name;
            b.name = value;
            b.Vars.emplace_back(PlainName(name), value);
            c.Varitems.append(value);
            p.GetLine();
        }
        // The block type is the rest of the BEGIN line ("ACDATA", "NDATA",
        // or a generalized block's own name).
        const QString blockType = p.Line.trimmed();
        p.GetLine();
        const bool acdata = Same(blockType, "ACDATA");
        const bool ndata = Same(blockType, "NDATA");
        TOptionLine o;
        const bool generalized = !acdata && !ndata && p.Line.startsWith(u'%');
        if (!generalized) {
            o = ReadOptionLine(p);
            if (!acdata && !ndata)
                p.ErrorFunc("A block of type ACDATA or NDATA is expected here, not \"" + blockType + "\".");
        } else {
            p.Back();
        }
        const TColumns names = ReadColumnNames(p);
        b.UnitWord = o.unit;
        b.IsNoise = ndata;
        if (b.IsNoise) {
            ReadNoiseRows(p, o, NoiseLayout(p, names), b);
        } else {
            const TLayout l = SDataLayout(p, names);
            if (!generalized && (l.Kinds.size() != 1 || l.Kinds.front() != pkS))
                Unmappable(p, names, QStringLiteral("Z and Y columns are read in blocks without an option line only"));
            if (ports && *ports != l.Ports)
                p.ErrorFunc("A block of " + QString::number(l.Ports) + " ports after blocks of " +
                            QString::number(*ports));
            ports = l.Ports;
            c.impedance = o.kind == u'S' ? (generalized ? 50 : o.R) : 50;
            ReadAcRows(p, o, l, generalized, b);
        }
        c.Blocks.push_back(std::move(b));
    }
    c.Ports = ports.value_or(2);
    return c;
}
