#include "data/TextFile.h"

#include "numeric/Errors.h"

#include <QSaveFile>
#include <QStringConverter>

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

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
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

void WriteTextLines(const QString &FileName, const QStringList &lines)
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        throw ETrellinError(("Cannot create file \"" + FileName + "\". " + f.errorString()).toStdString());
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw ETrellinError(("Cannot write file \"" + FileName + "\". " + f.errorString()).toStdString());
}
