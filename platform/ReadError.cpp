#include "platform/ReadError.h"

#include <QFileInfo>

QString ReadErrorText(const QString &file, int line, const QString &sentence)
{
    if (line <= 0)
        return file.isEmpty() ? sentence : file + QStringLiteral(": ") + sentence;
    if (file.isEmpty())
        return QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": ") + sentence;
    return file + QStringLiteral(", line ") + QString::number(line) + QStringLiteral(": ") + sentence;
}

EReadError::EReadError(const QString &file, int line, const QString &sentence)
    : ETrellinError(ReadErrorText(QFileInfo(file).fileName(), line, sentence).toStdString()),
      File(QFileInfo(file).fileName()), Line(line), Sentence(sentence)
{}

EReadError EReadError::InFile(const QString &file) const
{
    return File.isEmpty() ? EReadError(file, Line, Sentence) : *this;
}

void RaiseReadError(int line, const QString &sentence)
{
    throw EReadError(QString(), line, sentence);
}
