/*
 * Loads a library with dlopen after deciding where it may come from. Load refuses relative paths,
 * passes absolute ones on, and leaves a bare name to the linker only if LD_LIBRARY_PATH has no
 * relative or empty entry; otherwise it searches the folders itself. The handle it stores serves
 * Symbol and FilePath until Unload.
 */
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace {

QStringList SearchEntries(const QString &searchList)
{
    QString list = searchList;
    list.replace(u';', u':');
    return list.split(u':');
}

QString LdLibraryPath() { return QString::fromLocal8Bit(qgetenv("LD_LIBRARY_PATH")); }

} // namespace

bool LinkerSearchIsSafe(const QString &searchList)
{
    // Needed because splitting an empty list gives one empty entry, which the loop would refuse.
    // "/opt/a::lib" splits into "/opt/a", "" and "lib" and fails at the second;
    // SystemLibraryFolders keeps only "/opt/a" of it.
    if (searchList.isEmpty())
        return true;
    for (const QString &e : SearchEntries(searchList))
        if (e.isEmpty() || !QDir::isAbsolutePath(e))
            return false;
    return true;
}

QStringList SystemLibraryFolders(const QString &searchList)
{
    QStringList folders;
    if (!searchList.isEmpty())
        for (const QString &e : SearchEntries(searchList))
            if (!e.isEmpty() && QDir::isAbsolutePath(e))
                folders.append(e);
    folders << "/usr/local/lib" << "/usr/local/lib64";
#if defined(__x86_64__)
    folders << "/usr/lib/x86_64-linux-gnu" << "/lib/x86_64-linux-gnu";
#elif defined(__aarch64__)
    folders << "/usr/lib/aarch64-linux-gnu" << "/lib/aarch64-linux-gnu";
#endif
    folders << "/usr/lib64" << "/lib64" << "/usr/lib" << "/lib";
    return folders;
}

TSharedLibrary::~TSharedLibrary() { Unload(); }

bool TSharedLibrary::Load(const QString &location)
{
    // Done before any check, so a refused location also leaves nothing loaded.
    Unload();
    FLocation = location;
    FError.clear();
    if (location.isEmpty()) {
        FError = QStringLiteral("No library name given");
        return false;
    }
    QString path = location;
    if (location.contains(u'/')) {
        if (!QDir::isAbsolutePath(location)) {
            FError = "The library path \"" + location + "\" is not absolute";
            return false;
        }
    } else if (!LinkerSearchIsSafe(LdLibraryPath())) {
        // The linker would also look in a relative folder: search only the
        // absolute ones ourselves and load what is found by its full path.
        path.clear();
        // The first match wins, so folders from the search list come before the system's.
        for (const QString &folder : SystemLibraryFolders(LdLibraryPath())) {
            const QString candidate = QDir(folder).filePath(location);
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            FError = location + ": not found in the system library folders";
            return false;
        }
    }
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    FHandle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char *e = dlerror();
        FError = e ? QString::fromLocal8Bit(e) : location + ": cannot be loaded";
        return false;
    }
    return true;
}

void TSharedLibrary::Unload()
{
    if (FHandle)
        dlclose(FHandle);
    // Cleared so that a second Unload, such as the destructor's, does nothing.
    FHandle = nullptr;
}

void *TSharedLibrary::Symbol(const char *name) const
{
    if (!FHandle)
        return nullptr;
    // The address is valid only until the library is unloaded.
    return dlsym(FHandle, name);
}

QString TSharedLibrary::FilePath() const
{
    link_map *map = nullptr;
    if (!FHandle || dlinfo(FHandle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    // The name belongs to the loader, so it is copied.
    return QString::fromLocal8Bit(map->l_name);
}
