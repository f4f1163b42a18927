/*
 * Base behaviour for layout items that carry ports: placing and finding ports, keeping tracks
 * attached, drawing, and handing out geometry. Outlines are stored relative to pos and already
 * turned, so world geometry is a translated copy, while port positions are stored unturned and
 * rotated when used. Items and tracks point at each other with bare pointers, so destroying an
 * item or replacing its ports must also update the tracks. Painting leaves pixel points and
 * extents behind, which the hit tests read later.
 */
#include "layout/PortedItem.h"

#include "layout/BasicShape.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout3D.h"
#include "layout/Layout.h"
#include "layout/Track.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

TportedItem::TportedItem(TLayout *owner, int n) : TlayoutItem(owner)
{
    for (int i = 0; i < n; ++i)
        AddPort({0, 0}, 0);
}

TportedItem::~TportedItem()
{
    // Tracks can outlive the item, so their pointers back to it are cleared while the ports still
    // exist. Both ends are tested because one track may start and end on this item.
    for (const auto &port : Ports)
        for (Ttrack *t : port->Tracks) {
            if (t->StartItem == this)
                t->StartItem = nullptr;
            if (t->EndItem == this)
                t->EndItem = nullptr;
        }
}

TlayoutPort *TportedItem::AddPort(const Tvertex &p, double orientation)
{
    // The port is given the count before it is appended, so numbering starts at 0 and matches its
    // index in Ports.
    auto port = std::make_unique<TlayoutPort>(parent, Count());
    port->Holder = this;
    port->pos = p;
    port->SetOrientation(orientation);
    Ports.push_back(std::move(port));
    return Ports.back().get();
}

TlayoutPort *TportedItem::Port(int i) const
{
    return i >= 0 && i < Count() ? Ports[std::size_t(i)].get() : nullptr;
}

Tvertex TportedItem::GetPortPos(int n) const
{
    const TlayoutPort *p = Port(n);
    // An unknown port number answers with the item's own position.
    return p ? p->Abspos() : pos;
}

int TportedItem::NodeIndex(const TlayoutPort *p) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Ports[std::size_t(i)].get() == p)
            return i;
    return -1;
}

TlayoutPort *TportedItem::OverPort(int X, int Y) const
{
    if (!parent)
        return nullptr;
    // The nearest, as TLayout::PortAtPixel: pads closer than the reach.
    TlayoutPort *best = nullptr;
    int bestDistance = 0;
    for (const auto &port : Ports) {
        const QPoint p = parent->WorldToPixel(port->Abspos());
        // Distance is the larger of the two axis offsets, so the reach is a square: offsets of 3
        // and 4 give 4, which beats a port at 5 and 0. On a tie the earlier port stays.
        const int distance = std::max(std::abs(p.x() - X), std::abs(p.y() - Y));
        if (distance <= 5 && (!best || distance < bestDistance)) {
            best = port.get();
            bestDistance = distance;
        }
    }
    return best;
}

void TportedItem::SetPosByNode(int node, const Tvertex &p)
{
    // Node numbers start at 1 here, while Port counts from 0. The item is moved so that the port,
    // turned with it, lands on p; an unknown node leaves it where it was.
    if (const TlayoutPort *port = Port(node - 1))
        pos = p - RotateVertex(port->pos, Forientation);
}

Tpolygon TportedItem::GetAbsPoly(int n) const
{
    // Translate works in place, so it is given a copy and the stored outline stays relative to
    // pos.
    Tpolygon p = (n == 0 ? Poly : Poly2).Copy();
    p.Translate(pos);
    return p;
}

void TportedItem::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    Poly = a.Poly.Copy();
    if (auto *p = dynamic_cast<const TportedItem *>(&a)) {
        Poly2 = p->Poly2.Copy();
        Bounds = p->Bounds.Copy();
        TypeName = p->TypeName;
        // Assigning an earlier state (undo) must not cut the tracks off.
        std::vector<std::unique_ptr<TlayoutPort>> ports;
        // Ports are cloned because each item owns its own. Clone returns the base item type, so
        // ownership is released and taken up again as a port.
        for (const auto &port : p->Ports)
            ports.push_back(std::unique_ptr<TlayoutPort>(static_cast<TlayoutPort *>(port->Clone().release())));
        ReplacePorts(std::move(ports));
    }
}

// Swaps in a new port list while the tracks and the CommonNet of each old port pass to the new
// port with the same index. The incoming ports' own Tracks are discarded, since they may name
// tracks tied to another item.
void TportedItem::ReplacePorts(std::vector<std::unique_ptr<TlayoutPort>> ports)
{
    std::vector<std::vector<Ttrack *>> tracks;
    std::vector<QString> common; // the schematic's, not the item's state
    for (const auto &port : Ports) {
        tracks.push_back(std::exchange(port->Tracks, {}));
        common.push_back(port->CommonNet);
    }
    Ports = std::move(ports);
    for (std::size_t i = 0; i < Ports.size(); ++i) {
        Ports[i]->Holder = this;
        Ports[i]->Tracks.clear();
        if (i < tracks.size()) {
            Ports[i]->Tracks = std::move(tracks[i]);
            Ports[i]->CommonNet = common[i];
        }
    }
    // Tracks on ports the new list lacks are let go.
    for (std::size_t i = Ports.size(); i < tracks.size(); ++i)
        for (Ttrack *t : tracks[i]) {
            // The port number is checked too: when three ports become two, a track from port 0 to
            // port 2 loses only its end on port 2.
            if (t->StartItem == this && t->StartNum == int(i))
                t->StartItem = nullptr;
            if (t->EndItem == this && t->EndNum == int(i))
                t->EndItem = nullptr;
        }
}

std::unique_ptr<TlayoutItem> TportedItem::Clone() const
{
    auto c = std::make_unique<TportedItem>(parent);
    c->Assign(*this);
    return c;
}

bool TportedItem::OverVertex(int X, int Y, Tvertex &actual) const
{
    if (!parent)
        return false;
    // Ports are tried before outline points and even when the layer is hidden. A hit returns the
    // exact world position, not the pixel's; on a miss actual is left untouched.
    for (const auto &port : Ports) {
        const Tvertex a = port->Abspos();
        const QPoint p = parent->WorldToPixel(a);
        if (std::abs(p.x() - X) < 5 && std::abs(p.y() - Y) < 5) {
            actual = a;
            return true;
        }
    }
    if (!LayerVisible())
        return false;
    // The outline test uses the pixels of the last paint, so an item not painted yet can only be
    // hit at its ports.
    for (int i = 0; i < int(pl.size()) && i < Poly.Fsize; ++i)
        if (std::abs(pl[i].x() - X) < 5 && std::abs(pl[i].y() - Y) < 5) {
            actual = pos + Poly.GetVertex(i);
            return true;
        }
    return false;
}

TPextents TportedItem::GetExtents() const
{
    if (Poly.Fsize == 0)
        return TlayoutItem::GetExtents();
    return GetAbsPoly(0).Getextents();
}

// Unlike GetExtents, which measures the first outline alone, this also takes in the second outline
// and the bounds.
TPextents TportedItem::Covered() const
{
    TPextents e = GetExtents();
    if (Poly2.Fsize > 0)
        e.Merge(GetAbsPoly(1).Getextents());
    if (Bounds.Fsize > 0) {
        Tpolygon b = Bounds.Copy();
        b.Translate(pos);
        e.Merge(b.Getextents());
    }
    return e;
}

int TportedItem::Garea() const
{
    return (Gextents.right - Gextents.left) * std::abs(Gextents.top - Gextents.bot);
}

TpolyArray TportedItem::GetPolygons(const QString &exportLayer) const
{
    // Nothing is exported without a layer, when the layer is not marked for writing, or when its
    // export name differs; case is ignored.
    if (!Layer || !Layer->ExportWrite || Layer->ExportLayer.compare(exportLayer, Qt::CaseInsensitive) != 0)
        return {};
    TpolyArray r;
    Tpolygon p = GetAbsPoly(0);
    p.Optimise(true);
    r.push_back(std::move(p));
    if (Poly2.Fsize > 0)
        r.push_back(GetAbsPoly(1));
    return r;
}

TCopyList TportedItem::GetCopylist() const
{
    TCopyList l;
    for (int n = 0; n < 2; ++n) {
        if (n == 1 && Poly2.Fsize == 0)
            break;
        // Each outline becomes an independent polygon shape in world position, so the copies have
        // no ports and no link to this item.
        auto s = std::make_unique<TbasicShape>(parent, ctPoly);
        s->Layer = Layer;
        s->SetAbsPoly(GetAbsPoly(n));
        l.push_back(std::move(s));
    }
    return l;
}

void TportedItem::SetYFlipped(bool v)
{
    if (v == FYflipped)
        return;
    FYflipped = v;
    // Ports are mirrored by negating y, so the early return above matters: repeating the same
    // value would flip them back.
    for (const auto &port : Ports)
        port->pos.y = -port->pos.y;
    Invalidate(true);
}

void TportedItem::Snaptogrid()
{
    if (!parent)
        return;
    const TPextents e = GetExtents();
    const Tvertex corner(e.Left, e.bot);
    // The whole item shifts by the corner's rounding error: with a grid of 1, a corner at 2.3 goes
    // to 2 and pos moves by -0.3.
    pos += parent->GridRoundPoint(corner) - corner;
    Invalidate(false);
}

void TportedItem::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent || (layer && layer != Layer))
        return;
    // Invalidate comes before the outlines are read, so a changed property shows in this very
    // paint.
    Invalidate(false);
    const bool filled = Layer ? Layer->filled : true;
    if (Poly.Fsize > 0) {
        pl = parent->PolyToPixels(pos + offset, Poly);
        Gextents = PixelExtents(pl);
        StrokeOutline(pl, method, filled);
    }
    if (Poly2.Fsize > 0) {
        StrokeOutline(parent->PolyToPixels(pos + offset, Poly2), method, filled);
        pl = parent->PolyToPixels(pos + offset, Bounds);
        Gextents = PixelExtents(pl);
    }
}

void TportedItem::PaintPolygons(const TpolyArray &polys, std::vector<QPolygon> &gpoints, const Tvertex &offset,
                                TDrawMethod method, const Tlayer *layer, bool clear)
{
    // The pixel lists are kept between calls and reset only when the number of polygons changes. A
    // polygon skipped for its layer keeps its earlier points, so painting layer by layer still
    // gives extents over all of them.
    if (gpoints.size() != polys.size())
        gpoints.assign(polys.size(), QPolygon());
    for (std::size_t k = 0; k < polys.size(); ++k) {
        const auto *l = static_cast<const Tlayer *>(polys[k].Layer);
        // An outline draws every polygon whatever its layer; the other methods draw only those on
        // the given layer, and nothing when it is null.
        if (method != drw_outline && (!layer || l != layer))
            continue;
        gpoints[k] = parent->PolyToPixels(pos + offset, polys[k]);
        const bool filled = !clear && (l ? l->filled : true);
        TLayoutStroke &s = parent->Picture.Add(TLayoutStroke::Polygon, gpoints[k], Qt::black);
        if (method == drw_outline) {
            s.Xor = true;
            s.PenStyle = Qt::DashLine;
            continue;
        }
        // With clear set, the polygon is stroked in the current colour and left unfilled.
        s.Pen = clear ? LayoutColor(parent->currentcolor) : OutlineColour(filled);
        if (filled) {
            QColor fill = LayoutColor(l ? l->color() : parent->currentcolor);
            // Only the drw_gr32 method blends, so the layer's alpha is applied there alone.
            if (method == drw_gr32)
                fill.setAlpha(parent->AlphaValue);
            s.Brush = fill;
        }
        s.AntiAlias = method == drw_gr32;
    }
    QRect box;
    for (const QPolygon &g : gpoints)
        if (!g.isEmpty())
            box = box.isNull() ? g.boundingRect() : box.united(g.boundingRect());
    Gextents = {box.left(), box.top(), box.right(), box.bottom()};
}

void TportedItem::Paint3D(TLayoutScene3D &scene) const
{
    if (!Layer)
        return;
    ExtrudePolygon(scene, GetAbsPoly(0), Layer->color(), Layer->filled, Layer->Offset, Layer->Depth);
    if (Poly2.Fsize > 0)
        ExtrudePolygon(scene, GetAbsPoly(1), Layer->color(), Layer->filled, Layer->Offset, Layer->Depth);
}

void TportedItem::WriteDXF(QStringList &f) const
{
    if (!LayerVisible())
        return;
    // The outline is passed relative to the item, with pos as a separate argument, so it must not
    // be translated beforehand.
    DxfPolyline(f, Poly, pos, Layer->Name);
    if (Poly2.Fsize > 0)
        DxfPolyline(f, Poly2, pos, Layer->Name);
}

void TportedItem::Withdraw()
{
    if (parent)
        parent->Withhold(this);
}

void TportedItem::Restore()
{
    if (parent)
        parent->Return(this);
}

void TportedItem::HolderGone()
{
    TLayoutLink::HolderGone();
    // Symbol is null from here on, so code that reads it must allow for that.
    Symbol = nullptr;
}
