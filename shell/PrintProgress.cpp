/*
 * Shows the progress of a print run and takes its cancel. Next is asked before each item and its
 * false ends the run; EndCancelled then words its message by the item Next last recorded.
 */
#include "shell/PrintProgress.h"

#include "shell/PrintCalls.h"
#include "ui/MessagePane.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProgressDialog>

TPrintProgress::TPrintProgress(QWidget *parent, int total, const QString &what) : FTotal(total), FWhat(what)
{
    // FDialog stays null here, so Next returns true without showing anything.
    if (total < 2)
        return;
    FDialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, total, parent);
    FDialog->setObjectName(QStringLiteral("PrintProgress"));
    FDialog->setWindowTitle(QStringLiteral("Printing"));
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setMinimumDuration(0);
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
}

TPrintProgress::~TPrintProgress() = default;

bool TPrintProgress::Next(int k)
{
    if (!FDialog || FCancelled)
        return !FCancelled;
    FAt = k;
    FDialog->setLabelText(QStringLiteral("Printing %1 %2 of %3").arg(FWhat).arg(k + 1).arg(FTotal));
    FDialog->setValue(k);
    if (!FDialog->isVisible())
        FDialog->show();
    // A click on Cancel waits in the event queue, so wasCanceled is read after the events have
    // run.
    QCoreApplication::processEvents();
    FCancelled = FDialog->wasCanceled();
    return !FCancelled;
}

void TPrintProgress::EndCancelled(QPrinter &printer) const
{
    // FAt counts from 0, so it equals the items before the cancel: Next(3) of 10 pages gives
    // "after 3 of 10 pages".
    if (FAt == 0)
        AddMessageLine(QStringLiteral("Printing cancelled: nothing was printed"));
    else if (PrintCalls().Abort(&printer))
        AddMessageLine(QStringLiteral("Printing cancelled"));
    else
        AddMessageLine(QStringLiteral("Printing cancelled after %1 of %2 %3s").arg(FAt).arg(FTotal).arg(FWhat));
}
