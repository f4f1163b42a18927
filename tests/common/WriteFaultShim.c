/* Write faults for the save tests, preloaded (LD_PRELOAD) into the test
 * programs that save files. It stands between the program and the C
 * library's write() and fsync(): once armed for a folder it counts the
 * writes to files in that folder and fails the N-th one as a full disk would
 * (nothing written, ENOSPC), writes only half of it, writes half and then
 * fails every later write, or fails the flush to disk (EIO). Unarmed it only
 * passes calls on. The tests reach it through tests/common/WriteFaults.h;
 * for trying the program by hand it is armed from the environment:
 *   TRELLIN_WRITE_FAULT=<folder>:<n>:<fail|half|full|sync>
 *   LD_PRELOAD=build/tests/libtrellin_write_faults.so build/Trellin3 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { FaultFail = 1, FaultHalf = 2, FaultFull = 3, FaultSync = 4 };

static char armedFolder[PATH_MAX];
static size_t armedLength;
static int armedWrite;
static int armedMode;
static int counted;
static int diskFull;

void TrellinArmWriteFault(const char *folder, int nth, int mode)
{
    armedLength = 0;
    if (folder && strlen(folder) < sizeof armedFolder) {
        strcpy(armedFolder, folder);
        armedLength = strlen(folder);
    }
    armedWrite = nth;
    armedMode = mode;
    counted = 0;
    diskFull = 0;
}

int TrellinCountedWrites(void) { return counted; }

__attribute__((constructor)) static void ArmFromEnvironment(void)
{
    const char *spec = getenv("TRELLIN_WRITE_FAULT");
    const char *modes[] = {"fail", "half", "full", "sync"};
    char folder[PATH_MAX];
    char mode[8];
    int nth = 0;
    if (!spec || sscanf(spec, "%4094[^:]:%d:%7s", folder, &nth, mode) != 3)
        return;
    for (int m = 0; m < 4; ++m)
        if (strcmp(mode, modes[m]) == 0) {
            strcat(folder, "/");
            TrellinArmWriteFault(folder, nth, m + 1);
        }
}

static int InArmedFolder(int fd)
{
    char link[64];
    char path[PATH_MAX];
    if (armedLength == 0 || fd <= 2)
        return 0;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return strncmp(path, armedFolder, armedLength) == 0;
}

ssize_t write(int fd, const void *buf, size_t count)
{
    static ssize_t (*next)(int, const void *, size_t);
    if (!next)
        next = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (count == 0 || armedMode == FaultSync || !InArmedFolder(fd))
        return next(fd, buf, count);
    ++counted;
    if (diskFull) {
        errno = ENOSPC;
        return -1;
    }
    if (counted != armedWrite)
        return next(fd, buf, count);
    switch (armedMode) {
    case FaultFail:
        errno = ENOSPC;
        return -1;
    case FaultFull:
        diskFull = 1;
        return next(fd, buf, (count + 1) / 2);
    default:
        return next(fd, buf, (count + 1) / 2);
    }
}

static int SyncFault(int fd)
{
    if (armedMode == FaultSync && InArmedFolder(fd) && ++counted == armedWrite) {
        errno = EIO;
        return 1;
    }
    return 0;
}

int fsync(int fd)
{
    static int (*next)(int);
    if (!next)
        next = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return SyncFault(fd) ? -1 : next(fd);
}

int fdatasync(int fd)
{
    static int (*next)(int);
    if (!next)
        next = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    return SyncFault(fd) ? -1 : next(fd);
}
