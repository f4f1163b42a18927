/*
 * Places a library cell in a layout: the footprint keeps a counted hold on the cell and its own
 * turned and scaled copy of the cell's polygons. Invalidate makes that copy relative to pos, and
 * extents, hit tests, export and 3D drawing read it instead of the cell, so a changed cell shows
 * only after another Invalidate. Gpoints holds the matching pixel outlines, index for index. The
 * free functions at the top do the polygon list work and know nothing of footprints.
 */
#include "layout/CellFootprint.h"

#include "layout/BasicShape.h"
#include "layout/CellLibrary.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout3D.h"
#include "layout/Layout.h"
#include "layout/PixelHits.h"

#include <cmath>

bool InsideAnyOutline(const std::vector<QPolygon> &outlines, int X, int Y)
{
    // Fewer than three points enclose nothing.
    for (const QPolygon &p : outlines)
        if (p.size() > 2 && PointInPolygon(p, QPoint(X, Y)))
            return true;
    return false;
}

int OutlinesBoxArea(const std::vector<QPolygon> &outlines)
{
    QRect box;
    for (const QPolygon &p : outlines)
        if (!p.isEmpty())
            box = box.isNull() ? PointArrayBounds(p) : box.united(PointArrayBounds(p));
    return box.isNull() ? 0 : (box.right() - box.left()) * (box.bottom() - box.top());
}

TPextents PolygonsExtents(const TpolyArray &polys, const Tvertex &pos)
{
    if (polys.empty())
        return {};
    const TPextents e = PolyArrayExtents(polys);
    return {e.Left + pos.x, e.top + pos.y, e.Right + pos.x, e.bot + pos.y};
}

bool OverPolygonsVertex(const TpolyArray &polys, const std::vector<QPolygon> &gpoints, const Tvertex &pos, int X,
                        int Y, int tolerance, Tvertex &actual)
{
    // The two lists pair up by index, but after a rebuild the pixel outlines are empty until
    // filled again, so both lengths limit each loop.
    for (std::size_t k = 0; k < polys.size() && k < gpoints.size(); ++k) {
        const auto *l = static_cast<const Tlayer *>(polys[k].Layer);
        if (!l || !l->visible)
            continue;
        const QPolygon &g = gpoints[k];
        for (int i = 0; i < int(g.size()) && i < polys[k].Fsize; ++i)
            if (std::abs(g[i].x() - X) < tolerance && std::abs(g[i].y() - Y) < tolerance) {
                actual = pos + polys[k].GetVertex(i);
                return true;
            }
    }
    return false;
}

TCopyList PolygonsAsShapes(TLayout *owner, const TpolyArray &polys, const Tvertex &offset)
{
    TCopyList l;
    for (const Tpolygon &p : polys) {
        auto s = std::make_unique<TbasicShape>(owner, ctPoly);
        s->Layer = static_cast<Tlayer *>(p.Layer);
        Tpolygon q = p.Copy();
        q.Translate(offset);
        // SetAbsPoly takes layout coordinates and finds the centre itself, hence the translation
        // before it.
        s->SetAbsPoly(q);
        l.push_back(std::move(s));
    }
    return l;
}

namespace {

Tlayer *LayerOf(const Tpolygon &p)
{
    return static_cast<Tlayer *>(p.Layer);
}

const TcellItem *ShapeOf(const Tpolygon &p)
{
    return static_cast<const TcellItem *>(p.Source);
}

} // namespace

TFootprint::TFootprint(TLayout *owner, Tcell *cell) : TportedItem(owner)
{
    // Clone builds a footprint without a cell and lets Assign supply it.
    if (!cell)
        return;
    AssignCell(cell);
    Polycount = cell->ItemCount();
    FWidth = cell->Width();
    FHeight = cell->Height();
}

TFootprint::~TFootprint()
{
    LetGoOfCell();
}

void TFootprint::LetGoOfCell()
{
    // FHolds lets each hold be given back once, however often this is called. FCell itself stays
    // set, so that TakeCellAgain can take the same cell up again.
    if (FCell && FHolds)
        FCell->Release();
    FHolds = false;
}

void TFootprint::TakeCellAgain()
{
    // The test keeps a footprint that still holds its cell from being counted twice.
    if (FCell && !FHolds)
        FCell->Addref();
    FHolds = FCell != nullptr;
    // The cell may have been updated while the footprint was away.
    Invalidate(true);
}

void TFootprint::AssignCell(Tcell *cell)
{
    if (!cell)
        return;
    // The hold on an earlier cell is not given back here; Assign calls LetGoOfCell first. FCell
    // must be set before PortsFromCell and Invalidate, which both read it.
    FCell = cell;
    cell->Addref();
    FHolds = true;
    PortsFromCell();
    TypeName = cell->Name();
    Invalidate(true);
}

void TFootprint::PortsFromCell()
{
    if (!FCell)
        return;
    std::vector<std::unique_ptr<TlayoutPort>> ports;
    for (const TcellPort &cp : FCell->Ports) {
        auto p = std::make_unique<TlayoutPort>(parent, int(ports.size()));
        p->pos = cp.Pos;
        p->SetOrientation(cp.Orientation);
        // Cell ports count from 1, layout ports from 0: cell port 3 becomes 2. An empty slot takes
        // its own position in the list, so later ports keep theirs.
        p->PortNum = cp.PortNum > 0 ? cp.PortNum - 1 : int(ports.size());
        ports.push_back(std::move(p));
    }
    // Tracks stay on the port of the same number.
    ReplacePorts(std::move(ports));
}

void TFootprint::Invalidate(bool)
{
    Polygons.clear();
    if (FCell) {
        // The cell's polygons come back already turned, and the scaling follows, so Mag.x and
        // Mag.y act along the layout's axes and not the cell's. A scale within a millionth of 1 is
        // left out.
        Polygons = FCell->GetPolygons(Forientation);
        if (std::abs(Mag.x - 1) > 1e-6 || std::abs(Mag.y - 1) > 1e-6)
            for (Tpolygon &p : Polygons)
                p.Mult(Mag);
    }
    // Old pixel outlines no longer match, so each polygon gets an empty one, and hit tests find
    // nothing until these are filled.
    Gpoints.assign(Polygons.size(), QPolygon());
}

void TFootprint::Assign(const TlayoutItem &a)
{
    TportedItem::Assign(a);
    if (auto *f = dynamic_cast<const TFootprint *>(&a)) {
        LetGoOfCell();
        // AssignCell returns at once on null, so without this a source without a cell would leave
        // the released one in place.
        FCell = nullptr;
        Name = f->Name;
        Mag = f->Mag;
        AssignCell(f->FCell);
        Forientation = f->Forientation;
    }
    pos = a.pos;
    parent = a.parent;
    // AssignCell has already built the polygons, but before the angle was copied; this builds them
    // with the final one.
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> TFootprint::Clone() const
{
    auto c = std::make_unique<TFootprint>(parent);
    c->Assign(*this);
    return c;
}

TPextents TFootprint::GetExtents() const
{
    return PolygonsExtents(Polygons, pos);
}

int TFootprint::Garea() const
{
    return OutlinesBoxArea(Gpoints);
}

bool TFootprint::OverItem(int X, int Y) const
{
    return InsideAnyOutline(Gpoints, X, Y);
}

bool TFootprint::OverVertex(int X, int Y, Tvertex &actual) const
{
    return OverPolygonsVertex(Polygons, Gpoints, pos, X, Y, 5, actual);
}

QStringList TFootprint::Usedlayers() const
{
    QStringList names;
    // Polygons without a layer have no name to list.
    for (const Tpolygon &p : Polygons)
        if (const Tlayer *l = LayerOf(p); l && !names.contains(l->Name))
            names << l->Name;
    return names;
}

TpolyArray TFootprint::GetPolygons(const QString &exportLayer) const
{
    TpolyArray r;
    for (const Tpolygon &p : Polygons) {
        const Tlayer *l = LayerOf(p);
        const TcellItem *shape = ShapeOf(p);
        // Holes are left out here, as GetDrillHoles delivers them separately. The others need a
        // visible layer that is written to the export layer asked for, compared without regard to
        // case.
        if ((shape && shape->Shape == ctHole) || !l || !l->visible || !l->ExportWrite ||
            l->ExportLayer.compare(exportLayer, Qt::CaseInsensitive) != 0)
            continue;
        Tpolygon q = p.Copy();
        q.Translate(pos);
        r.push_back(std::move(q));
    }
    return r;
}

Tdrillarray TFootprint::GetDrillHoles() const
{
    Tdrillarray r;
    if (!FCell)
        return r;
    for (int i = 0; i < FCell->ItemCount(); ++i) {
        const TcellItem *s = FCell->GetCellItem(i);
        // The hole's centre is its first point, so an item without points cannot give one.
        if (s->Shape != ctHole || !s->layer || !s->layer->visible || !s->layer->ExportWrite || s->PointCount() == 0)
            continue;
        r.push_back({s->Points.GetVertex(0) + pos, s->size});
    }
    return r;
}

TCopyList TFootprint::GetCopylist() const
{
    return PolygonsAsShapes(parent, Polygons, pos);
}

void TFootprint::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent)
        return;
    // An empty list may just mean that nothing was built yet, so it is built before painting.
    if (Polygons.empty())
        Invalidate(true);
    PaintPolygons(Polygons, Gpoints, offset, method, layer, parent->Drawstyle == dsclear);
}

void TFootprint::Paint3D(TLayoutScene3D &scene) const
{
    for (const Tpolygon &p : Polygons) {
        const Tlayer *l = LayerOf(p);
        if (!l || !l->visible)
            continue;
        const TcellItem *shape = ShapeOf(p);
        // One nonzero value is enough for the shape to use both of its own: Zoffset 0 with Zdepth
        // 35 starts at 0, not at the layer's offset.
        const bool own = shape && (shape->Zoffset != 0 || shape->Zdepth != 0);
        Tpolygon q = p.Copy();
        q.Translate(pos);
        ExtrudePolygon(scene, q, l->color(), l->filled, own ? shape->Zoffset : l->Offset,
                       own ? shape->Zdepth : l->Depth);
    }
}

void TFootprint::WriteDXF(QStringList &f) const
{
    // Writes a reference by name with position, scale and angle, not the polygons. Without a cell
    // the stored type name is used.
    DxfInsert(f, FCell ? FCell->Name() : TypeName, pos, Mag, Forientation);
}
