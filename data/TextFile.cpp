#include "data/TextFile.h"

#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QStringConverter>

#include <string>

QString DecodeFileText(const QByteArray &bytes)
{
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*enc);
        return dec.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

[[noreturn]] void RaiseTooManyLines()
{
    throw ETrellinError("The file holds more than " + std::to_string(MaxTextLines) +
                        " lines, the most Trellin3 reads; it is not read.");
}

QStringList SplitTextLines(const QString &text)
{
    qsizetype ends = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++ends;
    if (ends >= MaxTextLines)
        RaiseTooManyLines();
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
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList ReadTextLines(const QString &FileName, qint64 limit, const QString &kind)
{
    return SplitTextLines(DecodeFileText(ReadWholeFile(FileName, limit, kind)));
}

void WriteTextLines(const QString &FileName, const QStringList &lines)
{
    WriteWholeFile(FileName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}
