#include "charts/ChartPicture.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <QPainter>

#include <algorithm>

QImage ChartPicture(TXYchart &chart)
{
    if (!chart.DrawBmp().isNull())
        return chart.DrawBmp();
    const int w = std::max(chart.width(), 1);
    const int h = std::max(chart.height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    chart.GetCanvas(p, w, h, chart.LeftMargin, chart.RightMargin, chart.TopMargin, chart.BottomMargin, false);
    return img;
}

QImage ChartPicture(TSmithChart &chart)
{
    if (!chart.DrawBmp().isNull())
        return chart.DrawBmp();
    const int w = std::max(chart.width(), 1);
    const int h = std::max(chart.height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    // The margins the screen's pass uses (SmithChartPaint.cpp).
    chart.GetCanvas(p, w, h, 0, 0, 0, 0, false);
    return img;
}
