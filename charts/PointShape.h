#pragma once
// The point symbols of chart curves and markers, shared by the XY and the
// Smith chart. Both charts order the shapes alike; the Smith chart's names
// for the last two are the lower-case aliases.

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
// Coordinates beyond the pixel range (charts/ChartGeometry.h) are held to it.
void DrawShape(QPainter &Canvas, Tshape Shape, int X, int Y, int Width);

namespace XYchart {
// The symbol of a curve added after one of shape Shape: the first six cycle.
Tshape NextMarkerType(Tshape Shape);
} // namespace XYchart

namespace Vectorchart {
// The symbol of a curve added after one of shape Shape: all eight cycle.
Tshape NextMarkerType(Tshape Shape);
} // namespace Vectorchart
