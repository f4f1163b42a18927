#pragma once
// Acting on what a test sees, never on the clock: act runs once, from the
// event loop, as soon as seen holds (looked at every few milliseconds while
// the loop turns, as a run's own pumping turns it). A click due "300 ms into
// the run" comes before the run has done anything on a busy machine; one
// due once the run shows what it does comes at the right moment on any.
// There is no deadline of its own: the test's time-out is the bound.

#include <QObject>
#include <QTimer>

#include <functional>

inline void WhenSeen(QObject *context, std::function<bool()> seen, std::function<void()> act)
{
    auto *timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen = std::move(seen), act = std::move(act)] {
        if (!seen())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}
