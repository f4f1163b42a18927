#include "charts/ChartPicture.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <QPainter>

#include <algorithm>

namespace {

// The margins are those the chart's screen pass uses.
template <class TChart>
QImage Picture(TChart &chart, int lm, int rm, int tm, int bm)
{
    if (!chart.DrawBmp().isNull())
        return chart.DrawBmp();
    const int w = std::max(chart.width(), 1);
    const int h = std::max(chart.height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    chart.GetCanvas(p, w, h, lm, rm, tm, bm, false);
    return img;
}

} // namespace

QImage ChartPicture(TXYchart &chart)
{
    return Picture(chart, chart.LeftMargin, chart.RightMargin, chart.TopMargin, chart.BottomMargin);
}

QImage ChartPicture(TSmithChart &chart) { return Picture(chart, 0, 0, 0, 0); }
