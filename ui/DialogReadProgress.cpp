#include "ui/DialogReadProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// How often a read looks at the window (milliseconds): often enough to
// repaint it smoothly, seldom enough to cost the read nothing.
constexpr qint64 LookEvery = 40;

// A file's name is read; a phrase of its own ("Saving x.cfg ...") is shown as it is.
QString Label(const QString &what) { return what.endsWith(QLatin1String("...")) ? what : "Reading " + what + " ..."; }

} // namespace

TDialogReadProgress::TDialogReadProgress(QWidget *parent, int delayMs) : FParent(parent), FDelay(delayMs) {}

TDialogReadProgress::~TDialogReadProgress() = default;

void TDialogReadProgress::Begin(const QString &what)
{
    FWhat = what;
    if (FDialog)
        FDialog->setLabelText(Label(what));
    if (FDepth++ > 0)
        return;
    FClock.start();
    FLastLook = -LookEvery;
    FCancelled = false;
}

void TDialogReadProgress::End()
{
    if (FDepth > 0 && --FDepth == 0)
        FDialog.reset();
}

QProgressDialog *TDialogReadProgress::Dialog() const { return FDialog.get(); }

bool TDialogReadProgress::Report(qint64 done, qint64 total)
{
    if (FDialog && FDialog->wasCanceled())
        FCancelled = true;
    if (FDepth == 0 || FCancelled)
        return !FCancelled;
    const qint64 now = FClock.elapsed();
    if (now - FLastLook < LookEvery)
        return true;
    FLastLook = now;
    if (!FDialog && now < FDelay) {
        // Repaints only: the user's clicks wait until the dialog guards the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    if (!FDialog) {
        FDialog = std::make_unique<QProgressDialog>(Label(FWhat), QStringLiteral("Cancel"), 0, 1000, FParent);
        FDialog->setWindowTitle(QStringLiteral("Trellin3"));
        FDialog->setWindowModality(Qt::WindowModal);
        FDialog->setMinimumDuration(0);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->show();
    }
    if (!FDialog->wasCanceled()) {
        FDialog->setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 999)) : 0);
        QCoreApplication::processEvents();
    }
    FCancelled = FDialog->wasCanceled();
    return !FCancelled;
}
