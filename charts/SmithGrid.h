#pragma once
// The grids of the Smith chart control as data: circles, arcs, lines and
// labels in pixels, worked out from the map of the present picture. The
// painter only strokes them, and tests read them directly.

#include "charts/SmithMap.h"

#include <QString>

#include <vector>

enum class TGridFont { Annotation, Infinity };

// Text sizes in the fonts of the picture being drawn.
class TSmithTextMeasure {
public:
    virtual ~TSmithTextMeasure() = default;
    virtual int TextWidth(TGridFont font, const QString &text) const = 0;
    virtual int TextHeight(TGridFont font, const QString &text) const = 0;
};

// Main: the grid colour, solid. Fine: grey, in the grid line style.
// Quarter: the dotted quarter rings of the polar chart. Rule: the grid lines
// of the rectangular types (grid colour, grid line style).
enum class TGridPen { Main, Fine, Quarter, Rule };

struct TGridItem {
    enum TKind { Circle, Arc, Line, Label };
    TKind Kind = Circle;
    TGridPen Pen = TGridPen::Main;
    // Circle: drawn with the plot brush, filling the disc. Label: drawn on
    // the surround colour rather than transparently.
    bool Filled = false;
    // Circle and Arc: the bounding box. Line: from (L, T) to (R, B).
    // Label: the top-left corner of the text.
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;
    // Arc: degrees counter-clockwise from three o'clock, screen y upwards;
    // (X1, Y1) and (X2, Y2) are its ends in pixels.
    double StartAngle = 0;
    double SpanAngle = 0;
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    QString Text;
    TGridFont Font = TGridFont::Annotation;
    // The resistance, reactance, ring or angle the item stands for.
    double Value = 0;
};

using TGridItems = std::vector<TGridItem>;

// Impedance grid (mirrored for the admittance chart by the sign of w).
TGridItems SmithGrid(const TSmithMap &map, int Detail, const TSmithTextMeasure &measure);
// Magnitude rings and angle spokes.
TGridItems PolarGrid(const TSmithMap &map, double Polarscale, double Zoom, int Detail,
                     const TSmithTextMeasure &measure);

// How far the labels of a grid reach past the sides (Horizontal) and past
// the top or bottom (Vertical) of the plot rectangle, in pixels; 0 where
// they stay inside. A picture reserves that room (for the unzoomed view) so
// that no label is cut by the plot's frame, whatever its shape.
struct TLabelOverhang {
    int Horizontal = 0;
    int Vertical = 0;
};
TLabelOverhang GridLabelOverhang(const TGridItems &grid, const TSmithMap &map, const TSmithTextMeasure &measure);

struct TRectGridSettings {
    int Yinterval = 10;
    int Xinterval = 10;
    int Digits = 2;
    bool ShowLeftAxis = true;
    bool ShowRightAxis = false;
};
// Scale labels and grid lines of the rectangular types.
TGridItems RectGrid(const TSmithMap &map, const TRectGridSettings &settings,
                    const TSmithTextMeasure &measure);
