/*
 * Turns the text of an MDIF file into typed tokens through one shared cursor. The line readers
 * load Line and move ln past it; the item readers then shorten Line from the front and leave the
 * kind, text and value of the token in ParseType, Item and floatval until the next token
 * overwrites them. A caller therefore takes a line first, then its items in order, and copies what
 * it wants to keep. Most failures leave through ErrorFunc, which adds the file and line number.
 */
#include "data/FileParser2.h"

#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <QFile>

#include <charconv>
#include <string>

namespace mdif {

namespace {

bool IsBlankOrCtl(QChar c) { return c.unicode() <= 0x20; }

// Cuts every character up to 0x20 from both ends, so tabs and control characters go with the
// blanks, while a no-break space (0xA0) stays. Text made only of such characters gives an empty
// string.
QString TrimCtl(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlankOrCtl(s[b]))
        ++b;
    while (e > b && IsBlankOrCtl(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsNumberChar(QChar c)
{
    return IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

bool IsSuffixEnd(QChar c) { return c == u'\t' || c == u' ' || c == u')' || c == u','; }

// The value of a number text read with a point as decimal separator; text
// that does not convert as a whole gives the value of its longest leading
// number, or 0.
double NumberValue(const QString &text)
{
    std::string s = text.toStdString();
    // from_chars accepts a leading minus but no plus, so "+5" is converted from its second
    // character.
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+')
        start = 1;
    double v = 0;
    const auto res = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    // A number too large or too small for a double also ends here: "1e999" gives 0, not infinity.
    // Text left over after the number is no error, so "1.2.3" gives 1.2.
    if (res.ec != std::errc())
        return 0;
    return v;
}

} // namespace

TFileParser::TFileParser(const QString &fn) : Filename(fn)
{
    FLines = ReadTextLines(fn, MaxDataFileSize, QStringLiteral("an MDIF file"));
}

TFileParser::TFileParser(const QStringList &f) : FLines(f) {}

// Shared by GetLine and GetLineX; skip decides whether empty and comment lines are passed over.
// The result can be true while Line holds a good last line, so callers must use Line before they
// stop on it. If only comments follow the last data line, Eot is still false after that line, and
// the next call returns true with Line empty.
bool TFileParser::ReadLine(bool skip)
{
    if (Eot || ln >= LineCount()) {
        Line.clear();
        Eot = true;
        return true;
    }
    bool taken = false;
    while (ln < LineCount()) {
        const QString s = TrimCtl(FLines[ln]);
        ++ln;
        if (!skip || (!s.isEmpty() && s[0] != CommentChar)) {
            Line = s;
            taken = true;
            break;
        }
    }
    if (!taken)
        Line.clear();
    In1 = 1;
    In2 = 1;
    Eot = ln >= LineCount();
    return Eot;
}

bool TFileParser::GetLine() { return ReadLine(true); }

bool TFileParser::GetLineX() { return ReadLine(false); }

QString TFileParser::GetWholeLine()
{
    GetLine();
    return Line;
}

// Advances pos over the rest of a number. The caller sets ParseType first, and a plain run of
// digits leaves it alone; a point, sign or exponent after the digits turns it into PTFloat. "12"
// stays PTint, "1e-9" is taken whole as PTFloat.
void TFileParser::ScanNumber(const QString &s, int &pos)
{
    const int n = static_cast<int>(s.size());
    while (pos < n && IsDigit(s[pos]))
        ++pos;
    while (pos < n && IsNumberChar(s[pos])) {
        ParseType = PTFloat;
        ++pos;
    }
}

// The first character picks the kind of token, and a sign starts a number only when a digit or
// point follows it; otherwise it is a PTchar. Line is trimmed even when del is false. floatval
// changes only for numbers, so it is meaningful only after PTint or PTFloat.
TparseType TFileParser::GetItem(bool del)
{
    Line = TrimCtl(Line);
    const QString &s = Line;
    const int n = static_cast<int>(s.size());
    if (n == 0) {
        Item.clear();
        ParseType = PTnone;
        return ParseType;
    }
    int pos = 0;
    const QChar c = s[0];
    auto next = [&](int k) { return k < n ? s[k] : QChar(); };
    bool number = false;

    if (c == u'"' || c == u'\'') {
        // A quoted string; both quotes are consumed.
        int close = static_cast<int>(s.indexOf(c, 1));
        ParseType = PTstring;
        if (close < 0) {
            // A quote that is not closed takes the rest of the line as its text.
            Item = s.mid(1);
            pos = n;
        } else {
            Item = s.mid(1, close - 1);
            pos = close + 1;
        }
    } else if ((c == u'+' || c == u'-') && (next(1) == u'.' || IsDigit(next(1)))) {
        number = true;
        ParseType = PTint;
        pos = 1;
        ScanNumber(s, pos);
    } else if (c == u'.' && IsDigit(next(1))) {
        number = true;
        ParseType = PTFloat;
        pos = 1;
        ScanNumber(s, pos);
        ParseType = PTFloat;
    } else if (IsDigit(c)) {
        number = true;
        ParseType = PTint;
        ScanNumber(s, pos);
    } else if (IsLetter(c) || c == u'_') {
        ParseType = PTident;
        pos = 1;
        while (pos < n && (IsLetter(s[pos]) || IsDigit(s[pos]) || s[pos] == u'_'))
            ++pos;
        Item = s.left(pos);
    } else {
        ParseType = PTchar;
        pos = 1;
        Item = s.left(1);
    }

    if (number) {
        Item = s.left(pos);
        double v = NumberValue(Item);
        const int sufStart = pos;
        // The suffix runs up to a blank, tab, comma or closing bracket and is consumed with the
        // number, but Item keeps the digits alone. "10pF" gives Item "10" and floatval 1e-11,
        // since only the first letter of "pF" counts, and ParseType stays PTint.
        while (pos < n && !IsSuffixEnd(s[pos]))
            ++pos;
        const QString suffix = s.mid(sufStart, pos - sufStart);
        if (!suffix.isEmpty()) {
            const QString up = suffix.toUpper();
            // The two longer suffixes must be tested before the single letters, because both start
            // with M: "5MEG" has to give 5e6, not 0.005.
            if (up.startsWith(u"MEG"))
                v *= 1e6;
            else if (up.startsWith(u"MIL"))
                v *= 2.54e-5;
            else {
                switch (up[0].unicode()) {
                case 'F': v *= 1e-15; break;
                case 'K': v *= 1e3; break;
                case 'M': v *= 1e-3; break;
                case 'N': v *= 1e-9; break;
                case 'P': v *= 1e-12; break;
                case 'U': v *= 1e-6; break;
                default: ErrorFunc("A number ends in a unit letter MDIF does not know: f, p, n, u, m, k, M, G or T is expected.");
                }
            }
        }
        floatval = v;
    }
    if (del)
        Line = s.mid(pos);
    return ParseType;
}

// Only this look-ahead reports PTdot and PTeq; taking the same character with GetItem(true)
// afterwards reports PTchar. Item and ParseType are overwritten even though the token stays in
// Line.
TparseType TFileParser::CheckItem()
{
    GetItem(false);
    if (ParseType == PTchar && Item == u".")
        ParseType = PTdot;
    else if (ParseType == PTchar && Item == u"=")
        ParseType = PTeq;
    return ParseType;
}

// Only one separator is removed, but the next call trims blanks and tabs first. "a, b" therefore
// gives "a" and "b", while "a,,b" gives "a", an empty text and "b". Quotes have no meaning here,
// unlike in GetItem.
QString TFileParser::GetString()
{
    Line = TrimCtl(Line);
    qsizetype cut = -1;
    for (qsizetype k = 0; k < Line.size(); ++k) {
        const QChar c = Line[k];
        if (c == u' ' || c == u'\t' || c == u',') {
            cut = k;
            break;
        }
    }
    QString r;
    if (cut < 0) {
        r = Line;
        Line.clear();
    } else {
        r = Line.left(cut);
        Line = Line.mid(cut + 1);
    }
    return r;
}

double TFileParser::GetFloat()
{
    GetItem(true);
    if (ParseType != PTFloat && ParseType != PTint)
        ErrorFunc(Item.isEmpty() ? QStringLiteral("The line ends where a number is expected.")
                                 : "'" + Item + "' is not a valid floating point value.");
    return floatval;
}

double TFileParser::GetFloatx()
{
    // Lets a list of numbers run on over several lines. At the end of the text Line stays empty
    // and GetFloat raises the error.
    if (TrimCtl(Line).isEmpty())
        GetLine();
    return GetFloat();
}

// Takes whole decimal text only, so "10k", which GetFloat reads as 10000, is refused. The
// exception is EConvertError and carries neither file nor line.
int TFileParser::GetInt()
{
    const QString s = GetString();
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(("'" + s + "' is not a valid integer value").toStdString());
    return v;
}

// Does not fail: the number 1 and the word TRUE in any case give true, and everything else,
// including 2, -1 and empty text, gives false.
bool TFileParser::GetBool()
{
    const QString s = GetString();
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (ok)
        return v == 1;
    return s.compare(u"TRUE", Qt::CaseInsensitive) == 0;
}

QString TFileParser::GetIdent()
{
    Expect(PTident);
    return Item;
}

void TFileParser::Expect(TparseType T)
{
    // Indexed by TparseType, so the texts must stay in the order of that enum.
    static const char *const names[] = {"The end of the line", "A character", "A name", "A number",
                                        "A whole number",      "A text",      "\"=\"",  "\".\""};
    if (GetItem(true) != T)
        ErrorFunc(QString::fromLatin1(names[T]) + " is expected here.");
}

bool TFileParser::GetToken(QChar ch)
{
    GetItem(true);
    if (ParseType != PTchar)
        return false;
    if (Item[0] == ch)
        return true;
    ErrorFunc("\"" + QString(ch) + "\" is expected here, not \"" + Item + "\".");
}

void TFileParser::ExpectItem(const QString &v)
{
    if (GetIdent().compare(v, Qt::CaseInsensitive) != 0)
        ErrorFunc("\"" + v + "\" is expected here.");
}

// Returns the text as written and puts its upper-cased form into nm. Without ch, both Line and nm
// stay as they were.
QString TFileParser::GetItemDelim(QChar ch)
{
    const qsizetype p = Line.indexOf(ch);
    if (p < 0)
        return QString();
    const QString r = Line.left(p);
    Line = Line.mid(p + 1);
    nm = r.toUpper();
    return r;
}

QString TFileParser::GetLineDelim(QChar d)
{
    if (GetLine())
        return QString();
    const qsizetype p = Line.indexOf(d);
    if (p < 0)
        return QString();
    nm = Line.left(p).toUpper();
    Line = Line.mid(p + 1);
    return nm;
}

void TFileParser::Back()
{
    // Steps back by one stored line, which is the line last read even when comments were skipped
    // before it. Line itself is not restored; the next read loads it again, and Eot must be
    // cleared or ReadLine would refuse.
    if (ln > 0) {
        --ln;
        Eot = false;
    }
}

bool TFileParser::checkend()
{
    if (ln >= LineCount())
        Eot = true;
    return Eot;
}

void TFileParser::ErrorFunc(const QString &s) const
{
    throw EReadError(Filename, ln, s);
}

} // namespace mdif
