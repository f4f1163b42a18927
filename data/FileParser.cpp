/*
 * Reads and writes line-based keyword text, plain or zlib-compressed. Loading turns the bytes into
 * the list of lines that the parser itself is; ln is the index of the next line, so ln - 1 is the
 * one just read. GetLine moves on and leaves the upper-cased keyword in nm and the value in Line,
 * and the item readers then eat Line from the front, so they must be called in the order the items
 * were written. Want, Expect and Optional check nm. The ...ToStr functions at the end write the
 * comma-separated forms that GetFont, Getpen and GetBrush take apart.
 */
#include "data/FileParser.h"

#include "data/TextFile.h"

#include "data/CNumber.h"
#include "numeric/Errors.h"

#include <QFile>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {


// Upper-cases the ASCII letters only.
QString UpperAscii(const QString &s)
{
    QString r = s;
    // Other letters stay as they are, so "ä" and "Ä" remain different in keyword comparisons, and
    // the length does not change.
    for (auto &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

bool SameTextAscii(const QString &a, const QString &b) { return UpperAscii(a) == UpperAscii(b); }

// A zlib stream starts with CMF (deflate, window up to 32K) and FLG, whose
// 16-bit value is a multiple of 31. Text starting with "x" rarely passes.
bool HasZlibHeader(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    // Plain char may be signed; without the cast a byte such as 0x9C would turn into a huge
    // unsigned value and spoil the sum below.
    const unsigned cmf = static_cast<unsigned char>(bytes[0]);
    const unsigned flg = static_cast<unsigned char>(bytes[1]);
    // For the bytes 0x78 0x9C the low half is 8, the high half is 7 and 120 * 256 + 156 = 30876 =
    // 31 * 996. Bit 0x20 announces a preset dictionary, which the inflater here does not supply.
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
}

} // namespace

QByteArray InflateKeywordText(const QByteArray &in, qint64 cap)
{
    // Zeroed because inflateInit reads the allocator fields, and null there selects zlib's own
    // allocator. After a successful start, each way out of this function has to pass inflateEnd,
    // or the stream's memory leaks.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw ETrellinError("Unable to start decompressing the file");
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    QByteArray out;
    qsizetype lineEnds = 0;
    char chunk[10000];
    int rc = Z_OK;
    do {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // A stream cut off after some output also ends here: the next call can make no progress
        // and returns Z_BUF_ERROR, often without a message, hence the fallback text.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const QString why = zs.msg ? QString::fromLatin1(zs.msg) : QStringLiteral("data error");
            inflateEnd(&zs);
            throw EReadError(QString(), 0, "The compressed file is damaged: " + why);
        }
        const qsizetype got = static_cast<qsizetype>(sizeof chunk - zs.avail_out);
        // Line ends counted as they come: a stream of nothing but line ends
        // is refused after a few megabytes instead of after all of them.
        lineEnds += std::count(chunk, chunk + got, '\n');
        if (lineEnds >= MaxTextLines) {
            inflateEnd(&zs);
            RaiseTooManyLines();
        }
        // Tested before the append, so the result does not grow past cap however far the stream
        // would expand.
        if (out.size() + got > cap) {
            inflateEnd(&zs);
            throw ETrellinError(("The compressed file expands beyond " + QString::number(cap) +
                                 " bytes and is not read").toStdString());
        }
        out.append(chunk, got);
        // All input is used, nothing came out and the stream has not ended, so another round could
        // not get further.
        if (rc != Z_STREAM_END && zs.avail_in == 0 && got == 0) {
            inflateEnd(&zs);
            throw EReadError(QString(), 0, QStringLiteral("The compressed file is damaged: unexpected end of data"));
        }
    } while (rc != Z_STREAM_END);
    // Input left over after the end of the stream is not looked at.
    inflateEnd(&zs);
    return out;
}

namespace {

bool IsIdentStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentChar(QChar c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }

// A font name as written, with any quotes around it (of either kind) dropped.
QString StripQuotes(QString s)
{
    // Strips quotes one at a time from each end, whether or not they pair up: "'Arial'" inside
    // double quotes gives Arial.
    while (s.startsWith(u'"') || s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'"') || s.endsWith(u'\''))
        s.chop(1);
    return s;
}

[[noreturn]] void RaiseNotInteger(const QString &s)
{
    throw EConvertError(("'" + s + "' is not a valid integer value").toStdString());
}

} // namespace

// ---------------------------------------------------------------- numbers

QString TrimLine(const QString &s)
{
    auto blankOrCtl = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && blankOrCtl(s[b]))
        ++b;
    while (e > b && blankOrCtl(s[e - 1]))
        --e;
    // Returns the string itself when there is nothing to trim, which shares its data instead of
    // copying it.
    if (b == 0 && e == s.size())
        return s;
    return s.mid(b, e - b);
}

// The lenient reader: it takes the number at the start of the text and ignores what follows, so
// "12abc" gives 12, "3.7" gives 3 and empty text gives 0. StrToIntStrict raises instead.
int ValInt(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        neg = s[i] == u'-';
        ++i;
    }
    int base = 10;
    // "$1F", "x1F" and "0x1F" all give 31. The sign has been taken before, so "-$10" gives -16.
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    long long v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        v = v * base + d;
        // Holding v at INT_MAX also keeps v * base + d far inside long long on the next digit.
        if (v > INT_MAX)
            v = INT_MAX; // saturate rather than wrap on absurd digit runs
    }
    return static_cast<int>(neg ? -v : v);
}

int StrToIntStrict(const QString &s)
{
    QString t = s;
    while (t.startsWith(u' '))
        t.remove(0, 1);
    if (t.isEmpty())
        RaiseNotInteger(s);
    bool neg = false;
    QString body = t;
    if (body[0] == u'-' || body[0] == u'+') {
        neg = body[0] == u'-';
        body.remove(0, 1);
    }
    // Stays false when no branch below applies, so a sign with nothing after it, or a second sign
    // as in "--5", ends in the error.
    bool ok = false;
    qlonglong v = 0;
    if (body.startsWith(u'$') || body.startsWith(u'x') || body.startsWith(u'X'))
        v = body.mid(1).toLongLong(&ok, 16);
    else if (body.startsWith(u"0x", Qt::CaseInsensitive))
        v = body.mid(2).toLongLong(&ok, 16);
    else if (!body.isEmpty() && body[0].isDigit())
        v = body.toLongLong(&ok, 10);
    // The magnitude of INT_MIN is one more than INT_MAX.
    if (!ok || v > (neg ? -qlonglong(INT_MIN) : qlonglong(INT_MAX)))
        RaiseNotInteger(s);
    // Negated while still 64 bits wide, as 2147483648 would not fit an int before it gets its
    // minus sign.
    return static_cast<int>(neg ? -v : v);
}

// ---------------------------------------------------------------- colours

namespace {
// The number is signed, so a colour with its top bit set is written as negative: 0x8000000F gives
// -2147483633.
QString ColorText(TColor c) { return QString::number(static_cast<std::int32_t>(c)); }
} // namespace

QColor ColorToQColor(TColor c)
{
    // A bit in the top byte marks a system colour, whose index is the low byte; otherwise the
    // value is a plain colour.
    if (c & 0xff000000u) {
        // System colours: the desktop defaults the files were written against.
        switch (c & 0xff) {
        case 4: case 15: return QColor(0xf0, 0xf0, 0xf0);   // menu, button face
        case 5: case 14: return QColor(Qt::white);          // window, highlight text
        case 13: return QColor(0x00, 0x78, 0xd7);           // highlight
        case 16: return QColor(0xa0, 0xa0, 0xa0);           // button shadow
        case 17: return QColor(0x6d, 0x6d, 0x6d);           // grey text
        case 24: return QColor(0xff, 0xff, 0xe1);           // info background
        default: return QColor(Qt::black);
        }
    }
    // Red is the lowest byte: 0xD77800 gives red 0, green 0x78 and blue 0xD7.
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

TColor QColorToColor(const QColor &c)
{
    const QColor rgb = c.toRgb();
    // Alpha is dropped and the top byte stays zero, so the result is not mistaken for a system
    // colour.
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}

QFont FontToQFont(const TFont &f)
{
    QFont q(f.Name);
    // QFont accepts only a point size above zero, so a missing or negative size becomes 8.
    q.setPointSize(f.Size > 0 ? f.Size : 8);
    q.setBold(f.Style & fsBold);
    q.setItalic(f.Style & fsItalic);
    q.setUnderline(f.Style & fsUnderline);
    q.setStrikeOut(f.Style & fsStrikeOut);
    return q;
}

// ---------------------------------------------------------------- loading

namespace {

// The lines of a text, as SplitTextLines(DecodeFileText(bytes)) gives them.
// An ASCII text (every project and chart file the program writes, unless a
// name or a title holds more) is split where it stands, without a copy of
// the whole text in UTF-16.
QStringList TextLines(const QByteArray &bytes, qsizetype most)
{
    // For pure ASCII, Latin-1 gives the same characters as the full decoding, which makes the
    // short path below equivalent.
    if (!IsAscii(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return SplitTextLines(DecodeFileText(bytes), most);
    TTextLines text(bytes, most);
    QStringList lines;
    lines.reserve(text.Left());
    std::string_view line;
    while (text.Next(line))
        lines.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    return lines;
}

} // namespace

QStringList TFileParser::LinesFromBytes(const QByteArray &bytes, qint64 limit)
{
    // 'x' is the first byte of a zlib stream with a 32K window. The limit then bounds the expanded
    // text, not just the bytes read.
    if (!bytes.isEmpty() && bytes[0] == 'x' && HasZlibHeader(bytes))
        return TextLines(InflateKeywordText(bytes, limit), MaxTextLines);
    return TextLines(bytes, MostTextLines(bytes.size(), limit));
}

QStringList TFileParser::ReadLines(const QString &fn, qint64 limit, const QString &kind)
{
    // Reading and decoding both run inside NameReadErrors, which is given fn, because
    // LinesFromBytes and the inflater raise without knowing a file name.
    return NameReadErrors(fn, [&] { return LinesFromBytes(ReadWholeFile(fn, limit, kind), limit); });
}

void TFileParser::LoadFromDevice(QIODevice &dev)
{
    // A seekable device is read from its start wherever it stood; a sequential one cannot be
    // rewound and is read from where it is.
    if (!dev.isSequential())
        dev.seek(0);
    // Replaces the lines only; ln, Line, nm and Eot keep their values.
    QStringList::operator=(LinesFromBytes(ReadWholeDevice(dev, MaxDataFileSize, Filename,
                                                          QStringLiteral("a Trellin3 file"))));
}

TFileParser::TFileParser(const QString &fn, qint64 limit, const QString &kind)
    : QStringList(ReadLines(fn, limit, kind)), Filename(fn)
{
}

TFileParser::TFileParser(QIODevice &Fin) { LoadFromDevice(Fin); }

TFileParser::TFileParser(const QStringList &f) : QStringList(f) {}

// ---------------------------------------------------------------- lines

bool TFileParser::checkend()
{
    // Reading the last line does not set Eot yet; the next attempt to read does. It is set here
    // and not cleared when ln moves back.
    if (ln >= size())
        Eot = true;
    return Eot;
}

QString TFileParser::GetLineX()
{
    if (checkend())
        return {};
    do {
        // Blank lines and lines starting with "!" are passed over, so an empty result means the
        // end of the text.
        Line = TrimLine(at(ln));
        ++ln;
        if (!Line.isEmpty() && !Line.startsWith(u'!'))
            return Line;
    } while (!checkend());
    // Line still holds the last skipped comment here and must not be taken for a value.
    Line.clear();
    return {};
}

bool SplitKeywordLine(const QString &line, QString &keyword, QString &value)
{
    // An "=" anywhere wins over an earlier blank, and the first one splits: "Name=a=b" gives
    // "Name" and "a=b". Without "=", "Title My plot" splits at its first blank or tab.
    qsizetype p = line.indexOf(u'=');
    if (p < 0) {
        const qsizetype b = line.indexOf(u' ');
        const qsizetype t = line.indexOf(u'\t');
        p = (b < 0) ? t : (t < 0 ? b : qMin(b, t));
    }
    if (p < 0) {
        keyword = line;
        value.clear();
        return false;
    }
    keyword = line.left(p);
    value = line.mid(p + 1);
    return true;
}

QStringList SplitFields(const QString &value)
{
    QStringList fields;
    QString current;
    // any records that a field has begun even if it has no characters: a,"",b gives three fields,
    // while a,,b gives two. An unclosed quote runs to the end of the text.
    bool quoted = false, any = false;
    for (QChar c : value) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == u',')) {
            if (any)
                fields << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        fields << current;
    return fields;
}

QString TFileParser::GetLine()
{
    const QString l = GetLineX();
    // Cleared before the end test, so that after the last line no keyword test still matches the
    // previous keyword.
    nm.clear();
    if (l.isEmpty())
        return {};
    QString keyword, value;
    // A line without a separator serves as keyword and value: "End" gives nm "END" and Line "End".
    if (!SplitKeywordLine(l, keyword, value)) {
        nm = UpperAscii(l);
        Line = l;
        return nm;
    }
    nmraw = keyword;
    nm = UpperAscii(nmraw);
    Line = value;
    return nm;
}

QString TFileParser::GetLineAll()
{
    if (checkend())
        return {};
    // Taken untrimmed, with blank and comment lines included and nm left alone. An empty result
    // may therefore be a blank line; Eot tells the end.
    Line = at(ln);
    ++ln;
    return Line;
}

void TFileParser::NextLine()
{
    if (checkend())
        return;
    // Trims but neither skips comments nor splits off a keyword; at the end of the text Line keeps
    // its old content.
    Line = TrimLine(at(ln));
    ++ln;
}

void TFileParser::PrevLine()
{
    if (ln > 0) {
        // Goes back to the line just read and reads it again, which restores nm and the full value
        // after items have been taken from Line.
        --ln;
        GetLine();
    }
}

void TFileParser::backup()
{
    // Moves the index alone; Line and nm stay until the next read returns the same line again.
    if (ln > 0)
        --ln;
}

QString TFileParser::GetLastLine() const
{
    if (ln <= 0 || ln > size())
        return {};
    // The line as stored, since Line may already have lost its keyword and some items.
    return at(ln - 1);
}

bool TFileParser::LineEmpty() const { return TrimLine(Line).isEmpty(); }

bool TFileParser::Istext(const QString &s) const { return SameTextAscii(nm, s); }

void TFileParser::SkipTo(const QString &Str)
{
    while (!Eot) {
        // The current keyword is tested first, so a reader already standing on Str does not move.
        // Without a match the loop runs to the end of the text.
        if (SameTextAscii(nm, Str))
            return;
        GetLine();
    }
}

int TFileParser::FindItem(const QString &name)
{
    // Searches from the top and gives up the caller's place; afterwards ln stands behind the line
    // found. A result of 0 can mean a missing keyword or a stored 0.
    ln = 0;
    const QString want = UpperAscii(name);
    while (!GetLine().isEmpty()) {
        if (nm == want)
            return GetInt();
    }
    return 0;
}

int TFileParser::GetVersion() const
{
    for (const QString &raw : *this) {
        QString s = UpperAscii(TrimLine(raw));
        if (s.isEmpty() || s.startsWith(u'!'))
            continue;
        const qsizetype p = s.indexOf(u"VER");
        if (p < 0)
            continue;
        // Skips "VER" and the one character after it: "Ver=12" leaves "12". The loop works on the
        // raw lines, so the reading position does not move.
        return StrToIntStrict(s.mid(p + 4));
    }
    return 0;
}

QStringList TFileParser::getlist(const QString &Delim)
{
    QStringList r;
    // The block starts with the line already read and includes the line of the delimiter. Lines
    // are copied as stored, but blank and comment lines in between are lost, as GetLine skips
    // them.
    if (ln > 0)
        r.append(at(ln - 1));
    if (SameTextAscii(nm, Delim))
        return r;
    while (!GetLine().isEmpty()) {
        r.append(at(ln - 1));
        if (SameTextAscii(nm, Delim))
            break;
    }
    return r;
}

QStringList TFileParser::getBlock(int n)
{
    // Checked before anything moves, so a refused request leaves ln unchanged. The lines are taken
    // as stored, comments included.
    if (n < 0 || n > size() - ln)
        throw ERangeError(("List index out of bounds (" + QString::number(ln + n) + ")").toStdString());
    QStringList r = mid(ln, n);
    ln += n;
    return r;
}

// ---------------------------------------------------------------- items

namespace {

bool BlankOrControl(QChar c) { return c.unicode() <= 0x20; }

// Trims blanks and control characters as TrimLine does, without a copy.
void TrimInPlace(QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && BlankOrControl(s[e - 1]))
        --e;
    qsizetype b = 0;
    while (b < e && BlankOrControl(s[b]))
        ++b;
    // The tail goes first because e counts from the untrimmed start; removing the front before it
    // would shift that index.
    s.truncate(e);
    s.remove(0, b);
}

// The result points into the caller's string, so it has to be used or copied before that string
// changes.
QStringView Trimmed(QStringView s)
{
    while (!s.isEmpty() && BlankOrControl(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && BlankOrControl(s.back()))
        s.chop(1);
    return s;
}

} // namespace

qsizetype TFileParser::PlainItemEnd(qsizetype &next) const
{
    qsizetype p = 0;
    while (p < Line.size() && Line[p] != u' ' && Line[p] != u'\t' && Line[p] != u',')
        ++p;
    if (p >= Line.size()) {
        next = Line.size();
    } else if (Line[p] == u' ') {
        // Blanks and one comma after them count as a single separator: "1  , 2" leaves " 2". After
        // a tab or a comma just that character is dropped, so "1,,2" holds an empty item.
        next = p;
        while (next < Line.size() && Line[next] == u' ')
            ++next;
        if (next < Line.size() && Line[next] == u',')
            ++next;
    } else {
        next = p + 1;
    }
    return p;
}

QString TFileParser::GetString()
{
    TrimInPlace(Line);
    if (Line.isEmpty())
        return {};
    const QChar c = Line[0];
    if (c == u'"' || c == u'\'') {
        // The item is closed by the same kind of quote that opened it, so "it's" in double quotes
        // keeps its apostrophe. With no closing quote, the rest of the line is the item.
        const qsizetype close = Line.indexOf(c, 1);
        if (close < 0) {
            const QString item = Line.mid(1);
            Line.clear();
            return item;
        }
        const QString item = Line.mid(1, close - 1);
        Line.remove(0, close + 1);
        // A "+" right behind the closing quote continues the list on the next line that is neither
        // blank nor a comment; the rest of this line is dropped.
        if (Line.startsWith(u'+')) {
            Line.clear();
            GetLineX();
        }
        if (Line.startsWith(u','))
            Line.remove(0, 1);
        return item;
    }
    qsizetype next = 0;
    const qsizetype p = PlainItemEnd(next);
    // Copied out before the removal below, since the view points into Line.
    const QString item = Trimmed(QStringView(Line).first(p)).toString();
    Line.remove(0, next);
    return item;
}

QString TFileParser::GetItem()
{
    Line = TrimLine(Line);
    if (Line.isEmpty())
        return {};
    // An identifier ends at the first character that cannot belong to it, and that character stays
    // in Line: "ABC(1)" gives "ABC" and leaves "(1)".
    if (IsIdentStart(Line[0])) {
        qsizetype p = 1;
        while (p < Line.size() && IsIdentChar(Line[p]))
            ++p;
        const QString item = Line.left(p);
        Line = Line.mid(p);
        return item;
    }
    qsizetype p = 0;
    while (p < Line.size() && Line[p] != u' ' && Line[p] != u'\t' && Line[p] != u',')
        ++p;
    const QString item = Line.left(p);
    Line = p < Line.size() ? Line.mid(p + 1) : QString();
    return item;
}

QString TFileParser::GetItem(QChar delim)
{
    const qsizetype p = Line.indexOf(delim);
    // Without the delimiter the whole rest is the last item, and Line is left empty.
    if (p < 0)
        return TrimLine(std::exchange(Line, QString()));
    // The item's characters are copied once, trimmed; the rest of the line
    // moves up in place rather than into a copy of its own for each item.
    const QString item = Trimmed(QStringView(Line).first(p)).toString();
    Line.remove(0, p + 1);
    return item;
}

QString TFileParser::GetNextWS()
{
    Line = TrimLine(Line);
    qsizetype p = 0;
    // Commas do not separate here: "1,2 3" gives "1,2".
    while (p < Line.size() && Line[p] != u' ' && Line[p] != u'\t')
        ++p;
    const QString item = Line.left(p);
    Line = p < Line.size() ? Line.mid(p + 1) : QString();
    return item;
}

double TFileParser::GetFloat()
{
    double v = 0;
    TrimInPlace(Line);
    if (Line.startsWith(u'"') || Line.startsWith(u'\''))
        return TryStrToFloatC(GetString(), v) ? v : 0;
    // A plain item is read where it stands: a project holds millions.
    qsizetype next = 0;
    const qsizetype p = PlainItemEnd(next);
    // Converted before Line is cut, as the view reads Line's own characters. Text that is not a
    // number gives 0 but is still consumed.
    const bool ok = TryStrToFloatC(Trimmed(QStringView(Line).first(p)), v);
    Line.remove(0, next);
    return ok ? v : 0;
}

double TFileParser::GetFloatx()
{
    // Moves on when Line has no characters left; leftover blanks do not count as empty.
    if (Line.isEmpty())
        GetLine();
    return GetFloat();
}

int TFileParser::GetInt() { return ValInt(GetString()); }

bool TFileParser::GetBool()
{
    const QString s = GetString();
    // A missing item is false, a number is true unless it is 0, and other words than true and
    // false raise.
    if (s.isEmpty())
        return false;
    double v = 0;
    if (TryStrToFloatC(s, v))
        return v != 0;
    if (s.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(("'" + s + "' is not a valid boolean value").toStdString());
}

Tvertex TFileParser::GetVertex()
{
    // Two statements fix the order; as arguments of one call, y could be read before x.
    const double x = GetFloat();
    const double y = GetFloat();
    return Tvertex(x, y);
}

void TFileParser::GetFont(TFont &f)
{
    // Split at the comma alone, because font names hold blanks: "Courier New,0,10,1" gives the
    // name, then colour, size and style.
    f.Name = StripQuotes(GetItem(u','));
    f.Color = static_cast<TColor>(GetInt());
    f.Size = GetInt();
    f.Style = GetInt();
}

void TFileParser::Getpen(TPen &pen)
{
    // Colour, style and width, the order in which PenToStr writes them.
    pen.Color = static_cast<TColor>(GetInt());
    pen.Style = GetInt();
    pen.Width = GetInt();
}

void TFileParser::GetBrush(TBrush &Brush)
{
    Brush.Color = static_cast<TColor>(GetInt());
    Brush.Style = GetInt();
}

int TFileParser::LineElemCount()
{
    int n = 0;
    const int start = ln;
    // Stops at the first empty item, so "1,,2" counts 1.
    while (!GetString().isEmpty())
        ++n;
    // A quoted item ending in "+" may have moved on to the next line.
    ln = start;
    // Reads the line again, so Line holds its full value part, including items taken before the
    // call.
    PrevLine();
    return n;
}

// ---------------------------------------------------------------- keywords

void TFileParser::Want(const QString &str)
{
    if (nm == UpperAscii(str))
        return;
    Error = 1;
    // At the end of the text there is no offending line, so the line count is reported; otherwise
    // ln is the 1-based number of the line just read.
    if (Eot)
        RaiseReadError(int(size()), "The file ends before its \"" + str + "\" line.");
    RaiseReadError(ln, "\"" + str + "\" is expected here, not \"" + nmraw + "\".");
}

void TFileParser::Expect(const QString &str)
{
    GetLine();
    Want(str);
}

bool TFileParser::Optional(const QString &str)
{
    // The line is consumed whether or not it matches; a caller that gets false still has its
    // keyword in nm, or can call backup.
    GetLine();
    return SameTextAscii(nm, str);
}

// ---------------------------------------------------------------- text forms

QString QuoteString(const QString &s)
{
    QString t = s;
    // GetString knows no escape and would end the item at an inner double quote, so inner ones
    // become apostrophes.
    t.replace(u'"', u'\'');
    return u'"' + t + u'"';
}

QString UnquoteString(const QString &s)
{
    const QString t = TrimLine(s);
    // Removes one matching pair; the size test keeps a single quote character from counting as
    // both ends.
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

QString FontToStr(const QString &prefix, const TFont &font)
{
    return prefix + "Font=" + font.Name + "," + ColorText(font.Color) + "," + QString::number(font.Size) +
           "," + QString::number(font.Style);
}

void StrToFont(const QString &s, TFont &font)
{
    const QStringList parts = s.split(u',');
    const QString name = StripQuotes(parts.value(0));
    // All numbers are converted before font is touched, so a bad text leaves it unchanged. A
    // missing part is an empty string, which raises.
    const int color = StrToIntStrict(parts.value(1));
    const int size = StrToIntStrict(parts.value(2));
    const int style = StrToIntStrict(parts.value(3));
    font.Name = name;
    font.Color = static_cast<TColor>(color);
    font.Size = size;
    font.Style = style;
}

QString VertexToStr(const Tvertex &v, int digits)
{
    auto text = [digits](double c) {
        if (digits > 0) {
            // With digits 2, 1.237 becomes 124 / 100 = 1.24, and 0.125 becomes 12.5, then 12, then
            // 0.12. With digits 0 or less the value is not rounded.
            const double scale = std::pow(10.0, digits);
            c = std::nearbyint(c * scale) / scale; // the default rounding mode: ties to even
        }
        return QString::fromStdString(FloatToStrDot(c));
    };
    return text(v.x) + "," + text(v.y);
}

QString PenToStr(const TPen &pen)
{
    return ColorText(pen.Color) + "," + QString::number(pen.Style) + "," + QString::number(pen.Width);
}

QString BrushToStr(const TBrush &brush) { return ColorText(brush.Color) + "," + QString::number(brush.Style); }
