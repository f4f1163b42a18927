#pragma once
// Modal dialogs are shown through ExecModal, so that tests can fill and
// accept them without a person: a test installs a hook that receives the shown
// dialog instead of the event loop and presses its buttons; a dialog still
// open when the hook returns is cancelled.

#include <QDialog>
#include <functional>

using TModalHook = std::function<void(QDialog &dialog)>;

// Shows the dialog modally (or hands it to the installed hook); the dialog's result.
int ExecModal(QDialog &dialog);

// Shows the dialog application-modal and returns at once; it deletes itself
// when closed. For a box that only tells, opened inside a running wait: the
// wait's code lies under a box's own event loop and could go on only once
// the box closed.
void ShowWithoutWaiting(QDialog *dialog);

// A wait that runs the window's events while it lasts (an instrument's
// answer awaited with the window responsive) counts itself for its
// lifetime, so that what opens inside it knows not to hold it. Counted on
// the window's thread only: the others run no commands in their waits.
class TRunningWait {
public:
    TRunningWait();
    ~TRunningWait();
    TRunningWait(const TRunningWait &) = delete;
    TRunningWait &operator=(const TRunningWait &) = delete;
};
// How many running waits of this thread are under way (nested ones each count).
int RunningWaits();

// Installs a hook for the lifetime of a scope.
class TModalHookScope {
public:
    explicit TModalHookScope(TModalHook hook);
    ~TModalHookScope();
    TModalHookScope(const TModalHookScope &) = delete;
    TModalHookScope &operator=(const TModalHookScope &) = delete;

private:
    TModalHook FPrevious;
};
