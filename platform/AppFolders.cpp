#include "platform/AppFolders.h"

#include "numeric/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolder;
QString SettingsFolder;
QString DataFolder;
QString ScriptsFolder;

namespace {

QString WithSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

QString GetCommonAppDataFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty() || QDir::isRelativePath(path))
        throw ETrellinError("Unable to find the user's data folder");
    return WithSlash(path);
}

QString GetProgramFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

void ForceFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean)
        ForceFolder(parent);
    if (!QDir().mkdir(clean)
        || !QFile::setPermissions(clean, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw ETrellinError("Unable to create folder " + clean.toStdString());
}

void ListSubFolders(const QString &folder, QStringList &list)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        list << path;
        ListSubFolders(path, list);
    }
}
