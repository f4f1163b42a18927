#pragma once
// A vendor library loaded at run time (GPIB card, VISA, SICL): found by its
// file name in the system's library folders, or at an absolute path the user
// set in the settings. A library is never taken from the working folder or
// from a project's folder, whatever the environment says, so opening a
// project can never run code that came with it.

#include <QString>
#include <QStringList>

class TSharedLibrary {
public:
    TSharedLibrary() = default;
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary &) = delete;
    TSharedLibrary &operator=(const TSharedLibrary &) = delete;

    // Loads location: a bare file name ("libgpib.so.0") looked up in the
    // system folders, or an absolute path. Any other form (a relative path)
    // is refused. False with Error() set when nothing was loaded; a library
    // already loaded is unloaded first.
    bool Load(const QString &location);
    void Unload();
    bool Loaded() const { return FHandle != nullptr; }
    // The entry point or exported variable of that name; nullptr when missing.
    void *Symbol(const char *name) const;
    QString Error() const { return FError; }
    // What was asked for (the name or path given to Load).
    QString Location() const { return FLocation; }
    // The file the loader took (its full path); empty when nothing is loaded.
    QString FilePath() const;

private:
    void *FHandle = nullptr;
    QString FError;
    QString FLocation;
};

// Whether the dynamic linker's own search for a bare name stays in absolute
// folders: true when every entry of the search list (LD_LIBRARY_PATH's form,
// entries separated by ':' or ';') is an absolute path. An empty entry or a
// relative one would make the linker look in the working folder.
bool LinkerSearchIsSafe(const QString &searchList);

// The folders searched for a bare name when the linker's own search is not
// safe: the absolute entries of the search list, then the system folders.
QStringList SystemLibraryFolders(const QString &searchList);
