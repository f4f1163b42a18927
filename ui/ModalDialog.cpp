#include "ui/ModalDialog.h"

#include <QFontMetrics>

namespace {

TModalHook currentHook;

// Widens a window whose title would not fit its title bar: the title at the
// bold font window managers commonly use, beside the bar's buttons.
void FitWindowTitle(QWidget &window)
{
    // The icon and the close, maximise and minimise buttons of a title bar.
    constexpr int ButtonsWidth = 140;
    QFont font = window.font();
    font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(window.windowTitle()) + ButtonsWidth;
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

TModalHookScope::TModalHookScope(TModalHook hook) : FPrevious(std::move(currentHook))
{
    currentHook = std::move(hook);
}

TModalHookScope::~TModalHookScope()
{
    currentHook = std::move(FPrevious);
}
