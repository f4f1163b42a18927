/*
 * Keeps a bounded list of text lines and signals each change to whoever listens. Add and AddDump
 * depend on the enabled flag and AddNotice passes it by, but all three end in Append, the one
 * place where lines are stored and the limit is held. Saving only reads the list.
 */
#include "instruments/RemoteLog.h"

#include "numeric/Errors.h"

#include <QSaveFile>

QStringList HexDumpLines(const QByteArray &bytes)
{
    static const char Hex[] = "0123456789ABCDEF";
    QStringList lines;
    const qsizetype n = qMin<qsizetype>(bytes.size(), 256);
    for (qsizetype start = 0; start < n; start += 8) {
        QString hex;
        QString chars;
        for (qsizetype i = start; i < qMin(start + 8, n); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            hex += QLatin1Char(Hex[b >> 4]);
            hex += QLatin1Char(Hex[b & 15]);
            hex += QLatin1Char(' ');
            chars += (b < 32 || b == 127) ? QChar(u'.') : QChar(char16_t(b));
        }
        lines.append(hex + chars);
    }
    return lines;
}

TRemoteLog &RemoteLog()
{
    static TRemoteLog log;
    return log;
}

void TRemoteLog::SetEnabled(bool on)
{
    if (on == FEnabled)
        return;
    FEnabled = on;
    emit EnabledChanged(on);
}

void TRemoteLog::Append(const QString &line)
{
    // Makes room before the new line goes in, so the list never exceeds MaxLines: at 100000 lines,
    // 100000 - 100000 + 1 = 1 line leaves the front.
    if (FLines.size() >= MaxLines)
        FLines.remove(0, FLines.size() - MaxLines + 1);
    FLines.append(line);
    emit LineAdded(line);
}

void TRemoteLog::Add(const QString &line)
{
    if (FEnabled)
        Append(line);
}

void TRemoteLog::AddDump(const QByteArray &bytes)
{
    if (FEnabled)
        for (const QString &l : HexDumpLines(bytes))
            Append(l);
}

void TRemoteLog::AddNotice(const QString &line) { Append(line); }

void TRemoteLog::Clear()
{
    FLines.clear();
    emit Cleared();
}

void TRemoteLog::SaveToFile(const QString &fileName) const
{
    // QSaveFile replaces the target only on commit, so a failed save leaves an existing file as it
    // was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString &l : FLines)
            file.write((l + '\n').toUtf8());
        if (file.commit())
            return;
    }
    throw ETrellinError(("Cannot write file \"" + fileName + "\". " + file.errorString()).toStdString());
}
