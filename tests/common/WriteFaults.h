#pragma once
// Save tests on a failing disk. The shim WriteFaultShim.c is preloaded into
// the test programs built with WRITE_FAULTS (TestMain starts them again with
// LD_PRELOAD set); a TWriteFaultScope arms it for the files of one folder.

#include <QFile>
#include <QString>

#include <dlfcn.h>

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray FileBytes(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces a file's bytes (as a test prepares it, without the shim's faults in mind).
inline bool PutFile(const QString &fn, const QByteArray &bytes)
{
    QFile f(fn);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

enum class TWriteFault {
    Fail = 1, // the N-th write stores nothing: no space left on the device
    Half = 2, // the N-th write stores half of its bytes and says so
    Full = 3, // the N-th write stores half, every later one fails (a disk filling up)
    Sync = 4, // the N-th flush to disk fails with an I/O error
};

inline const char *WriteFaultName(TWriteFault f)
{
    switch (f) {
    case TWriteFault::Fail: return "fail";
    case TWriteFault::Half: return "half";
    case TWriteFault::Full: return "full";
    case TWriteFault::Sync: return "sync";
    }
    return "?";
}

class TWriteFaultScope {
public:
    // Arms the fault for the nth write (or flush) to a file in folder.
    TWriteFaultScope(const QString &folder, int nth, TWriteFault fault)
    {
        Arm = reinterpret_cast<void (*)(const char *, int, int)>(dlsym(RTLD_DEFAULT, "TrellinArmWriteFault"));
        Count = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "TrellinCountedWrites"));
        if (Arm)
            Arm((folder.endsWith(u'/') ? folder : folder + u'/').toLocal8Bit().constData(), nth, int(fault));
    }
    ~TWriteFaultScope()
    {
        if (Arm)
            Arm(nullptr, 0, 0);
    }
    TWriteFaultScope(const TWriteFaultScope &) = delete;
    TWriteFaultScope &operator=(const TWriteFaultScope &) = delete;

    // False when the shim is not in the process: the test cannot inject anything.
    bool Armed() const { return Arm != nullptr; }
    // Writes (or flushes) to the folder's files so far.
    int Counted() const { return Count ? Count() : 0; }

private:
    void (*Arm)(const char *, int, int) = nullptr;
    int (*Count)() = nullptr;
};
