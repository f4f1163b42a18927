#include "platform/WholeFile.h"

#include "numeric/Errors.h"
#include "numeric/HugePages.h"
#include "platform/ReadError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Raise(const char *what, const QString &FileName, int err)
{
    throw ETrellinError(std::string(what) + " \"" + FileName.toStdString() + "\". " + std::strerror(err));
}

// The file a write lands in: the target itself, or what a symbolic link names.
QString WriteTarget(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.isSymLink())
        return FileName;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// A temporary's name: hidden, beside the target, and marked as this
// program's, so that a later save can tell its own leftovers from what other
// programs keep there.
QString TemporaryPrefix(const QFileInfo &target)
{
    return QStringLiteral(".") + target.fileName() + QStringLiteral(".~trellin3-");
}

// Opens a new temporary file beside target; the kernel applies the umask to
// mode. The file is locked for as long as any copy of its descriptor is open:
// a save in progress is never taken for a leftover.
int CreateTemporary(const QString &target, mode_t mode, QByteArray &name)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + TemporaryPrefix(info) +
                                 QString::number(QRandomGenerator::global()->generate(), 36));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Temporaries of earlier saves of target that never took its name (the
// program was killed in the middle): this program's marked name, a regular
// file of this user, not written for a while and locked by no save.
void RemoveStaleTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = TemporaryPrefix(info);
    const QDir dir(info.absolutePath());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const time_t now = ::time(nullptr);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool ours = true;
        for (qsizetype i = prefix.size(); i < name.size(); ++i)
            ours = ours && (name[i].isDigit() || (name[i] >= u'a' && name[i] <= u'z'));
        if (!ours)
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
            now - st.st_mtime < StaleTemporaryAge)
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_ino == st.st_ino &&
            held.st_dev == st.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// How much of a file made piece by piece is gathered before it is written.
constexpr qsizetype WriteGathered = 4 * MiB;

// Every byte written, or the reason why not; a write that stores nothing
// counts as a full disk.
int WriteAll(int fd, const char *p, qint64 n)
{
    while (n > 0) {
        const ssize_t got = ::write(fd, p, size_t(n));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return ENOSPC;
        p += got;
        n -= got;
    }
    return 0;
}

// Makes a rename durable; a folder that cannot be synced loses nothing already written.
void SyncFolder(const QString &target)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void RaiseTooLarge(const QString &FileName, qint64 limit, const QString &kind)
{
    const QString size =
        limit % MiB == 0 ? QString::number(limit / MiB) + " MB" : QString::number(limit) + " bytes";
    throw ETrellinError(
        ("The file \"" + FileName + "\" is larger than " + size + ", the most " + kind + " may hold; it is not read.")
            .toStdString());
}

void CheckRegularFile(const QString &FileName)
{
    if (FileName.contains(QChar(0))) {
        QString shown = FileName;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        throw ETrellinError(("The file name \"" + shown +
                             "\" holds a NUL character, which no file name can hold; nothing is opened.")
                                .toStdString());
    }
    struct stat st {};
    if (::stat(QFile::encodeName(FileName).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    if (S_ISDIR(st.st_mode))
        throw EReadError(FileName, 0, QStringLiteral("This is a folder, not a file: open one of the files in it."));
    const char *what = S_ISFIFO(st.st_mode)                         ? "a named pipe"
                       : S_ISSOCK(st.st_mode)                      ? "a socket"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "no file of data";
    throw EReadError(FileName, 0,
                     "This is " + QLatin1String(what) + ", not a file: Trellin3 reads regular files only.");
}

QByteArray ReadWholeFile(const QString &FileName, qint64 limit, const QString &kind)
{
    CheckRegularFile(FileName);
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EReadError(FileName, 0, QStringLiteral("The file cannot be opened: ") + f.errorString());
    return ReadWholeDevice(f, limit, FileName, kind);
}

QByteArray ReadWholeDevice(QIODevice &dev, qint64 limit, const QString &name, const QString &kind)
{
    if (!dev.isSequential()) {
        const qint64 size = dev.size() - dev.pos();
        if (size > limit)
            RaiseTooLarge(name, limit, kind);
        // Read straight into a buffer of the file's size, on huge pages.
        QByteArray bytes(size, Qt::Uninitialized);
        AdviseHugePages(bytes.data(), std::size_t(size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = dev.read(bytes.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        // A file that grew while it was read gives the rest as before.
        if (got == size) {
            bytes.append(dev.readAll());
            if (bytes.size() > limit)
                RaiseTooLarge(name, limit, kind);
        }
        return bytes;
    }
    // A pipe or socket tells no size: read it in pieces to the limit.
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 got = dev.read(chunk, sizeof chunk);
        if (got <= 0)
            break;
        if (bytes.size() + got > limit)
            RaiseTooLarge(name, limit, kind);
        bytes.append(chunk, got);
    }
    return bytes;
}

void WriteWholeFile(const QString &FileName, const QByteArray &bytes, TFileAccess access,
                    const std::function<void()> &beforeReplace, TFileDurability durability)
{
    WriteWholeFileFrom(FileName, [&bytes](const TPutBytes &put) { put(bytes); }, access, beforeReplace, durability);
}

void WriteWholeFileFrom(const QString &FileName, const std::function<void(const TPutBytes &put)> &produce,
                        TFileAccess access, const std::function<void()> &beforeReplace, TFileDurability durability)
{
    const QString target = WriteTarget(FileName);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    const mode_t mode = access == TFileAccess::Private ? 0600 : replacing ? 0600 : 0666;
    QByteArray temporary;
    const int fd = CreateTemporary(target, mode, temporary);
    if (fd < 0)
        Raise("Cannot create file", FileName, errno);
    // Holds the temporary's lock until it has the target's name or is gone.
    struct THold {
        int fd;
        ~THold()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } hold{::fcntl(fd, F_DUPFD_CLOEXEC, 0)};
    // Small pieces are gathered into writes of a few megabytes; the first
    // failure ends the writing, and the making of what was to follow.
    int err = 0;
    QByteArray gathered;
    const auto write = [fd, &FileName](QByteArrayView bytes) {
        if (const int failed = WriteAll(fd, bytes.constData(), bytes.size()))
            Raise("Cannot write file", FileName, failed);
    };
    try {
        produce([&](QByteArrayView piece) {
            if (gathered.size() + piece.size() <= WriteGathered) {
                gathered.append(piece);
                return;
            }
            write(gathered);
            gathered.clear();
            if (piece.size() >= WriteGathered)
                write(piece);
            else
                gathered.append(piece);
        });
        write(gathered);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.constData());
        throw;
    }
    // A replaced shared file keeps the access its owner gave it.
    if (!err && access == TFileAccess::Shared && replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        err = errno;
    // Devices and file systems without sync (EINVAL) hold the data already.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && !err && errno != EINTR)
        err = errno;
    if (err) {
        ::unlink(temporary.constData());
        Raise("Cannot write file", FileName, err);
    }
    try {
        if (beforeReplace)
            beforeReplace();
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        err = errno;
        ::unlink(temporary.constData());
        Raise("Cannot write file", FileName, err);
    }
    if (durability == TFileDurability::Kept)
        SyncFolder(target);
    RemoveStaleTemporaries(target);
}
