/*
 * Keeps a text as one UTF-8 byte array plus the offset at which each line starts. FromFileBytes
 * and FromLines settle the bytes and hand them to the private constructor, which counts and
 * indexes the lines. LineBytes cuts a line out between two neighbouring offsets, and the other
 * readers and the comparison are built on it.
 */
#include "data/StoredText.h"

#include "data/TextFile.h"

#include <QStringConverter>

#include <cstring>

TStoredText::TStoredText(QByteArray bytes, qsizetype start) : FBytes(std::move(bytes))
{
    const char *base = FBytes.constData();
    const char *b = base + start;
    const char *e = base + FBytes.size();
    // Counted first, so that the limit holds before anything is kept.
    const qsizetype ends = CountLineEnds(std::string_view(b, std::size_t(e - b)));
    if (ends >= MaxTextLines)
        RaiseTooManyLines();
    // A last line without its end adds one: "a\nb" has one line end and "a\nb\n" has two, yet both
    // count 2 lines.
    FLineCount = ends + (e > b && e[-1] != '\n' && e[-1] != '\r' ? 1 : 0);
    FStarts.reserve(std::size_t(FLineCount) + 1);
    for (const char *p = b; p < e;) {
        FStarts.push_back(p - base);
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(e - p)));
        const char *end = lf ? lf : e;
        // A CR before the LF found ends the line earlier. CR LF is then stepped over as one end,
        // or an empty line would appear between the two.
        if (const void *cr = std::memchr(p, '\r', std::size_t(end - p)))
            end = static_cast<const char *>(cr);
        p = end;
        if (p < e)
            p += (*p == '\r' && p + 1 < e && p[1] == '\n') ? 2 : 1;
    }
    // LineBytes reads entry i + 1 even for the last line, so the end of the bytes closes the list.
    FStarts.push_back(e - base);
}

TStoredText TStoredText::FromFileBytes(const QByteArray &bytes)
{
    // A UTF-8 file (with or without its byte-order mark) is kept as read;
    // any other is decoded and kept as UTF-8.
    const auto enc = QStringConverter::encodingForData(bytes);
    if (!enc || *enc == QStringConverter::Utf8) {
        // Without other hints, UTF-8 is reported only for a byte-order mark, hence the three bytes
        // to skip.
        const qsizetype start = enc ? 3 : 0;
        if (QByteArrayView(bytes).sliced(start).isValidUtf8())
            return TStoredText(bytes, start);
    }
    return TStoredText(DecodeFileText(bytes).toUtf8(), 0);
}

TStoredText TStoredText::FromLines(const QStringList &lines)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 1;
    bytes.reserve(size);
    for (const QString &l : lines) {
        bytes.append(l.toUtf8());
        bytes.append('\n');
    }
    return TStoredText(std::move(bytes), 0);
}

// The caller keeps i within 0 to Count() - 1.
std::string_view TStoredText::LineBytes(qsizetype i) const
{
    const auto k = static_cast<std::size_t>(i);
    const char *b = FBytes.constData() + FStarts[k];
    const char *e = FBytes.constData() + FStarts[k + 1];
    // A line holds no CR or LF: what it ends in is its line end.
    if (e > b && e[-1] == '\n')
        --e;
    if (e > b && e[-1] == '\r')
        --e;
    return {b, std::size_t(e - b)};
}

QStringList TStoredText::Lines() const
{
    QStringList r;
    r.reserve(FLineCount);
    for (qsizetype i = 0; i < FLineCount; ++i)
        r.append(Line(i));
    return r;
}

QString TStoredText::Text() const
{
    QByteArray m = Utf8Text();
    // Drops the LF after the last line, which an editor would show as one more empty line.
    m.chop(1);
    return QString::fromUtf8(m);
}

bool TStoredText::operator==(const TStoredText &o) const
{
    if (FLineCount != o.FLineCount)
        return false;
    for (qsizetype i = 0; i < FLineCount; ++i)
        if (LineBytes(i) != o.LineBytes(i))
            return false;
    return true;
}

QByteArray TStoredText::Utf8Text() const
{
    QByteArray m;
    m.reserve(FStarts.back() - (FLineCount ? FStarts.front() : 0) + 1);
    for (qsizetype i = 0; i < FLineCount; ++i) {
        const std::string_view l = LineBytes(i);
        m.append(l.data(), qsizetype(l.size()));
        m.append('\n');
    }
    return m;
}
