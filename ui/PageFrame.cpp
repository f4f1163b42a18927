#include "ui/PageFrame.h"

#include "numeric/Errors.h"

QPointer<TPageFrame> TPageFrame::ActiveFrame;

TPageFrame::TPageFrame(TpageType kind, QWidget *parent) : QWidget(parent), FKind(kind) {}

void TPageFrame::SetActive()
{
    ActiveFrame = this;
}

void TPageFrame::WriteBlock(QStringList &) const {}

void TPageFrame::ReadBlock(TFileParser &)
{
    throw ETrellinError("A page of this kind has no block in the project file");
}

void TPageFrame::SetCaption(const QString &) {}

void TPageFrame::ChangeLegend(const QString &, const QString &) {}
