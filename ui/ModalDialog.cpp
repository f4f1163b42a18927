#include "ui/ModalDialog.h"

namespace {

TModalHook currentHook;

} // namespace

int ExecModal(QDialog &dialog)
{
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

TModalHookScope::TModalHookScope(TModalHook hook) : FPrevious(std::move(currentHook))
{
    currentHook = std::move(hook);
}

TModalHookScope::~TModalHookScope()
{
    currentHook = std::move(FPrevious);
}
