#include "layout/Track.h"

#include "layout/Layout.h"
#include "layout/PortedItem.h"

#include <algorithm>
#include <cmath>

namespace {

TlayoutPort *PortOf(TportedItem *item, int n)
{
    return item ? item->Port(n) : nullptr;
}

bool Near(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) <= 1e-6 && std::abs(a.y - b.y) <= 1e-6;
}

void Attach(Ttrack *track, TlayoutPort *port, TportedItem *&item, int &num)
{
    item = port->Holder;
    num = port->PortNum;
    if (std::find(port->Tracks.begin(), port->Tracks.end(), track) == port->Tracks.end())
        port->Tracks.push_back(track);
}

bool Slanting(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) > 1e-9 && std::abs(a.y - b.y) > 1e-9;
}

bool Upright(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) <= 1e-9 && std::abs(a.y - b.y) > 1e-9;
}

// The corner b between a and c goes straight on or turns back.
bool Straight(const Tvertex &a, const Tvertex &b, const Tvertex &c)
{
    return (std::abs(a.x - b.x) <= 1e-9 && std::abs(b.x - c.x) <= 1e-9) ||
           (std::abs(a.y - b.y) <= 1e-9 && std::abs(b.y - c.y) <= 1e-9);
}

bool TurnsBack(const Tvertex &a, const Tvertex &b, const Tvertex &c)
{
    return Straight(a, b, c) && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
}

// Squaring a centre line whose ends went with their ports moves the corner
// before the last, which can leave a leg slanting (a diagonal across the
// track) or doubling back on the leg before it (an outline folded on
// itself). Such a line gets a corner in each slanting leg, turning off the
// leg before it (the first leg: onto the leg after it), and loses the
// corners that go straight on or turn back.
void SquareLegs(Tpolygon &p)
{
    bool broken = false;
    for (int k = 0; k + 1 < p.Fsize && !broken; ++k)
        broken = Slanting(p.GetVertex(k), p.GetVertex(k + 1)) ||
                 (k + 2 < p.Fsize && TurnsBack(p.GetVertex(k), p.GetVertex(k + 1), p.GetVertex(k + 2)));
    if (!broken)
        return;
    for (int k = 0; k + 1 < p.Fsize; ++k) {
        const Tvertex a = p.GetVertex(k), b = p.GetVertex(k + 1);
        if (!Slanting(a, b))
            continue;
        bool across = true; // the new corner's first leg runs along x
        if (k > 0)
            across = Upright(p.GetVertex(k - 1), a);
        else if (k + 2 < p.Fsize)
            across = !Upright(b, p.GetVertex(k + 2));
        p.Insert(k + 1, across ? Tvertex(b.x, a.y) : Tvertex(a.x, b.y));
    }
    for (int k = p.Fsize - 2; k > 0; --k)
        if (Straight(p.GetVertex(k - 1), p.GetVertex(k), p.GetVertex(k + 1)))
            p.DeleteVertex(k);
}

} // namespace

Ttrack::Ttrack(TLayout *owner) : TlayoutItem(owner) {}

Ttrack::~Ttrack()
{
    if (TLOconnection *c = Connection(); c && c->Track == this)
        c->Track = nullptr;
    for (TlayoutPort *p : {StartPort(), Endport()})
        if (p)
            std::erase(p->Tracks, this);
}

TlayoutPort *Ttrack::StartPort() const
{
    return PortOf(StartItem, StartNum);
}

TlayoutPort *Ttrack::Endport() const
{
    return PortOf(EndItem, EndNum);
}

void Ttrack::Invalidate(bool)
{
    if (StartItem && EndItem && Points.Fsize > 0) {
        if (TlayoutPort *s = StartPort())
            Points.SetVertex(0, s->Abspos() - pos);
        if (TlayoutPort *e = Endport())
            Points.SetVertex(Points.Fsize - 1, e->Abspos() - pos);
        if (Forientation == 0) {
            Points.Orthagonol();
            SquareLegs(Points);
        }
    }
    Poly.Clear();
    PathToPolygon(Points, Pet_flush, JointType, Poly, Trackwidth);
}

void Ttrack::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    if (auto *t = dynamic_cast<const Ttrack *>(&a)) {
        Layer = t->Layer;
        StartItem = t->StartItem;
        EndItem = t->EndItem;
        StartNum = t->StartNum;
        EndNum = t->EndNum;
        Trackwidth = t->Trackwidth;
        Points = t->Points.Copy();
        JointType = t->JointType;
        Poly = t->Poly.Copy();
    }
}

std::unique_ptr<TlayoutItem> Ttrack::Clone() const
{
    auto c = std::make_unique<Ttrack>(parent);
    c->Assign(*this);
    // A copy realises no connection until it is attached again.
    c->Symbol = nullptr;
    return c;
}

bool Ttrack::OffItsPorts() const
{
    if (!StartItem || !EndItem || Points.Fsize == 0)
        return false;
    const TlayoutPort *s = StartPort(), *e = Endport();
    return (s && !Near(Points.First(), s->Abspos() - pos)) || (e && !Near(Points.Last(), e->Abspos() - pos));
}

TPextents Ttrack::GetExtents() const
{
    return GetAbsPoly().Getextents();
}

void Ttrack::DoRotate(double angle, const Tvertex &c)
{
    Points.Rotate(angle);
    TlayoutItem::DoRotate(angle, c);
}

void Ttrack::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent || layer != Layer || Points.Fsize == 0)
        return;
    if (!StartItem || !EndItem) {
        const Tvertex first = pos + Points.First();
        const Tvertex last = pos + Points.Last();
        const QPoint p1 = parent->WorldToPixel(first);
        TlayoutPort *sp = parent->PortAtPixel(p1.x(), p1.y());
        if (!sp)
            return;
        const QPoint p2 = parent->WorldToPixel(last);
        TlayoutPort *ep = parent->PortAtPixel(p2.x(), p2.y());
        if (!ep)
            return;
        Attach(this, sp, StartItem, StartNum);
        Attach(this, ep, EndItem, EndNum);
        if (TLOconnection *c = parent->FindConnection(sp, ep))
            LinkTrack(this, c);
        Invalidate(true);
    } else if (OffItsPorts()) {
        Invalidate(true);
    }
    TlayoutItem::Paint(offset, method, layer);
}

void LinkTrack(Ttrack *t, TLOconnection *c)
{
    if (TLOconnection *old = t->Connection(); old && old != c && old->Track == t)
        old->Track = nullptr;
    if (c->Track && c->Track != t && c->Track->Connection() == c)
        c->Track->Symbol = nullptr;
    t->Symbol = c;
    c->Track = t;
}

TLOconnection::~TLOconnection()
{
    if (Track && Track->Symbol == this)
        Track->Symbol = nullptr;
}

TlayoutPort *TLOconnection::StartPort() const
{
    return PortOf(StartItem, StartNum);
}

TlayoutPort *TLOconnection::Endport() const
{
    return PortOf(EndItem, EndNum);
}

void TLOconnection::Withdraw()
{
    if (Owner)
        Owner->WithholdConnection(this);
}

void TLOconnection::Restore()
{
    if (Owner)
        Owner->ReturnConnection(this);
}
