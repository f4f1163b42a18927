/*
 * Turns quit signals into a plain call on the event loop by way of a socket pair. A handler may
 * make only async-signal-safe calls, so it writes one byte to wakeFds[0]; the notifier on
 * wakeFds[1] then drains the bytes and calls FOnQuit. The pair is shared by the whole process, so
 * only one object may live at a time.
 */
#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes a byte; the event loop does the rest.
int wakeFds[2] = {-1, -1};

void OnSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &b, 1);
}

} // namespace

TQuitSignals::TQuitSignals(std::function<void()> OnQuit, QObject *parent) : QObject(parent), FOnQuit(std::move(OnQuit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return; // without the pair the signals keep their default effect
    ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
    FNotifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Signals that arrive before the loop gets here are drained together and give one call.
        while (::recv(wakeFds[1], buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
        if (FOnQuit)
            FOnQuit();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

TQuitSignals::~TQuitSignals()
{
    // Handlers go before the descriptors, so no signal writes to a closed one.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
    delete FNotifier;
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
