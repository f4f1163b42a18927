#pragma once
// The footprints of a schematic's planar transmission-line elements: one
// item class over the FootprintShapes table. Each keeps the element's
// dimension properties (not owned) and the last values it built from, and
// rebuilds its outline and ports when a value changed, so that tuning a
// width in the schematic reshapes the layout. The kinds' own names are
// aliases of the one class, made by kind.

#include "layout/FootprintShapes.h"
#include "layout/PortedItem.h"

class Tproperty;
class TpropertyList;

class TLineFootprint : public TportedItem {
public:
    // The kind's ports and properties (by index; missing ones read 0), on the
    // layer stack's default layer (a via: its drill layer); built at once.
    TLineFootprint(TLayout *owner, TFootprintKind kind, const TpropertyList *props);

    TFootprintKind Kind() const { return FKind; }
    // Rebuilds when a property's value differs from the last one built
    // from, or always with force.
    void Invalidate(bool force) override;
    void SetXflipped(bool v) override;
    // The metal where it lies (LineMetalLayer): a line made on the board's
    // substrate is drawn as thick as the copper on top of it, in its colour.
    void Paint3D(TLayoutScene3D &scene) const override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;

    std::vector<const Tproperty *> Props; // by property index
    // The element's property list when the footprint shares it: kept alive
    // for as long as the footprint reads it.
    std::shared_ptr<const TpropertyList> PropertyOwner;
    std::vector<double> Values;           // SI values last built from

private:
    TFootprintKind FKind;
};

// The kinds by their own names.
template <TFootprintKind K> class TLineFootprintOf : public TLineFootprint {
public:
    TLineFootprintOf(TLayout *owner, const TpropertyList *props) : TLineFootprint(owner, K, props) {}
};
using TLOline = TLineFootprintOf<TFootprintKind::Line>;
using TLLEF = TLineFootprintOf<TFootprintKind::OpenEnd>;
using TLTee = TLineFootprintOf<TFootprintKind::Tee>;
using TLBEND = TLineFootprintOf<TFootprintKind::Bend>;
using TLCORNER = TLineFootprintOf<TFootprintKind::Corner>;
using TLTAPER = TLineFootprintOf<TFootprintKind::Taper>;
using TLSTEP = TLineFootprintOf<TFootprintKind::Step>;
using TLCURVE = TLineFootprintOf<TFootprintKind::Curve>;
using TLGAP = TLineFootprintOf<TFootprintKind::Gap>;
using TLVIA = TLineFootprintOf<TFootprintKind::Via>;
using TLCLIN = TLineFootprintOf<TFootprintKind::CoupledLines>;
using TLCROSS = TLineFootprintOf<TFootprintKind::Cross>;
