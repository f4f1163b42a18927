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
