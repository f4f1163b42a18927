/*
 * Turns a layout's world coordinates into strokes of one picture, and finds what lies under a
 * pixel. The view hangs on Forigin and FViewWidth: SetCanvas and PaintCanvas derive the height and
 * the edges from these two and the drawing area, and WorldToPixel and PixelToWorld then map
 * through the edges. PaintCanvas clears Picture and refills it from back to front, so the later
 * helpers draw over the earlier ones. Painting also writes state back: the grid step may change
 * and ports get their Resolved flag. Getcanvas borrows the same path for another canvas and then
 * puts the window's sizes back.
 */
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"

#include "data/FileParser.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/PortedItem.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"
#include "numeric/ChartGeometry.h"
#include "numeric/Quantities.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

QColor LayoutColor(TColor c)
{
    return ColorToQColor(c);
}

TLayout::TLayout() = default;

TLayout::~TLayout()
{
    // The callback is unhooked first, so that clearing the undo buffer below cannot call out of a
    // layout that is half gone.
    FUndo.OnUndoChanged = nullptr;
    // A track may still name a connection a record or the withheld list
    // holds (one it no longer carries): the lists' tracks let go of their
    // connections before any goes, so none looks at a freed one.
    const auto letGo = [](TlayoutItem *item) {
        if (auto *t = dynamic_cast<Ttrack *>(item))
            t->Symbol = nullptr;
    };
    for (const auto *list : {&FItems, &FWithheldTracks, &FParked})
        for (const auto &item : *list)
            letGo(item.get());
    for (const TExtractedConnection &w : FWithheldConnections)
        letGo(w.Track.get());
    // Records may hold items that point into the lists: they go first.
    FUndo.Clear();
    // Items are freed before connections further down, so a connection that kept its Track here
    // would point at a freed item.
    for (const auto &c : Connections)
        c->Track = nullptr;
    // The same holds within one withheld entry: members are destroyed in reverse order, so Track
    // goes before the Connection that names it.
    for (const TExtractedConnection &w : FWithheldConnections)
        if (w.Connection)
            w.Connection->Track = nullptr;
    // What a schematic withdrew: its tracks still name items of the list.
    FWithheldConnections.clear();
    FWithheldTracks.clear();
    FWithheld.clear();
    // Tracks let go of their connections and ports before either goes.
    FItems.clear();
    Connections.clear();
    FPorts.clear();
}

// Width over height of the canvas inside its margins: 800 by 400 pixels without margins give 2. An
// area without height gives 1, so that callers do not divide by zero.
double TLayout::Aspect() const
{
    const int w = Cwidth - Lmargin - Rmargin;
    const int h = Cheight - Tmargin - Bmargin;
    return h > 0 ? double(w) / h : 1;
}

// Setters call this once their fields agree with each other, since the handler may read the view
// at once. Nothing is reported while the layout loads.
void TLayout::DoViewChanged()
{
    if (OnViewChanged && !Loading)
        OnViewChanged();
}

// Moves the edge alone. Forigin stays, so the next SetOrigin, SetViewWidth, SetCanvas or
// PaintCanvas works the edge out from the centre again and replaces this value.
void TLayout::SetViewLeft(double v)
{
    FViewLeft = v;
}

void TLayout::SetViewBottom(double v)
{
    FViewBottom = v;
}

// With an aspect of 2 and the origin at 0, 0, a width of 100 gives a height of 50, a left edge of
// -50 and a bottom edge of -25.
void TLayout::SetViewWidth(double v)
{
    FViewWidth = v;
    FViewLeft = Forigin.x - v / 2;
    FViewHeight = v / Aspect();
    FViewBottom = Forigin.y - FViewHeight / 2;
    DoViewChanged();
}

void TLayout::SetViewHeight(double v)
{
    FViewHeight = v;
    FViewBottom = Forigin.y - v / 2;
    FViewWidth = v * Aspect();
    FViewLeft = Forigin.x - FViewWidth / 2;
    DoViewChanged();
}

void TLayout::SetOrigin(const Tvertex &o)
{
    Forigin = o;
    FViewLeft = o.x - FViewWidth / 2;
    FViewBottom = o.y - FViewHeight / 2;
    DoViewChanged();
}

// A factor below 1 shows less of the world and so enlarges. The centre stays, because
// SetViewHeight works about Forigin.
void TLayout::Zoom(double factor)
{
    SetViewHeight(FViewHeight * factor);
}

// The view width is kept and the height follows. The sizes and margins must be stored before
// Aspect reads them. No view change is reported, so Getcanvas can swap canvases unnoticed.
void TLayout::SetCanvas(int width, int height, int lm, int rm, int tm, int bm)
{
    Cwidth = width;
    Cheight = height;
    Lmargin = lm;
    Rmargin = rm;
    Tmargin = tm;
    Bmargin = bm;
    Dwidth = Cwidth - Lmargin - Rmargin;
    Dheight = Cheight - Tmargin - Bmargin;
    FViewHeight = FViewWidth / Aspect();
    FViewBottom = Forigin.y - FViewHeight / 2;
    FViewLeft = Forigin.x - FViewWidth / 2;
}

bool TLayout::ShownExtents(TPextents &box) const
{
    bool any = false;
    for (const auto &item : FItems) {
        if (item->Disabled())
            continue;
        // An item with ports counts even on a hidden layer; other items there do not.
        if (item->Layer && !item->Layer->visible && !dynamic_cast<TportedItem *>(item.get()))
            continue;
        const TPextents e = item->GetExtents();
        // The first extents replace whatever the caller had in box, so box needs no preparation.
        // It stays untouched when the result is false.
        if (!any)
            box = e;
        else
            box.Merge(e);
        any = true;
    }
    return any;
}

void TLayout::FitView()
{
    if (FItems.empty())
        return;
    TPextents box;
    const bool any = ShownExtents(box);
    double w = box.Right - box.Left, h = box.top - box.bot;
    // A single point has no size to fit, and a view of width 0 would make WorldToPixel divide by
    // zero. A straight line still passes, as one side is above 0.
    if (!any || (w == 0 && h == 0))
        return;
    w *= 1.05;
    h *= 1.05;
    const double aspect = Aspect();
    // The side that needs more room decides. A box of 100 by 100 grows to 105 by 105; at an aspect
    // of 2 a width of 105 would show a height of only 52.5, so the width becomes 210.
    if (w / aspect < h)
        w = h * aspect;
    // The centre is set directly, since SetViewWidth then places the edges about it and reports
    // the change once.
    Forigin = {(box.Left + box.Right) / 2, (box.bot + box.top) / 2};
    SetViewWidth(w);
}

// World y grows upwards and pixel y downwards, so y is counted back from the bottom of the drawing
// area: FViewBottom lands on Dheight + Tmargin, the top of the view on Tmargin. The value is
// widened before the minus, as the smallest int has no positive counterpart.
QPoint TLayout::WorldToPixel(const Tvertex &v) const
{
    // A far or broken coordinate is held to the pixel range, not converted past it.
    return {OffsetPixel(Lmargin, NearestInt((v.x - FViewLeft) / FViewWidth * Dwidth)),
            OffsetPixel(Dheight + Tmargin, -static_cast<long long>(NearestInt((v.y - FViewBottom) / FViewHeight * Dheight)))};
}

// The inverse of WorldToPixel, apart from its rounding and range limit. Dwidth and Dheight must
// not be 0.
Tvertex TLayout::PixelToWorld(const QPoint &p) const
{
    return {(p.x() - Lmargin) * FViewWidth / Dwidth + FViewLeft,
            FViewBottom - (p.y() - Tmargin - Dheight) * FViewHeight / Dheight};
}

QPolygon TLayout::PolyToPixels(const Tvertex &offset, const Tpolygon &poly) const
{
    QPolygon r;
    r.reserve(poly.Fsize);
    for (int i = 0; i < poly.Fsize; ++i)
        r << WorldToPixel(offset + poly.GetVertex(i));
    return r;
}

// A GridSize of 0 means no grid and would divide by zero. Halves go to the even step in the usual
// rounding mode: with a grid of 2, both 3 and 5 become 4.
Tvertex TLayout::GridRoundPoint(const Tvertex &p) const
{
    if (GridSize == 0)
        return p;
    return {std::nearbyint(p.x / GridSize) * GridSize, std::nearbyint(p.y / GridSize) * GridSize};
}

Tvertex TLayout::GridSnapPoint(const Tvertex &p) const
{
    return GridSnap ? GridRoundPoint(p) : p;
}

double TLayout::DisplayToWorld() const
{
    return UnitFactor(UTLength, Units) / UnitFactor(UTLength, BaseUnits);
}

// ---------------------------------------------------------------- contents

TlayoutPort *TLayout::AddPort(std::unique_ptr<TlayoutPort> port)
{
    // A free port stands on no item, hence the empty Holder. The returned pointer stays good when
    // the list grows, because the list moves only the owning pointers.
    port->parent = this;
    port->Holder = nullptr;
    FPorts.push_back(std::move(port));
    return FPorts.back().get();
}

// Makes a new connection on each call, even if the same ports are joined already; FindConnection
// tells beforehand.
TLOconnection *TLayout::AddConnection(TportedItem *s, int a, TportedItem *e, int b)
{
    auto c = std::make_unique<TLOconnection>();
    c->StartItem = s;
    c->StartNum = a;
    c->EndItem = e;
    c->EndNum = b;
    c->Owner = this;
    Connections.push_back(std::move(c));
    return Connections.back().get();
}

TLOconnection *TLayout::FindConnection(const TlayoutPort *p1, const TlayoutPort *p2) const
{
    for (const auto &c : Connections) {
        const TlayoutPort *s = c->StartPort(), *e = c->Endport();
        if ((s == p1 && e == p2) || (s == p2 && e == p1))
            return c.get();
    }
    return nullptr;
}

TlayoutPort *TLayout::PortAtPixel(int X, int Y) const
{
    // The nearest: zoomed out, a part's pads lie closer than the reach, and
    // the first found was often the neighbour of the one pressed.
    TlayoutPort *best = nullptr;
    // The larger of the two axis distances counts, so the reach is a square of 7 by 7 pixels about
    // the port. At equal distance the port found first stays.
    int bestDistance = 0;
    for (const auto &item : FItems)
        if (auto *pi = dynamic_cast<TportedItem *>(item.get()))
            for (const auto &port : pi->Ports) {
                const QPoint p = WorldToPixel(port->Abspos());
                const int distance = std::max(std::abs(p.x() - X), std::abs(p.y() - Y));
                if (distance <= 3 && (!best || distance < bestDistance)) {
                    best = port.get();
                    bestDistance = distance;
                }
            }
    return best;
}

TlayoutItem *TLayout::OverItem(int X, int Y) const
{
    TlayoutItem *best = nullptr;
    for (const auto &item : FItems) {
        if (item->Layer && !item->Layer->visible)
            continue;
        // The smallest area wins, so that a small item on top of or beneath a large one can still
        // be picked. Between equal areas the earlier in the list stays.
        if (item->OverItem(X, Y) && (!best || item->Garea() < best->Garea()))
            best = item.get();
    }
    for (const auto &port : FPorts)
        if (port->OverItem(X, Y)) {
            if (!best || port->Garea() < best->Garea())
                best = port.get();
            // Only the first free port under the pixel is weighed against the best item.
            break;
        }
    return best;
}

// ---------------------------------------------------------------- painting

double TLayout::AutoGridSize(double viewWidth, double gridSize)
{
    // A grid that puts 60 to 200 steps across the view is kept. Otherwise about a hundredth of the
    // width is taken, rounded to one leading digit: a width of 370 with a grid of 1 has 370 steps,
    // so 3.7 becomes 4.
    const double steps = gridSize != 0 ? viewWidth / gridSize : 0;
    if (steps >= 60 && steps <= 200)
        return gridSize;
    const double s = viewWidth / 100;
    // A width that is zero, negative or not finite has no usable logarithm, so the given grid
    // stays.
    if (!(s > 0) || !std::isfinite(s))
        return gridSize;
    const double c = std::pow(10, std::floor(std::log10(s)));
    return c * std::nearbyint(s / c);
}

double TLayout::ShownGridSize() const
{
    // A chosen step of 5 is kept up to a view width of 1000, which is 200 steps; at 1001
    // AutoGridSize takes over and gives 10.
    const double steps = GridSize > 0 ? FViewWidth / GridSize : 0;
    if (GridChosen && steps >= 2 && steps <= 200)
        return GridSize;
    return AutoGridSize(FViewWidth, GridSize);
}

void TLayout::DrawGrid()
{
    if (const double shown = ShownGridSize(); shown != GridSize) {
        const double before = GridSize;
        const bool chosen = GridChosen;
        // GridSize itself changes, not just the painted step, so that GridRoundPoint snaps to the
        // dots on show. The old values are saved above because the callback is told them.
        GridSize = shown;
        GridChosen = false;
        if (OnGridStepChanged)
            OnGridStepChanged(before, chosen);
    }
    // Read after the callback, which may have set GridSize itself.
    const double size = GridSize;
    if (size == 0)
        return;
    QPolygon dots;
    // Cutting towards zero starts on a multiple of the step: an edge at -50 with a step of 20
    // starts at -40, inside the view, while an edge at 50 starts at 40, just outside it.
    for (double y = std::trunc(FViewBottom / size) * size; y < FViewBottom + FViewHeight; y += size)
        for (double x = std::trunc(FViewLeft / size) * size; x < FViewLeft + FViewWidth; x += size)
            dots << WorldToPixel({x, y});
    Picture.Add(TLayoutStroke::Points, dots, LayoutColor(GridColor));
}

// Each axis is drawn only when zero lies strictly inside the view.
void TLayout::DrawOrigin()
{
    const QColor grey(128, 128, 128);
    if (FViewLeft < 0 && 0 < FViewLeft + FViewWidth)
        Picture.Add(TLayoutStroke::Line,
                    QPolygon({WorldToPixel({0, FViewBottom}), WorldToPixel({0, FViewBottom + FViewHeight})}), grey);
    if (FViewBottom < 0 && 0 < FViewBottom + FViewHeight)
        Picture.Add(TLayoutStroke::Line,
                    QPolygon({WorldToPixel({FViewLeft, 0}), WorldToPixel({FViewLeft + FViewWidth, 0})}), grey);
}

namespace {

// The tolerance is absolute, in world units, and applies to each axis by itself.
bool Coincide(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
}

} // namespace

void TLayout::PaintConnections()
{
    const QColor red(255, 0, 0);
    for (const auto &c : Connections) {
        TlayoutPort *s = c->StartPort(), *e = c->Endport();
        // The ports are tested first; the items are then used without a null test of their own. A
        // Disabled count above 0 hides the connection.
        if (!s || !e || c->Track || c->StartItem->Disabled() || c->EndItem->Disabled() || c->Disabled > 0)
            continue;
        const Tvertex a = s->Abspos(), b = e->Abspos();
        if (Coincide(a, b))
            continue;
        const QPoint pa = WorldToPixel(a), pb = WorldToPixel(b);
        Picture.Add(TLayoutStroke::Line, QPolygon({pa, pb}), red).PenStyle = Qt::DotLine;
        Picture.Mark(pa, red);
        Picture.Mark(pb, red);
    }
}

// Uses the same conditions as PaintConnections, so a change to one belongs in the other, or a port
// would wait without a line on show.
bool TLayout::PortWaits(const TlayoutPort *p) const
{
    return std::ranges::any_of(Connections, [p](const auto &c) {
        const TlayoutPort *s = c->StartPort(), *e = c->Endport();
        return (s == p || e == p) && s && e && !c->Track && c->Disabled <= 0 && !c->StartItem->Disabled() &&
               !c->EndItem->Disabled() && !Coincide(s->Abspos(), e->Abspos());
    });
}

// Sets Resolved on the ports of enabled items besides marking the open ones. The flag is therefore
// as fresh as the last painting that was not on paper.
void TLayout::DrawNodes()
{
    for (const auto &item : FItems) {
        auto *pi = dynamic_cast<TportedItem *>(item.get());
        if (!pi || pi->Disabled())
            continue;
        for (const auto &port : pi->Ports) {
            TlayoutPort *p = port.get();
            bool resolved = false;
            for (const auto &c : Connections) {
                if (c->StartPort() != p && c->Endport() != p)
                    continue;
                const TlayoutPort *s = c->StartPort(), *e = c->Endport();
                if (c->Track || (s && e && Coincide(s->Abspos(), e->Abspos())))
                    resolved = true;
            }
            // A track that ends on the port resolves it even when no connection stands behind that
            // track.
            for (const Ttrack *t : p->Tracks)
                if (t->StartPort() == p || t->Endport() == p)
                    resolved = true;
            p->Resolved = resolved;
            if (!resolved)
                Picture.Mark(WorldToPixel(p->Abspos()), QColor(255, 0, 0));
        }
    }
}

void TLayout::DrawCopperMarks()
{
    for (const TCopperMark &m : CopperMarks()) {
        if (m.Item->Layer && !m.Item->Layer->visible)
            continue;
        TLayoutStroke &s = Picture.Add(TLayoutStroke::Polygon, PolyToPixels({0, 0}, m.Outline), QColor(255, 0, 0));
        s.PenStyle = Qt::DashLine;
        s.PenWidth = 3;
    }
}

void TLayout::PaintCanvas(TDrawMethod method)
{
    Picture.Strokes.clear();
    if (!Layers)
        return;
    // The sizes and edges are worked out again because the canvas fields are public and may have
    // changed without SetCanvas.
    Dwidth = Cwidth - Lmargin - Rmargin;
    Dheight = Cheight - Tmargin - Bmargin;
    Xscale = Cwidth / (PixelsPerInch / 13.14) / FViewWidth;
    FViewHeight = FViewWidth / (double(Dwidth) / Dheight);
    FViewBottom = Forigin.y - FViewHeight / 2;
    FViewLeft = Forigin.x - FViewWidth / 2;
    const QColor frame = LayoutColor(Active && method != drw_gdi ? ActiveColor : BackGroundColor);
    Picture.Add(TLayoutStroke::Rect, QPolygon({QPoint(0, 0), QPoint(Cwidth - 1, Cheight - 1)}), frame,
                LayoutColor(BackGroundColor));
    // A sheet shows the drawing: the grid, the origin, the ratsnest and the
    // open-port marks are the editor's.
    if (ShowGrid && !OnPaper)
        DrawGrid();
    if (ShowOrigin && !OnPaper)
        DrawOrigin();
    // Layers are painted from the last to the first, so layer 0 ends up on top.
    for (int i = Layers->Count() - 1; i >= 0; --i) {
        const Tlayer *layer = Layers->GetlayerF(i);
        if (!layer->visible)
            continue;
        // Set before the items paint, since they take the layer's colour from here.
        currentcolor = layer->color();
        // An item without a layer is painted once for each visible layer and is told which one.
        // Within a layer, later items cover earlier ones.
        for (const auto &item : FItems)
            if (!item->Disabled() && (item->Layer == layer || !item->Layer))
                item->Paint({0, 0}, method, layer);
    }
    for (const auto &port : FPorts)
        if (!port->Disabled())
            port->Paint({0, 0}, method, nullptr);
    if (!OnPaper) {
        PaintConnections();
        DrawNodes();
        DrawCopperMarks();
    }
    DrawDesignators();
}

// Runs on paper too. A hidden layer does not suppress the name; a disabled item or an empty name
// does.
void TLayout::DrawDesignators()
{
    if (!DesignatorOf)
        return;
    const QFont f = DesignatorFont();
    const QFontMetrics fm(f);
    // Dark text on a light board, light text on a dark one.
    const QColor back = LayoutColor(BackGroundColor);
    const QColor ink = back.lightness() > 127 ? QColor(Qt::black) : QColor(Qt::white);
    for (const auto &item : FItems) {
        if (item->Disabled())
            continue;
        const QString name = DesignatorOf(*item);
        if (name.isEmpty())
            continue;
        const TPextents e = item->GetExtents();
        const QPoint corner = WorldToPixel(Tvertex(e.Left, e.top));
        // Pixel y grows downwards, so subtracting the text height lifts the label: a height of 14
        // puts it 15 pixels above the corner.
        TLayoutStroke &t = Picture.Add(TLayoutStroke::Label, QPolygon({corner - QPoint(0, fm.height() + 1)}), ink);
        t.Text = name;
        t.Font = f;
    }
}

QFont TLayout::DesignatorFont() const
{
    QFont f = PRfont;
    // Sized in pixels to follow the resolution: 12 at 96 per inch, 24 at 192, and at 48 the 6 is
    // raised to 8.
    f.setPixelSize(std::max(8, int(std::lround(12 * PixelsPerInch / 96))));
    return f;
}

void TLayout::Getcanvas(QPainter &p, int width, int height, int lm, int rm, int tm, int bm)
{
    const int w = Cwidth, h = Cheight, l = Lmargin, r = Rmargin, t = Tmargin, b = Bmargin;
    SetCanvas(width, height, lm, rm, tm, bm);
    PaintCanvas(drw_gdi);
    PaintLayoutPicture(p, Picture);
    // Restores the window's sizes and, through SetCanvas, its view height. Picture still holds the
    // other canvas's strokes, so the window needs a new PaintCanvas before showing it.
    SetCanvas(w, h, l, r, t, b);
}
