#include "instruments/bus/BusWait.h"

#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <future>

namespace {

constexpr int SliceMs = 20;

// Counted on the window's thread only: the others run no commands in their waits.
thread_local int WaitsUnderWay = 0;

// A bus wait is also a running wait of the window: a box that only tells,
// opened by a command inside it (a refusal, an error), leaves it going on.
class TWaitCount {
public:
    TWaitCount() { ++WaitsUnderWay; }
    ~TWaitCount() { --WaitsUnderWay; }
    TWaitCount(const TWaitCount &) = delete;
    TWaitCount &operator=(const TWaitCount &) = delete;

private:
    TRunningWait FRunning;
};

// Lets the window work when called from its thread.
void PumpEvents()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::AllEvents, SliceMs);
}

void CheckStop()
{
    // The main window's Stop button sets the flag.
    if (ShellServices().AbortRequested())
        throw EBusStopped();
}

} // namespace

int BusWaitsUnderWay() { return WaitsUnderWay; }

bool BusWaitFor(int ms, const std::function<bool(int sliceMs)> &poll)
{
    const TWaitCount counted;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = qMax<qint64>(0, ms - clock.elapsed());
        if (poll(int(qMin<qint64>(left, SliceMs))))
            return true;
        if (clock.elapsed() >= ms)
            return false;
        PumpEvents();
        CheckStop();
    }
}

void BusDelay(int ms)
{
    if (ms <= 0)
        return;
    BusWaitFor(ms, [](int slice) {
        QThread::msleep(ulong(qMax(slice, 0)));
        return false;
    });
}

bool BusDrain(int quietMs, int maxMs, const std::function<bool(int sliceMs)> &take)
{
    QElapsedTimer quiet;
    quiet.start();
    return BusWaitFor(maxMs, [&](int slice) {
        if (take(slice)) {
            quiet.restart();
            return false;
        }
        return quiet.elapsed() >= quietMs;
    });
}

void BusCall(const std::function<void()> &call)
{
    const TWaitCount counted;
    std::future<void> done = std::async(std::launch::async, call);
    while (done.wait_for(std::chrono::milliseconds(SliceMs)) != std::future_status::ready)
        PumpEvents();
    done.get();
}
