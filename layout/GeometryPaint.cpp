/*
 * Draws a geometry with QPainter and works out the views that map world coordinates to pixels. A
 * view comes first, from the model's stored centre and width, from a box to fit or for a printed
 * sheet, and the painting then passes its points through it. PaintGeometry goes from background to
 * box, grid, origin lines, layers and ports, so that later parts cover earlier ones. Painting also
 * writes to the model: the pixel outlines and boxes it leaves in items and ports serve the hit
 * tests until the next painting.
 */
#include "layout/GeometryPaint.h"

#include "data/FileParser.h"
#include "layout/GeometryModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TGeometryView TGeometryView::Of(const TGeometryModel &m, QSize drawing, int lm, int rm, int tm, int bm)
{
    TGeometryView v;
    v.Lmargin = lm;
    v.Tmargin = tm;
    // At least one pixel each way, so that a drawing smaller than its margins does not lead to a
    // division by zero.
    v.Dwidth = std::max(1, drawing.width() - lm - rm);
    v.Dheight = std::max(1, drawing.height() - tm - bm);
    v.ViewWidth = m.ViewWidth;
    // The height follows the drawing's aspect and the model's ViewHeight is not read. An 800 by
    // 400 drawing with a view width of 20 gets a height of 10; centred on (10, 10), the view
    // starts at left 0, bottom 5.
    v.ViewHeight = m.ViewWidth / (double(v.Dwidth) / v.Dheight);
    v.ViewLeft = m.Hcenter - v.ViewWidth / 2;
    v.ViewBot = m.Vcenter - v.ViewHeight / 2;
    return v;
}

QPoint TGeometryView::WorldToPixel(const Tvertex &v) const
{
    // Far outside the drawing a pixel only needs to stay far outside.
    const auto px = [](double d) { return int(std::clamp(std::nearbyint(d), -1e8, 1e8)); };
    // Pixel y grows downward, so it is measured from the view's top edge. In an 800 by 400 drawing
    // without margins, showing x 0 to 20 and y 5 to 15, (10, 10) falls on pixel (400, 200).
    return {px((v.x - ViewLeft) / ViewWidth * Dwidth) + Lmargin,
            px((ViewBot + ViewHeight - v.y) / ViewHeight * Dheight) + Tmargin};
}

// The inverse of WorldToPixel, except for what was lost there by rounding to whole pixels.
Tvertex TGeometryView::PixelToWorld(const QPoint &p) const
{
    return {(p.x() - Lmargin) * ViewWidth / Dwidth + ViewLeft, ViewBot + ViewHeight - (p.y() - Tmargin) * ViewHeight / Dheight};
}

namespace {

// Keeps the order of the vertices, so that point i of the result is outline point i, which the
// grip tests count on.
QPolygon Pixels(const TGeometryView &v, const Tpolygon &poly)
{
    QPolygon out;
    out.reserve(poly.Fsize);
    for (int k = 0; k < poly.Fsize; ++k)
        out << v.WorldToPixel(poly.GetVertex(k));
    return out;
}

void GripFrame(QPainter &p, const QPoint &c, const QBrush &fill)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(QRect(c.x() - 3, c.y() - 3, 6, 6));
}

// The labels' font: its size follows the view, as the drawing's does.
QFont LabelFont(const TGeometryView &v, double pixelsPerInch)
{
    // At 96 pixels per inch, 800 pixels for a view 20 wide give 800 / 32 / 20 = 1.25, and a font
    // of 13.75, rounded to 14 pixels. Zooming out shrinks it down to 6 pixels and no further.
    const double xscale = v.Dwidth / (pixelsPerInch / 3.0) / v.ViewWidth;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(6, int(std::lround(11 * xscale))));
    return f;
}

// A port's label box, centred on its place, its number with 3 pixels round it.
QRect LabelBox(const TEMport &port, const TGeometryView &v, const QFontMetrics &fm)
{
    const QPoint c = v.WorldToPixel(port.Pos);
    const QString label = QString::number(port.Number);
    // A label 7 pixels wide gives 7 / 2 + 3 = 6. QRect counts both corner points as inside, so the
    // box is 13 pixels wide, with the port's place in its middle column.
    const int hw = fm.horizontalAdvance(label) / 2 + 3;
    const int hh = fm.height() / 2 + 3;
    return QRect(QPoint(c.x() - hw, c.y() - hh), QPoint(c.x() + hw, c.y() + hh));
}

void PaintItem(QPainter &p, TPolyItem &it, const TGeometryView &v, bool active, const TGeometryPaintOptions &o)
{
    // Poly must be rebuilt before it is mapped. The outline and PixelBox are stored ahead of the
    // visibility test, so an item with Visible off gets them too.
    it.Invalidate();
    it.pl = Pixels(v, it.Poly);
    const QPoint a = v.WorldToPixel({it.Left, it.Top});
    const QPoint b = v.WorldToPixel({it.Left + it.Width(), it.Top - it.Height()});
    it.PixelBox = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    if (!it.Visible || it.pl.isEmpty())
        return;
    QColor fill = it.Shape == gtvia ? QColor(Qt::white) : ColorToQColor(it.Layer ? it.Layer->color : 0);
    fill.setAlpha(active ? 255 : 127);
    // The first match wins: on paper every outline is black, and a selected item shows as selected
    // even when it is locked.
    const QColor line = o.Paper          ? QColor(Qt::black)
                        : it.selected    ? QColor(0xFF, 0x00, 0xFF)
                        : it.Locked      ? ColorToQColor(0xFF0000)
                                         : QColor(Qt::black);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPolygon(it.pl);
    if (it.selected && o.Grips) {
        const QRect g = it.pl.boundingRect();
        for (const QPoint &c : {g.topLeft(), g.topRight(), g.bottomLeft(), g.bottomRight()})
            GripFrame(p, c, Qt::NoBrush);
        // The red grips come last and cover the corner frames where both meet, as on a plain
        // rectangle. The const view keeps the loop from detaching the shared point list.
        for (const QPoint &c : std::as_const(it.pl))
            GripFrame(p, c, Qt::red);
    }
}

void PaintPort(QPainter &p, const TGeometryModel &m, TEMport &port, const TGeometryView &v, const TGeometryPaintOptions &o)
{
    const QPoint c = v.WorldToPixel(port.Pos);
    const QString label = QString::number(port.Number);
    // Measured with the painter's current font, so the caller has to set the label font first.
    port.LabelBox = LabelBox(port, v, QFontMetrics(p.font()));
    const double deembed = m.DeembedPlanes[std::size_t(port.edge)];
    if (deembed > 0) {
        // A bar from the label into the box, as long as the de-embedding, and
        // the reference plane dotted across the wall at its end.
        const Tvertex plane = port.AbsPos(m.DeembedPlanes);
        const QPoint e = v.WorldToPixel(plane);
        // One hundredth of the larger side, 0.1 for a 10 by 10 box. On the left and right walls
        // the bar runs horizontally, so its thickness is a height and is scaled in y.
        const double thick = std::max(m.Worldwidth, m.WorldHeight) / 100;
        const bool across = port.edge == em_left || port.edge == em_right;
        p.setPen(QPen(Qt::black, std::max(1.0, across ? v.YPixels(thick) : v.XPixels(thick)), Qt::SolidLine,
                      Qt::FlatCap));
        p.drawLine(c, e);
        const double half = port.length / 2;
        const Tvertex d = across ? Tvertex(0, half) : Tvertex(half, 0);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(v.WorldToPixel(plane - d), v.WorldToPixel(plane + d));
    }
    // The label box is painted after the bar and hides the part of it that starts beneath the
    // number.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(port.LabelBox);
    p.drawText(port.LabelBox, Qt::AlignCenter, label);
    if (port.selected && o.Grips) {
        const QRect &g = port.LabelBox;
        for (const QPoint &q : {g.topLeft(), g.topRight(), g.bottomLeft(), g.bottomRight()})
            GripFrame(p, q, Qt::NoBrush);
    }
}

} // namespace

void PaintGeometry(QPainter &p, TGeometryModel &m, const TGeometryView &v, const TGeometryPaintOptions &o)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect area(v.Lmargin, v.Tmargin, v.Dwidth, v.Dheight);
    p.fillRect(area, o.Background);
    p.setClipRect(area);

    // The world box.
    const QPoint bl = v.WorldToPixel({0, 0});
    const QPoint tr = v.WorldToPixel({m.Worldwidth, m.WorldHeight});
    const QRect box(QPoint(bl.x(), tr.y()), QPoint(tr.x(), bl.y()));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(box);

    // Points less than 5 pixels apart are not drawn. A grid size of 0 fails this test as well,
    // which keeps it out of the divisions below.
    if (o.GridAndOrigin && m.ShowGrid && v.XPixels(m.XGridSize) >= 5 && v.YPixels(m.YGridSize) >= 5) {
        // Only the grid points in view, counted by index: at 5 pixels a step
        // there are few, and a step added to a far larger coordinate would not move it.
        p.setPen(QPen(Qt::black, 1));
        const double sx = m.XGridSize, sy = m.YGridSize;
        // Starting at 1 and stopping short of kx1 leaves the walls without points: with a step of
        // 0.5, a box 10 wide and wholly in view has indices 1 to 19, x from 0.5 to 9.5.
        const double kx0 = std::max(1.0, std::ceil(v.ViewLeft / sx));
        const double kx1 = std::min(m.Worldwidth, v.ViewLeft + v.ViewWidth) / sx;
        // Rows are counted down from the top wall. With a height of 10, a step of 0.5 and a view
        // from y 5 to 15, ky0 is 1 and ky1 is 10, so the rows run from 9.5 to 5.5.
        const double ky0 = std::max(1.0, std::ceil((m.WorldHeight - std::min(m.WorldHeight, v.ViewBot + v.ViewHeight)) / sy));
        const double ky1 = (m.WorldHeight - std::max(0.0, v.ViewBot)) / sy;
        for (int i = 0; i <= v.Dwidth && kx0 + i < kx1; ++i)
            for (int j = 0; j <= v.Dheight && ky0 + j < ky1; ++j)
                p.drawPoint(v.WorldToPixel({(kx0 + i) * sx, m.WorldHeight - (ky0 + j) * sy}));
    }
    if (o.GridAndOrigin && m.ShowOrigin) {
        p.setPen(QPen(QColor(0x7F, 0x7F, 0x7F), 1));
        const QPoint o0 = v.WorldToPixel({0, 0});
        if (v.ViewLeft < 0 && 0 < v.ViewLeft + v.ViewWidth)
            p.drawLine(o0.x(), area.top(), o0.x(), area.bottom());
        if (v.ViewBot < 0 && 0 < v.ViewBot + v.ViewHeight)
            p.drawLine(area.left(), o0.y(), area.right(), o0.y());
    }

    // The other visible layers in order, then the active one on top.
    TgeomLayer *active = m.ActiveLayer();
    if (active) {
        for (const auto &l : m.Layers)
            if (l.get() != active && l->visible)
                for (const auto &it : l->Items)
                    PaintItem(p, *it, v, false, o);
        if (active->visible)
            for (const auto &it : active->Items)
                PaintItem(p, *it, v, true, o);
    }

    // The caller's resolution comes first, then the paint device's, then 96.
    const double ppi = o.PixelsPerInch > 0 ? o.PixelsPerInch : p.device() ? p.device()->logicalDpiX() : 96.0;
    p.setFont(LabelFont(v, ppi));
    m.UpdatePortPlaces();
    // A detached port has no edge to stand on and is not drawn.
    for (const auto &port : m.Ports)
        if (port->Polygon)
            PaintPort(p, m, *port, v, o);
    p.restore();
}

TGeometryView FitBox(const TPextents &box, QSize drawing)
{
    TGeometryView v;
    v.Dwidth = std::max(1, drawing.width());
    v.Dheight = std::max(1, drawing.height());
    const double aspect = double(v.Dwidth) / v.Dheight;
    // Takes the wider of two demands, each with 5 percent to spare. A 10 by 10 box in an 800 by
    // 400 drawing needs 10.5 for its width but 10.5 * 2 = 21 for its height, so the view is 21 by
    // 10.5 from (-5.5, -0.25).
    v.ViewWidth = std::max(1.05 * (box.Right - box.Left), 1.05 * (box.top - box.bot) * aspect);
    v.ViewHeight = v.ViewWidth / aspect;
    v.ViewLeft = (box.Left + box.Right - v.ViewWidth) / 2;
    v.ViewBot = (box.bot + box.top - v.ViewHeight) / 2;
    return v;
}

TGeometryView SheetView(TGeometryModel &m, QSize sheet, const QMargins &margins, double pixelsPerInch)
{
    const QSize drawing(std::max(1, sheet.width() - margins.left() - margins.right()),
                        std::max(1, sheet.height() - margins.top() - margins.bottom()));
    TPextents box;
    box.Left = 0;
    box.bot = 0;
    box.Right = m.Worldwidth;
    box.top = m.WorldHeight;
    // The box starts as the whole world, so only visible items reaching over a wall enlarge it.
    for (const auto &l : m.Layers)
        if (l->visible)
            for (const auto &it : l->Items)
                if (it->Visible)
                    box.Merge({it->Left, it->Top, it->Left + it->Width(), it->Top - it->Height()});
    // The labels keep their size in world units whatever the view, as the
    // font follows it: placed once, they give the box that holds them too.
    m.UpdatePortPlaces();
    const TGeometryView first = FitBox(box, drawing);
    const QFontMetrics fm(LabelFont(first, pixelsPerInch));
    TPextents all = box;
    for (const auto &port : m.Ports)
        if (port->Polygon) {
            const QRect r = LabelBox(*port, first, fm);
            const Tvertex a = first.PixelToWorld(r.topLeft()), b = first.PixelToWorld(r.bottomRight());
            all.Merge({std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)});
        }
    // The second fit makes room for the labels as well. The margins are set afterwards because the
    // drawing size already leaves them out; they only shift the result on the sheet.
    TGeometryView v = FitBox(all, drawing);
    v.Lmargin = margins.left();
    v.Tmargin = margins.top();
    return v;
}

// Paints the given items in list order, all opaque as on the active layer and without grips. The
// pointers must not be null, and each item's pixel outline and box are overwritten with places in
// this view.
void PaintItems(QPainter &p, const std::vector<TPolyItem *> &items, const TGeometryView &v)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(v.Lmargin, v.Tmargin, v.Dwidth, v.Dheight), Qt::white);
    TGeometryPaintOptions o;
    o.Grips = false;
    for (TPolyItem *it : items)
        PaintItem(p, *it, v, true, o);
    p.restore();
}
