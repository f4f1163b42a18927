#pragma once
// The one reader of every line-oriented text format the program writes
// itself (project file and its blocks, chart files, style files, ...). It
// loads the whole text as lines and hands them out one at a time, splitting
// each into an upper-cased keyword and a remainder read item by item. It
// knows no format: each block reader drives it with the keywords it expects.
//
// Also here: the small text forms the writers of those formats use, so that
// what they write is what this reader takes back.

#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "numeric/PolygonTypes.h"
#include "numeric/Vorntypes.h"
#include "platform/ReadError.h"
#include "platform/WholeFile.h"

// TColor (numeric/Vorntypes.h) is the colour value stored in the program's
// files: 0x00BBGGRR, with the top byte set for the desktop's system colours,
// which the files write as negative numbers.

// Font style bits as the files store them.
enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the program's files describe it: the colour travels with it.
struct TFont {
    QString Name = QStringLiteral("Arial");
    TColor Color = 0;
    int Size = 8;
    int Style = 0;
};

// A pen and a brush as the files store them; Style holds the stored ordinal
// (pen: solid, dash, dot, dash-dot, dash-dot-dot, clear, inside-frame;
// brush: solid, clear, horizontal, vertical, f-diagonal, b-diagonal, cross,
// diagonal cross).
struct TPen {
    TColor Color = 0;
    int Style = 0;
    int Width = 1;
};

struct TBrush {
    TColor Color = 0xFFFFFF;
    int Style = 0;
};

// Conversions to what the painter takes. System colours map to the
// application palette's nearest roles.
QColor ColorToQColor(TColor c);
TColor QColorToColor(const QColor &c);
QFont FontToQFont(const TFont &f);

// Inflates a zlib stream, failing when it is damaged, grows beyond cap bytes
// or holds more line ends than a text may have (data/TextFile.h).
QByteArray InflateKeywordText(const QByteArray &in, qint64 cap = MaxDataFileSize);

// Splits a keyword line at its first "=", or at its first blank or tab when
// it has no "=": the keyword before, the value after, neither trimmed. False,
// with the whole line as the keyword and no value, when it has neither.
bool SplitKeywordLine(const QString &line, QString &keyword, QString &value);
// The fields of a keyword line's value: blanks, tabs or commas separate
// them; quotes keep them whole.
QStringList SplitFields(const QString &value);

class TFileParser : public QStringList {
public:
    // create(fn): loads the file (plain, or zlib-compressed when it starts
    // with a valid zlib header). Raises ETrellinError when it cannot be read
    // or is larger, plain or inflated, than limit bytes; kind names the file's
    // kind in that message ("a chart style file").
    explicit TFileParser(const QString &fn, qint64 limit = MaxDataFileSize,
                         const QString &kind = QStringLiteral("a Trellin3 file"));
    // create(stream): loads from the device's beginning.
    explicit TFileParser(QIODevice &Fin);
    // createEx: copies the lines of a list.
    explicit TFileParser(const QStringList &f);

    QString Filename;
    int ln = 0; // index of the next line; also the 1-based number of the current one
    QString Line;
    QString nm;
    QString nmraw;
    bool Eot = false;
    int Error = 0;

    // Line access
    QString GetLine();
    QString GetLineX();
    QString GetLineAll();
    void NextLine();
    void PrevLine();
    void backup();
    bool checkend();
    QString GetLastLine() const;
    QString GetWholeLine() const { return Line; }
    QString GetName() const { return nm; }
    bool LineEmpty() const;
    bool Istext(const QString &s) const;
    void SkipTo(const QString &Str);
    int FindItem(const QString &name);
    int GetVersion() const;
    QStringList getlist(const QString &Delim);
    QStringList getBlock(int n);

    // Item access
    QString GetString();
    QString GetItem();
    QString GetItem(QChar delim);
    QString GetNextWS();
    double GetFloat();
    double GetFloatx();
    int GetInt();
    bool GetBool();
    Tvertex GetVertex();
    void GetFont(TFont &f);
    void Getpen(TPen &pen);
    void GetBrush(TBrush &Brush);
    int LineElemCount();

    // Keyword checks
    void Want(const QString &str);
    void Expect(const QString &str);
    bool Optional(const QString &str);

    // Splits the raw bytes of one of the program's own keyword files into
    // lines, inflating a compressed text to at most limit bytes. Formats of
    // other programs (Touchstone, MDIF, CSV) are never compressed: they go
    // through SplitTextLines (data/TextFile.h).
    static QStringList LinesFromBytes(const QByteArray &bytes, qint64 limit = MaxDataFileSize);
    // Reads a keyword file whole (ReadWholeFile) and splits it as above.
    static QStringList ReadLines(const QString &fn, qint64 limit = MaxDataFileSize,
                                 const QString &kind = QStringLiteral("a Trellin3 file"));

private:
    void LoadFromDevice(QIODevice &dev);
    // The length of the unquoted item at the front of Line, and in next
    // where the following item begins.
    qsizetype PlainItemEnd(qsizetype &next) const;
};

// Text forms shared by the writers of the program's files.
QString QuoteString(const QString &s);
// The text trimmed, without one pair of enclosing quotes (double or single).
QString UnquoteString(const QString &s);
QString FontToStr(const QString &prefix, const TFont &font);
void StrToFont(const QString &s, TFont &font);
// x + "," + y; with digits > 0 each first rounded to that many decimals (ties to even).
QString VertexToStr(const Tvertex &v, int digits);
QString PenToStr(const TPen &pen);
QString BrushToStr(const TBrush &brush);

// Trims blanks and control characters at both ends (no other Unicode space),
// as the program's files expect.
QString TrimLine(const QString &s);

// Reads an integer the way the keyword reader does: leading blanks, a sign,
// "$", "x" or "0x" for hexadecimal; digits followed by other text give the
// value of the digits; nothing numeric gives 0.
int ValInt(QStringView s);
// Strict integer text (the same prefixes, nothing after the digits); raises
// EConvertError "'text' is not a valid integer value" otherwise.
int StrToIntStrict(const QString &s);
