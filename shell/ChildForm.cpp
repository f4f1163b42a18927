#include "shell/ChildForm.h"

#include "ui/PageFrame.h"

#include <QCloseEvent>
#include <QLayout>

TChildform::TChildform(TPageFrame *frame, QWidget *tabSheet, const QString &name)
    : FFrame(frame), FTabSheet(tabSheet)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name);
    setWidget(frame);
    frame->show();
}

void TChildform::ReturnFrame()
{
    if (!FFrame || !FTabSheet || FFrame->parentWidget() == FTabSheet)
        return;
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
