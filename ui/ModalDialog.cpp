#include "ui/ModalDialog.h"

#include "ui/WindowTitle.h"

namespace {

TModalHook currentHook;

thread_local int runningWaits = 0;

// Widens a dialog whose title would not fit its title bar.
void FitWindowTitle(QWidget &window)
{
    const int need = WidthForTitle(window);
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    if (window.width() < need)
        window.resize(need, window.height());
}

} // namespace

int ExecModal(QDialog &dialog)
{
    FitWindowTitle(dialog);
    if (!currentHook)
        return dialog.exec();
    // The hook stands in for the person: the dialog is shown, filled and closed.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    currentHook(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void ShowWithoutWaiting(QDialog *dialog)
{
    FitWindowTitle(*dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

TRunningWait::TRunningWait() { ++runningWaits; }

TRunningWait::~TRunningWait() { --runningWaits; }

int RunningWaits() { return runningWaits; }

TModalHookScope::TModalHookScope(TModalHook hook) : FPrevious(std::move(currentHook))
{
    currentHook = std::move(hook);
}

TModalHookScope::~TModalHookScope()
{
    currentHook = std::move(FPrevious);
}
