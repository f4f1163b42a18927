#include "layout/SubCircuit.h"

#include "layout/CellFootprint.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout3D.h"
#include "layout/LayoutControl.h"
#include "simulator/Property.h"

#include <cmath>

// ---------------------------------------------------------------- TsubPort

TsubPort::TsubPort(TLayout *owner, const TpropertyList *props) : TportedItem(owner, 1)
{
    P1 = props && props->count() > 0 ? props->getitems(0) : nullptr;
    TypeName = QStringLiteral("LPORT");
}

int TsubPort::PortNum() const
{
    if (!P1)
        return 0;
    return P1->Proptype == PT_Int ? P1->Valueint : int(std::lround(P1->GetAbsValue()));
}

void TsubPort::Setpos(const Tvertex &v)
{
    pos = v;
    hinged = true;
}

// ---------------------------------------------------------------- TLsubckt

TLsubckt::TLsubckt(TLayout *owner, TLayout *source) : TportedItem(owner), FSource(source)
{
    TypeName = QStringLiteral("LSUBCKT");
    Invalidate(true);
}

void TLsubckt::AssignLayout(TLayout *source)
{
    FSource = source;
    Invalidate(true);
}

Tvertex TLsubckt::SourceCentre() const
{
    if (!FSource)
        return {};
    const TPextents e = FSource->GetAllExtents();
    return {(e.Left + e.Right) / 2, (e.top + e.bot) / 2};
}

void TLsubckt::Invalidate(bool)
{
    if (!FSource)
        return;
    Polygons.clear();
    // Tracks must let go of the ports before they go.
    for (const auto &port : Ports)
        if (!port->Tracks.empty())
            return;
    Ports.clear();
    const Tvertex c = SourceCentre();
    const int n = int(FSource->SubPorts.size());
    for (int i = 0; i < n; ++i)
        AddPort({0, 0}, 0);
    for (int i = 0; i < n; ++i) {
        const TsubPort *sp = FSource->SubPorts[std::size_t(i)].get();
        const int index = sp->LOport && sp->PortNum() >= 1 && sp->PortNum() <= n ? sp->PortNum() - 1 : i;
        TlayoutPort *port = Ports[std::size_t(index)].get();
        port->PortNum = index;
        if (sp->LOport) {
            port->pos = sp->LOport->Abspos() - c;
            port->SetOrientation(sp->LOport->AbsOrientation());
        }
    }
    TPextents e;
    Polygons = FSource->GetPolyArray(&e);
    if (Forientation != 0)
        for (Tpolygon &p : Polygons)
            p.Rotate(Forientation);
    FWidth = e.Right - e.Left;
    FHeight = e.top - e.bot;
    Gpoints.assign(Polygons.size(), QPolygon());
}

void TLsubckt::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    if (auto *s = dynamic_cast<const TLsubckt *>(&a)) {
        Name = s->Name;
        FSource = s->FSource;
    }
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> TLsubckt::Clone() const
{
    auto c = std::make_unique<TLsubckt>(parent, nullptr);
    c->Assign(*this);
    return c;
}

TPextents TLsubckt::GetExtents() const
{
    return PolygonsExtents(Polygons, pos);
}

int TLsubckt::Garea() const
{
    return OutlinesBoxArea(Gpoints);
}

bool TLsubckt::OverItem(int X, int Y) const
{
    return InsideAnyOutline(Gpoints, X, Y);
}

bool TLsubckt::OverVertex(int X, int Y, Tvertex &actual) const
{
    return OverPolygonsVertex(Polygons, Gpoints, pos, X, Y, 4, actual);
}

QStringList TLsubckt::Usedlayers() const
{
    return FSource ? FSource->Usedlayers() : QStringList();
}

TpolyArray TLsubckt::GetPolygons(const QString &exportLayer) const
{
    if (!FSource)
        return {};
    // Where the block shows them: about the source's centre, turned, at pos.
    const Tvertex c = SourceCentre();
    TpolyArray r = FSource->GetPolygons(exportLayer);
    for (Tpolygon &p : r) {
        p.Translate(-c);
        p.Rotate(Forientation);
        p.Translate(pos);
    }
    return r;
}

Tdrillarray TLsubckt::GetDrillHoles() const
{
    if (!FSource)
        return {};
    const Tvertex c = SourceCentre();
    Tdrillarray r = FSource->GetDrillHoles();
    for (TssDrillHole &h : r)
        h.pos = pos + RotateVertex(h.pos - c, Forientation);
    return r;
}

TCopyList TLsubckt::GetCopylist() const
{
    return PolygonsAsShapes(parent, Polygons, pos);
}

void TLsubckt::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent)
        return;
    PaintPolygons(Polygons, Gpoints, offset, method, layer, false);
}

void TLsubckt::Paint3D(TLayoutScene3D &scene) const
{
    for (const Tpolygon &p : Polygons)
        if (const auto *l = static_cast<const Tlayer *>(p.Layer)) {
            Tpolygon q = p.Copy();
            q.Translate(pos);
            ExtrudePolygon(scene, q, l->color(), l->filled, l->Offset, l->Depth);
        }
}

void TLsubckt::WriteDXF(QStringList &f) const
{
    // A block that shows its own layout, directly or not, stops there.
    static thread_local int depth = 0;
    if (!FSource || depth > 16)
        return;
    QStringList own;
    ++depth;
    FSource->WriteDXF(own);
    --depth;
    DxfPlace(own, SourceCentre(), Forientation, pos);
    f << own;
}
