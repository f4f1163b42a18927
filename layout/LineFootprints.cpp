/*
 * Builds a transmission-line footprint from property values: they are read in SI, converted to
 * layout units and passed with the turn and flips to FootprintShape, whose polygons and ports are
 * then stored in the item. Invalidate is the one place where this happens. The constructor and the
 * flip setter force it, while other callers can call it freely because unchanged values return
 * early.
 */
#include "layout/LineFootprints.h"

#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/Layout3D.h"
#include "layout/LayoutCopper.h"
#include "numeric/Quantities.h"
#include "simulator/Property.h"

TLineFootprint::TLineFootprint(TLayout *owner, TFootprintKind kind, const TpropertyList *props)
    : TportedItem(owner, FootprintKindRow(kind).Ports), FKind(kind)
{
    const TFootprintKindRow &row = FootprintKindRow(kind);
    if (owner && owner->Layers)
        Layer = row.OnDrillLayer ? owner->Layers->DrillLayer() : owner->Layers->DefaultLayer;
    // A missing property keeps its place as null, so the indexes still match the kind's table.
    for (int i = 0; i < row.Properties; ++i)
        Props.push_back(props && i < props->count() ? props->getitems(i) : nullptr);
    TypeName = QString::fromLatin1(row.Tag);
    if (kind == TFootprintKind::Line || kind == TFootprintKind::OpenEnd)
        Polycount = 1;
    // Force is needed here: a kind without properties would compare an empty list with the empty
    // Values and never be built.
    Invalidate(true);
}

void TLineFootprint::Invalidate(bool force)
{
    std::vector<double> values;
    values.reserve(Props.size());
    for (const Tproperty *p : Props)
        values.push_back(p ? p->GetAbsValue() : 0.0);
    if (!force && values == Values)
        return;
    Values = values;

    // Lengths in the layout's unit; the curve's angle stays in degrees.
    const int units = parent ? int(parent->BaseUnits) : int(lu_mm);
    std::vector<double> dims(values.size());
    // With millimetres as the unit, a length of 0.001 becomes 1, but a curve's third value of 90
    // stays 90.
    for (std::size_t i = 0; i < values.size(); ++i)
        dims[i] = FKind == TFootprintKind::Curve && i == 2 ? values[i] : FromSI(UTLength, units, values[i]);

    TFootprintShape s = FootprintShape(FKind, dims, Forientation, FXflipped, FYflipped);
    Poly = std::move(s.Poly);
    Poly2 = std::move(s.Poly2);
    Bounds = std::move(s.Bounds);
    // The table gives the ports turned; they are kept in the item's own frame.
    for (std::size_t i = 0; i < s.Ports.size() && i < Ports.size(); ++i) {
        TlayoutPort &port = *Ports[i];
        port.pos = RotateVertex(s.Ports[i].Pos, -Forientation);
        // A port the table puts at 0 degrees on an item turned by 90 gives -90, which the loop
        // lifts to 270.
        double a = s.Ports[i].Orientation - Forientation;
        while (a < 0)
            a += 360;
        port.SetOrientation(a);
    }
    const TPextents e = Poly.Fsize > 0 ? Poly.Getextents() : TPextents{};
    FWidth = e.Right - e.Left;
    FHeight = e.top - e.bot;
}

void TLineFootprint::SetXflipped(bool v)
{
    if (v == FXflipped)
        return;
    FXflipped = v;
    Invalidate(true);
}

void TLineFootprint::Assign(const TlayoutItem &a)
{
    TportedItem::Assign(a);
    if (auto *f = dynamic_cast<const TLineFootprint *>(&a)) {
        FKind = f->FKind;
        // Props are bare pointers, so PropertyOwner must be copied with them to keep a shared list
        // alive. Copying Values as well lets the next Invalidate see whether a property has
        // changed since the source was built.
        Props = f->Props;
        PropertyOwner = f->PropertyOwner;
        Values = f->Values;
    }
}

std::unique_ptr<TlayoutItem> TLineFootprint::Clone() const
{
    // The clone is first built with null properties, all reading 0; Assign then replaces its
    // properties, polygons and ports.
    auto c = std::make_unique<TLineFootprint>(parent, FKind, nullptr);
    c->Assign(*this);
    return c;
}

void TLineFootprint::Paint3D(TLayoutScene3D &scene) const
{
    if (!Layer || !Layer->visible)
        return;
    if (FKind == TFootprintKind::Via) {
        TportedItem::Paint3D(scene);
        return;
    }
    // Visibility is judged by the item's own layer, but colour, height and thickness come from the
    // metal layer found for it.
    const Tlayer *metal = LineMetalLayer(parent ? parent->Layers : nullptr, Layer);
    for (int n = 0; n < (Poly2.Fsize > 0 ? 2 : 1); ++n)
        ExtrudePolygon(scene, GetAbsPoly(n), metal->color(), metal->filled, metal->Offset, metal->Depth);
}
