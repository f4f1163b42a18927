#include "layout/SubCircuit.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/DxfRecords.h"
#include "layout/GeometryModel.h"
#include "layout/LayerStack.h"
#include "layout/Layout3D.h"
#include "layout/Layout.h"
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

TLsubckt::TLsubckt(TLayout *owner, const TGeometryModel &source) : TportedItem(owner), FGeometry(&source)
{
    TypeName = QStringLiteral("LSUBCKT");
    Invalidate(true);
}

void TLsubckt::AssignLayout(TLayout *source)
{
    FSource = source;
    FGeometry = nullptr;
    if (!source) {
        Polygons.clear();
        Gpoints.clear();
    }
    Invalidate(true);
}

void TLsubckt::AssignLayout(const TGeometryModel &source)
{
    FSource = nullptr;
    FGeometry = &source;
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
    // Without a source the block keeps the ports and polygons it was given.
    if (FSource)
        InvalidateLayout();
    else if (FGeometry)
        InvalidateEMblock();
}

namespace {

// n ports numbered by their index, held by nobody yet.
std::vector<std::unique_ptr<TlayoutPort>> NewPorts(TLayout *owner, int n)
{
    std::vector<std::unique_ptr<TlayoutPort>> ports;
    for (int i = 0; i < n; ++i)
        ports.push_back(std::make_unique<TlayoutPort>(owner, i));
    return ports;
}

// The index a port numbered from 1 takes, or fallback when the number is out of range.
std::size_t PortIndex(int number, int n, int fallback)
{
    return std::size_t(number >= 1 && number <= n ? number - 1 : fallback);
}

} // namespace

void TLsubckt::InvalidateLayout()
{
    const Tvertex c = SourceCentre();
    const int n = int(FSource->SubPorts.size());
    auto ports = NewPorts(parent, n);
    for (int i = 0; i < n; ++i) {
        const TsubPort *sp = FSource->SubPorts[std::size_t(i)].get();
        const std::size_t index = sp->LOport ? PortIndex(sp->PortNum(), n, i) : std::size_t(i);
        TlayoutPort *port = ports[index].get();
        port->PortNum = int(index);
        if (sp->LOport) {
            port->pos = sp->LOport->Abspos() - c;
            port->SetOrientation(sp->LOport->AbsOrientation());
        }
    }
    // Tracks stay on the port of the same index.
    ReplacePorts(std::move(ports));
    TPextents e;
    Polygons = FSource->GetPolyArray(&e);
    if (Forientation != 0)
        for (Tpolygon &p : Polygons)
            p.Rotate(Forientation);
    FWidth = e.Right - e.Left;
    FHeight = e.top - e.bot;
    Gpoints.assign(Polygons.size(), QPolygon());
}

void TLsubckt::InvalidateEMblock()
{
    TPextents e;
    Polygons = FGeometry->GetPolyArray(e);
    const Tvertex c((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
    const int n = FGeometry->PortCount();
    auto ports = NewPorts(parent, n);
    for (int i = 0; i < n; ++i) {
        const TEMport *em = FGeometry->GetPort(i);
        const std::size_t index = PortIndex(em->Number, n, i);
        TlayoutPort *port = ports[index].get();
        port->PortNum = int(index);
        Tvertex p = em->AbsPos(FGeometry->DeembedPlanes) - c;
        double o = em->Orientation();
        // Ports are kept unturned (they turn with the block): mirroring
        // comes first, for the outlines as for the ports, and a mirrored
        // port faces the mirrored way.
        if (FYflipped) {
            p.y = -p.y;
            o = 360 - o;
        }
        port->pos = p;
        port->SetOrientation(o);
    }
    ReplacePorts(std::move(ports));
    for (Tpolygon &p : Polygons) {
        if (FYflipped)
            p.FlipY();
        if (Forientation != 0)
            p.Rotate(Forientation);
    }
    FWidth = e.Right - e.Left;
    FHeight = e.top - e.bot;
    Gpoints.assign(Polygons.size(), QPolygon());
}

void TLsubckt::AddPolygon(const Tpolygon &p, Tlayer *layer)
{
    Tpolygon q = p.Copy();
    q.Layer = layer;
    Polygons.push_back(std::move(q));
    Gpoints.emplace_back();
}

void TLsubckt::AddDrillHole(const Tvertex &p, double diameter)
{
    Tpolygon h = HoleSymbol().Copy();
    h.Mult(diameter);
    h.Translate(p);
    AddPolygon(h, parent && parent->Layers ? parent->Layers->DrillLayer() : nullptr);
}

void TLsubckt::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    if (auto *s = dynamic_cast<const TLsubckt *>(&a)) {
        Name = s->Name;
        FSource = s->FSource;
        FGeometry = s->FGeometry;
        if (!FSource && !FGeometry) {
            Polygons.clear();
            for (const Tpolygon &p : s->Polygons)
                Polygons.push_back(p.Copy());
        }
    }
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> TLsubckt::Clone() const
{
    auto c = std::make_unique<TLsubckt>(parent);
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

namespace {

const Tlayer *LayerOf(const Tpolygon &p)
{
    return static_cast<const Tlayer *>(p.Layer);
}

} // namespace

QStringList TLsubckt::Usedlayers() const
{
    if (FSource)
        return FSource->Usedlayers();
    QStringList names;
    for (const Tpolygon &p : Polygons)
        if (const Tlayer *l = LayerOf(p); l && !names.contains(l->Name))
            names << l->Name;
    return names;
}

TpolyArray TLsubckt::GetPolygons(const QString &exportLayer) const
{
    TpolyArray r;
    if (FSource) {
        // Where the block shows them: about the source's centre, turned, at pos.
        const Tvertex c = SourceCentre();
        r = FSource->GetPolygons(exportLayer);
        for (Tpolygon &p : r) {
            p.Translate(-c);
            p.Rotate(Forientation);
            p.Translate(pos);
        }
        return r;
    }
    for (const Tpolygon &p : Polygons) {
        const Tlayer *l = LayerOf(p);
        if (!l || !l->visible || !l->ExportWrite || l->ExportLayer.compare(exportLayer, Qt::CaseInsensitive) != 0)
            continue;
        Tpolygon q = p.Copy();
        q.Translate(pos);
        r.push_back(std::move(q));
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
        if (const Tlayer *l = LayerOf(p)) {
            Tpolygon q = p.Copy();
            q.Translate(pos);
            ExtrudePolygon(scene, q, l->color(), l->filled, l->Offset, l->Depth);
        }
}

void TLsubckt::WriteDXF(QStringList &f) const
{
    if (!FSource) {
        // The polygons are kept mirrored and turned as the block shows them.
        for (const Tpolygon &p : Polygons) {
            const Tlayer *l = LayerOf(p);
            if (!l || l->visible)
                DxfPolyline(f, p, pos, l ? l->Name : QStringLiteral("0"));
        }
        return;
    }
    // A block that shows its own layout, directly or not, stops there.
    static thread_local int depth = 0;
    if (depth > 16)
        return;
    QStringList own;
    ++depth;
    FSource->WriteDXF(own);
    --depth;
    DxfPlace(own, SourceCentre(), Forientation, pos);
    f << own;
}
