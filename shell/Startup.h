#pragma once
// What runs before the main window exists: the program folders, the files of
// the program folder that start-up reads, and the command line.

#include <QString>
#include <QStringList>

// Sets ProgramFolder, SettingsFolder (XDG data folder + "Vorn/Trellin/"),
// DataFolder and ScriptsFolder; creates nothing. Raises when the data folder is unknown.
void SetProgramFolders();
// Creates the settings folder with "Data" and "Scripts" (owner-only); raises when it cannot.
void ForceProgramFolders();
// Sets the folders and reads the program folder's start-up files: the element
// definitions, and names the symbol library, read on first use; without
// "Itraces.txt" it raises "Unable to locate startup files". A missing symbol
// library leaves it empty and is reported on standard error and kept in
// StartupProblems; one that cannot be read is reported when first needed.
void InitializeProgram();
// What went wrong at start-up without stopping it, for the main window's Errors list.
extern QStringList StartupProblems;
// Number text shown to the user follows the user's locale, and numeric code,
// which opens no window, reports its input errors through the installed prompt.
void InstallNumericHooks();
// The file a start was given: its first argument (a quoted path arrives whole), or empty.
QString CommandLineFile(const QStringList &arguments);
// A start shows the splash window only when it was given no parameters at all:
// a file, "/I" or the bus's "-Embedding" each start without it.
bool ShowsSplash(const QStringList &arguments);
// What a later start hands to the running instance: its file with a relative
// path made absolute against this start's working folder, which the running
// instance does not share.
QString HandOffText(const QString &file);
