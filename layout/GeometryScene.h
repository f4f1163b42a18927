#pragma once
// The 3-D view of a geometry as data: the layer stack as a grey box, each
// layer's outline at its top, the items as filled polygons at the top of
// their layers, vias as walls through their layer, and the ports' numbers
// beside their walls. A GL view draws it; tests read it.

#include "layout/Layout3D.h"
#include "numeric/Vorntypes.h"

#include <vector>

class TGeometryModel;

struct TSceneLine {
    TXYZpoint a, b;
    TColor color = 0x808080;
};

// A flat polygon (an item at the top of its layer) or a wall quad of a via.
struct TSceneFace {
    std::vector<TXYZpoint> points;
    TColor color = 0;
    bool wall = false;
};

struct TSceneLabel {
    int number = 0;
    TXYZpoint at;
};

struct TGeometryScene {
    std::vector<TSceneLine> lines;
    std::vector<TSceneFace> faces;
    std::vector<TSceneLabel> labels;
    double totalDepth = 0;
    // The centre of the box: the point the view turns and zooms about.
    TXYZpoint reference;
    // The heights at which the layers' outlines are drawn, from the last layer to the first.
    std::vector<double> layerTops;
};

TGeometryScene BuildGeometryScene(const TGeometryModel &m);

// The scene as the 3-D view draws it: the faces as triangles (flat faces
// filled, via walls as two triangles each), the lines as two-point loops,
// the port numbers as labels. Raises "Tessellation Error: ..." for a face
// that cannot be filled.
TLayoutScene3D GeometrySceneToDraw(const TGeometryScene &s);
