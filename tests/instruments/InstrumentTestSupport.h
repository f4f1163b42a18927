#pragma once
// Helpers of the instrument tests: the remote-control log switched on and
// emptied for one test, a function of a stub library looked up by name, and
// the text of an exception.

#include "instruments/RemoteLog.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>
#include <functional>
#include <ostream>
#include <string>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class TLogScope {
public:
    TLogScope()
    {
        RemoteLog().Clear();
        RemoteLog().SetEnabled(true);
    }
    ~TLogScope()
    {
        RemoteLog().SetEnabled(false);
        RemoteLog().Clear();
    }
    QStringList Lines() const { return RemoteLog().Lines(); }
};

// A function of a stub library (loaded by its path; the bindings load the
// same file and so share its state).
template <class F> F StubFunction(const char *library, const char *name)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

// The message of what f raises; empty when it raises nothing.
inline QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Waits up to ms for a simulator's thread to have seen what was sent.
inline bool Eventually(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(2);
    }
    return true;
}
