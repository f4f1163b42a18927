/*
 * Runs the caller's work on a worker thread while a local event loop keeps the window's thread
 * answering. The two sides share two atomics: permille carries the progress to the dialog, and
 * cancel carries the user's request back to the next report. The worker writes the outcome,
 * cancelled or error, which is read only after wait().
 */
#include "ui/WorkProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// Raised by a report after Cancel. No exception class, so that no handler of
// the work's errors takes it for one.
struct TWorkCancelled {};

} // namespace

bool RunWithProgress(QWidget *parent, const QString &label, const std::function<void(const TWorkProgress &)> &work)
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    bool cancelled = false;
    std::exception_ptr error;
    const TWorkProgress report = [&](double done) {
        if (cancel.load())
            throw TWorkCancelled();
        // A share of 0.4567 is stored as 456 of the dialog's 1000 steps.
        permille.store(int(std::clamp(done, 0.0, 1.0) * 1000));
    };

    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 1000, parent);
    if (parent)
        dialog.setWindowTitle(parent->windowTitle());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancel.store(true);
        dialog.setLabelText(QStringLiteral("Cancelling..."));
    });

    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(report);
        } catch (const TWorkCancelled &) {
            cancelled = true;
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued, so a worker that finishes before exec() still ends the loop: the quit waits in this
    // thread's event queue.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        if (!cancel.load())
            dialog.setValue(permille.load());
    });
    worker->start();
    tick.start();
    loop.exec();
    worker->wait();
    if (error)
        std::rethrow_exception(error);
    // A Cancel that comes after the last report interrupts nothing, so the result is still true.
    return !cancelled;
}
