#include "charts/ChartGesture.h"

#include "charts/AppCursors.h"

#include <cmath>
#include <cstdlib>

QCursor ChartCursorShape(TChartCursor c)
{
    switch (c) {
    case TChartCursor::Cross:
        return QCursor(Qt::CrossCursor);
    case TChartCursor::Drag:
        return QCursor(Qt::SizeAllCursor);
    case TChartCursor::VResize:
        return QCursor(Qt::SizeVerCursor);
    case TChartCursor::HResize:
        return QCursor(Qt::SizeHorCursor);
    case TChartCursor::Zoom:
        return AppCursor(crDraw);
    case TChartCursor::Arrow:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

bool TClosestPoint::Offer(long long dx, long long dy)
{
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    if (!FFound) {
        if (dx > Reach || dy > Reach)
            return false;
        FFound = true;
    } else if (!(dx < Fdx && dy < Fdy)) {
        return false;
    }
    Fdx = dx;
    Fdy = dy;
    return true;
}

double WheelZoomFactor(int notches)
{
    // One notch shows a fifth less (or more) of the range.
    return std::pow(1.25, -notches);
}
