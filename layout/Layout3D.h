#pragma once
// The 3-D view of a layout as data: every item a prism standing on its
// layer (faces as triangles, outlines as closed loops), and the view that
// looks at it: an orthographic volume from -10 to 10 in depth, a base view
// from above at a slant, turned about a reference point with the mouse.
// Building the scene needs no graphics context; the GL widget
// (Layout3DView.h) only draws it.

#include "charts/Scene3D.h"
#include "numeric/PolygonTypes.h"
#include "numeric/Vorntypes.h"

#include <QPointF>
#include <QString>

#include <array>
#include <vector>

class TLayout;

class TLayoutScene3D {
public:
    struct TTriangle {
        std::array<TVec3, 3> v;
        TColor colour = 0;
    };
    struct TLoop {
        std::vector<TVec3> pts;
        TColor colour = 0;
    };
    std::vector<TTriangle> Triangles;
    std::vector<TLoop> Loops;
    // Texts at points of the scene (port numbers), written over the drawing.
    struct TLabel {
        TVec3 at;
        QString text;
    };
    std::vector<TLabel> Labels;
    // Layer offsets and depths are in the layout's display units: this
    // factor turns them into world units.
    double ZScale = 1;
};

// One prism: the face at offset (filled in colour when filled, its outline
// black, else the outline in colour), side faces up to offset + depth and
// the top face likewise; a depth of 0 gives the flat face alone. Raises
// "Tessellation Error: ..." when the polygon cannot be filled.
void ExtrudePolygon(TLayoutScene3D &scene, const Tpolygon &poly, TColor colour, bool filled, double offset, double depth);
// Triangles covering a simple polygon (holes joined by bridges allowed), as
// vertex indexes. Raises "Tessellation Error: ..." for coordinates that are
// no finite number.
std::vector<std::array<int, 3>> TriangulatePolygon(const Tpolygon &poly);

// Every enabled item of the layout, the first item last; free ports are not drawn.
TLayoutScene3D BuildLayoutScene(const TLayout &layout);

// The camera of the 3-D view. Matrices are 16 doubles, column by column.
struct TLayoutView3D {
    double zNear = -10, zFar = 10;
    double glleft = -1, glright = 1, glbottom = -0.5, gltop = 0.5;
    TVec3 ReferencePoint;
    double WorldDepth = 0;
    std::array<double, 16> matrix{};
    std::array<double, 16> matrixInverse{};

    // The base view of the layout's present view: scaled into the volume,
    // turned -80 degrees about x and 45 about z, centred on the reference
    // point (the view centre at half the stack's depth).
    void Init(const TLayout &layout, int width, int height);
    // The base view onto a drawing of that size whose view is centred on
    // (cx, cy), viewWidth by viewHeight, and depth high.
    void InitAt(double cx, double cy, double viewWidth, double viewHeight, double depth, int width, int height);
    // Side planes for a drawing area of that size (a height of 0 counts as 1).
    void Resize(int width, int height);
    // The point of the near plane under a pixel of the viewport (x, y,
    // width, height), pixel rows counted from the top.
    TVec3 PixelToView(const std::array<int, 4> &viewport, int px, int py) const;
    // Where a point of the scene shows on a drawing of width x height pixels.
    QPointF ViewToPixel(const TVec3 &p, int width, int height) const;
    // Turns the scene about an axis of the screen through the reference point.
    void Rotate(double degrees, double ax, double ay, double az);
    // Scales the scene about the reference point.
    void Scale(double factor);
    // Shifts the scene across the screen by d, in view units.
    void Pan(double dx, double dy);
    static std::array<double, 16> InvertMatrix(const std::array<double, 16> &m);

private:
    void SetMatrix(const TMat4 &m);
    TMat4 Current() const;
};
