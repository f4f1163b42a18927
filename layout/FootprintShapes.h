#pragma once
// The copper of a schematic's transmission-line elements as a layout draws
// it: for each kind, its outline(s) and its ports worked out from the
// element's dimensions. Pure geometry, one row per kind; the footprint items
// read the element's properties, convert them to the layout's length unit,
// call FootprintShape and cache the values.

#include "numeric/PolygonTypes.h"

#include <QString>

#include <vector>

enum class TFootprintKind { Line, OpenEnd, Tee, Bend, Corner, Taper, Step, Curve, Gap, Via, CoupledLines, Cross };

struct TFootprintKindRow {
    TFootprintKind Kind;
    const char *Tag;        // the item's type name in layouts and undo records
    int Ports;
    int Properties;         // dimensions taken from the element, by property index
    bool OnDrillLayer;      // else the layer stack's default layer
};

const TFootprintKindRow &FootprintKindRow(TFootprintKind kind);
// The row of a type tag ("LLINE", "LTEE" ...); null for none.
const TFootprintKindRow *FootprintKindByTag(const QString &tag);

struct TFootprintPort {
    Tvertex Pos;        // in the item's frame, the item's position at the origin
    double Orientation; // degrees, the direction a track leaves the port
};

struct TFootprintShape {
    Tpolygon Poly;
    Tpolygon Poly2;  // the second outline of a gap or coupled lines
    Tpolygon Bounds; // the pixel box of a two-outline kind or a via; empty otherwise
    std::vector<TFootprintPort> Ports;
};

// The shape of a kind for its dimensions, in property order and in the
// layout's length unit (the curve's angle in degrees), turned by
// orientation and mirrored as the item is. Missing dimensions count as 0.
TFootprintShape FootprintShape(TFootprintKind kind, const std::vector<double> &dimensions, double orientation,
                               bool mirrorX = false, bool mirrorY = false);
