// What the layout hands to others: its polygons by layer (sub-circuit
// blocks, EM export), drill holes, layers, and DXF.

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/DrillHole.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutCopper.h"
#include "layout/LayoutText.h"
#include "layout/LineFootprints.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <unordered_map>


TPextents TLayout::GetAllExtents() const
{
    TPextents e;
    GetAllExtents(e);
    return e;
}

namespace {

// A round hole of that diameter at p, as an outline on layer.
Tpolygon HoleOutline(const Tvertex &p, double diameter, Tlayer *layer)
{
    Tpolygon c;
    c.Ellipse(diameter, diameter, 10);
    c.Translate(p);
    c.Layer = layer;
    return c;
}

Tpolygon OnLayer(Tpolygon p, const Tvertex &offset, void *layer)
{
    p.Translate(offset);
    p.Layer = layer;
    return p;
}

} // namespace

TpolyArray TLayout::GetPolyArray(TPextents *box) const
{
    TpolyArray r;
    Tlayer *drill = Layers ? Layers->DrillLayer() : nullptr;
    for (const auto &item : FItems) {
        TlayoutItem *i = item.get();
        if (i->Disabled())
            continue;
        if (auto *h = dynamic_cast<TDrillHole *>(i)) {
            r.push_back(HoleOutline(h->pos, h->Diameter, drill));
        } else if (auto *b = dynamic_cast<TLsubckt *>(i)) {
            for (const Tpolygon &p : b->Polygons)
                r.push_back(OnLayer(p.Copy(), b->pos, p.Layer));
        } else if (auto *f = dynamic_cast<TFootprint *>(i)) {
            for (const Tpolygon &p : f->Polygons) {
                const auto *shape = static_cast<const TcellItem *>(p.Source);
                if (shape && shape->Shape == ctHole && shape->PointCount() > 0)
                    r.push_back(HoleOutline(shape->Points.GetVertex(0) + f->pos, shape->size, drill));
                else
                    r.push_back(OnLayer(p.Copy(), f->pos, p.Layer));
            }
        } else if (auto *pi = dynamic_cast<TportedItem *>(i)) {
            r.push_back(OnLayer(pi->Poly.Copy(), pi->pos, pi->Layer));
            if (pi->Poly2.Fsize > 0)
                r.push_back(OnLayer(pi->Poly2.Copy(), pi->pos, pi->Layer));
        } else if (dynamic_cast<TbasicShape *>(i) || dynamic_cast<Ttrack *>(i)) {
            // Tracks are copper between the footprints: a block or an EM
            // export without them would leave the circuit open.
            r.push_back(OnLayer(i->Poly.Copy(), i->pos, i->Layer));
        }
    }
    const TPextents e = PolyArrayExtents(r);
    if (box)
        *box = r.empty() ? TPextents{} : e;
    const Tvertex centre((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
    if (!r.empty())
        for (Tpolygon &p : r)
            p.Translate(-centre);
    return r;
}

TpolyArray TLayout::GetPolygons(const QString &FL) const
{
    TpolyArray r;
    for (const auto &item : FItems)
        if (!item->Disabled())
            for (Tpolygon &p : item->GetPolygons(FL))
                r.push_back(std::move(p));
    return r;
}

Tdrillarray TLayout::GetDrillHoles() const
{
    Tdrillarray r;
    for (const auto &item : FItems)
        for (const TssDrillHole &h : item->GetDrillHoles())
            r.push_back(h);
    return r;
}

QStringList TLayout::Usedlayers() const
{
    QStringList names;
    for (const auto &item : FItems)
        for (const QString &n : item->Usedlayers())
            if (!n.isEmpty() && !names.contains(n))
                names << n;
    return names;
}

Tlayer *TLayout::FindLayer(const QString &LayerName) const
{
    if (!Layers)
        return nullptr;
    for (int i = 0; i < Layers->Count(); ++i)
        if (Layers->GetlayerF(i)->Name == LayerName)
            return Layers->GetlayerF(i);
    return nullptr;
}

Tlayer *TLayout::ActiveLayer() const
{
    if (!Layers)
        return nullptr;
    return Layers->ActiveLayer() ? Layers->ActiveLayer() : Layers->DefaultLayer;
}

bool TLayout::SetActiveLayer(const QString &name)
{
    Tlayer *layer = Layers ? Layers->FindLayerEx(name) : nullptr;
    if (!layer)
        return false;
    Layers->SetActiveLayer(layer);
    return true;
}

void TLayout::LayersChanged()
{
    if (OnLayersChanged)
        OnLayersChanged();
    Repaint();
}

// ---------------------------------------------------------------- tracks against the nets

std::vector<const Ttrack *> TLayout::StrayTracks() const
{
    return TLayoutCopper(*this).StrayTracks();
}

std::vector<TCopperMark> TLayout::CopperMarks() const
{
    return TLayoutCopper(*this).Marks();
}

std::vector<const Ttrack *> TLayout::ShortingTracks() const
{
    std::vector<const Ttrack *> shorting;
    for (const TCopperMark &m : CopperMarks())
        if (const auto *t = dynamic_cast<const Ttrack *>(m.Item); t && m.Fault != TCopperFault::Stray)
            shorting.push_back(t);
    return shorting;
}

std::vector<const Ttrack *> TLayout::MarkedTracks() const
{
    std::vector<const Ttrack *> marked;
    for (const TCopperMark &m : CopperMarks())
        if (const auto *t = dynamic_cast<const Ttrack *>(m.Item))
            marked.push_back(t);
    return marked;
}

TLayout::TOffCopper TLayout::OffCopper() const
{
    TOffCopper off;
    for (const auto &item : FItems) {
        const auto *line = dynamic_cast<const TLineFootprint *>(item.get());
        const bool track = dynamic_cast<const Ttrack *>(item.get()) != nullptr;
        // A transmission line is made on the stack's default layer, Board:
        // its outline there is the line's metal (the copper of a layout
        // conducts there too); only a track drawn on it makes no copper.
        if (item->Disabled() || (!track && (!line || line->Kind() == TFootprintKind::Via)) ||
            (track ? IsCopperLayer(item->Layer) : ConductingLayer(item->Layer)))
            continue;
        ++(track ? off.Tracks : off.Lines);
        const QString name = item->Layer ? item->Layer->Name : QStringLiteral("none");
        if (!off.Layers.contains(name))
            off.Layers << name;
    }
    return off;
}

// ---------------------------------------------------------------- DXF

namespace {

const QString ErrorLayerName = QStringLiteral("Error");

QString LayerName(const void *layer)
{
    return layer ? static_cast<const Tlayer *>(layer)->Name : QStringLiteral("0");
}

// The item's outlines, each on its layer but those marked, which go on
// Error: a footprint's polygons one by one (no block: a marked pad of it
// must not come with the rest), a line's one or two outlines, a text's
// glyphs, a track's or a shape's outline.
void WriteMarkedDXF(QStringList &f, const TlayoutItem &item, const std::vector<int> &marked)
{
    const auto on = [&marked](int k, const QString &layer) {
        return std::ranges::find(marked, k) != marked.end() ? ErrorLayerName : layer;
    };
    if (const auto *fp = dynamic_cast<const TFootprint *>(&item)) {
        for (std::size_t k = 0; k < fp->Polygons.size(); ++k)
            DxfPolyline(f, fp->Polygons[k], fp->pos, on(int(k), LayerName(fp->Polygons[k].Layer)));
    } else if (const auto *p = dynamic_cast<const TportedItem *>(&item)) {
        DxfPolyline(f, p->Poly, p->pos, on(0, LayerName(p->Layer)));
        if (p->Poly2.Fsize > 0)
            DxfPolyline(f, p->Poly2, p->pos, on(1, LayerName(p->Layer)));
    } else if (const auto *t = dynamic_cast<const Tlayouttext *>(&item)) {
        for (std::size_t k = 0; k < t->Polygons.size(); ++k)
            DxfPolyline(f, t->Polygons[k], t->pos, on(int(k), LayerName(t->Layer)));
    } else {
        DxfPolyline(f, item.Poly, item.pos, ErrorLayerName);
    }
}

} // namespace

void TLayout::WriteDXF(QStringList &f) const
{
    // Copper the check marks would short two nets on a board: it goes on
    // the stack's Error layer (TLayerStack::ErrorLayer), drawn where the
    // user finds it and not taken for copper by a board house.
    std::unordered_map<const TlayoutItem *, std::vector<int>> marked;
    for (const TCopperMark &m : CopperMarks())
        marked[m.Item].push_back(m.Index);
    for (const auto &item : FItems) {
        if (const auto it = marked.find(item.get()); it != marked.end())
            WriteMarkedDXF(f, *item, it->second);
        else
            item->WriteDXF(f);
    }
}

namespace {

// A block for every cell that a footprint of the layout, or of a layout a
// block of it shows, inserts: the cell's outlines about its origin.
void CollectBlocks(const TLayout &layout, std::map<QString, QStringList> &blocks, int depth)
{
    if (depth > 16)
        return; // a block that shows its own layout, directly or not
    for (int i = 0; i < layout.Count(); ++i) {
        const TlayoutItem *item = layout.Item(i);
        if (auto *b = dynamic_cast<const TLsubckt *>(item); b && b->SourceLayout())
            CollectBlocks(*b->SourceLayout(), blocks, depth + 1);
        auto *f = dynamic_cast<const TFootprint *>(item);
        if (!f || !f->Cell() || blocks.count(f->Cell()->Name()))
            continue;
        QStringList &records = blocks[f->Cell()->Name()];
        for (const Tpolygon &p : f->Cell()->GetPolygons(0)) {
            const auto *l = static_cast<const Tlayer *>(p.Layer);
            DxfPolyline(records, p, {0, 0}, l ? l->Name : QStringLiteral("0"));
        }
    }
}

} // namespace

QByteArray TLayout::DxfFile() const
{
    QStringList entities;
    WriteDXF(entities);
    std::map<QString, QStringList> blocks;
    CollectBlocks(*this, blocks, 0);
    return DxfDocument(entities, blocks, BaseUnits);
}

void TLayout::ExportDXF(const QString &fileName) const
{
    WriteWholeFile(fileName, DxfFile());
}
