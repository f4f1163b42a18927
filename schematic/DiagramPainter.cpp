/*
 * Turns a schematic model into a flat list of shapes in pixel coordinates and strokes that list
 * with a QPainter. Painter methods append to Picture, and since the list is stroked front to back,
 * whatever is added later lies on top. While painting they also write results back into the model:
 * the pixel boxes Lpl, Lpt, Lpr and Lpb, the wires' pixel points and the places of symbol texts,
 * which later steps of the same paint read. RenderDiagram gives the order the code needs: canvas
 * size first, then PaintCanvas to set the scale and fill the list, then StrokeDiagramPicture.
 */
#include "schematic/DiagramPainter.h"

#include "numeric/ChartGeometry.h"
#include "schematic/LabelPlacement.h"
#include "schematic/SchemChart.h"
#include "schematic/SymbolLibrary.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

using schem::Tsymbol;

namespace {

const QColor clSilver(0xC0, 0xC0, 0xC0);
const QColor clGrey(0x80, 0x80, 0x80);
const QColor clLime(0x00, 0xFF, 0x00);
const QColor clFuchsia(0xFF, 0x00, 0xFF);
const QColor clYellow(0xFF, 0xFF, 0x00);

// An ordinal outside 1 to 5, 0 included, falls back to a solid line, so an unknown pen stays
// visible.
Qt::PenStyle PenStyleOf(int ordinal)
{
    switch (ordinal) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The fallback is the reverse of the pen's: ordinal 1 and unknown values give no fill, so an odd
// value can't cover what lies beneath.
Qt::BrushStyle BrushStyleOf(int ordinal)
{
    switch (ordinal) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::BDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

// The quarter turns and mirror of a symbol applied to a point of its
// definition, then its origin added.
Tvertex Place(Tvertex v, const Tvertex &org, int o, bool reflect)
{
    // The mirror works in the definition's own axes and so must come before the turn; for a
    // quarter turn the other order gives a different point. With reflect, (2, 1) becomes (-2, 1)
    // and is then turned and moved.
    if (reflect)
        v.x = -v.x;
    return TurnQuarter(v, o) + org;
}

// The shape's box from (x1, y1) up to, not including, (x2, y2).
TDiagramShape &WithBox(TDiagramShape &s, int x1, int y1, int x2, int y2)
{
    s.X1 = x1;
    s.Y1 = y1;
    s.X2 = x2;
    s.Y2 = y2;
    return s;
}

// Pixel box of two corners, ordered.
void SetBox(TCommonItem &item, const QPoint &a, const QPoint &b)
{
    // Turning or mirroring can swap the two corners, so each axis is sorted by itself. Lpr and Lpb
    // are the far corner's own pixel, not one past it, which is why some callers add 1 when they
    // hand the box to WithBox.
    item.Lpl = std::min(a.x(), b.x());
    item.Lpr = std::max(a.x(), b.x());
    item.Lpt = std::min(a.y(), b.y());
    item.Lpb = std::max(a.y(), b.y());
}

} // namespace

QColor DiagramColor(TColor c) { return ColorToQColor(c); }

// ---------------------------------------------------------------- measuring

QSize TDeviceTextMeasure::TextExtent(const QFont &font, const QString &text) const
{
    // Measuring against the target device keeps the layout in step with what that device draws;
    // without a device the metrics are the default ones.
    const QFontMetrics fm = FDevice ? QFontMetrics(font, FDevice) : QFontMetrics(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

// The device's own resolution comes first, then the primary screen's, then a plain 96 when there
// is no screen. ScaledFont and PaintCanvas both build on this number, so font size and view scale
// agree.
int TDeviceTextMeasure::PixelsPerInch() const
{
    if (FDevice)
        return FDevice->logicalDpiY();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return int(s->logicalDotsPerInchY());
    return 96;
}

// ---------------------------------------------------------------- painter

TDiagramPainter::TDiagramPainter(TDiagramModel &D, const TDiagramTextMeasure &M) : FD(D), FMeasure(M) {}

// Treat the returned reference as good until the next Add, since growing the list may move its
// shapes. Callers set up one shape completely before they add another.
TDiagramShape &TDiagramPainter::Add(TDiagramShape::TKind kind)
{
    Picture.emplace_back();
    Picture.back().Kind = kind;
    return Picture.back();
}

// The point is the top left of the text before it is turned, not its baseline;
// StrokeDiagramPicture adds the ascent. The angle counts tenths of a degree, counter-clockwise, so
// 900 reads upwards.
void TDiagramPainter::AddText(int x, int y, const QString &text, const QFont &font, const QColor &color, int angle)
{
    TDiagramShape &s = Add(TDiagramShape::Label);
    s.X1 = x;
    s.Y1 = y;
    s.Text = text;
    s.Font = font;
    s.PenColor = color;
    s.Angle = angle;
}

void TDiagramPainter::AddCornerGrips(const TCommonItem &item, const QColor &fill, Qt::BrushStyle style)
{
    for (const QPoint &c : {QPoint(item.Lpl, item.Lpt), QPoint(item.Lpr, item.Lpt), QPoint(item.Lpl, item.Lpb),
                            QPoint(item.Lpr, item.Lpb)})
        AddGrip(c, Qt::black, fill, style);
}

// The box reaches 3 pixels before the centre and ends 4 after it, the end left out, so the centre
// sits in the middle of 7: a centre at 10 gives 7 up to 14.
void TDiagramPainter::AddGrip(const QPoint &c, const QColor &pen, const QColor &fill, Qt::BrushStyle style)
{
    TDiagramShape &s = Add(TDiagramShape::Rectangle);
    WithBox(s, c.x() - 3, c.y() - 3, c.x() + 4, c.y() + 4);
    s.PenColor = pen;
    s.BrushColor = fill;
    s.BrushStyle = style;
}

QFont TDiagramPainter::ScaledFont(const TFont &f) const
{
    QFont q = FontToQFont(f);
    // The font's pixel height on this canvas, scaled with the view.
    const int h = NearestInt(f.Size * double(FMeasure.PixelsPerInch()) / 72);
    // The height is rounded to whole pixels before the zoom is applied: 10 points at 96 per inch
    // give 13.33, so 13, and at Xscale 2 the font gets 26, not 27. The floor of 1 is needed
    // because Qt refuses a pixel size of zero.
    q.setPixelSize(std::max(1, NearestInt(h * FD.Xscale)));
    return q;
}

// Works from back to front: background, grid, origin, items, wires, nodes, then the symbol texts
// held back until now. The scale has to be set before any item is painted, because ScaledFont
// multiplies by it.
void TDiagramPainter::PaintCanvas()
{
    // The floor of 1 keeps a device that reports no resolution from causing a division by zero in
    // the next step.
    const int ppi = std::max(1, FMeasure.PixelsPerInch());
    // Scale 1 means ten world units to the inch: a canvas 960 pixels wide at 96 per inch measures
    // 100 units, so a view 100 wide gets 1 and a view 50 wide gets 2. An empty view falls back to
    // 1.
    FD.Xscale = FD.ViewWidth() != 0 ? FD.Cwidth / (ppi / 10.0) / FD.ViewWidth() : 1;
    FD.DeriveView();

    TDiagramShape &bg = Add(TDiagramShape::Rectangle);
    WithBox(bg, 0, 0, FD.Cwidth, FD.Cheight);
    // The frame in the active colour marks the active diagram on screen; paper gets a white edge
    // instead.
    bg.PenColor = FD.Active && !Paper ? DiagramColor(FD.ActiveColor) : QColor(Qt::white);
    bg.BrushColor = DiagramColor(FD.BackGroundColor());
    bg.BrushStyle = Qt::SolidPattern;

    // Paper shows the drawing: the grid and the origin are the editor's.
    if (FD.ShowGrid() && !Paper)
        PaintGrid();
    if (FD.ShowOrigin() && !Paper)
        PaintOrigin();
    // While FTextLater is set, PaintSymbol queues its symbol here instead of drawing the text at
    // once. That puts texts above wires and nodes, and it means the grounds have their new pixel
    // boxes before PaintText asks GroundsOnPins for them.
    std::vector<Tsymbol *> textLater;
    FTextLater = &textLater;
    for (const auto &item : FD.Items())
        item->Paint(*this, Tvertex(), false);
    // The pointer refers to a local vector, so it is cleared before the function ends. A
    // PaintSymbol call made outside PaintCanvas then draws its text directly.
    FTextLater = nullptr;
    for (int i = 0; i < FD.ConnectionCount(); ++i)
        PaintWire(*FD.GetConnection(i), Tvertex(), false);
    for (int i = 0; i < FD.NodeCount(); ++i)
        PaintSchNode(*FD.GetNode(i), Tvertex(), false);
    for (Tsymbol *s : textLater)
        PaintText(*s, -1);
}

void TDiagramPainter::PaintGrid()
{
    const double g = FD.GridSize();
    // Written as a negation so that a NaN pitch is turned away along with zero and negative ones;
    // any of these would keep the loops below from ending properly. More than 100 columns would be
    // too dense, so the grid is dropped.
    if (!(g > 0) || FD.ViewWidth() / g > 100)
        return;
    // Single precision, as the grid was always drawn.
    const float pitch = float(g);
    const float left = float(FD.ViewLeft());
    const float top = float(FD.ViewTop());
    const float right = float(FD.ViewLeft() + FD.ViewWidth());
    const float bottom = float(FD.ViewTop() + FD.ViewHeight());
    const float sx = float(FD.Dwidth / FD.ViewWidth());
    const float sy = float(FD.Dheight / FD.ViewHeight());
    const float x0 = std::trunc(left / pitch) * pitch;
    float y = std::trunc(top / pitch) * pitch;
    // The whole grid goes into one shape, which spares the list an entry per dot.
    TDiagramShape &dots = Add(TDiagramShape::Dots);
    dots.PenColor = DiagramColor(FD.GridColor);
    // Both loops step before they plot and test afterwards. With a left edge of 25, a right edge
    // of 55 and a pitch of 10, x starts at 20 and the dots fall at 30, 40, 50 and 60, the last one
    // past the edge.
    do {
        y += pitch;
        const int py = NearestInt((y - top) * sy) + FD.Tmargin;
        float x = x0;
        do {
            x += pitch;
            dots.Points << QPoint(NearestInt((x - left) * sx) + FD.Lmargin, py);
        } while (x < right);
    } while (y < bottom);
}

void TDiagramPainter::PaintOrigin()
{
    const double l = FD.ViewLeft();
    const double t = FD.ViewTop();
    const double r = l + FD.ViewWidth();
    const double b = t + FD.ViewHeight();
    // An axis is added only if zero lies strictly inside the view, so a view that begins exactly
    // at zero shows no line along its border. The two axes are tested independently.
    if (l < 0 && 0 < r) {
        TDiagramShape &s = Add(TDiagramShape::Polyline);
        s.PenColor = clGrey;
        s.Points << FD.WorldToPixel(0, t) << FD.WorldToPixel(0, b);
    }
    if (t < 0 && 0 < b) {
        TDiagramShape &s = Add(TDiagramShape::Polyline);
        s.PenColor = clGrey;
        s.Points << FD.WorldToPixel(l, 0) << FD.WorldToPixel(r, 0);
    }
}

// ---------------------------------------------------------------- drawing items

void TDiagramPainter::PaintItem(TDrawItem &Item, const Tvertex &org, int o, int mode, bool reflect)
{
    // Works out the item's pixel box first, then its pen and brush, then its points, and adds the
    // shape last. The box is stored in the item itself, where the shape cases, the grips and
    // PaintSymbol read it.
    Tvertex a(Item.Left(), Item.Top());
    Tvertex b(Item.Left() + Item.Width(), Item.Top() + Item.Height());
    if (reflect) {
        // Negating x also swaps left and right: a box from 1 to 4 becomes -4 to -1. The old left
        // edge is saved because it is overwritten before it is needed.
        const double ax = a.x;
        a.x = -b.x;
        b.x = -ax;
    }
    SetBox(Item, FD.WorldToPixel(TurnQuarter(a, o) + org), FD.WorldToPixel(TurnQuarter(b, o) + org));

    // Pen and brush of the mode.
    TDiagramShape look;
    // Outlines are dashed, unfilled and marked Xor, so that stroking the same outline again can
    // remove it. Disabled items keep their pen style and width but turn silver and lose their
    // fill. In the normal case a fill also depends on FillBlocks.
    switch (mode) {
    case pmOutline:
        look.PenColor = Qt::black;
        look.PenStyle = Qt::DashLine;
        look.Xor = true;
        break;
    case pmDisabled:
        look.PenColor = clSilver;
        look.PenStyle = PenStyleOf(Item.Pen().Style);
        look.PenWidth = Item.Pen().Width;
        break;
    default:
        look.PenColor = DiagramColor(FD.UseGenColor ? FD.GenDrawColor : Item.Pen().Color);
        look.PenStyle = PenStyleOf(Item.Pen().Style);
        look.PenWidth = Item.Pen().Width;
        if (FD.FillBlocks) {
            look.BrushColor = DiagramColor(Item.Brush().Color);
            look.BrushStyle = BrushStyleOf(Item.Brush().Style);
        }
        break;
    }
    auto styled = [&](TDiagramShape::TKind kind) -> TDiagramShape & {
        TDiagramShape &s = Add(kind);
        s.PenColor = look.PenColor;
        s.PenStyle = look.PenStyle;
        s.PenWidth = look.PenWidth;
        s.BrushColor = look.BrushColor;
        s.BrushStyle = look.BrushStyle;
        s.Xor = look.Xor;
        return s;
    };

    // The pixel points are rebuilt on each paint, since they depend on the view as well as on the
    // symbol's place. They serve both the shape and the point grips at the end.
    Item.pl.clear();
    for (int i = 0; i < Item.Points.Fsize; ++i)
        Item.pl.push_back(FD.WorldToPixel(Place(Item.Points.GetVertex(i), org, o, reflect)));
    QPolygon poly;
    for (const QPoint &p : Item.pl)
        poly << p;

    switch (Item.Shape()) {
    case dtLine: {
        TDiagramShape &s = styled(TDiagramShape::Polyline);
        s.Points = poly;
        s.BrushStyle = Qt::NoBrush;
        break;
    }
    case dtRectangle: {
        TDiagramShape &s = styled(TDiagramShape::Rectangle);
        // Lpr and Lpb name the last pixel, while WithBox leaves its end out, hence the added 1.
        WithBox(s, Item.Lpl, Item.Lpt, Item.Lpr + 1, Item.Lpb + 1);
        break;
    }
    case dtRoundRect: {
        TDiagramShape &s = styled(TDiagramShape::RoundRect);
        WithBox(s, Item.Lpl, Item.Lpt, Item.Lpr, Item.Lpb);
        // The radii come out negative here, because the right edge is subtracted from the left.
        // StrokeDiagramPicture takes the absolute value and halves it again: a box 40 wide gives
        // -20 and is drawn with a corner radius of 10.
        s.Rx = (Item.Lpl - Item.Lpr) / 2;
        s.Ry = (Item.Lpt - Item.Lpb) / 2;
        break;
    }
    case dtEllipse: {
        TDiagramShape &s = styled(TDiagramShape::Ellipse);
        WithBox(s, Item.Lpl, Item.Lpt, Item.Lpr, Item.Lpb);
        break;
    }
    case dtsemicirc: {
        // The upper half of an ellipse whose centre lies on the box's bottom edge.
        TDiagramShape &s = styled(TDiagramShape::Arc);
        // The box is doubled downwards so that its middle falls on the real bottom edge: top 10
        // and bottom 30 give an end of 50, centred on 30. The item's own box keeps its true
        // height.
        WithBox(s, Item.Lpl, Item.Lpt, Item.Lpr, 2 * Item.Lpb - Item.Lpt);
        s.StartAngle = 0;
        s.SpanAngle = 180;
        s.BrushStyle = Qt::NoBrush;
        break;
    }
    case dttext:
        // An outline shows the item's box and needs no text measuring. The normal path goes
        // through PaintTextItem, which replaces that box with the measured one.
        if (mode == pmOutline) {
            TDiagramShape &s = styled(TDiagramShape::Rectangle);
            WithBox(s, Item.Lpl, Item.Lpt, Item.Lpr, Item.Lpb);
        } else {
            PaintTextItem(Item, org, o, mode, reflect);
        }
        break;
    case dTSchNode: {
        TDiagramShape &s = Add(TDiagramShape::Ellipse);
        // The circle is centred on the item's top left pixel with a fixed size of 5 around it, so
        // its width and height play no part and it doesn't grow with the zoom.
        WithBox(s, Item.Lpl - 5, Item.Lpt - 5, Item.Lpl + 5, Item.Lpt + 5);
        s.BrushStyle = Qt::SolidPattern;
        s.BrushColor = Shown(Item.selected()) ? clFuchsia : QColor(Qt::black);
        break;
    }
    case dtpolyline:
    case dtpoly:
    case dtBezier: {
        TDiagramShape &s = styled(Item.Shape() == dtpoly       ? TDiagramShape::Polygon
                                  : Item.Shape() == dtBezier ? TDiagramShape::Bezier
                                                             : TDiagramShape::Polyline);
        s.Points = poly;
        if (Item.Shape() != dtpoly)
            s.BrushStyle = Qt::NoBrush;
        // These shapes take their box from the points instead of from Left, Top, Width and Height.
        // With no points the earlier box stays. For a Bezier the control points count too, so the
        // box can be larger than the curve.
        if (!poly.isEmpty()) {
            const QRect r = poly.boundingRect();
            Item.Lpl = r.left();
            Item.Lpt = r.top();
            Item.Lpr = r.right();
            Item.Lpb = r.bottom();
        }
        break;
    }
    default:
        break;
    }

    // A line with two points gets grips at its ends, since two corners of its box would lie off
    // the line. Other shapes get the four corners. The fuchsia point grips are added last and so
    // lie on top.
    if (Shown(Item.selected()) && FD.EditingTool() != dTSchNode) {
        if (Item.Shape() == dtLine && Item.pl.size() >= 2) {
            AddGrip(Item.pl.front(), Qt::black, Qt::white, Qt::NoBrush);
            AddGrip(Item.pl[1], Qt::black, Qt::white, Qt::NoBrush);
        } else {
            AddCornerGrips(Item, Qt::white, Qt::NoBrush);
        }
        for (const QPoint &p : Item.pl)
            AddGrip(p, clFuchsia, clFuchsia, Qt::SolidPattern);
    }
}

// Measures all lines first, moves the block according to the symbol's turn and mirror, then adds
// one label per line. At the end the item's box becomes the measured text block, in place of the
// one PaintItem derived from the item's width and height.
void TDiagramPainter::PaintTextItem(TDrawItem &Item, const Tvertex &org, int o, int mode, bool reflect)
{
    const QStringList lines = Item.TextLines() ? *Item.TextLines() : QStringList();
    const QFont font = ScaledFont(Item.Font);
    const QColor color = mode == pmDisabled ? clSilver : DiagramColor(Item.Font.Color);
    int h = 0;
    int W = 0;
    for (const QString &line : lines) {
        const QSize e = FMeasure.TextExtent(font, line);
        // The first line with a height sets the row height for all of them, which works because
        // they share one font. The block is then W wide and n rows of h long.
        if (h == 0)
            h = e.height();
        W = std::max(W, e.width());
    }
    const int n = int(lines.size());
    const int L = n * h;
    QPoint anchor = FD.WorldToPixel(Place(Tvertex(Item.Left(), Item.Top()), org, o, reflect));
    // Mirroring moves the anchor but not the letters, which still read left to right, so mirrored
    // text is moved left by its own width to end at the anchor.
    int x = anchor.x() - (reflect ? W : 0);
    int y = anchor.y();
    // The turn of the symbol moves the text so that it stays beside its place.
    switch (((o % 4) + 4) % 4) {
    // Adding 4 after the remainder brings a negative turn into 0 to 3 as well: -1 leaves -1, then
    // 3. The offsets below are in pixels and build on the mirror shift already in x.
    case 1:
        y -= reflect ? h / 2 : h / 4;
        x -= reflect ? h / 2 : h;
        break;
    // For a half turn the mirror shift is cancelled, so mirrored text starts at the anchor, while
    // plain text is moved left to end there.
    case 2:
        y -= h;
        x += reflect ? W : -W;
        break;
    case 3:
        y -= reflect ? h / 4 : h / 2;
        x += reflect ? 2 * W : W / 2;
        break;
    default:
        break;
    }
    const int esc = Item.Escapement;
    for (int i = 0; i < n; ++i) {
        // Each angle starts its rows from the corner that keeps the turned block within the box
        // starting at (x, y). At 900 a row runs upwards from y + W and the next one stands h
        // further right, so with h 12 the third row is at x + 24. At 1800 and 2700 the rows run
        // backwards from the far side.
        switch (esc) {
        case 0: AddText(x, y + i * h, lines[i], font, color, 0); break;
        case 900: AddText(x + i * h, y + W, lines[i], font, color, 900); break;
        case 1800: AddText(x + W, y + L - i * h, lines[i], font, color, 1800); break;
        case 2700: AddText(x + L - i * h, y, lines[i], font, color, 2700); break;
        default: break;
        }
    }
    // Text turned sideways swaps its extents: the stacked rows take up the width and the longest
    // line the height.
    const bool across = esc == 900 || esc == 2700;
    Item.Lpl = x;
    Item.Lpt = y;
    Item.Lpr = x + (across ? L : W);
    Item.Lpb = y + (across ? W : L);
}

// ---------------------------------------------------------------- symbols

void TDiagramPainter::PaintSymbol(Tsymbol &l, const Tvertex &Apos, int mode)
{
    // Paints the definition's items at the symbol's origin and merges their boxes into the
    // symbol's own. Each item holds just the box of its latest paint, so that box must be taken
    // over right after the call, before the item is painted for anything else.
    const Tvertex origin(l.Xorg, l.Yorg);
    bool first = true;
    if (l.FLibItem) {
        for (const auto &item : l.FLibItem->Fitems) {
            // In outline mode an item is painted twice: here at the moved place for the eye, then
            // again at the symbol's real place for the boxes. The order matters, because the
            // second call leaves the unmoved box in the item for the merge below.
            if (mode == pmOutline && item->Shape() != dTSchNode)
                PaintItem(*item, origin + Apos, l.Orientation, pmOutline, l.Flipped);
            // Hidden text is skipped before the merge, so it doesn't widen the symbol's box or
            // push its label away.
            if (item->Shape() == dttext && !FD.ShowSymTxt && mode != pmOutline)
                continue;
            // While an outline is drawn the symbol's own drawing only renews the boxes.
            const std::size_t keep = Picture.size();
            PaintItem(*item, origin, l.Orientation, l.Disabled() ? pmDisabled : pmNormal, l.Flipped);
            if (mode == pmOutline)
                Picture.resize(keep);
            // The first item sets the box instead of being merged into it; otherwise the box of an
            // earlier paint would survive and could only grow. A symbol without items keeps the
            // box it had.
            if (first) {
                l.SetLeft(item->Left());
                l.SetTop(item->Top());
                l.Lpl = item->Lpl;
                l.Lpt = item->Lpt;
                l.Lpr = item->Lpr;
                l.Lpb = item->Lpb;
                first = false;
            } else {
                l.SetLeft(std::min(l.Left(), item->Left()));
                l.SetTop(std::min(l.Top(), item->Top()));
                l.Lpl = std::min(l.Lpl, item->Lpl);
                l.Lpt = std::min(l.Lpt, item->Lpt);
                l.Lpr = std::max(l.Lpr, item->Lpr);
                l.Lpb = std::max(l.Lpb, item->Lpb);
            }
        }
    }
    if (Shown(l.selected()))
        AddCornerGrips(l, Qt::black, Qt::SolidPattern);
    if (Shown(l.PRSelected)) {
        TDiagramShape &s = Add(TDiagramShape::Rectangle);
        WithBox(s, l.Lpl, l.Lpt, l.Lpr, l.Lpb);
        s.PenColor = clLime;
        s.PenStyle = Qt::DotLine;
    }
    // Grounds carry no label, and an outline shows the symbol without its text.
    if (mode == pmOutline || l.IsGround)
        return;
    if (FTextLater)
        FTextLater->push_back(&l);
    else
        PaintText(l, -1);
}

// Builds the label and property lines, measures them, finds a place if none is stored, draws them
// and records the resulting box in pixels and world units. HLitem is the index of the property
// line to show in red; -1 matches none.
void TDiagramPainter::PaintText(Tsymbol &L, int HLitem)
{
    if (L.RefDesig().isEmpty())
        return;
    const QFont font = ScaledFont(FD.RDfont);
    const QColor labelColor = L.Disabled() ? clSilver : DiagramColor(FD.RDfont.Color);
    QString label;
    if (FD.ShowNames() && !L.IsRail)
        label = L.Name + "=";
    if (FD.ShowDesigs)
        label += L.RefDesig();
    // The lines are fetched anew on each paint and emptied when they aren't shown, so no old
    // values remain and the line count below matches what is drawn.
    if (L.FongetProp && FD.ShowProps)
        L.PropStrings = L.FongetProp(&FD, FD.ShowNames() ? 1 : 0, FD.propPrec);
    else
        L.PropStrings.clear();
    const int lines = int(L.PropStrings.size());
    // The text's size first: where it goes depends on it.
    const QFont propFont = ScaledFont(FD.PRfont);
    const QSize labelSize = FMeasure.TextExtent(font, label);
    std::vector<QSize> lineSizes;
    int widest = labelSize.width();
    // One pixel separates the label from the property lines and is counted only if there are any:
    // a label 14 high with two lines of 12 makes 39. The drawing loop below must use the same gap.
    int height = labelSize.height() + (lines > 0 ? 1 : 0);
    for (int i = 0; i < lines; ++i) {
        lineSizes.push_back(FMeasure.TextExtent(propFont, L.PropStrings[i]));
        widest = std::max(widest, lineSizes.back().width());
        height += lineSizes.back().height();
    }
    // PRLeft and PRTop are world offsets from the symbol's own corner, so a placed text follows
    // the symbol when it moves and when the view changes.
    const QPoint anchor = FD.WorldToPixel(L.Xorg + L.Left() + L.PRLeft, L.Yorg + L.Top() + L.PRTop);
    // Looked for only when the text is placed: a big sheet has thousands of labels.
    const bool unplaced = L.PRLeft == 0 && L.PRTop == 0;
    // The flag is read and cleared in one step, so a recheck is made once and not on each later
    // paint.
    const bool recheck = std::exchange(L.PRRecheck, false);
    const std::vector<QRect> grounds = unplaced || recheck ? GroundsOnPins(L) : std::vector<QRect>();
    // A ground put on a pin since the text was placed, standing on it, has
    // the text placed afresh.
    const bool blocked = recheck && LabelBlockedBy(QRect(anchor, QSize(widest, height)), grounds);
    // An offset of exactly (0, 0) stands for not placed yet. PlaceLabel answers in pixels, which
    // are turned into a world offset for storage; its last argument tells it that the symbol lies
    // on its side.
    if (unplaced || blocked) {
        const QPoint at = PlaceLabel({QRect(QPoint(L.Lpl, L.Lpt), QPoint(L.Lpr, L.Lpb)), grounds,
                                      QSize(widest, height), L.Orientation == 1 || L.Orientation == 3});
        const Tvertex w = FD.PixelToWorld(at.x(), at.y());
        L.PRLeft = float(w.x - (L.Xorg + L.Left()));
        L.PRTop = float(w.y - (L.Yorg + L.Top()));
    }
    // The position is worked out again from the stored offset, even right after placing, so the
    // first paint goes through the same rounding as later ones and the text doesn't jump.
    const QPoint at = FD.WorldToPixel(L.Xorg + L.Left() + L.PRLeft, L.Yorg + L.Top() + L.PRTop);
    L.PRlpL = at.x();
    L.PRlpT = at.y();
    AddText(L.PRlpL, L.PRlpT, label, font, labelColor);
    int y = L.PRlpT + labelSize.height() + 1;
    for (int i = 0; i < lines; ++i) {
        const QColor c = i == HLitem ? QColor(Qt::red) : L.Disabled() ? clSilver : DiagramColor(FD.PRfont.Color);
        AddText(L.PRlpL, y, L.PropStrings[i], propFont, c);
        y += lineSizes[std::size_t(i)].height();
    }
    L.PRlpR = L.PRlpL + widest;
    // With property lines the bottom is where the next line would start; without them the label's
    // height alone counts, leaving out the one-pixel gap.
    L.PRlpB = lines > 0 ? y : L.PRlpT + labelSize.height();
    L.PropCount = lines;
    const Tvertex size = FD.PixelSizeToWorld(L.PRlpR - L.PRlpL, L.PRlpB - L.PRlpT);
    L.PRwidth = float(size.x);
    L.Prheight = float(size.y);
    if (Shown(L.PRSelected || L.selected())) {
        TDiagramShape &s = Add(TDiagramShape::Rectangle);
        WithBox(s, L.PRlpL, L.PRlpT, L.PRlpR, L.PRlpB);
        // The colours tell two selections apart: a black frame when the text itself is selected, a
        // lime one when it is shown because its symbol is.
        s.PenColor = L.PRSelected ? QColor(Qt::black) : clLime;
        s.PenStyle = Qt::DotLine;
    }
}

// Collects the pixel boxes of grounds that have a node at the same place as one of L's pins. The
// boxes are those of the grounds' latest paint, so the grounds have to be painted before this is
// called. The search runs through all items, which is why PaintText calls it only when it must
// place or recheck a text.
std::vector<QRect> TDiagramPainter::GroundsOnPins(const Tsymbol &L) const
{
    std::vector<QRect> boxes;
    for (const auto &item : FD.Items()) {
        const auto *g = dynamic_cast<const Tsymbol *>(item.get());
        if (!g || !g->IsGround || g == &L)
            continue;
        const auto touches = [&](const TSchNode &gp) {
            const Tvertex a = TDiagramModel::NodeWorldPos(gp);
            for (const auto &pin : L.Nodes)
                if (pin) {
                    const Tvertex b = TDiagramModel::NodeWorldPos(*pin);
                    // Positions are computed in floating point, so equal places are matched within
                    // a small tolerance and not with ==.
                    if (std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6)
                        return true;
                }
            return false;
        };
        if (std::any_of(g->Nodes.begin(), g->Nodes.end(), [&](const auto &gp) { return gp && touches(*gp); }))
            boxes.emplace_back(QPoint(g->Lpl, g->Lpt), QPoint(g->Lpr, g->Lpb));
    }
    return boxes;
}

// ---------------------------------------------------------------- text blocks, nodes, wires

void TDiagramPainter::PaintTextBlock(TtextBlock &T, const Tvertex &Apos, bool mode)
{
    if (T.Text.isEmpty())
        return;
    const QFont font = ScaledFont(FD.TextFont);
    // In outline mode Apos is the block's full position and not an offset; PaintPasteList
    // therefore adds the block's own position before it calls. In normal mode Apos is ignored.
    const QPoint tl = mode ? FD.WorldToPixel(Apos) : FD.WorldToPixel(T.Left(), T.Top());
    QStringList lines = T.Text;
    // The name becomes the first row, and its height later sets where the title frame ends. A
    // block with no text has already returned, so a name alone draws nothing.
    lines.prepend(T.Name);
    int W = 0;
    int H = 0;
    int titleH = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QSize e = FMeasure.TextExtent(font, lines[i]);
        W = std::max(W, e.width());
        H += e.height();
        if (i == 0)
            titleH = e.height();
    }
    T.Lpl = tl.x() - 2;
    T.Lpt = tl.y() - 2;
    T.Lpr = tl.x() + W + 2;
    T.Lpb = tl.y() + H + 2;
    const QColor blue = DiagramColor(0xFF0000);
    TDiagramShape &box = Add(TDiagramShape::Rectangle);
    WithBox(box, T.Lpl, T.Lpt, T.Lpr, T.Lpb);
    if (mode) {
        box.PenColor = Qt::black;
        box.PenStyle = Qt::DashLine;
        box.Xor = true;
        return;
    }
    box.PenColor = blue;
    int y = tl.y();
    for (const QString &line : lines) {
        AddText(tl.x(), y, line, font, blue);
        y += FMeasure.TextExtent(font, line).height();
    }
    TDiagramShape &title = Add(TDiagramShape::Rectangle);
    WithBox(title, T.Lpl, T.Lpt, T.Lpr, tl.y() + titleH);
    title.PenColor = blue;
    // The block's world size follows what it shows, so that fitting the view takes it in.
    const Tvertex size = FD.PixelSizeToWorld(T.Lpr - T.Lpl, T.Lpb - T.Lpt);
    T.SetWidth(size.x);
    T.SetHeight(size.y);
    if (Shown(T.selected()))
        AddCornerGrips(T, Qt::black, Qt::SolidPattern);
}

// Draws a node one world unit across, so it grows with the zoom. A pin, meaning a node with a
// parent, takes its place from that parent, ignores Atpos and is a lime square; a free node is a
// circle moved by Atpos.
void TDiagramPainter::PaintSchNode(TSchNode &N, const Tvertex &Atpos, bool Mode)
{
    const Tvertex p = N.Iparent ? TDiagramModel::NodeWorldPos(N) : N.GetPos() + Atpos;
    const QPoint a = FD.WorldToPixel(p - Tvertex(0.5, 0.5));
    const QPoint b = FD.WorldToPixel(p + Tvertex(0.5, 0.5));
    SetBox(N, a, b);
    TDiagramShape &s = Add(N.Iparent ? TDiagramShape::Rectangle : TDiagramShape::Ellipse);
    WithBox(s, N.Lpl, N.Lpt, N.Lpr + 1, N.Lpb + 1);
    s.PenColor = Qt::black;
    s.Xor = Mode;
    if (N.Iparent) {
        s.BrushColor = clLime;
        s.BrushStyle = Qt::SolidPattern;
    } else if (!Mode) {
        s.BrushColor = Shown(N.selected()) ? clFuchsia : clYellow;
        s.BrushStyle = Qt::SolidPattern;
    }
    if (N.Shownum && !Mode) {
        const QFont font = ScaledFont(FD.RDfont);
        const QString num = QString::number(N.NodeNum);
        // The number is measured first so that it can end 5 pixels to the left of the node,
        // however many digits it has.
        const int w = FMeasure.TextExtent(font, num).width();
        AddText(N.Lpl - 5 - w, N.Lpt, num, font, Qt::black);
    }
}

void TDiagramPainter::PaintWire(Tconnection &W, const Tvertex &Apos, bool editing)
{
    if (W.Points.Fsize == 0)
        return;
    // This has to come before the conversion, so that any change it makes to the wire's points
    // reaches both PL and the shape.
    TDiagramModel::FollowNodes(W);
    W.PL = FD.PolygonToPixelsAt(W.Points, Apos);
    TDiagramShape &s = Add(TDiagramShape::Polyline);
    for (const QPoint &p : W.PL)
        s.Points << p;
    if (editing) {
        s.PenStyle = Qt::DotLine;
        s.Xor = true;
        return;
    }
    s.PenColor = W.Disabled() ? clSilver : Shown(W.selected) ? clGrey : DiagramColor(FD.WireColor);
    // Grips go on the inner points only: a wire of four points gets them at 1 and 2. Writing the
    // test as i + 1 < size avoids subtracting from an unsigned size.
    if (Shown(W.selected))
        for (std::size_t i = 1; i + 1 < W.PL.size(); ++i)
            AddGrip(W.PL[i], clGrey, clGrey, Qt::SolidPattern);
    // The end nodes are added after the wire and its grips, so they cover the line's ends.
    if (!W.Disabled() && FD.ShowNodes) {
        if (W.FStartNode)
            PaintSchNode(*W.FStartNode, Tvertex(), false);
        if (W.FEndNode)
            PaintSchNode(*W.FEndNode, Tvertex(), false);
    }
}

// The callback isn't run here. It is moved into the shape and called when the picture is stroked,
// so whatever it captures must live until then. Without a callback, or while the chart is being
// moved, a dashed box takes its place.
void TDiagramPainter::PaintChart(TSchemchart &C, const Tvertex &Apos, bool Mode,
                                 std::function<void(QPainter &p, int width, int height)> draw)
{
    const Tvertex tl = C.GetPos() + Apos;
    SetBox(C, FD.WorldToPixel(tl), FD.WorldToPixel(tl + Tvertex(C.Width(), C.Height())));
    if (Mode || !draw) {
        TDiagramShape &s = Add(TDiagramShape::Rectangle);
        WithBox(s, C.Lpl, C.Lpt, C.Lpr, C.Lpb);
        s.PenStyle = Qt::DashLine;
        s.Xor = Mode;
        return;
    }
    TDiagramShape &s = Add(TDiagramShape::Chart);
    WithBox(s, C.Lpl, C.Lpt, C.Lpr, C.Lpb);
    s.DrawChart = std::move(draw);
    if (Shown(C.selected()))
        for (const QPoint &c : {QPoint(C.Lpl, C.Lpt), QPoint(C.Lpr, C.Lpt), QPoint(C.Lpl, C.Lpb), QPoint(C.Lpr, C.Lpb)}) {
            TDiagramShape &g = Add(TDiagramShape::Rectangle);
            WithBox(g, c.x() - 3, c.y() - 3, c.x() + 3, c.y() + 3);
        }
}

// Differs from PaintWire in that it marks the loose and pinned ends itself, draws an enabled,
// unselected wire in red, and leaves W.PL untouched.
void TDiagramPainter::PaintConnection(Tconnection &W, const Tvertex &Wxy, bool mode)
{
    if (W.Points.Fsize == 0)
        return;
    TDiagramModel::FollowNodes(W);
    const std::vector<QPoint> pts = FD.PolygonToPixelsAt(W.Points, Wxy);
    if (!mode) {
        // Ends on a pin or on nothing show as lime squares of one world unit.
        const TSchNode *ends[2] = {W.FStartNode, W.FEndNode};
        const Tvertex at[2] = {W.Points.First(), W.Points.Last()};
        for (int e = 0; e < 2; ++e) {
            // An end on a free node gets no square; an end with no node or with a pin does.
            if (ends[e] && !ends[e]->HasParent())
                continue;
            TDiagramShape &sq = Add(TDiagramShape::Rectangle);
            const QPoint a = FD.WorldToPixel(at[e] + Wxy - Tvertex(0.5, 0.5));
            const QPoint b = FD.WorldToPixel(at[e] + Wxy + Tvertex(0.5, 0.5));
            WithBox(sq, a.x(), a.y(), b.x() + 1, b.y() + 1);
            sq.BrushColor = clLime;
            sq.BrushStyle = Qt::SolidPattern;
        }
    }
    TDiagramShape &s = Add(TDiagramShape::Polyline);
    for (const QPoint &p : pts)
        s.Points << p;
    if (mode) {
        s.PenStyle = Qt::DotLine;
        s.Xor = true;
        return;
    }
    s.PenColor = W.Disabled() ? clSilver : W.selected ? clGrey : QColor(Qt::red);
    if (W.selected)
        for (std::size_t i = 1; i < pts.size(); ++i) {
            TDiagramShape &g = Add(TDiagramShape::Rectangle);
            WithBox(g, pts[i].x() - 3, pts[i].y() - 3, pts[i].x() + 3, pts[i].y() + 3);
        }
}

// Uses a fixed size of 5 pixels around the centre at any zoom, unlike PaintSchNode, and doesn't
// store a box in the node.
void TDiagramPainter::PaintNode(TSchNode &N, const Tvertex &Wxy, bool mode)
{
    const QPoint c = FD.WorldToPixel(TDiagramModel::NodeWorldPos(N) + Wxy);
    TDiagramShape &s = Add(TDiagramShape::Ellipse);
    WithBox(s, c.x() - 5, c.y() - 5, c.x() + 5, c.y() + 5);
    s.Xor = mode;
    if (!mode) {
        s.BrushColor = N.selected() ? clFuchsia : clYellow;
        s.BrushStyle = Qt::SolidPattern;
    }
    if (N.Shownum) {
        const QFont font = ScaledFont(FD.RDfont);
        const QString num = QString::number(N.NodeNum);
        // The number ends 10 pixels left of the centre: with the centre at 100 and a number 8 wide
        // it starts at 82, stops at 90 and leaves 5 pixels before the circle.
        AddText(c.x() - 5 - FMeasure.TextExtent(font, num).width() - 5, c.y() - 5, num, font, Qt::black);
    }
}

void TDiagramPainter::Drawgrip(const QPoint &p) { AddGrip(p, Qt::black, Qt::white, Qt::NoBrush); }

// ---------------------------------------------------------------- pointer feedback

void TDiagramPainter::PaintRubberBand(TDrawingTool tool, const QPoint &a, const QPoint &b, const Tpolygon &drawnPoints)
{
    // Feedback shapes are marked Xor so that drawing one a second time can take it away without
    // repainting the diagram. The corners a and b are already pixels, while drawnPoints are world
    // points and are converted below.
    auto dotted = [this](TDiagramShape::TKind kind) -> TDiagramShape & {
        TDiagramShape &s = Add(kind);
        s.PenStyle = Qt::DotLine;
        s.Xor = true;
        return s;
    };
    const std::vector<QPoint> drawn = FD.PolygonToPixels(drawnPoints);
    switch (tool) {
    case dtLine: dotted(TDiagramShape::Polyline).Points << a << b; break;
    case dtpolyline:
    case dtpoly:
    case dtBezier: {
        if (drawn.size() >= 2) {
            TDiagramShape &s = dotted(TDiagramShape::Polyline);
            for (const QPoint &p : drawn)
                s.Points << p;
        }
        // The points set so far form one line, and the stretch still following the pointer is a
        // separate one, shown even before there are two points.
        dotted(TDiagramShape::Polyline).Points << a << b;
        if (tool == dtBezier && drawn.size() > 3) {
            TDiagramShape &s = dotted(TDiagramShape::Bezier);
            // Each cubic piece takes three points beyond the shared start, so only complete pieces
            // are previewed: with 9 points k is 2 and the first 7 are used.
            const std::size_t k = (drawn.size() - 1) / 3;
            for (std::size_t i = 0; i < 3 * k + 1; ++i)
                s.Points << drawn[i];
        }
        break;
    }
    case dtRectangle: WithBox(dotted(TDiagramShape::Rectangle), a.x(), a.y(), b.x(), b.y()); break;
    case dtRoundRect: {
        TDiagramShape &s = WithBox(dotted(TDiagramShape::RoundRect), a.x(), a.y(), b.x(), b.y());
        s.Rx = (a.x() - b.x()) / 2;
        s.Ry = (a.y() - b.y()) / 2;
        break;
    }
    case dtEllipse: WithBox(dotted(TDiagramShape::Ellipse), a.x(), a.y(), b.x(), b.y()); break;
    case dtsemicirc: {
        // Sorting the corners keeps the arc an upper half when the drag goes upwards or to the
        // left, since the doubling in the next step relies on the bottom lying below the top.
        const QRect r = QRect(a, b).normalized();
        TDiagramShape &s = WithBox(dotted(TDiagramShape::Arc), r.left(), r.top(), r.right(), 2 * r.bottom() - r.top());
        s.SpanAngle = 180;
        break;
    }
    case dttext:
    case dtselect:
    case dtchart: {
        TDiagramShape &s = WithBox(dotted(TDiagramShape::Rectangle), a.x(), a.y(), b.x(), b.y());
        s.PenColor = clGrey;
        break;
    }
    case dTSchNode: WithBox(dotted(TDiagramShape::Ellipse), a.x() - 5, a.y() - 5, a.x() + 5, a.y() + 5); break;
    case dtconnection: {
        // A connection is previewed from its points alone; a and b aren't used, and fewer than two
        // points make no line.
        if (drawn.size() < 2)
            break;
        TDiagramShape &s = dotted(TDiagramShape::Polyline);
        s.PenColor = Qt::red;
        s.PenStyle = Qt::SolidLine;
        for (const QPoint &p : drawn)
            s.Points << p;
        break;
    }
    default: break;
    }
}

void TDiagramPainter::PaintPasteList(const TDiagramObjects &list, const Tvertex &at)
{
    for (const auto &item : list.Items) {
        // The three branches differ in what they pass: a text block needs its full position,
        // whereas nodes and other items add the offset to their own. Wires come last and lie over
        // the items.
        if (auto *t = dynamic_cast<TtextBlock *>(item.get()))
            PaintTextBlock(*t, at + t->GetPos(), true);
        else if (auto *n = dynamic_cast<TSchNode *>(item.get()))
            PaintNode(*n, at, true);
        else
            item->Paint(*this, at, true);
    }
    for (const auto &w : list.Wires)
        w->PaintAt(*this, at, true);
}

void TDiagramPainter::PaintTuneMark(const TCommonItem &item)
{
    const auto frame = [this](int l, int t, int r, int b) {
        TDiagramShape &s = Add(TDiagramShape::Rectangle);
        // The frame stands 3 pixels clear on each side; the 4 at the far end allows for WithBox
        // leaving its end out.
        WithBox(s, l - 3, t - 3, r + 4, b + 4);
        s.PenColor = Qt::red;
        s.PenWidth = 2;
    };
    frame(item.Lpl, item.Lpt, item.Lpr, item.Lpb);
    // A symbol's text gets its own frame, but only if its stored box has some width, so a label
    // without extent leaves no stray mark.
    if (const auto *s = dynamic_cast<const Tsymbol *>(&item); s && s->PRlpR > s->PRlpL)
        frame(s->PRlpL, s->PRlpT, s->PRlpR, s->PRlpB);
}

void TDiagramPainter::PaintProbe(const TSchNode *pin, const QString &text, const QPoint &at)
{
    if (pin) {
        // The probed pin: a square of one world unit, fuchsia.
        const Tvertex c = TDiagramModel::NodeWorldPos(*pin);
        const QPoint a = FD.WorldToPixel(c - Tvertex(0.5, 0.5));
        const QPoint b = FD.WorldToPixel(c + Tvertex(0.5, 0.5));
        TDiagramShape &s = Add(TDiagramShape::Rectangle);
        WithBox(s, a.x(), a.y(), b.x() + 1, b.y() + 1);
        s.BrushColor = clFuchsia;
        s.BrushStyle = Qt::SolidPattern;
    }
    if (!text.isEmpty()) {
        // Here the font doesn't go through ScaledFont, so the reading keeps its size at any zoom.
        const QFont font = FontToQFont(TFont());
        const QSize e = FMeasure.TextExtent(font, text);
        // The white panel must be added before the text, because the list is stroked in order and
        // would otherwise hide it.
        TDiagramShape &bg = Add(TDiagramShape::Rectangle);
        WithBox(bg, at.x() - 1, at.y() - 1, at.x() + e.width() + 3, at.y() + e.height() + 3);
        bg.PenColor = Qt::white;
        bg.BrushColor = Qt::white;
        bg.BrushStyle = Qt::SolidPattern;
        AddText(at.x(), at.y(), text, font, Qt::red);
    }
}

// ---------------------------------------------------------------- stroking

namespace {

// A box from (x1, y1) up to, not including, (x2, y2).
QRect BoxOf(const TDiagramShape &s)
{
    // Corners may arrive in any order, as from a drag to the left, so they are sorted first. QRect
    // counts its second corner as inside, hence the 1 taken off: X1 10 and X2 4 give the pixels 4
    // to 9.
    return QRect(QPoint(std::min(s.X1, s.X2), std::min(s.Y1, s.Y2)),
                 QPoint(std::max(s.X1, s.X2) - 1, std::max(s.Y1, s.Y2) - 1));
}

} // namespace

// Strokes the shapes in list order and sets pen, brush, antialiasing and composition mode anew for
// each one, so nothing carries over from the shape before. The outer save and restore give the
// caller its painter back as it was.
void StrokeDiagramPicture(QPainter &p, const TDiagramPicture &picture)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Pen lines fall on pixel centres, so one-pixel lines stay sharp.
    p.translate(0.5, 0.5);
    for (const TDiagramShape &s : picture) {
        if (s.Kind == TDiagramShape::Chart) {
            if (!s.DrawChart)
                continue;
            const QRect box = QRect(QPoint(s.X1, s.Y1), QPoint(s.X2, s.Y2)).normalized();
            if (box.width() < 2 || box.height() < 2)
                continue;
            p.save();
            // Takes back the half-pixel shift so that the chart's own origin falls on a whole
            // pixel. The clip keeps it inside its box, and the inner save and restore undo
            // whatever the callback changes on the painter.
            p.translate(box.left() - 0.5, box.top() - 0.5);
            p.setClipRect(0, 0, box.width(), box.height());
            s.DrawChart(p, box.width(), box.height());
            p.restore();
            continue;
        }
        // Shapes that are drawn twice to vanish need exact pixels.
        p.setRenderHint(QPainter::Antialiasing, !s.Xor);
        // Widths in the painter's units: one pixel on the screen, a quarter
        // of a millimetre on paper (a cosmetic pen would be one printer dot).
        p.setPen(QPen(s.PenColor, std::max(1, s.PenWidth), s.PenStyle));
        p.setBrush(s.BrushStyle == Qt::NoBrush ? QBrush() : QBrush(s.BrushColor, s.BrushStyle));
        // Not all paint engines support raster operations; where they are missing, an Xor shape is
        // painted plainly.
        const bool xorable = p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
        // This mode combines the inverted pen colour with what is there by exclusive or, so a
        // second identical drawing restores the first pixels. Black inverts to all ones, which
        // flips whatever lies below.
        p.setCompositionMode(s.Xor && xorable ? QPainter::RasterOp_NotSourceXorDestination
                                              : QPainter::CompositionMode_SourceOver);
        switch (s.Kind) {
        case TDiagramShape::Polyline: p.drawPolyline(s.Points); break;
        case TDiagramShape::Polygon: p.drawPolygon(s.Points); break;
        case TDiagramShape::Bezier: {
            if (s.Points.size() < 4)
                break;
            QPainterPath path(s.Points[0]);
            // After the start point each step uses two control points and an end point. Points
            // left over are ignored: with 8 points the pieces start at 1 and 4 and the last point
            // is unused.
            for (int i = 1; i + 2 < s.Points.size(); i += 3)
                path.cubicTo(s.Points[i], s.Points[i + 1], s.Points[i + 2]);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            break;
        }
        case TDiagramShape::Rectangle: p.drawRect(BoxOf(s)); break;
        case TDiagramShape::RoundRect:
            p.drawRoundedRect(BoxOf(s), std::abs(s.Rx) / 2.0, std::abs(s.Ry) / 2.0);
            break;
        case TDiagramShape::Ellipse: p.drawEllipse(BoxOf(s)); break;
        case TDiagramShape::Arc:
            // Qt counts arc angles in sixteenths of a degree, so a span of 180 is passed as 2880.
            p.drawArc(BoxOf(s), int(s.StartAngle * 16), int(s.SpanAngle * 16));
            break;
        case TDiagramShape::Label: {
            p.save();
            // Moves to the label's corner before turning, so the text rotates about that corner,
            // and takes back the half-pixel shift that is meant for lines.
            p.translate(s.X1 - 0.5, s.Y1 - 0.5);
            // Qt turns clockwise for positive angles while the label's tenths run the other way,
            // so 900 becomes -90.
            p.rotate(-s.Angle / 10.0);
            p.setFont(s.Font);
            p.setPen(s.PenColor);
            // drawText expects the baseline, so the ascent is added to make the label's point the
            // top of the text. It is measured on the painter's device, as the layout was.
            p.drawText(QPointF(0, QFontMetricsF(s.Font, p.device()).ascent()), s.Text);
            p.restore();
            break;
        }
        case TDiagramShape::Dots: p.drawPoints(s.Points); break;
        case TDiagramShape::Chart: break;
        }
    }
    p.restore();
}

// The canvas must be set before PaintCanvas, which reads its size. Text is measured on the
// painter's own device, so the places chosen fit the letters drawn there. Painting also updates
// boxes and label places in D, so the model is changed by being rendered.
void RenderDiagram(TDiagramModel &D, QPainter &p, int Width, int Height, int lm, int rm, int tm, int bm, bool paper)
{
    D.SetCanvas(Width, Height, lm, rm, tm, bm);
    TDeviceTextMeasure measure(p.device());
    TDiagramPainter painter(D, measure);
    painter.Paper = paper;
    painter.PaintCanvas();
    StrokeDiagramPicture(p, painter.Picture);
}
