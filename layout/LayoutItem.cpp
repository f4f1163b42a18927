/*
 * Painting turns the outline Poly, shifted by pos and the paint offset, into pixels, keeps them in
 * pl and Gextents, and adds a stroke to the parent's Picture. OverItem answers from those kept
 * pixels, so a hit refers to the last painting and not to a pos changed since. The 3-D view and
 * DXF work from Poly and pos directly and need no painting first. Grips, vertices, polygons and
 * the rebuilding of the outline are empty defaults here, left to derived kinds.
 */
#include "layout/LayoutItem.h"

#include "layout/DxfRecords.h"
#include "layout/Layout3D.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PixelHits.h"

#include <algorithm>
#include <cmath>

Tvertex RotateAbout(const Tvertex &v, double angle, const Tvertex &c)
{
    return c + RotateVertex(v - c, angle);
}

int PixelArea(const QPolygon &pts)
{
    // The sum is twice the signed area, in 64 bits because products of pixel coordinates can
    // overflow an int; the absolute value makes both windings count alike. The corners (0,0),
    // (2,0), (2,2), (0,2) add 0 + 4 + 4 + 0 = 8, which gives 4.
    long long sum = 0;
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i) {
        const QPoint &a = pts[i];
        const QPoint &b = pts[(i + 1) % n];
        sum += static_cast<long long>(a.x()) * b.y() - static_cast<long long>(b.x()) * a.y();
    }
    return int(std::llabs(sum) / 2);
}

TGextents PixelExtents(const QPolygon &pts)
{
    const QRect r = PointArrayBounds(pts);
    return {r.left(), r.top(), r.right(), r.bottom()}; // left, bot, right, top
}

TlayoutItem::TlayoutItem(TLayout *owner) : parent(owner) {}

TlayoutItem::~TlayoutItem() = default;

void TlayoutItem::SetLeft(double v)
{
    // Measured through the virtual Left(), so a kind whose left edge is not pos.x still ends with
    // that edge at v.
    pos.x += v - Left();
}

void TlayoutItem::SetBottom(double v)
{
    pos.y += v - Bottom();
}

void TlayoutItem::SetOrientation(double v)
{
    if (v == Forientation)
        return;
    // -90 becomes 270 and 450 becomes 90. The test above compares the value as given, so -90 on an
    // item already at 270 still rebuilds the outline.
    while (v < 0)
        v += 360;
    while (v > 360)
        v -= 360;
    Forientation = v;
    Invalidate(true);
}

int TlayoutItem::OverGrip(int, int) const
{
    return -1;
}

bool TlayoutItem::OverVertex(int, int, Tvertex &) const
{
    return false;
}

std::unique_ptr<TlayoutItem> TlayoutItem::Clone() const
{
    // Makes the base type: a derived kind must override this to be copied as itself.
    auto c = std::make_unique<TlayoutItem>(parent);
    c->Assign(*this);
    return c;
}

TCopyList TlayoutItem::GetCopylist() const
{
    TCopyList l;
    l.push_back(Clone());
    return l;
}

QStringList TlayoutItem::Usedlayers() const
{
    // Without a layer the list holds one empty name and is not empty.
    return Layer ? QStringList{Layer->Name} : QStringList{QString()};
}

void TlayoutItem::Assign(const TlayoutItem &a)
{
    FWidth = a.FWidth;
    FHeight = a.FHeight;
    FSelected = a.FSelected;
    Locked = a.Locked;
    Symbol = a.Symbol;
    parent = a.parent;
    // Set through the virtual setter so that an override takes part; the other fields are written
    // directly, and nothing here rebuilds the outline.
    SetDisabled(a.Fdisabled);
    FYflipped = a.FYflipped;
    FXflipped = a.FXflipped;
    Forientation = a.Forientation;
    pos = a.pos;
}

void TlayoutItem::Invalidate(bool) {}

bool TlayoutItem::OverItem(int X, int Y) const
{
    if (!pl.isEmpty())
        return PointInPolygon(pl, QPoint(X, Y));
    // Used while no outline has been painted; min and max accept a box with top and bot in either
    // order.
    return Gextents.left <= X && X <= Gextents.right && std::min(Gextents.top, Gextents.bot) <= Y &&
           Y <= std::max(Gextents.top, Gextents.bot);
}

Tvertex TlayoutItem::Getpoint(int) const
{
    return pos;
}

void TlayoutItem::Setpoint(int, const Tvertex &) {}

TpolyArray TlayoutItem::GetPolygons(const QString &) const
{
    return {};
}

TPextents TlayoutItem::GetExtents() const
{
    return {pos.x, pos.y, pos.x, pos.y};
}

void TlayoutItem::DoRotate(double angle, const Tvertex &c)
{
    SetOrientation(Forientation + angle);
    pos = RotateAbout(pos, angle, c);
    // SetOrientation has rebuilt the outline at the old position, or not at all for a turn by 0,
    // so it is rebuilt once more after the move.
    Invalidate(true);
}

Tpolygon TlayoutItem::GetAbsPoly() const
{
    Tpolygon p = Poly.Copy();
    p.Translate(pos);
    return p;
}

bool TlayoutItem::LayerVisible() const
{
    return Layer && Layer->visible;
}

bool TlayoutItem::ShownSelected() const
{
    return FSelected && !(parent && parent->OnPaper);
}

QColor TlayoutItem::OutlineColour(bool filled) const
{
    // The order matters: an item both selected and locked shows the select colour.
    if (ShownSelected())
        return LayoutColor(parent ? parent->SelectColor : 0xFF00FF);
    // An anchor is the editor's too.
    if (Locked && !(parent && parent->OnPaper))
        return LayoutColor(0xFF0000);
    if (filled)
        return Qt::black;
    return LayoutColor(Layer ? Layer->color() : (parent ? parent->currentcolor : 0));
}

void TlayoutItem::StrokeOutline(const QPolygon &pts, TDrawMethod method, bool filled)
{
    TLayoutStroke &s = parent->Picture.Add(TLayoutStroke::Polygon, pts, Qt::black);
    if (method == drw_outline) {
        s.Xor = true;
        s.PenStyle = Qt::DashLine;
        return;
    }
    s.Pen = OutlineColour(filled);
    if (filled) {
        QColor fill = LayoutColor(Layer ? Layer->color() : parent->currentcolor);
        if (method == drw_gr32)
            fill.setAlpha(parent->AlphaValue);
        s.Brush = fill;
    }
    s.AntiAlias = method == drw_gr32;
}

void TlayoutItem::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    // Leaving here keeps pl and Gextents as they were, so a pass for another layer does not wipe
    // the outline used for hit tests.
    if (!parent || (layer && layer != Layer))
        return;
    pl = parent->PolyToPixels(pos + offset, Poly);
    Gextents = PixelExtents(pl);
    StrokeOutline(pl, method, Layer ? Layer->filled : true);
}

void TlayoutItem::Paint3D(TLayoutScene3D &scene) const
{
    // Also covers an item without a layer, which the next call would otherwise dereference.
    if (!LayerVisible())
        return;
    ExtrudePolygon(scene, GetAbsPoly(), Layer->color(), Layer->filled, Layer->Offset, Layer->Depth);
}

QString TlayoutItem::DxfLayerName() const
{
    return Layer ? Layer->Name : QStringLiteral("0");
}

void TlayoutItem::WriteDXF(QStringList &f) const
{
    DxfPolyline(f, Poly, pos, DxfLayerName());
}
