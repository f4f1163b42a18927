// The Touchstone 1.x and 2.0 readers of TtouchstoneFile. Both parse into a
// TParsed record and hand it over only when the whole text has been read, so
// a failure leaves the data set as it was and reaches the caller with the
// line it happened on.

#include "data/TouchstoneFile.h"

#include "data/CNumber.h"
#include "data/ReadCancelled.h"
#include "data/FileKinds.h"
#include "data/NumberLines.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/ReadError.h"
#include "numeric/FreqUnits.h"
#include "numeric/NetworkParams.h"
#include "numeric/PairFormat.h"
#include "platform/ReadProgress.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

struct TtouchstoneFile::TParsed {
    int Version = 1;
    int Ports = 0;
    int TwoPortOrder = -1;
    TMMmode MMmode = gmm_se;
    std::vector<TportOrder> PortRef;
    double impedance = 50;
    double Factor = 1e9;
    QString Funits;
    QString Format;
    QString ParamType = QStringLiteral("S");
    Tdoublearray Nfreq, Fmin, Rn;
    TCvector Sopt;
    Tdoublearray Frequencies;
    TCmatrixList values;
    QStringList Comments; // when asked for
};

namespace {

// A failure inside the guarded part of a reader; the reader adds the line.
struct TParseFail {
    QString what;
};

[[noreturn]] void Fail(const QString &what) { throw TParseFail{what}; }

bool IsSep(char c) { return c == ' ' || c == '\t' || c == ',' || static_cast<unsigned char>(c) < 0x20; }

// White space as QString::trimmed() sees it in ASCII.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Starts(std::string_view s, char c) { return !s.empty() && s.front() == c; }

QString Str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The line without its ends' white space, and without the comment after a
// "!" when cutComment. The white space of Unicode other than ASCII's is
// written with bytes past 0x7f: a line whose ends hold none (all the data)
// is cut where it stands, any other through a QString, so such white space
// counts as it does in the rest of the program.
std::string_view Trimmed(std::string_view l, bool cutComment, QByteArray &scratch)
{
    if (cutComment)
        if (const std::size_t bang = l.find('!'); bang != std::string_view::npos)
            l = l.substr(0, bang);
    while (!l.empty() && IsAsciiSpace(l.front()))
        l.remove_prefix(1);
    while (!l.empty() && IsAsciiSpace(l.back()))
        l.remove_suffix(1);
    if (!l.empty() && ((l.front() | l.back()) & 0x80)) {
        scratch = Str(l).trimmed().toUtf8();
        return {scratch.constData(), std::size_t(scratch.size())};
    }
    return l;
}

// The items of the text, line by line, read from its UTF-8 bytes where they
// stand. A "!" ends the line it stands on; lines holding no item are skipped.
// The text after a "!" that opens a line goes to the comments, when asked.
// The numbers of a large text are parsed ahead on several threads
// (TNumberLines); a line parsed ahead hands out its values as they were
// read there, any other line is read here. Every few hundred lines the
// progress is reported, and a read the user stops raises EReadCancelled.
class TTokens {
public:
    TTokens(TTextLines &lines, QStringList *comments) : FLines(lines), FComments(comments)
    {
        FTotal = FLines.Left();
        // Half the progress for the parse ahead, half for the walk.
        if (FAhead.Parse(FLines.Bytes(), FTotal, 2 * FTotal)) {
            FBase = FTotal;
            FTotal *= 2;
        }
    }

    // 1-based number of the current line (0 before the first).
    int LineNo() const { return FCur; }
    qsizetype LinesLeft() const { return FLines.Left(); }
    std::size_t TextBytes() const { return FLines.Bytes().size(); }

    bool NextLine()
    {
        std::string_view raw;
        FPre = nullptr;
        while (FLines.Next(raw)) {
            FCur = FNext + 1;
            ++FNext;
            if ((FCur & 255) == 0 && !ReadProgress().Report(FBase + FCur, FTotal))
                throw EReadCancelled();
            const std::size_t bang = raw.find('!');
            const std::string_view l = Trimmed(raw.substr(0, bang), false, FScratch);
            if (l.empty()) {
                if (bang != std::string_view::npos && FComments)
                    FComments->append(Str(Trimmed(raw, false, FScratch).substr(1)));
                continue;
            }
            FText = l;
            FPos = l.data();
            FEnd = FPos + l.size();
            SkipSeps();
            if (FPos == FEnd)
                continue; // only separators: as blank as an empty line
            FPre = FAhead.Values(FCur - 1, FPreLeft);
            FPreTaken = 0;
            return true;
        }
        FText = {};
        FPos = FEnd = nullptr;
        return false;
    }

    std::string_view Text() const { return FText; }
    bool AtLineEnd() const { return FPre ? FPreLeft == 0 : FPos == FEnd; }
    std::string_view Take()
    {
        LeaveAhead();
        if (AtLineEnd())
            throw std::out_of_range("no item left on the line");
        const char *b = FPos;
        while (FPos != FEnd && !IsSep(*FPos))
            ++FPos;
        const std::string_view item(b, std::size_t(FPos - b));
        SkipSeps();
        return item;
    }
    // The next item as TryStrToFloatC reads it, taken whether it is a number or not.
    bool TakeNumber(double &v)
    {
        if (FPre) {
            if (FPreLeft == 0)
                throw std::out_of_range("no item left on the line");
            v = FPre[FPreTaken++];
            --FPreLeft;
            return true;
        }
        // The common case straight from the bytes: from_chars ends exactly
        // at the item's end on a finite value. Anything else (a sign "+",
        // a word, an overflow, an item too long) goes the whole way.
        double x = 0;
        const auto r = std::from_chars(FPos, FEnd, x, std::chars_format::general);
        if (r.ec == std::errc() && (r.ptr == FEnd || IsSep(*r.ptr)) && r.ptr - FPos < 128 && std::isfinite(x)) {
            v = x;
            FPos = r.ptr;
            SkipSeps();
            return true;
        }
        return TryStrToFloatC(Take(), v);
    }
    // Leaves the rest of the current line unread.
    void DropLine()
    {
        FPre = nullptr;
        FPos = FEnd;
    }
    // Goes on to the next line when it may hold data: false at the end of
    // the text or at a keyword line (which is not swallowed).
    bool NextDataLine() { return NextLine() && !Starts(FText, '['); }

    // The next item, going on to the following lines when this one is used
    // up; a keyword line ends the data (it is not swallowed).
    std::string_view TakeData()
    {
        while (AtLineEnd()) {
            if (!NextLine())
                Fail("The file ends before all its values.");
            if (Starts(FText, '['))
                Fail("Values are missing before \"" + Str(FText) + "\".");
        }
        return Take();
    }

    // Reads the rest of the text for its comments alone.
    void GatherComments()
    {
        if (FComments)
            while (NextLine())
                ;
    }

private:
    void SkipSeps()
    {
        while (FPos != FEnd && IsSep(*FPos))
            ++FPos;
    }
    // Goes on reading the line's text from the item after the values taken.
    void LeaveAhead()
    {
        if (!FPre)
            return;
        FPre = nullptr;
        FPos = FText.data();
        SkipSeps();
        for (int k = 0; k < FPreTaken; ++k) {
            while (FPos != FEnd && !IsSep(*FPos))
                ++FPos;
            SkipSeps();
        }
    }

    TTextLines &FLines;
    QStringList *FComments;
    TNumberLines FAhead;
    qint64 FBase = 0;  // progress before the walk
    qint64 FTotal = 0; // progress at the end
    int FNext = 0;
    int FCur = 0;
    std::string_view FText;
    const char *FPos = nullptr; // the next item of FText
    const char *FEnd = nullptr;
    const double *FPre = nullptr; // the line's values parsed ahead
    int FPreLeft = 0;
    int FPreTaken = 0;
    QByteArray FScratch; // a line that is not ASCII, trimmed
};

double Num(std::string_view tok)
{
    double v = 0;
    if (!TryStrToFloatC(tok, v))
        Fail("\"" + Str(tok) + "\" is not a number");
    return v;
}

double Num(const QString &tok)
{
    double v = 0;
    if (!TryStrToFloatC(QStringView(tok), v))
        Fail("\"" + tok + "\" is not a number");
    return v;
}

bool IsUnitWord(const QString &upper) { return FindFreqUnit(upper.toStdString()) != nullptr; }

// Asks whether to skip a line whose frequency is no number or negative.
bool IgnoreBadFrequency(int lineNo)
{
    const QString text = "Illegal non-numeric data in line " + QString::number(lineNo) +
                         "\nPress Ignore to remove line.\nPress Cancel to abort.";
    return UserPrompt().Ask(TPromptKind::Warning, text, pbCancel | pbIgnore) == pbIgnore;
}

// Γ against the reference z referred to 50 ohms.
Tcomplex GammaTo50(const Tcomplex &g, double z)
{
    if (z == 50)
        return g;
    const double r = (50 - z) / (50 + z);
    return (g - Cmplx(r)) / (Cmplx(1) - Cmplx(r) * g);
}

std::vector<TportOrder> SingleEndedPorts(int n, double z)
{
    std::vector<TportOrder> ports(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        auto &p = ports[static_cast<std::size_t>(k)];
        p.Impedance = z;
        p.PosPort = p.NegPort = p.GMMport = k + 1;
    }
    return ports;
}

// Version 1 values are normalised to the reference R (Z and H11 divided by
// it, Y and H22 multiplied); the result is S at 50 ohms.
TCmatrix V1ToS(TCmatrix m, QChar param, double R)
{
    switch (param.unicode()) {
    case u'Z':
        return ZtoS(m * Cmplx(R), Cmplx(50));
    case u'Y':
        return YtoS(m / Cmplx(R), Cmplx(50));
    case u'H':
    case u'G': {
        const TCmatrix h = param == u'H' ? m : MatInverse(m);
        const TCmatrix s = HtoS(h, Cmplx(1));
        return R == 50 ? s : StoS(s, Cmplx(R), Cmplx(50));
    }
    default:
        if (R == 50)
            return m;
        return StoS(m, Cmplx(R), Cmplx(50));
    }
}

bool AllAt50(const std::vector<TportOrder> &ports)
{
    return std::all_of(ports.begin(), ports.end(), [](const TportOrder &p) { return p.Impedance == 50; });
}

// Version 2.0 network data are not normalised; S data are referred to the
// ports' own references.
TCmatrix V2ToS(TCmatrix m, QChar param, const std::vector<TportOrder> &ports, bool mixedMode)
{
    switch (param.unicode()) {
    case u'Z':
        return ZtoS(m, Cmplx(50));
    case u'Y':
        return YtoS(m, Cmplx(50));
    case u'H':
        return HtoS(m, Cmplx(50));
    case u'G':
        return HtoS(MatInverse(m), Cmplx(50));
    default:
        break;
    }
    if (mixedMode || AllAt50(ports))
        return m;
    std::vector<double> z;
    for (const auto &p : ports)
        z.push_back(p.Impedance);
    return RenormalisePortsTo50(m, z);
}

// One record: a frequency and its numbers, which may run on over the
// following lines but must end at the end of a line; anything else means
// values are missing or left over, and reading on would take the next
// record's numbers for this one's.
struct TRecord {
    int Line = 0;           // where the record starts
    double Freq = 0;        // as written, before the unit
    std::vector<double> Values;
    bool Bad = false;       // a value is no number
};

// Reads the numbers of a record whose frequency item has just been taken.
// oneLine: the record must stand on its own line (noise records). A record
// refused says how many numbers it needs and how many it was found to hold.
void ReadRecordValues(TTokens &t, TRecord &r, std::size_t count, bool oneLine)
{
    // The message's parts are made only for a record refused; the refusal
    // names the line read last, and the record's own when that is another.
    const auto what = [&] {
        return t.LineNo() == r.Line ? QStringLiteral("The record has ")
                                    : "The record of line " + QString::number(r.Line) + " has ";
    };
    const auto needs = [&] { return "it needs a frequency and " + QString::number(count) + " numbers and "; };
    r.Values.resize(count);
    double *out = r.Values.data();
    std::size_t beforeThisLine = 0; // the numbers taken from the record's earlier lines
    for (std::size_t k = 0; k < count; ++k) {
        if (t.AtLineEnd()) {
            if (oneLine || !t.NextDataLine())
                Fail(what() + "too few values: " + needs() + "holds " + QString::number(k));
            beforeThisLine = k;
        }
        if (!t.TakeNumber(out[k])) {
            r.Bad = true;
            out[k] = -1;
        }
    }
    // Words after the last value are a note of the writer's; numbers are
    // values this record has too many of, or the next record's.
    std::size_t more = 0;
    for (double v = 0; !t.AtLineEnd();)
        if (t.TakeNumber(v))
            ++more;
    if (more == 0)
        return;
    if (t.LineNo() == r.Line)
        Fail(what() + "too many values: " + needs() + "holds " + QString::number(count + more));
    // Either a line of this record is short and the next record's numbers
    // were taken for its last ones, or its last line is long.
    const int last = t.LineNo() - 1;
    const QString lines = last == r.Line ? "line " + QString::number(r.Line) + " holds "
                                         : "lines " + QString::number(r.Line) + " to " + QString::number(last) + " hold ";
    Fail(what() + "too few or too many values: " + needs() + lines + QString::number(beforeThisLine));
}

// Asks whether a record with a value that is no number is left out; Cancel ends the read.
void AskIgnoreRecord(int lineNo)
{
    if (!IgnoreBadFrequency(lineNo))
        throw EReadCancelled();
}

// A record's frequency in hertz, as the decimal the file writes (0.218 GHz is
// 218000000 Hz). One that has no value in hertz (1e308 GHz) is refused with
// its line: the data set would hold it as infinite.
double Hertz(const TRecord &r, double factor, const QString &unit)
{
    const double f = ScaleFrequency(r.Freq, factor, 1);
    if (!std::isfinite(f))
        RaiseReadError(r.Line, "The frequency " + FloatToStrC(r.Freq) + " " + unit +
                                   " lies beyond the largest number the program holds in hertz (about 1.8e308)");
    return f;
}

void AddNoise(const TRecord &r, double factor, double R, TtouchstoneFile::TParsed &p)
{
    p.Nfreq.push_back(Hertz(r, factor, p.Funits));
    p.Fmin.push_back(std::pow(10.0, r.Values[0] / 10));
    p.Sopt.Additem(GammaTo50(CPolar(r.Values[1], r.Values[2] * kDegToRad), R));
    p.Rn.push_back(r.Values[3] * R);
}

// The network data converted to S at 50 ohms; a matrix that has no S form
// (a singular conversion) is refused with the record's line.
template <typename F>
TCmatrix Converted(QChar param, int line, F convert)
{
    TCmatrix s;
    try {
        s = convert();
    } catch (const ETrellinError &) {
        s = TCmatrix();
    }
    bool finite = s.GetRows() > 0;
    for (int i = 0; finite && i < s.GetRows(); ++i)
        for (int j = 0; finite && j < s.GetCols(); ++j)
            finite = std::isfinite(s(i, j).r) && std::isfinite(s(i, j).i);
    if (!finite)
        Fail("The " + QString(param) + "-parameters of line " + QString::number(line) +
             " have no S-parameter form (their matrix is singular)");
    return s;
}

// Storage for the matrices of a read that keeps them as they are parsed (S
// data needing no conversion): one block for up to `records` of them, so
// that a large file's thousands of matrices cost a few page faults, not one
// each. Never more than the text could fill (an element is two numbers, at
// least four bytes of text); a small read stays on the heap.
TMatrixAllocator MatrixStorage(std::size_t records, int n, std::size_t textBytes)
{
    const std::size_t matrix = std::size_t(n) * std::size_t(n) * sizeof(Tcomplex);
    const std::size_t bytes = std::min(records * matrix, 4 * textBytes + matrix);
    if (bytes < (std::size_t(1) << 20))
        return {};
    return TMatrixAllocator(TMemoryBlock::Make(bytes));
}

// ------------------------------------------------------------ version 1

bool IsFormatWord(const QString &upper) { return upper == u"DB" || upper == u"MA" || upper == u"RI"; }

// An item that can only be the parameter letter: "S", "Y", "Z", "H", "G"
// (the first character decides) and no other kind of item.
bool IsParamItem(const QString &upper)
{
    return !upper.isEmpty() && QStringLiteral("GHSYZ").contains(upper[0]) && !IsFormatWord(upper) &&
           upper != u"R" && !IsUnitWord(upper);
}

// The option line: "#", unit, parameter letter, format, "R" and the
// reference, in this order. Any of them may be left out and takes the
// Touchstone default (GHZ S MA R 50), as field-solver exports do; a word in
// the unit's place that is no unit is refused.
void ReadV1Options(const std::vector<QString> &opt, int n, TtouchstoneFile::TParsed &p)
{
    std::size_t k = 0;
    const auto up = [&](std::size_t i) { return i < opt.size() ? opt[i].toUpper() : QString(); };
    const auto laterItem = [&](const QString &u) { return IsFormatWord(u) || u == u"R"; };

    p.Funits = QStringLiteral("GHZ");
    if (k < opt.size()) {
        const QString u = up(k);
        if (IsUnitWord(u)) {
            p.Funits = u;
            ++k;
        } else if (!laterItem(u) && !(IsParamItem(u) && (k + 1 >= opt.size() || laterItem(up(k + 1))))) {
            Fail("The option line's frequency unit \"" + opt[k] + "\" is none of Hz, kHz, MHz and GHz.");
        }
    }
    p.Factor = FreqMultiplier(p.Funits.toStdString());

    QChar c = u'S';
    if (k < opt.size() && !laterItem(up(k))) {
        const QString u = up(k++);
        c = u[0];
        if ((c == u'G' || c == u'H') && n != 2)
            Fail(QString(c) + "-parameters are read from two-port files only.");
        if (!IsParamItem(u))
            Fail("The option line's parameter \"" + u + "\" is none of S, Y, Z, G and H.");
    }
    p.ParamType = c;
    p.Format = QStringLiteral("MA");
    if (k < opt.size() && up(k) != u"R")
        p.Format = up(k++);
    p.impedance = 50;
    if (k < opt.size()) {
        double r = 0;
        if (up(k++) != u"R" || k >= opt.size() || !TryStrToFloatC(opt[k], r) || !(r > 0) || !std::isfinite(r))
            Fail("The option line's reference impedance is not \"R\" and a positive number of ohms.");
        p.impedance = r;
    }
}

void ReadV1(TTokens &t, int n, TtouchstoneFile::TParsed &p)
{
    if (!t.NextLine() || !Starts(t.Text(), '#'))
        Fail("The option line (\"# GHz S MA R 50\") is missing.");
    std::vector<QString> opt;
    while (!t.AtLineEnd())
        opt.push_back(Str(t.Take()));
    if (!opt.empty() && opt[0].startsWith(u'#'))
        opt[0].remove(0, 1);
    if (!opt.empty() && opt[0].isEmpty())
        opt.erase(opt.begin());
    ReadV1Options(opt, n, p);
    const QChar c = p.ParamType[0];
    p.PortRef = SingleEndedPorts(n, p.impedance);

    // Noise data exist for two-ports (and one-ports as some tools write them).
    const bool mayHaveNoise = n <= 2;
    const auto pairs = static_cast<std::size_t>(2 * n * n);
    const TPairFormat format = PairFormatOf(p.Format.toStdString());
    bool noise = false;
    double prev = 0;
    TRecord r;
    // At most one record a line, and one a row of the matrix past two ports;
    // a text of blank lines must not reserve more than a little.
    const auto most = std::min<std::size_t>(static_cast<std::size_t>(t.LinesLeft() / (n <= 2 ? 1 : n)), 1 << 18);
    p.Frequencies.reserve(most);
    p.values.reserve(most);
    // Matrices kept as parsed share a block; converted ones go to the heap.
    const TMatrixAllocator storage =
        c == u'S' && p.impedance == 50 ? MatrixStorage(most, n, t.TextBytes()) : TMatrixAllocator();
    while (t.NextLine()) {
        if (Starts(t.Text(), '#'))
            continue; // only the first option line counts
        r.Line = t.LineNo();
        r.Bad = false;
        if (!t.TakeNumber(r.Freq)) {
            // No record starts here: the line goes when the user says so.
            if (IgnoreBadFrequency(t.LineNo()))
                continue;
            throw EReadCancelled();
        }
        const double f = Hertz(r, p.Factor, p.Funits);
        noise = noise || (mayHaveNoise && f >= 0 && f < prev);
        ReadRecordValues(t, r, noise ? 4 : pairs, false);
        if (r.Bad || r.Freq < 0) {
            AskIgnoreRecord(r.Line);
            continue;
        }
        if (noise) {
            // From the first falling frequency on, every record is a noise record.
            AddNoise(r, p.Factor, p.impedance, p);
            continue;
        }
        prev = f;
        TCmatrix m(n, storage);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const std::size_t at = static_cast<std::size_t>(2 * (i * n + j));
                m(i, j) = PairToRI(format, r.Values[at], r.Values[at + 1]);
            }
        if (n == 2)
            std::swap(m(0, 1), m(1, 0));
        p.Frequencies.push_back(f);
        p.values.push_back(Converted(c, r.Line, [&] { return V1ToS(std::move(m), c, p.impedance); }));
    }
}

// ------------------------------------------------------------ version 2.0

enum class TMatrixFormat { Full, Lower, Upper };

// A keyword line "[Keyword] value": the keyword, and its value in value.
QString KeywordOf(std::string_view bytes, QString &value, int lineNo)
{
    const QString line = Str(bytes);
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        RaiseReadError(lineNo, "The keyword \"" + line + "\" has no closing \"]\".");
    value = line.mid(close + 1).trimmed();
    return line.mid(1, close - 1).trimmed();
}

bool Same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

int CountValue(QStringView value, const QString &keyword)
{
    int v = 0;
    if (!TryStrToIntC(value.trimmed(), v))
        Fail("[" + keyword + "] \"" + value.toString() + "\" is not a whole number");
    return v;
}

void ReadMixedModeOrder(QStringView value, TtouchstoneFile::TParsed &p)
{
    const auto items = value.toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (items.size() != static_cast<qsizetype>(p.PortRef.size()))
        Fail("[Mixed-Mode Order] needs one descriptor per port");
    int count = 0;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString d = items[k].toUpper();
        auto &port = p.PortRef[static_cast<std::size_t>(k)];
        const QStringList nums = d.mid(1).split(u',');
        int a = 0;
        int b = 0;
        const bool okA = TryStrToIntC(nums.value(0), a);
        const bool okB = nums.size() > 1 && TryStrToIntC(nums.value(1), b);
        port.Alpha = d.isEmpty() ? QChar(u'?') : d[0];
        if (port.Alpha == u'S' && okA && nums.size() == 1) {
            port.PortType = mmpt_S;
            port.PosPort = port.NegPort = a;
            port.GMMport = ++count;
        } else if (port.Alpha == u'D' && okA && okB) {
            port.PortType = mmpt_D;
            port.PosPort = a;
            port.NegPort = b;
            port.GMMport = ++count;
        } else if (port.Alpha == u'C' && okA && okB) {
            port.PortType = mmpt_C;
            port.PosPort = a;
            port.NegPort = b;
            port.GMMport = 0;
        } else {
            Fail("Mixed-mode descriptor \"" + items[k] + "\" is not understood");
        }
    }
    // A common mode takes the number of the differential mode of the same pair.
    for (auto &port : p.PortRef)
        if (port.PortType == mmpt_C)
            for (const auto &d : p.PortRef)
                if (d.PortType == mmpt_D && d.PosPort == port.PosPort && d.NegPort == port.NegPort)
                    port.GMMport = d.GMMport;
    p.MMmode = gmm_mm;
}

void ReadV2(TTokens &t, TtouchstoneFile::TParsed &p)
{
    p.Funits = QStringLiteral("GHz");
    p.Factor = 1e9;
    p.Format = QStringLiteral("MA");
    p.impedance = 50;
    QChar param = u'S';
    int n = 0;
    int m = 0;
    int k = 0;
    bool refGiven = false;
    TMatrixFormat mf = TMatrixFormat::Full;

    while (t.NextLine()) {
        const std::string_view line = t.Text();
        if (Starts(line, '#')) {
            std::vector<QString> items;
            while (!t.AtLineEnd())
                items.push_back(Str(t.Take()));
            if (!items.empty() && items[0].startsWith(u'#'))
                items[0].remove(0, 1);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const QString u = items[i].toUpper();
                if (u.isEmpty())
                    continue;
                if (IsUnitWord(u)) {
                    p.Funits = items[i];
                    p.Factor = FreqMultiplier(u.toStdString());
                } else if (u == u"DB" || u == u"MA" || u == u"RI") {
                    p.Format = items[i];
                } else if (u == u"R") {
                    double r = 0;
                    if (i + 1 >= items.size() || !TryStrToFloatC(items[i + 1], r) || !(r > 0) || !std::isfinite(r))
                        Fail("The option line's reference impedance is not \"R\" and a positive number of ohms.");
                    p.impedance = r;
                    ++i;
                } else if (QStringLiteral("GHSYZ").contains(u[0])) {
                    param = u[0];
                }
            }
            continue;
        }
        if (!Starts(line, '['))
            continue;
        QString value;
        const QString kw = KeywordOf(line, value, t.LineNo());
        if (Same(kw, "Number of Ports")) {
            n = CountValue(value, kw);
            if (n < 1 || n > MaxTouchstonePorts)
                Fail("[Number of Ports] " + value + " is out of range (1 to " +
                     QString::number(MaxTouchstonePorts) + ")");
            if ((param == u'G' || param == u'H') && n != 2)
                Fail(QString(param) + "-parameters are read from two-port files only.");
            p.Ports = n;
            p.PortRef = SingleEndedPorts(n, p.impedance);
        } else if (Same(kw, "Two-Port Data Order")) {
            if (n != 2)
                Fail("\"Two-Port data Order\" Keyword only permitted in 2 port files");
            p.TwoPortOrder = value.compare(u"21_12", Qt::CaseInsensitive) == 0 ? 0 : 1;
        } else if (Same(kw, "Number of Frequencies")) {
            m = CountValue(value, kw);
            if (m < 1)
                Fail("[Number of Frequencies] is less than 1.");
            if (m > t.LinesLeft())
                Fail("[Number of Frequencies] " + QString::number(m) + " is more than the file holds");
        } else if (Same(kw, "Number of Noise Frequencies")) {
            k = CountValue(value, kw);
            if (k < 0 || k > t.LinesLeft())
                Fail("[Number of Noise Frequencies] " + QString::number(k) + " does not fit the file");
        } else if (Same(kw, "Reference")) {
            if (n == 0)
                Fail("[Reference] must follow [Number of Ports]");
            // The references may run on over the following lines.
            const auto onLine = value.split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                       Qt::SkipEmptyParts);
            t.DropLine();
            for (int i = 0; i < n; ++i) {
                const double z = i < onLine.size() ? Num(onLine[i]) : Num(t.TakeData());
                if (!(z > 0) || !std::isfinite(z))
                    Fail("Reference impedance must be positive");
                p.PortRef[static_cast<std::size_t>(i)].Impedance = z;
            }
            refGiven = true;
        } else if (Same(kw, "Matrix Format")) {
            if (value.compare(u"Full", Qt::CaseInsensitive) == 0)
                mf = TMatrixFormat::Full;
            else if (value.compare(u"Lower", Qt::CaseInsensitive) == 0)
                mf = TMatrixFormat::Lower;
            else if (value.compare(u"Upper", Qt::CaseInsensitive) == 0)
                mf = TMatrixFormat::Upper;
        } else if (Same(kw, "Mixed-Mode Order")) {
            if (n == 0)
                Fail("[Mixed-Mode Order] must follow [Number of Ports]");
            ReadMixedModeOrder(value, p);
        } else if (Same(kw, "Network Data")) {
            if (n == 0)
                Fail("[Number of Ports] missing");
            if (m == 0)
                Fail("[Number of Frequencies] missing");
            if ((param == u'G' || param == u'H') && n != 2)
                Fail(QString(param) + " Parameters only supported for 2 ports");
            if (n == 2 && p.TwoPortOrder < 0)
                Fail("Two-Port data order not specified");
            if (!refGiven)
                for (auto &port : p.PortRef)
                    port.Impedance = p.impedance;
            p.ParamType = param;
            const TPairFormat fmt = PairFormatOf(p.Format.toUpper().toStdString());
            const bool mixed = p.MMmode != gmm_se;
            p.Frequencies.reserve(static_cast<std::size_t>(m));
            p.values.reserve(static_cast<std::size_t>(m));
            // Values per record: the pairs of the full matrix or of one triangle.
            const std::size_t count =
                static_cast<std::size_t>(mf == TMatrixFormat::Full ? 2 * n * n : n * (n + 1));
            // Matrices kept as parsed share a block; converted ones go to the heap.
            const TMatrixAllocator storage = param == u'S' && (mixed || AllAt50(p.PortRef))
                                                 ? MatrixStorage(std::size_t(m), n, t.TextBytes())
                                                 : TMatrixAllocator();
            TRecord r;
            for (int rec = 0; rec < m; ++rec) {
                if (!t.NextLine() || Starts(t.Text(), '['))
                    Fail("Only " + QString::number(rec) + " of " + QString::number(m) +
                         " frequencies in [Network Data]");
                r.Line = t.LineNo();
                r.Bad = false;
                if (!t.TakeNumber(r.Freq)) {
                    r.Bad = true;
                    r.Freq = -1;
                }
                ReadRecordValues(t, r, count, false);
                if (r.Bad || r.Freq < 0) {
                    // Left out: the data set then holds fewer frequencies than announced.
                    AskIgnoreRecord(r.Line);
                    continue;
                }
                TCmatrix mat(n, storage);
                std::size_t at = 0;
                for (int i = 0; i < n; ++i) {
                    const int j0 = mf == TMatrixFormat::Upper ? i : 0;
                    const int j1 = mf == TMatrixFormat::Lower ? i : n - 1;
                    for (int j = j0; j <= j1; ++j, at += 2) {
                        mat(i, j) = PairToRI(fmt, r.Values[at], r.Values[at + 1]);
                        if (mf != TMatrixFormat::Full)
                            mat(j, i) = mat(i, j);
                    }
                }
                if (n == 2 && mf == TMatrixFormat::Full && p.TwoPortOrder == 0)
                    std::swap(mat(0, 1), mat(1, 0));
                p.Frequencies.push_back(Hertz(r, p.Factor, p.Funits));
                p.values.push_back(Converted(param, r.Line, [&] { return V2ToS(std::move(mat), param, p.PortRef, mixed); }));
            }
            // Closing part: noise data when announced, then [End]. Many
            // writers (the standard's own examples among them) end the text
            // without [End]; the end of the text then counts as one.
            if (!t.NextLine()) {
                if (k > 0)
                    Fail("The file ends before its [Noise Data].");
                return;
            }
            if (!Starts(t.Text(), '['))
                Fail("[End] is expected here: the values end at [Noise Data] or [End].");
            QString last = KeywordOf(t.Text(), value, t.LineNo());
            if (k > 0) {
                if (!Same(last, "Noise Data"))
                    Fail("[Noise Data] is expected here, not [" + last + "].");
                for (int rec = 0; rec < k; ++rec) {
                    if (!t.NextLine() || Starts(t.Text(), '['))
                        Fail("Only " + QString::number(rec) + " of " + QString::number(k) +
                             " noise frequencies in [Noise Data]");
                    r.Line = t.LineNo();
                    r.Bad = false;
                    r.Freq = Num(t.Take());
                    ReadRecordValues(t, r, 4, true);
                    if (r.Bad) {
                        AskIgnoreRecord(r.Line);
                        continue;
                    }
                    AddNoise(r, p.Factor, p.impedance, p);
                }
                if (!t.NextLine())
                    return;
                if (!Starts(t.Text(), '['))
                    Fail("[End] is expected here: the noise data end at [End].");
                last = KeywordOf(t.Text(), value, t.LineNo());
            }
            if (!Same(last, "End"))
                Fail("[End] is expected here, not [" + last + "].");
            return;
        }
    }
    Fail("The file ends before its [Network Data].");
}

// Whether the first line that is neither blank nor a comment opens a
// keyword, as only version 2.0 files begin.
bool IsVersion2(TTextLines &lines)
{
    std::string_view l;
    QByteArray scratch;
    bool v2 = false;
    while (lines.Next(l)) {
        l = Trimmed(l, false, scratch);
        if (!l.empty() && !Starts(l, '!')) {
            v2 = Starts(l, '[');
            break;
        }
    }
    lines.Rewind();
    return v2;
}

// The data of a Touchstone text, and its comments when asked for: gathered
// in the same pass, from every line that opens with "!".
TtouchstoneFile::TParsed ParseText(TTextLines &lines, int ports, int version, int twoPortOrder, bool withComments)
{
    const bool version2 = IsVersion2(lines);
    TtouchstoneFile::TParsed p;
    TTokens t(lines, withComments ? &p.Comments : nullptr);
    if (version2) {
        t.NextLine();
        QString value;
        const QString kw = KeywordOf(t.Text(), value, t.LineNo());
        if (!Same(kw, "Version"))
            RaiseReadError(t.LineNo(), QStringLiteral("A Touchstone 2 file begins with its [Version] line."));
        try {
            const auto words = value.split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                Fail("[Version] has no number.");
            p.Version = static_cast<int>(std::lround(Num(words.front())));
            ReadV2(t, p);
        } catch (const EReadCancelled &) {
            throw EReadCancelled(ReadErrorText(QString(), t.LineNo(), QStringLiteral("Reading cancelled.")).toStdString());
        } catch (const TParseFail &e) {
            RaiseReadError(t.LineNo(), e.what);
        } catch (const EReadError &) {
            throw;
        } catch (const ETrellinError &e) {
            RaiseReadError(t.LineNo(), QString::fromUtf8(e.what()));
        }
    } else {
        if (ports < 1 || ports > MaxTouchstonePorts)
            throw EReadError(QString(), 0,
                             QStringLiteral("The file's name gives no port count: a Touchstone file's name ends in "
                                            "\".s1p\", \".s2p\", ... \".s16p\" and so on."));
        p.Version = version;
        p.Ports = ports;
        p.TwoPortOrder = twoPortOrder;
        try {
            ReadV1(t, ports, p);
        } catch (const EReadCancelled &) {
            throw EReadCancelled(ReadErrorText(QString(), t.LineNo(), QStringLiteral("Reading cancelled.")).toStdString());
        } catch (const TParseFail &e) {
            RaiseReadError(t.LineNo(), e.what);
        } catch (const EReadError &) {
            throw;
        } catch (const ETrellinError &e) {
            RaiseReadError(t.LineNo(), QString::fromUtf8(e.what()));
        }
    }
    t.GatherComments();
    return p;
}

} // namespace

TCmatrix RenormalisePortsTo50(const TCmatrix &S, const std::vector<double> &Zport)
{
    const int n = S.GetRows();
    std::vector<double> g(static_cast<std::size_t>(n));
    std::vector<double> a(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double z = Zport[static_cast<std::size_t>(k)];
        g[static_cast<std::size_t>(k)] = (50 - z) / (50 + z);
        a[static_cast<std::size_t>(k)] = std::sqrt(50 * z) / (50 + z);
    }
    TCmatrix left = S;       // S - Γ
    TCmatrix right = MatEye(n); // I - Γ S
    for (int i = 0; i < n; ++i) {
        left(i, i) -= Cmplx(g[static_cast<std::size_t>(i)]);
        for (int j = 0; j < n; ++j)
            right(i, j) -= Cmplx(g[static_cast<std::size_t>(i)]) * S(i, j);
    }
    TCmatrix x = MatRightDivide(left, right);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            x(i, j) = x(i, j) * Cmplx(a[static_cast<std::size_t>(j)] / a[static_cast<std::size_t>(i)]);
    return x;
}

// The values and comments alone: the file's text is not kept.
void TtouchstoneFile::ReadValues(const QString &fn, QStringList &comments)
{
    const QByteArray bytes = ReadWholeFile(fn, MaxDataFileSize, QStringLiteral("a Touchstone file"));
    // Parsed straight from the bytes before anything is replaced, so a bad
    // file leaves the data set as it was.
    Comment = u'!';
    const int ports = Checkextension(fn);
    TTextLines lines(bytes);
    TParsed p = NameReadErrors(fn, [&] { return ParseText(lines, ports, Version, TwoPortOrder, true); });
    comments.append(std::move(p.Comments));
    Name = ExtractBaseName(fn);
    filename = fn;
    text = TStoredText();
    Commit(std::move(p));
}

void TtouchstoneFile::Translate(bool check)
{
    if (changed)
        NameReadErrors(FileShown(), [&] { TranslateText(check); });
}

void TtouchstoneFile::TranslateText(bool check)
{
    Comment = u'!';
    TTextLines lines(text);
    TParsed p = Parse(lines, Ports, Version, TwoPortOrder);
    if (!check)
        Commit(std::move(p));
}

TtouchstoneFile::TParsed TtouchstoneFile::Parse(TTextLines &lines, int ports, int version, int twoPortOrder)
{
    return ParseText(lines, ports, version, twoPortOrder, false);
}

void TtouchstoneFile::Commit(TParsed &&p)
{
    Version = p.Version;
    Ports = p.Ports;
    TwoPortOrder = p.TwoPortOrder;
    MMmode = p.MMmode;
    PortRef = std::move(p.PortRef);
    impedance = p.impedance;
    Factor = p.Factor;
    Funits = p.Funits;
    Format = p.Format;
    ParamType = p.ParamType;
    Nfreq = std::move(p.Nfreq);
    Fmin = std::move(p.Fmin);
    Rn = std::move(p.Rn);
    Sopt = std::move(p.Sopt);
    Frequencies = std::move(p.Frequencies);
    values = std::move(p.values);
    // Version 2.0 files need not list their frequencies in order.
    FAscending = std::is_sorted(Frequencies.begin(), Frequencies.end());
    changed = false;
}
