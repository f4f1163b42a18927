#pragma once
// The point symbols of chart curves and markers, shared by the XY and the
// Smith chart. Both charts order the shapes alike; the Smith chart's names
// for the last two are the lower-case aliases.

#include <QRect>

#include <vector>

class QPainter;

enum Tshape {
    Ptriangle,
    Psquare,
    Pdiamond,
    PItriangle,
    Prectangle,
    Pcircle,
    Pcross,
    Pline,
    pcross = Pcross,
    pline = Pline,
};

// Draws Shape centred on pixel (X, Y) with the painter's brush. Width is the
// width in pixels of the whole surface the chart is drawn for: the symbol
// grows with it (half-size Width / 320 + 2). The painter's pen is restored.
// Coordinates beyond the pixel range (numeric/ChartGeometry.h) are held to it.
void DrawShape(QPainter &Canvas, Tshape Shape, int X, int Y, int Width);
// The half-size in pixels of a symbol drawn for a surface Width wide.
int ShapeHalfSize(int Width);

// Where the symbols of one curve can be told apart on the surface they are
// drawn on: the area is cut into cells of half a symbol's size, and a
// symbol is drawn only where no symbol stands in its cell or the cells
// around it, so that no two overlap by more than half. Points beyond the
// area and a symbol's margin get none: the clip would take them anyway.
class TShapeCells {
public:
    TShapeCells(const QRect &area, int Width);
    // Whether a symbol at (X, Y) is drawn; true marks its cell taken.
    bool Take(int X, int Y);
    // Every cell free again, for the next curve.
    void Clear();

private:
    QRect FArea; // the area with the margin
    int FCell;
    int FCols = 0;
    int FRows = 0;
    std::vector<unsigned char> FTaken;
};

namespace XYchart {
// The symbol of a curve added after one of shape Shape: the first six cycle.
Tshape NextMarkerType(Tshape Shape);
} // namespace XYchart

namespace Vectorchart {
// The symbol of a curve added after one of shape Shape: all eight cycle.
Tshape NextMarkerType(Tshape Shape);
} // namespace Vectorchart
