#pragma once
// The set-up of a geometry as values: the box, the grid, the layers with
// their thickness, colour, visibility and dielectric, the de-embedding
// length of each wall and the impedance of each port. A set-up put into the
// model is one undo step; the layers keep their objects, so that their
// items stay with them.

#include "layout/GeometryModel.h"
#include "numeric/Errors.h"

#include <array>
#include <utility>
#include <vector>

struct TGeomLayerValues {
    QString Name;
    TColor color = 0;
    double Depth = 1;
    double Er = 1;
    double Tand = 0;
    double Cond = 0;
    bool visible = true;
    QString Map; // the mapped layout layer's name
    bool operator==(const TGeomLayerValues &) const = default;
};

struct TGeometrySetup {
    double Worldwidth = 10;
    double WorldHeight = 10;
    double XGridSize = 0.5;
    double YGridSize = 0.5;
    std::array<double, 4> DeembedPlanes{};
    std::vector<double> Impedances; // by port, in port order
    // The layers in order; a layer the model made with NewLayer joins it.
    std::vector<std::pair<TgeomLayer *, TGeomLayerValues>> Layers;
    bool operator==(const TGeometrySetup &) const = default;
};

// A set-up refused, naming the value it is about, so that a dialog can put
// the user on that field.
class ESetupRefused : public ETrellinError {
public:
    enum TValue { BoxWidth, BoxHeight, GridX, GridY, Deembed, Impedance, Layers };
    ESetupRefused(const QString &why, TValue value, int index = 0)
        : ETrellinError(why.toStdString()), Value(value), Index(index)
    {
    }
    TValue Value;
    int Index; // the wall of a de-embedding length, the port of an impedance
};

TGeometrySetup SetupOf(const TGeometryModel &m);
// Raises ESetupRefused saying what is wrong: a box or grid step that is not
// above 0, de-embedding lengths below 0 or meeting across the box, a port
// impedance not above 0, no layer, a layer thickness below 0.
void CheckSetup(const TGeometrySetup &s);
// Puts the set-up into the model as one undo step, after CheckSetup; false
// when nothing changed.
bool ApplySetup(TGeometryModel &m, const TGeometrySetup &s);
