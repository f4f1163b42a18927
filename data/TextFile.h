#pragma once
// Text files as the program reads and writes them: the encoding of a file
// written by another program, and lines written so that a failure half-way
// never leaves a damaged file behind.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>

class TStoredText;

// A byte-order mark selects UTF-8 or UTF-16; otherwise valid UTF-8 is read
// as such and anything else as the Windows code page the files came from.
QString DecodeFileText(const QByteArray &bytes);

// The most lines a text may have: each line costs memory of its own, so a
// small file of line ends alone (or one inflated to that) must not take
// gigabytes.
inline constexpr qsizetype MaxTextLines = 10'000'000;

// The most lines a text of size bytes, read under a size limit, may have:
// MaxTextLines, and past the data files' limit (a project holds a copy of
// every page's data) also one line for every eight bytes, which any file
// the program writes keeps to.
qsizetype MostTextLines(qint64 size, qint64 limit);

// Raises the message for a text of more than most lines.
[[noreturn]] void RaiseTooManyLines(qsizetype most = MaxTextLines);

// The line ends in the bytes of a text as SplitTextLines finds them: LF, and
// CR without an LF after it.
qsizetype CountLineEnds(std::string_view bytes);

// The lines of a text, ended by CR LF, LF or CR alone; a last line without
// its end is kept. Raises ETrellinError past most lines.
QStringList SplitTextLines(const QString &text, qsizetype most = MaxTextLines);

// Whether the bytes are all ASCII (none has its high bit set); eight at a time.
bool IsAscii(std::string_view bytes);

// The lines SplitTextLines(DecodeFileText(bytes)) gives, handed out one at a
// time as UTF-8 bytes: a large data file is read without a copy in UTF-16 or
// a string per line. Lines of a UTF-8 file (all the numbers of a data file
// among them) are handed out where they stand in the bytes; lines of a
// Windows code page that are not ASCII are decoded as DecodeFileText decodes
// the whole text and encoded again into a buffer that is reused. Built from
// a list, it hands out the list's lines encoded the same way.
class TTextLines {
public:
    // Raises ETrellinError past most lines, as SplitTextLines does.
    explicit TTextLines(const QByteArray &bytes, qsizetype most = MaxTextLines);
    explicit TTextLines(const QStringList &lines);
    explicit TTextLines(const TStoredText &text);

    // The next line; it stays valid until the next call. False after the last.
    bool Next(std::string_view &line);
    // Lines not handed out yet.
    qsizetype Left() const { return FCount - FTaken; }
    // The UTF-8 or single-byte text the lines are cut from, after any
    // byte-order mark; empty when they come from a list or a decoded text.
    std::string_view Bytes() const
    {
        if (FList)
            return {};
        return {FBytes.constData() + FStart, std::size_t(FBytes.size() - FStart)};
    }
    // Starts again from the first line.
    void Rewind();

private:
    enum class TCodec { Unknown, Utf8, Windows1252 };
    const QStringList *FList = nullptr;
    QStringList FDecoded; // a UTF-16 or UTF-32 text, decoded whole
    QByteArray FBytes;
    qsizetype FStart = 0; // after a byte-order mark
    qsizetype FPos = 0;
    qsizetype FCount = 0;
    qsizetype FTaken = 0;
    TCodec FCodec = TCodec::Unknown; // decided at the first line that is not ASCII
    QByteArray FLine;
};

// The lines of a text file of a kind that is never compressed (Touchstone,
// MDIF, CSV), refused past limit bytes (platform/WholeFile.h).
QStringList ReadTextLines(const QString &FileName, qint64 limit, const QString &kind);

// Writes the lines as UTF-8, each ending in CR LF. The file is replaced only
// once it is completely written; failures raise ETrellinError
// "Cannot create file ..." or "Cannot write file ...".
void WriteTextLines(const QString &FileName, const QStringList &lines);
