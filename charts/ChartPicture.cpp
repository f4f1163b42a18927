/*
 * Renders the XY and Smith charts to images, the clipboard, image files and printer pages.
 * DrawChart chooses between the 3-D view and the 2-D canvas; the sheet, printing, screen-picture
 * and file routines all go through it. The templates below hold the code both chart classes share,
 * and the member functions at the end are thin calls into them. Drawing replaces the layout kept
 * in the control, so DrawChart and the Bitmap and Clipboard templates finish by asking for a
 * repaint.
 */
#include "charts/ChartPicture.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/ChartGeometry.h"
#include "numeric/Errors.h"
#include "ui/ClipboardPicture.h"
#include "ui/PaperUnits.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <functional>

void DrawChart(TChartControl &chart, QPainter &p, int width, int height, const QMargins &m, bool bitmap)
{
    if (chart.Shows3D()) {
        // The 3-D view fills the area inside the margins, its title too
        // (it sits at the control's own top margin).
        p.save();
        p.translate(m.left(), m.top());
        // The translation has already applied the left and top margins, so the view gets zero
        // margins and the remaining size: width 800 with margins 50 and 30 leaves 720. Margins
        // wider than the area still give a size of 1.
        chart.RenderToCanvas(p, std::max(width - m.left() - m.right(), 1), std::max(height - m.top() - m.bottom(), 1),
                             0, 0, 0, 0);
        p.restore();
    } else
        chart.GetCanvas(p, width, height, m.left(), m.right(), m.top(), m.bottom(), bitmap);
    // The screen lays itself out again at its next paint.
    chart.ChartModel().Repaint();
}

void DrawChartSheet(TChartControl &chart, QPainter &p, int width, int height, const QMargins &margins, bool bitmap)
{
    // The destructor clears OnPaper on every way out, so an exception during drawing cannot leave
    // the screen chart in its paper state.
    struct TOnPaper {
        TChartControl &Chart;
        ~TOnPaper() { Chart.OnPaper = false; }
    } onPaper{chart};
    chart.OnPaper = true;
    DrawChart(chart, p, width, height, margins, bitmap);
}

QImage ChartPicture(TChartControl &chart)
{
    if (!chart.DrawBmp().isNull())
        return chart.DrawBmp();
    const int w = std::max(chart.width(), 1);
    const int h = std::max(chart.height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    DrawChart(chart, p, w, h, chart.ScreenMargins());
    return img;
}

bool PrintChart(TChartControl &chart, QPrinter &printer, const QMargins &margins)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // Needs the painter already begun on the printer; the size it returns is what the chart is
    // laid out in.
    const QSize page = ScaleToPaper(p);
    DrawChartSheet(chart, p, page.width(), page.height(), margins);
    return p.end();
}

// ---------------------------------------------------------------- both charts

namespace {

template <class TChart>
void Bitmap(TChart &chart, QImage &bmp)
{
    // A painter cannot begin on a null image, so the caller has to size the picture first.
    if (bmp.isNull())
        return;
    QPainter p(&bmp);
    chart.GetCanvas(p, bmp.width(), bmp.height(), 0, 0, 0, 0, true);
    chart.Repaint();
}

// The chart at the control's size: its 3-D picture by paint3D (width,
// height) when given, else the 2-D chart without margins.
template <class TChart>
void Clipboard(TChart &chart, const std::function<void(QPainter &, int, int)> &paint3D)
{
    const QSize size(std::max(chart.width(), 1), std::max(chart.height(), 1));
    // An empty paint3D tests false and selects the 2-D chart. The lambda holds references to
    // locals, so it is valid only during this call.
    PutPictureOnClipboard(size, [&](QPainter &p) {
        if (paint3D)
            paint3D(p, size.width(), size.height());
        else
            chart.GetCanvas(p, size.width(), size.height(), 0, 0, 0, 0, false);
    });
    chart.Repaint();
}

void Stretch(const QImage &screen, QImage &out)
{
    // The target's own size decides the result and proportions are not kept: 800 x 600 into 200 x
    // 200 shrinks the width by 4 and the height by 3. If either image is null, out stays as it
    // was.
    if (!out.isNull() && !screen.isNull())
        out = screen.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The 3-D view into a picture, the control's margins scaled down by the
// picture's size over the control's.
template <class TChart>
void RenderBitmap(TChart &chart, QImage &bmp)
{
    // Returning here also keeps sx and sy above zero for the divisions below.
    if (bmp.isNull())
        return;
    const double sx = double(bmp.width()) / std::max(chart.width(), 1);
    const double sy = double(bmp.height()) / std::max(chart.height(), 1);
    QPainter p(&bmp);
    chart.RenderToCanvas(p, bmp.width(), bmp.height(), NearestInt(chart.LeftMargin / sx),
                         NearestInt(chart.RightMargin / sx), NearestInt(chart.TopMargin / sy),
                         NearestInt(chart.BottomMargin / sy));
}

} // namespace

void TXYchart::GetBitmap(QImage &Abmp) { Bitmap(*this, Abmp); }

void TXYchart::CopyToClipBoard()
{
    Clipboard(*this, FShow3D ? [this](QPainter &p, int w, int h) {
        const QMargins m = ScreenMargins();
        Paint3D(p, w, h, m.left(), m.right(), m.top(), m.bottom(), FView3D.User);
    } : std::function<void(QPainter &, int, int)>());
}

void TXYchart::CopyToBitMap(QImage &Abitmap) const { Stretch(FDrawBmp, Abitmap); }

// Unlike CopyToBitMap, this ignores the size Abitmap had and gives it its own pixels at the
// drawing bitmap's size.
void TXYchart::CanvasAsBmp(QImage &Abitmap) const { Abitmap = FDrawBmp.copy(); }

void TXYchart::RenderToBitmap(QImage &Abitmap) { RenderBitmap(*this, Abitmap); }

void TSmithChart::GetBitmap(QImage &Abmp) { Bitmap(*this, Abmp); }

void TSmithChart::CopyToClipBoard()
{
    Clipboard(*this, Shows3D() ? [this](QPainter &p, int w, int h) { Paint3D(p, w, h, 0, 0, 0, 0, FView3D.User); }
                               : std::function<void(QPainter &, int, int)>());
}

void TSmithChart::CopyToBitMap(QImage &Abitmap) const { Stretch(FDrawBmp, Abitmap); }

void TSmithChart::RenderToBitmap(QImage &Abitmap) { RenderBitmap(*this, Abitmap); }

void TSmithChart::PrintToFile(const QString &Filename)
{
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    QImage img(w, h, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&img);
        DrawChart(*this, p, w, h, QMargins());
    }
    // The file name's extension selects the image format, so an unsupported one raises the error
    // just as an unwritable path does.
    if (!img.save(Filename))
        throw ETrellinError(("Cannot write file " + Filename).toStdString());
}
