#pragma once
// The polite ends of a process: SIGTERM (a session that ends, "kill"),
// SIGHUP and SIGINT (Ctrl+C in the terminal that started the program) ask
// the program to close as if its main window were closed, so the session is
// saved, instead of ending it on the spot.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; OnQuit runs on the thread of the event loop.
    explicit TQuitSignals(std::function<void()> OnQuit, QObject *parent = nullptr);
    ~TQuitSignals() override;

private:
    std::function<void()> FOnQuit;
    QSocketNotifier *FNotifier = nullptr;
};
