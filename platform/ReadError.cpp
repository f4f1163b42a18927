/*
 * Builds read errors whose message and fields agree. The constructor tidies the sentence and joins
 * it to the file name and line; InFile and ReadErrorOf create their errors through that same
 * constructor.
 */
#include "platform/ReadError.h"

#include <QFileInfo>

QString ReadErrorText(const QString &path, int line, const QString &sentence)
{
    const QString file = QFileInfo(path).fileName();
    if (line <= 0)
        return file.isEmpty() ? sentence : file + QStringLiteral(": ") + sentence;
    if (file.isEmpty())
        return QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": ") + sentence;
    return file + QStringLiteral(", line ") + QString::number(line) + QStringLiteral(": ") + sentence;
}

namespace {

// A sentence starts with its capital and ends with its stop, whoever wrote it.
QString Stopped(QString sentence)
{
    // Line breaks and runs of spaces become single spaces, so "bad\n  value" ends as "Bad value.";
    // an empty sentence stays empty.
    sentence = sentence.simplified();
    if (!sentence.isEmpty() && sentence.front().isLower())
        sentence.front() = sentence.front().toUpper();
    if (!sentence.isEmpty() && !sentence.endsWith(u'.') && !sentence.endsWith(u'?') && !sentence.endsWith(u'!'))
        sentence += u'.';
    return sentence;
}

} // namespace

EReadError::EReadError(const QString &file, int line, const QString &sentence)
    : ETrellinError(ReadErrorText(file, line, Stopped(sentence)).toStdString()),
      File(QFileInfo(file).fileName()), Line(line), Sentence(Stopped(sentence))
{}

EReadError EReadError::InFile(const QString &file) const
{
    // The stored sentence passes through Stopped again unchanged, as it already has its capital
    // and stop.
    return File.isEmpty() ? EReadError(file, Line, Sentence) : *this;
}

void RaiseReadError(int line, const QString &sentence)
{
    throw EReadError(QString(), line, sentence);
}

EReadError ReadErrorOf(const std::exception &e, const QString &file, int line)
{
    // Tested first because what() of a read error already carries its prefix, which would
    // otherwise end up inside the new sentence.
    if (const auto *read = dynamic_cast<const EReadError *>(&e))
        return read->InFile(file);
    return EReadError(file, line, QString::fromUtf8(e.what()));
}
