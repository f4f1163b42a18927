#pragma once
// Files read and written whole. A read is refused past a size that fits the
// file's kind, with a message that says so. A write goes to a temporary file
// beside the target; every byte is counted (short writes continue, a write
// that makes no progress fails), the data is flushed to the disk and only
// then renamed over the target. Anything less raises ETrellinError and leaves
// the earlier file exactly as it was, so a full disk never costs a user a file.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Sizes past which the readers refuse a file, by kind.
inline constexpr qint64 MiB = qint64(1) << 20;
// Measured data (Touchstone, MDIF, CSV tables) and the program's own chart
// and project files.
inline constexpr qint64 MaxDataFileSize = 256 * MiB;
// The program's project files, which hold a copy of every page's data: the
// most one is written as, and read back.
inline constexpr qint64 MaxProjectFileSize = 4096 * MiB;
// Small keyword files: chart styles, the settings file, program-folder tables.
inline constexpr qint64 MaxSettingsFileSize = 16 * MiB;
// Scripts, their object lists and code modules: text a person writes.
inline constexpr qint64 MaxScriptFileSize = 16 * MiB;

// Who may read a file the program creates.
enum class TFileAccess {
    Shared,  // as the user's umask allows; a replaced file keeps its own access
    Private, // the owner alone (0600): settings, projects and their backups
};

// Raises, naming the file, when FileName cannot name a file to read: a name
// holding a NUL character (the system would take the name before it), or
// an entry that is no regular file (a folder; a named pipe, whose open
// waits for a writer; a device; a socket). A name of no file at all passes:
// the read's own open says it is missing. A folder is refused as
// "<folder>: This is a folder, not a file: open one of the files in it."
void CheckRegularFile(const QString &FileName);

// Reads the whole file. Raises "<file>: The file cannot be opened: <why>."
// when it cannot be read and "The file ... is larger than N MB, the most
// Trellin3 reads as <kind>." past limit.
QByteArray ReadWholeFile(const QString &FileName, qint64 limit, const QString &kind);

// The same for what an open device holds from its position on; name is the
// device's name in the message.
QByteArray ReadWholeDevice(QIODevice &dev, qint64 limit, const QString &name, const QString &kind);

// Raises the size message above for a file (or an inflated text) of size bytes.
[[noreturn]] void RaiseTooLarge(const QString &FileName, qint64 limit, const QString &kind);

// What a crash right after a write leaves. Both never leave a file part
// written: the new content is on the disk before it takes the file's name.
enum class TFileDurability {
    Kept,   // the new file: its folder is synced too, so the new name is on the disk
    Whole,  // the new file or the one before, whole: the folder's change is left to
            // the system's own writing-back (seconds). For the settings, where a
            // crash right after a save costs at most that save's changes.
};

// A temporary that a killed save left beside its file (".<name>.~trellin3-..."),
// unlocked and unchanged for this many seconds, is removed by the next save
// of that file; other files there are never touched.
inline constexpr int StaleTemporaryAge = 2;

// Writes bytes as the new content of FileName (through a symbolic link, to
// the file it names). beforeReplace runs once the new content is safely on
// the disk and before it replaces the old (a backup of the old file is made
// there); an exception from it cancels the write. Raises ETrellinError
// "Cannot create file ..." or "Cannot write file ..." with the system's reason.
void WriteWholeFile(const QString &FileName, const QByteArray &bytes, TFileAccess access = TFileAccess::Shared,
                    const std::function<void()> &beforeReplace = {},
                    TFileDurability durability = TFileDurability::Kept);

// Hands a piece of a file's new content on to the file.
using TPutBytes = std::function<void(QByteArrayView bytes)>;
// The same for content made piece by piece, never held whole: produce is
// given put and calls it for each piece in turn. An exception from produce
// cancels the write, as one from beforeReplace does.
void WriteWholeFileFrom(const QString &FileName, const std::function<void(const TPutBytes &put)> &produce,
                        TFileAccess access = TFileAccess::Shared, const std::function<void()> &beforeReplace = {},
                        TFileDurability durability = TFileDurability::Kept);
