/*
 * Turns the bytes of a text file into lines, either all at once or one at a time. DecodeFileText
 * picks the encoding and SplitTextLines cuts the decoded text. TTextLines hands out the same lines
 * as UTF-8, counting them when it is built and finding each line end only as Next reaches it. The
 * count, not the read position, decides when Next stops. WriteTextLines goes the other way.
 */
#include "data/TextFile.h"

#include "data/StoredText.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QStringConverter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

QString DecodeFileText(const QByteArray &bytes)
{
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*enc);
        return dec.decode(bytes);
    }
    // Stateless, so that a character cut off at the end of the bytes counts as an error instead of
    // waiting for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder cp1252("windows-1252");
    // The converter may be missing from the Qt in use; Latin-1 then stands in, which maps every
    // byte to a character and cannot fail.
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

qsizetype MostTextLines(qint64 size, qint64 limit)
{
    // The second figure wins above 80,000,000 bytes: 160,000,000 bytes may hold 20,000,000 lines.
    return limit > MaxDataFileSize ? std::max<qsizetype>(MaxTextLines, size / 8) : MaxTextLines;
}

[[noreturn]] void RaiseTooManyLines(qsizetype most)
{
    throw ETrellinError("The file holds more than " + std::to_string(most) +
                        " lines, the most Trellin3 reads; it is not read.");
}

QStringList SplitTextLines(const QString &text, qsizetype most)
{
    qsizetype ends = 0;
    // The CR of a CR LF is passed over here and its LF counted, so the pair makes one end.
    // Counting first applies the limit before any line is allocated.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++ends;
    if (ends >= most)
        RaiseTooManyLines(most);
    QStringList lines;
    lines.reserve(ends + 1);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Only text after the last line end makes a further line: "a\n" gives one line, not a second
    // empty one.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

qsizetype CountLineEnds(std::string_view bytes)
{
    const char *b = bytes.data();
    const char *e = b + bytes.size();
    qsizetype ends = 0;
    for (const char *p = b; (p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(e - p)))); ++p)
        ++ends;
    // The second pass adds the CRs that stand alone: "a\r\nb\rc\n" has two LFs and one such CR, so
    // 3 ends.
    for (const char *p = b; (p = static_cast<const char *>(std::memchr(p, '\r', std::size_t(e - p)))); ++p)
        if (p + 1 == e || p[1] != '\n')
            ++ends;
    return ends;
}

// Only the address of the list is kept, so the list must outlive the reader.
TTextLines::TTextLines(const QStringList &lines) : FList(&lines), FCount(lines.size()) {}

TTextLines::TTextLines(const TStoredText &text) : TTextLines(text.Bytes()) {}

TTextLines::TTextLines(const QByteArray &bytes, qsizetype most) : FBytes(bytes)
{
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        if (*enc != QStringConverter::Utf8) {
            // Next searches for single CR and LF bytes, which does not work on wider code units,
            // so such a text is decoded whole and served as a list.
            FDecoded = SplitTextLines(DecodeFileText(bytes), most);
            FList = &FDecoded;
            FCount = FDecoded.size();
            return;
        }
        FStart = 3; // the UTF-8 byte-order mark
        FCodec = TCodec::Utf8;
    }
    FPos = FStart;
    const char *b = bytes.constData() + FStart;
    const char *e = bytes.constData() + bytes.size();
    const qsizetype ends = CountLineEnds(std::string_view(b, std::size_t(e - b)));
    if (ends >= most)
        RaiseTooManyLines(most);
    FCount = ends + (e > b && e[-1] != '\n' && e[-1] != '\r' ? 1 : 0);
}

bool IsAscii(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *e = p + bytes.size();
    std::uint64_t high = 0;
    for (; e - p >= 8; p += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, 8);
        high |= w;
    }
    // The one to seven bytes left over go into the lowest byte of high, which the mask tests as
    // well.
    for (; p < e; ++p)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ull) == 0;
}

namespace {

// The line as UTF-8 in buf, copied byte for byte when it is ASCII.
void EncodeLine(QStringView l, QByteArray &buf)
{
    // Sized for one byte per UTF-16 unit, which holds only for ASCII. Any unit above 0x7F sets a
    // bit of the mask below, and the whole line is encoded again: U+00E9 needs two bytes.
    buf.resize(l.size());
    char *d = buf.data();
    char16_t high = 0;
    for (qsizetype i = 0; i < l.size(); ++i) {
        const char16_t c = l[i].unicode();
        d[i] = static_cast<char>(c);
        high |= c;
    }
    if (high & 0xff80)
        buf = l.toUtf8();
}

} // namespace

bool TTextLines::Next(std::string_view &line)
{
    if (FTaken >= FCount)
        return false;
    if (FList) {
        EncodeLine(FList->at(FTaken++), FLine);
        line = std::string_view(FLine.constData(), std::size_t(FLine.size()));
        return true;
    }
    ++FTaken;
    const char *b = FBytes.constData() + FPos;
    const char *e = FBytes.constData() + FBytes.size();
    const char *end = static_cast<const char *>(std::memchr(b, '\n', std::size_t(e - b)));
    if (!end)
        end = e;
    // Looks only as far as the LF, so the nearer of the two ends the line.
    if (const void *cr = std::memchr(b, '\r', std::size_t(end - b)))
        end = static_cast<const char *>(cr);
    // After a last line without its end this lies one past the bytes; it is not used again, since
    // FTaken has then reached FCount.
    FPos = end - FBytes.constData() + 1;
    if (end < e && *end == '\r' && end + 1 < e && end[1] == '\n')
        ++FPos;
    line = std::string_view(b, std::size_t(end - b));
    if (FCodec == TCodec::Utf8)
        return true;
    if (!IsAscii(line)) {
        // The whole file is checked, not this line: a line that is valid UTF-8 by itself must
        // still be read as Windows-1252 when another line is not. The answer is kept, so the check
        // runs once at most.
        if (FCodec == TCodec::Unknown)
            FCodec = FBytes.isValidUtf8() ? TCodec::Utf8 : TCodec::Windows1252;
        if (FCodec == TCodec::Windows1252) {
            const QByteArray raw(b, end - b);
            QStringDecoder cp1252("windows-1252");
            FLine = (cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw)).toUtf8();
            line = std::string_view(FLine.constData(), std::size_t(FLine.size()));
        }
    }
    return true;
}

// FCodec stays as decided, since the bytes are the same on a second pass.
void TTextLines::Rewind()
{
    FPos = FStart;
    FTaken = 0;
}

QStringList ReadTextLines(const QString &FileName, qint64 limit, const QString &kind)
{
    return SplitTextLines(DecodeFileText(ReadWholeFile(FileName, limit, kind)));
}

void WriteTextLines(const QString &FileName, const QStringList &lines)
{
    // The join puts line ends only between lines, so one more closes the last. An empty list is
    // written as a single CR LF, which reads back as one empty line.
    WriteWholeFile(FileName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}
