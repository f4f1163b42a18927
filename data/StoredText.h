#pragma once
// The text of a data file as a data set keeps it: its lines as UTF-8 in one
// byte array, with where each line starts. A UTF-8 file is kept as the very
// bytes that were read, so a large file costs about its own size once and is
// parsed where it stands; a line becomes a QString only when it is asked for.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

class TStoredText {
public:
    TStoredText() = default;

    // The text of a file's bytes, decoded as DecodeFileText decodes them and
    // split into lines as SplitTextLines splits them (CR LF, LF or CR alone).
    // Raises past MaxTextLines lines.
    static TStoredText FromFileBytes(const QByteArray &bytes);
    // Lines as given; a line end inside one of them starts a new line, as it
    // would when the lines are written into a project and read back.
    static TStoredText FromLines(const QStringList &lines);
    TStoredText &operator=(const QStringList &lines) { return *this = FromLines(lines); }

    qsizetype Count() const { return FLineCount; }
    bool IsEmpty() const { return FLineCount == 0; }
    // Line i (from 0) without its line end.
    QString Line(qsizetype i) const { return QString::fromUtf8(LineBytes(i)); }
    std::string_view LineBytes(qsizetype i) const;
    QStringList Lines() const;
    // The lines joined by LF, as an editor shows them.
    QString Text() const;
    // Every line followed by LF, as UTF-8.
    QByteArray Utf8Text() const;
    // Bytes that TTextLines reads into the same lines (a UTF-8 byte-order
    // mark, when there is one, in front).
    const QByteArray &Bytes() const { return FBytes; }

    // The same lines, whatever line ends or byte-order mark they were read with.
    bool operator==(const TStoredText &o) const;

private:
    TStoredText(QByteArray bytes, qsizetype start);

    QByteArray FBytes;
    qsizetype FLineCount = 0;
    std::vector<qsizetype> FStarts; // FLineCount + 1 entries, the last past the final line end
};
