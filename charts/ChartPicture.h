#pragma once
// The chart's drawing bitmap, the picture that is saved as JPEG: the result of
// the chart's last drawing pass, or a pass made now at the chart's size when
// the chart was never painted. Pointer feedback drawn over it on the screen is
// not part of it.

#include <QImage>

class TSmithChart;
class TXYchart;

QImage ChartPicture(TXYchart &chart);
QImage ChartPicture(TSmithChart &chart);
