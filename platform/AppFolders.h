#pragma once
// The folders the program lives in: the per-user data folder that holds the
// settings folder, the program folder beside the executable, folder creation
// with owner-only access, and the listing of sub-folders.

#include <QString>
#include <QStringList>

// The program's folders, each with a trailing '/': the executable's folder,
// the settings folder (XDG data folder + "Vorn/Trellin/") and its "Data" and
// "Scripts". Set at start-up (tests point ProgramFolder at the build).
extern QString ProgramFolder;
extern QString SettingsFolder;
extern QString DataFolder;
extern QString ScriptsFolder;

// The per-user data folder (XDG data home) with a trailing '/'. Raises
// ETrellinError when no such folder can be found, so that nothing is ever
// written relative to the current directory.
QString GetCommonAppDataFolder();

// The folder of the running executable with a trailing '/'.
QString GetProgramFolder();

// Creates a folder with every missing parent; the folders it makes are
// accessible by their owner only. Raises ETrellinError when it cannot.
void ForceFolder(const QString &path);

// Appends the full path of every sub-folder of folder, each followed at once
// by its own sub-folders (depth first, names in sorted order). Names with dots
// are folders like any other; symbolic links to folders are not followed.
// A folder that cannot be read adds nothing. The list is not cleared first.
void ListSubFolders(const QString &folder, QStringList &list);
