/*
 * Ends a drag by reporting its two corners unsorted, then leaves the gesture before asking for a
 * repaint.
 */
#include "ui/RubberBand.h"

#include <QPainter>

void TRubberBandTool::Release(const TPointerEvent &e)
{
    FTo = e.Pixel;
    if (FTo != FFrom)
        FFinish(FFrom, FTo);
    FDone();
    FRepaint();
}

void TRubberBandTool::PaintOverlay(QPainter &p) const
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    p.drawRect(Band());
}
