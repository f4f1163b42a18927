#include "charts/ChartPicture.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "ui/ClipboardPicture.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

template <class TChart>
void Draw(TChart &chart, bool show3D, QPainter &p, int width, int height, const QMargins &m, bool bitmap)
{
    if (show3D)
        chart.RenderToCanvas(p, width, height, m.left(), m.right(), m.top(), m.bottom());
    else
        chart.GetCanvas(p, width, height, m.left(), m.right(), m.top(), m.bottom(), bitmap);
    // The screen lays itself out again at its next paint.
    chart.Repaint();
}

// The margins are those the chart's screen pass uses.
template <class TChart>
QImage Picture(TChart &chart, const QMargins &margins)
{
    if (!chart.DrawBmp().isNull())
        return chart.DrawBmp();
    const int w = std::max(chart.width(), 1);
    const int h = std::max(chart.height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    DrawChart(chart, p, w, h, margins);
    return img;
}

template <class TChart>
bool Print(TChart &chart, QPrinter &printer, const QMargins &margins)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    DrawChart(chart, p, printer.width(), printer.height(), margins);
    return p.end();
}

} // namespace

QImage ChartPicture(TXYchart &chart)
{
    return Picture(chart, QMargins(chart.LeftMargin, chart.TopMargin, chart.RightMargin, chart.BottomMargin));
}

QImage ChartPicture(TSmithChart &chart) { return Picture(chart, QMargins()); }

void DrawChart(TXYchart &chart, QPainter &p, int width, int height, const QMargins &margins, bool bitmap)
{
    Draw(chart, chart.Show3D(), p, width, height, margins, bitmap);
}

void DrawChart(TSmithChart &chart, QPainter &p, int width, int height, const QMargins &margins, bool bitmap)
{
    Draw(chart, chart.Shows3D(), p, width, height, margins, bitmap);
}

bool PrintChart(TXYchart &chart, QPrinter &printer, const QMargins &margins) { return Print(chart, printer, margins); }

bool PrintChart(TSmithChart &chart, QPrinter &printer, const QMargins &margins)
{
    return Print(chart, printer, margins);
}

// ---------------------------------------------------------------- XY chart

void TXYchart::GetBitmap(QImage &Abmp)
{
    if (Abmp.isNull())
        return;
    QPainter p(&Abmp);
    GetCanvas(p, Abmp.width(), Abmp.height(), 0, 0, 0, 0, true);
    Repaint();
}

void TXYchart::CopyToClipBoard()
{
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (FShow3D)
        PutPictureOnClipboard(size, [this, size](QPainter &p) {
            Paint3D(p, size.width(), size.height(), LeftMargin, RightMargin, TopMargin, BottomMargin, FView3D.User);
        });
    else
        PutPictureOnClipboard(size, [this, size](QPainter &p) {
            GetCanvas(p, size.width(), size.height(), 0, 0, 0, 0, false);
        });
    Repaint();
}

void TXYchart::CopyToBitMap(QImage &Abitmap) const
{
    if (!Abitmap.isNull() && !FDrawBmp.isNull())
        Abitmap = FDrawBmp.scaled(Abitmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TXYchart::CanvasAsBmp(QImage &Abitmap) const { Abitmap = FDrawBmp.copy(); }

// ---------------------------------------------------------------- Smith chart

void TSmithChart::GetBitmap(QImage &Abmp)
{
    if (Abmp.isNull())
        return;
    QPainter p(&Abmp);
    GetCanvas(p, Abmp.width(), Abmp.height(), 0, 0, 0, 0, true);
    Repaint();
}

void TSmithChart::CopyToClipBoard()
{
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (Shows3D())
        PutPictureOnClipboard(size, [this, size](QPainter &p) {
            Paint3D(p, size.width(), size.height(), LeftMargin, RightMargin, TopMargin, BottomMargin, FView3D.User);
        });
    else
        PutPictureOnClipboard(size, [this, size](QPainter &p) {
            GetCanvas(p, size.width(), size.height(), 0, 0, 0, 0, false);
        });
    Repaint();
}

void TSmithChart::CopyToBitMap(QImage &Abitmap) const
{
    if (!Abitmap.isNull() && !FDrawBmp.isNull())
        Abitmap = FDrawBmp.scaled(Abitmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TSmithChart::PrintToFile(const QString &Filename)
{
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    {
        QPainter p(&img);
        DrawChart(*this, p, w, h, QMargins());
    }
    if (!img.save(Filename))
        throw ETrellinError(("Cannot write file " + Filename).toStdString());
}
