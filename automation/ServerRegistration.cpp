/*
 * Maps the program's first argument to a server switch, and writes or removes the session bus's
 * activation file. RegisterServer puts the text from ActivationFileText at the place
 * ActivationFilePath names, and UnregisterServer deletes the file at that same place; their
 * failures are thrown as ETrellinError.
 */
#include "automation/ServerRegistration.h"

#include "automation/DBusBridge.h"
#include "numeric/Errors.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TServerSwitch ServerSwitch(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return TServerSwitch::None;
    QString a = arguments[1];
    if (!a.startsWith(u'-') && !a.startsWith(u'/'))
        return TServerSwitch::None;
    a = a.mid(1).toUpper();
    if (a == QLatin1String("REGSERVER") || a == QLatin1String("REGSERVERPERUSER"))
        return TServerSwitch::Register;
    if (a == QLatin1String("UNREGSERVER") || a == QLatin1String("UNREGSERVERPERUSER"))
        return TServerSwitch::Unregister;
    if (a == QLatin1String("EMBEDDING"))
        return TServerSwitch::Embedding;
    return TServerSwitch::None;
}

QString ActivationFilePath()
{
    return GetCommonAppDataFolder() + QStringLiteral("dbus-1/services/") + QLatin1String(TDBusBridge::ServiceName)
           + QStringLiteral(".service");
}

QString ActivationFileText(const QString &executable)
{
    for (const QChar c : executable)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw ETrellinError("The program's path holds a control character: it cannot be registered");
    // The bus splits Exec as a shell would: the path goes in single quotes,
    // each quote of its own closed, escaped and opened again.
    QString quoted = executable;
    // For example, /opt/o'b/app becomes /opt/o'\''b/app before the outer quotes are added.
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    // Both values go into one arg call, so a %1 within the path stays as it is instead of being
    // replaced.
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec='%2' -Embedding\n")
        .arg(QLatin1String(TDBusBridge::ServiceName), quoted);
}

void RegisterServer(const QString &executable)
{
    const QString path = ActivationFilePath();
    ForceFolder(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure before
    // that leaves an earlier registration untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(ActivationFileText(executable).toUtf8()) < 0 || !f.commit())
        throw ETrellinError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
}

void UnregisterServer()
{
    const QString path = ActivationFilePath();
    // A file that is already gone counts as success.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw ETrellinError(QStringLiteral("Cannot remove %1").arg(path).toStdString());
}
