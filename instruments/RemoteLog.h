#pragma once
// The remote-control log: every byte the instruments exchange, as text lines,
// while logging is switched on (it is off when the program starts). The log
// window shows, clears and saves it; the lines are kept while the window is
// closed.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// The dump of a transfer: at most its first 256 bytes, eight to a line, each
// byte as two upper-case hexadecimal digits and a blank, then the same bytes
// as characters (control characters shown as '.').
QStringList HexDumpLines(const QByteArray &bytes);

class TRemoteLog : public QObject {
    Q_OBJECT
public:
    // The oldest lines go when the log grows past this.
    static constexpr int MaxLines = 100000;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    const QStringList &Lines() const { return FLines; }

    // Appends a line while logging is on.
    void Add(const QString &line);
    // Appends the dump of the bytes while logging is on.
    void AddDump(const QByteArray &bytes);
    // Appends a line whether logging is on or not: notices the user must see
    // before an instrument is reached.
    void AddNotice(const QString &line);
    void Clear();
    // Writes the lines as text; raises ETrellinError when the file cannot be written.
    void SaveToFile(const QString &fileName) const;

signals:
    void LineAdded(const QString &line);
    void Cleared();
    void EnabledChanged(bool on);

private:
    void Append(const QString &line);

    bool FEnabled = false;
    QStringList FLines;
};

// The program's one log.
TRemoteLog &RemoteLog();
