/*
 * Reads an IBIS text into package values and a list of buffer models. ParseIbis takes one
 * bracketed keyword after another and hands each known section to its own reader, which consumes
 * lines until the next keyword and puts that one back. Everything is gathered in a separate
 * TContent, and Commit copies it into the object only after the whole text has been read, so a
 * read error leaves the previous data in place. The field readers work on the line last given to
 * Fields, which must be called before them.
 */
#include "data/IbisFile.h"

#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <optional>

// The result of one parse, kept apart from TIbisFile until it is complete. A field whose keyword
// does not occur keeps its default, so Commit also clears what an earlier file had set.
struct TIbisFile::TContent {
    double IBISver = 0;
    QString IBISfilename, FileRev, FileDate, Man;
    Tibisarray R_pkg, L_pkg, C_pkg;
    std::vector<Tibismodel> Models;
    QChar Comment = u'|';
};

// Measures the leading number, converts just that part and then scales by the one character after
// it; the rest is ignored. "1.5nH" gives 1.5 times 1e-9, and "3.3V" gives 3.3. value is written
// only on success.
bool IbisNumber(const QString &text, double &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto digit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; digit(i); ++i)
        ++digits;
    if (i < n && text[i] == u'.')
        for (++i; digit(i); ++i)
            ++digits;
    // Refuses text without a digit, such as "NA", "-" or ".".
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        // An "e" counts as an exponent only when digits follow it, with or without a sign. In "2e"
        // the number ends before the letter, which is then looked at as a suffix.
        if (digit(k)) {
            for (i = k; digit(i); ++i) {
            }
        }
    }
    double v = 0;
    if (!TryStrToFloatC(QStringView(text).left(i), v))
        return false;
    if (i < n) {
        // Case matters here, unlike in keywords: "M" is 1e6 and "m" is 1e-3.
        switch (text[i].unicode()) {
        case u'G':
            v *= 1e9;
            break;
        case u'M':
            v *= 1e6;
            break;
        case u'K':
            v *= 1e3;
            break;
        case u'm':
            v *= 1e-3;
            break;
        case u'u':
            v *= 1e-6;
            break;
        case u'n':
            v *= 1e-9;
            break;
        case u'p':
            v *= 1e-12;
            break;
        case u'f':
            v *= 1e-15;
            break;
        default:
            break; // a unit such as "V" or "A"
        }
    }
    value = v;
    return true;
}

namespace
{

// Keywords compare without regard to case, a blank and an underscore alike.
QString KeyForm(const QString &kw)
{
    // Runs of blanks shrink to one as well, so "GND_clamp" and "gnd  Clamp" both become "GND
    // CLAMP".
    return kw.toUpper().replace(u'_', u' ').simplified();
}

// Only name is converted; kw must already be in KeyForm, as Keyword returns it.
bool Is(const QString &kw, const char *name)
{
    return kw == KeyForm(QLatin1String(name));
}

bool ValidCommentChar(QChar c)
{
    // Leaves out letters, digits and the characters that numbers, assignments, names and keywords
    // need: plus, minus, point, slash, equals sign, square brackets and underscore.
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 42) || u == 44 || (u >= 58 && u <= 60) || (u >= 62 && u <= 64) || u == 92 ||
           u == 94 || u == 96 || (u >= 123 && u <= 126);
}

// Reads an IBIS text line by line through the data set's reader, with one
// line of look-ahead so that a section ends at the keyword that follows it.
class TIbisReader
{
public:
    explicit TIbisReader(Tdataset &data) : d(data) {}

    Tdataset &d;
    int lineNo = 0;

    // The next line that is neither empty nor a comment; empty at the end.
    QString Next()
    {
        // A line that was put back comes first, with the line number it was read under, so that a
        // later error message names the right line.
        if (FPending) {
            QString l = *FPending;
            FPending.reset();
            lineNo = FPendingLine;
            return l;
        }
        QString l = d.GetlineX();
        lineNo = d.ln;
        return l;
    }

    // There is room for one line only; a second call before Next would overwrite the first.
    void PushBack(const QString &l)
    {
        FPending = l;
        FPendingLine = lineNo;
    }

    // The next keyword line: its keyword in KeyForm, and its trimmed value.
    QString Keyword(QString &value)
    {
        for (;;) {
            const QString l = Next();
            // Next skips empty lines, so an empty result can only mean the end of the text. A file
            // without "[End]" fails here even when all its sections were read.
            if (l.isEmpty())
                RaiseReadError(int(d.text.Count()), QStringLiteral("The file ends before its \"[End]\" keyword."));
            // Passes over lines that do not start with a bracket. This is how the contents of
            // sections with unknown keywords are skipped.
            if (!l.startsWith(u'['))
                continue;
            const qsizetype close = l.indexOf(u']');
            if (close < 0)
                RaiseReadError(lineNo, "The keyword \"" + l + "\" has no closing \"]\".");
            value = TrimLine(l.mid(close + 1));
            // The whole line is kept, not just the keyword, so that PushBackKeyword lets the next
            // call work out keyword and value afresh.
            FKeywordLine = l;
            return KeyForm(l.mid(1, close - 1));
        }
    }

    // Puts the keyword line just read back, for the loop that owns it.
    void PushBackKeyword() { PushBack(FKeywordLine); }

    // The next line of a section; empty when the section ends at a keyword
    // (which stays to be read) or at the end of the text.
    QString SectionLine()
    {
        // Loops may take an empty result as the end of their section, because blank and comment
        // lines do not come through. At a keyword the line is put back for the caller's own loop.
        const QString l = Next();
        if (l.startsWith(u'[')) {
            PushBack(l);
            return {};
        }
        return l;
    }

    // Starts reading the fields of a line.
    void Fields(const QString &l) { d.line = l; }

    double Number(const QString &item) const
    {
        double v = 0;
        if (!IbisNumber(item, v))
            RaiseReadError(lineNo, "'" + item + "' is not a valid floating point value.");
        return v;
    }

    double NextNumber() { return Number(d.GetItem()); }

    // Three fields, typical, minimum and maximum; "NA" or a missing field is 0.
    Tibisarray Triple()
    {
        // Takes the three fields in order from the current line. "50m NA NA" gives 0.05, 0 and 0.
        // Only a missing typical value is an error; one written as "NA" is read as 0.
        Tibisarray t;
        double *parts[3] = {&t.ibtyp, &t.ibmin, &t.ibmax};
        for (double *p : parts) {
            const QString item = d.GetItem();
            if (item.isEmpty() && p == &t.ibtyp)
                RaiseReadError(lineNo, QStringLiteral("The typical value is missing: typical, minimum and maximum "
                                                      "values are expected."));
            *p = item.isEmpty() || item.compare(u"NA", Qt::CaseInsensitive) == 0 ? 0 : Number(item);
        }
        return t;
    }

    // "= number" after the identifier name.
    double Assigned(const QString &name)
    {
        const QString equals = d.GetItem();
        // Fields are split at blanks, so "=5" arrives as a single item. It gets its own message,
        // since the general one below would not show that only a blank is lacking.
        if (equals.startsWith(u'=') && equals.size() > 1)
            RaiseReadError(lineNo, "A blank is expected between \"=\" and its value: \"" + name + " = " +
                                       equals.mid(1) + "\".");
        if (equals != u"=")
            RaiseReadError(lineNo, "\"=\" is expected after \"" + name + "\", not \"" + equals + "\".");
        return NextNumber();
    }

private:
    std::optional<QString> FPending;
    int FPendingLine = 0;
    QString FKeywordLine;
};

// Only the first character of the field counts, so "|_char" selects "|". The choice goes into the
// result and also into the data set being read.
void SetCommentChar(TIbisReader &r, const QString &value, TIbisFile::TContent &c)
{
    r.Fields(value);
    const QString field = r.d.GetItem();
    if (field.isEmpty() || !ValidCommentChar(field[0]))
        RaiseReadError(r.lineNo, "\"" + field + "\" is no comment character IBIS allows: one of "
                                 "!\"#$%&'()*,:;<>?@\\^`{|}~ is expected.");
    c.Comment = field[0];
    r.d.Comment = field[0];
}

// Each row is a voltage followed by typical, minimum and maximum current. Rows are added to table,
// so a keyword that occurs twice in a model extends the same table.
void ReadIVTable(TIbisReader &r, TIVrecordArray &table)
{
    for (QString l = r.SectionLine(); !l.isEmpty(); l = r.SectionLine()) {
        r.Fields(l);
        TIVrecord rec;
        rec.Voltage = r.NextNumber();
        rec.Current = r.Triple();
        table.push_back(rec);
    }
}

// One "dv/dt" field; "NA" is 0/0.
TrampItem RampField(TIbisReader &r, const QString &field)
{
    TrampItem t;
    if (field.isEmpty() || field.compare(u"NA", Qt::CaseInsensitive) == 0)
        return t;
    const qsizetype slash = field.indexOf(u'/');
    if (slash < 0)
        RaiseReadError(r.lineNo, "'" + field + "' is no dV/dt value: a change of voltage, \"/\" and its time "
                                 "(\"1.2/0.5n\") is expected.");
    // Each side carries its own suffix: "1.2/0.5n" gives dv 1.2 and dt 0.5e-9.
    t.dv = r.Number(field.left(slash));
    t.dt = r.Number(field.mid(slash + 1));
    return t;
}

void ReadRampLine(TIbisReader &r, const char *name, TrampArray &ramp)
{
    r.Fields(r.Next());
    r.d.Expect(QLatin1String(name));
    // One field is taken for each element of ramp; a field missing at the end of the line counts
    // as "NA".
    for (TrampItem &t : ramp)
        t = RampField(r, r.d.GetItem());
}

void ReadRamp(TIbisReader &r, Tibismodel &m)
{
    // The three lines are expected in this order. Each is fetched with Next, so comments and blank
    // lines may stand between them.
    ReadRampLine(r, "dV/dt_r", m.Ramp_R);
    ReadRampLine(r, "dV/dt_f", m.Ramp_f);
    r.Fields(r.Next());
    r.d.ExpectIdent(QStringLiteral("R_load"));
    m.RampLoad = r.Assigned(QStringLiteral("R_load"));
}

void ReadWaveform(TIbisReader &r, TVTwaveformArray &list)
{
    TVTwaveform w;
    struct {
        const char *name;
        double *value;
    } const fixture[] = {{"R_fixture", &w.R_fixture},
                         {"V_fixture", &w.Vfixture.ibtyp},
                         {"V_fixture_min", &w.Vfixture.ibmin},
                         {"V_fixture_max", &w.Vfixture.ibmax}};
    // These four lines must come first and in the order of the table. The pointers lead into the
    // local w, so it may be moved into list only after they have been used.
    for (const auto &f : fixture) {
        r.Fields(r.Next());
        r.d.ExpectIdent(QLatin1String(f.name));
        *f.value = r.Assigned(QLatin1String(f.name));
    }
    for (QString l = r.SectionLine(); !l.isEmpty(); l = r.SectionLine()) {
        r.Fields(l);
        // Further fixture parameters (C_fixture, L_fixture, ...) are not kept.
        if (!r.d.GetIdent().isEmpty())
            continue;
        // Reached only for lines that do not begin with a name, which are the table rows: a time,
        // then three voltages.
        TVTrecord rec;
        rec.Time = r.NextNumber();
        rec.Voltage = r.Triple();
        w.data.push_back(rec);
    }
    list.push_back(std::move(w));
}

// The section ends at the first line that does not begin with a name. That line is put back whole,
// so a keyword reaches the loop in ReadModel. At the end of the text there is nothing to put back,
// and the next Keyword call reports the missing "[End]". Hasthreshold is set even when no values
// follow.
void ReadThresholds(TIbisReader &r, Tibismodel &m)
{
    m.Hasthreshold = true;
    struct {
        const char *name;
        double *value;
    } const values[] = {{"Vth", &m.Vth.ibtyp},
                        {"Vth_min", &m.Vth.ibmin},
                        {"Vth_max", &m.Vth.ibmax},
                        {"Vinh_ac", &m.Vinh_ac},
                        {"Vinh_dc", &m.Vinh_dc},
                        {"Vinl_ac", &m.Vinl_ac},
                        {"Vinl_dc", &m.Vinl_dc},
                        {"Tslew_ac", &m.Tslew_ac},
                        {"Threshold_sensitivity", &m.Threshold_sensitivity}};
    static const struct {
        const char *name;
        TibisReference ref;
    } supplies[] = {{"Pullup_Ref", TibisReference::Pullup},
                    {"Pulldown_Ref", TibisReference::Pulldown},
                    {"Power_clamp_ref", TibisReference::PowerClamp},
                    {"Gnd_clamp_ref", TibisReference::GndClamp},
                    {"Ext_ref", TibisReference::External}};
    for (;;) {
        const QString l = r.Next();
        r.Fields(l);
        const QString id = r.d.GetIdent();
        if (id.isEmpty()) {
            if (!l.isEmpty())
                r.PushBack(l);
            return;
        }
        if (id.compare(u"Reference_supply", Qt::CaseInsensitive) == 0) {
            const QString which = r.d.GetItem();
            // A name that is not in the list leaves Reference_supply unchanged.
            for (const auto &s : supplies)
                if (which.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                    m.Reference_supply = s.ref;
            continue;
        }
        for (const auto &v : values)
            if (id.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
                *v.value = r.Assigned(id);
    }
}

// The parameter lines under [Model].
void ReadModelParameters(TIbisReader &r, Tibismodel &m)
{
    struct {
        const char *name;
        QString *text;
    } const texts[] = {{"Model_type", &m.ModelType}, {"Polarity", &m.Polarity}, {"Enable", &m.Enable}};
    struct {
        const char *name;
        double *value;
    } const values[] = {{"Vinl", &m.Vinl}, {"Vinh", &m.Vinh}, {"Vmeas", &m.Vmeas},
                        {"Cref", &m.Cref}, {"Rref", &m.Rref}, {"Vref", &m.Vref}};
    // The lines may come in any order, and names found in none of the lists are ignored. The words
    // and C_comp are followed directly by their fields, whereas the entries of values need an
    // equals sign: "Vinl = 0.8" but "C_comp 5p 4p 6p".
    for (QString l = r.SectionLine(); !l.isEmpty(); l = r.SectionLine()) {
        r.Fields(l);
        const QString id = r.d.GetIdent();
        for (const auto &t : texts)
            if (id.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                *t.text = r.d.GetItem();
        for (const auto &v : values)
            if (id.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
                *v.value = r.Assigned(id);
        if (id.compare(u"C_comp", Qt::CaseInsensitive) == 0)
            m.C_comp = r.Triple();
    }
}

// Reads everything from one "[Model]" to the next, or to "[End]". The parameter lines directly
// under the keyword are read first, then the model's keyword sections in whatever order they come.
// The model joins c.Models only when it is complete.
void ReadModel(TIbisReader &r, const QString &value, TIbisFile::TContent &c)
{
    Tibismodel m;
    r.Fields(value);
    m.Name = r.d.GetItem();
    ReadModelParameters(r, m);
    // These keywords carry their three values on the keyword line itself, as in "[Voltage Range]
    // 3.3 3.0 3.6", while those in tables are followed by rows.
    const struct {
        const char *keyword;
        Tibisarray *triple;
    } references[] = {{"Temperature Range", &m.T_range},         {"Voltage Range", &m.V_Range},
                      {"Pullup Reference", &m.PullupRef},        {"Pulldown Reference", &m.PulldownRef},
                      {"POWER Clamp Reference", &m.POWClampRef}, {"GND Clamp Reference", &m.GNDClampRef},
                      {"External Reference", &m.ExtRef}};
    const struct {
        const char *keyword;
        TIVrecordArray *table;
    } tables[] = {{"Pulldown", &m.Pulldown},
                  {"Pullup", &m.Pullup},
                  {"GND_clamp", &m.GNDclamp},
                  {"POWER_clamp", &m.PowClamp}};
    for (;;) {
        QString val;
        const QString kw = r.Keyword(val);
        if (Is(kw, "Model") || Is(kw, "End")) {
            // Both keywords belong to the loop in ParseIbis: it must see "[Model]" to start the
            // next model and "[End]" to stop.
            r.PushBackKeyword();
            break;
        }
        if (Is(kw, "Receiver Thresholds"))
            ReadThresholds(r, m);
        else if (Is(kw, "Comment Char"))
            SetCommentChar(r, val, c);
        else if (Is(kw, "Ramp"))
            ReadRamp(r, m);
        else if (Is(kw, "Rising Waveform"))
            ReadWaveform(r, m.RisingWaveforms);
        else if (Is(kw, "Falling Waveform"))
            ReadWaveform(r, m.FallingWaveforms);
        for (const auto &ref : references)
            if (Is(kw, ref.keyword)) {
                // The keyword's value has to become the current line first, because Triple reads
                // from there.
                r.Fields(val);
                *ref.triple = r.Triple();
            }
        for (const auto &t : tables)
            if (Is(kw, t.keyword))
                ReadIVTable(r, *t.table);
    }
    c.Models.push_back(std::move(m));
}

void ReadPackage(TIbisReader &r, TIbisFile::TContent &c)
{
    // The three entries may come in any order; one that is absent keeps the values already in c,
    // and other names are skipped.
    for (QString l = r.SectionLine(); !l.isEmpty(); l = r.SectionLine()) {
        r.Fields(l);
        const QString name = r.d.GetItem();
        if (name.compare(u"R_pkg", Qt::CaseInsensitive) == 0)
            c.R_pkg = r.Triple();
        else if (name.compare(u"C_pkg", Qt::CaseInsensitive) == 0)
            c.C_pkg = r.Triple();
        else if (name.compare(u"L_pkg", Qt::CaseInsensitive) == 0)
            c.L_pkg = r.Triple();
    }
}

TIbisFile::TContent ParseIbis(const TStoredText &text)
{
    // A scratch object does the reading, so moving through the lines and changing the comment
    // character do not touch the TIbisFile that is being filled.
    TIbisFile probe;
    probe.text = text;
    TIbisReader r(probe);
    TIbisFile::TContent c;
    for (;;) {
        QString value;
        const QString kw = r.Keyword(value);
        // The only way out of the loop without an error. Text after "[End]" is not looked at.
        if (Is(kw, "End"))
            break;
        // Makes the value the current line for the branches that cut items or numbers from it;
        // those that keep the value whole do not need it.
        r.Fields(value);
        if (Is(kw, "IBIS ver"))
            c.IBISver = r.NextNumber();
        else if (Is(kw, "File name"))
            c.IBISfilename = value;
        else if (Is(kw, "File Rev"))
            c.FileRev = value;
        else if (Is(kw, "Date"))
            c.FileDate = value;
        else if (Is(kw, "Manufacturer"))
            c.Man = probe.GetItem();
        else if (Is(kw, "Comment Char"))
            SetCommentChar(r, value, c);
        else if (Is(kw, "Package"))
            ReadPackage(r, c);
        else if (Is(kw, "Model"))
            ReadModel(r, value, c);
    }
    return c;
}

} // namespace

// Replaces all parsed fields together and clears changed. It leaves text, filename and Name alone,
// which ImportFile sets itself before calling it.
void TIbisFile::Commit(TContent &&c)
{
    IBISver = c.IBISver;
    IBISfilename = c.IBISfilename;
    FileRev = c.FileRev;
    FileDate = c.FileDate;
    Man = c.Man;
    R_pkg = c.R_pkg;
    L_pkg = c.L_pkg;
    C_pkg = c.C_pkg;
    Models = std::move(c.Models);
    Comment = c.Comment;
    changed = false;
}

void TIbisFile::Translate(bool)
{
    // Parses the text the object already holds. The argument is evaluated before Commit runs, so
    // an exception leaves the fields as they were.
    Commit(NameReadErrors(FileShown(), [&] { return ParseIbis(text); }));
}

void TIbisFile::ImportFile(const QString &fn)
{
    TStoredText lines = ReadDataFileStoredText(fn);
    // Reading and parsing use local objects, and the members are assigned only after both have
    // succeeded. A failed import thus keeps the old text, name and models together. lines may be
    // moved only after this call, as the lambda refers to it.
    TContent c = NameReadErrors(fn, [&] { return ParseIbis(lines); });
    text = std::move(lines);
    filename = fn;
    Name = ExtractBaseName(fn);
    Commit(std::move(c));
}

void TIbisFile::Reload()
{
    // Without a file name there is nothing to read again, and the present data stays.
    if (!filename.isEmpty())
        ImportFile(filename);
}

void TIbisFile::AddText(QStringList &r, const QString &indent) const
{
    // Writes the heading line with the quoted name and the kind "IBS", then lets the base class
    // add its text at the same indent.
    r.append(indent + "Datafile=" + QuoteString(Name) + ",IBS");
    Tdataset::AddText(r, indent);
}
