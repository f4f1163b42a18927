#include "ui/PageFrame.h"

#include "shell/ShellGlobals.h"

TPageFrame::TPageFrame(TpageType kind, QWidget *parent) : QWidget(parent), FKind(kind) {}

void TPageFrame::SetActive()
{
    ActiveFrame = this;
}
