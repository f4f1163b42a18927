/*
 * Lends a page to an MDI window and hands it back to its tab sheet when the window closes.
 */
#include "shell/ChildForm.h"

#include "ui/PageFrame.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>

TChildform::TChildform(TPageFrame *frame, QWidget *tabSheet, const QString &name)
    : FFrame(frame), FTabSheet(tabSheet)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name);
    setWidget(frame);
    frame->show();
}

TPageFrame *TChildform::Frame() const { return FFrame; }

QSize TChildform::sizeHint() const
{
    const QMdiArea *area = mdiArea();
    if (!area)
        return QMdiSubWindow::sizeHint();
    // A 900 by 600 viewport gives 600 by 400, never less than the minimum hint.
    return (area->viewport()->size() * 2 / 3).expandedTo(minimumSizeHint());
}

void TChildform::ReturnFrame()
{
    // Does nothing if either widget is gone or the page is already back.
    if (!FFrame || !FTabSheet || FFrame->parentWidget() == FTabSheet)
        return;
    // The page must leave first, as the closing window deletes its children.
    setWidget(nullptr);
    FFrame->setParent(FTabSheet);
    FTabSheet->layout()->addWidget(FFrame);
    FFrame->show();
}

void TChildform::closeEvent(QCloseEvent *e)
{
    ReturnFrame();
    e->accept();
}
