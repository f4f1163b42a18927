#pragma once
// The scales of the XY chart without any widget: stored limits, zoom and pan,
// the visible ranges derived from them, the plot rectangle of the last layout
// pass, the value <-> pixel mapping and the axis labels and grid lines.
// TXYchart holds one and every drawing and mouse operation reads it.

#include "numeric/Vorntypes.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <vector>

struct TAxisLabel {
    int Pos = 0; // pixel column (X axis) or row (Y axis) of the value
    QString Text;
    bool operator==(const TAxisLabel &) const = default;
};

// What an axis draws: its labels and the pixel positions of its grid lines.
struct TAxisMarks {
    std::vector<TAxisLabel> Labels;      // X labels, or the left Y labels
    std::vector<TAxisLabel> RightLabels; // right Y labels (linear Y only)
    std::vector<int> Grid;
    bool LogGrid = false; // logarithmic grids are gray, linear ones GraphColor
    bool operator==(const TAxisMarks &) const = default;
};

class TXYscaleEngine {
public:
    // Stored limits.
    double Xmin = 0, Xmax = 10, XTmin = 0, XTmax = 0;
    double LYmin = -5, LYmax = 5, RYmin = -5, RYmax = 5;
    bool XLogScale = false, YLogScale = false;

    // Zoom in percent (100 = none) and the centres of the visible ranges
    // (decade exponents on logarithmic axes).
    double Zoom = 1, FYZoom = 100, FYRZoom = 100;
    double LXpan = 5, LYpan = 0, LYRpan = 0;
    // Values held at the start of one mouse zoom or pan gesture.
    double HoldZoom = 0, HoldYzoom = 0, HoldYRzoom = 0;
    double HoldXPan = 0, HoldYPan = 0, HoldYRPan = 0;
    double HoldLXPan = 0, HoldLYPan = 0, HoldLYRPan = 0;
    int FXpan = 0, FYpan = 0;

    // Visible ranges of the last layout pass (decades on logarithmic axes).
    double XXmin = 0, XXmax = 0, Xrange = 0;
    double XXTmin = 0, XXTmax = 0, XTrange = 0;
    double Ymin = 0, Ymax = 0, YLrange = 0;
    double YRmin = 0, YRmax = 0, YRrange = 0;

    // Plot rectangle of the last layout pass.
    int GraphLeftPos = 0, GraphRightPos = 0, GraphTopPos = 0, GraphBottomPos = 0;
    int GraphWidth = 0, GraphHeight = 0;

    // Resets zoom and pan so that the visible ranges equal the stored limits;
    // raises non-positive limits of logarithmic axes to 1e-10.
    void Initgraph();
    // The visible ranges from limits, zoom and pan.
    void ComputeYranges();
    void ComputeXranges();

    // Data value to pixel on the left (right = false) or right Y scale; false
    // when the value cannot be mapped (non-finite arithmetic).
    bool ValueToPixel(double x, double y, bool right, int &px, int &py) const;
    // The same for n points at once, for a curve's many: ok[k] tells
    // whether point k maps, and px[k] and py[k] are then its pixel.
    void ValuesToPixels(const Tfpoint *v, std::size_t n, bool right, int *px, int *py, unsigned char *ok) const;
    // Pixel to data value; a coordinate that cannot be mapped is left unchanged.
    void PixelToValue(int px, int py, bool right, double &x, double &y) const;
    // One coordinate each, for the axis and grid drawing.
    bool XToPixel(double x, int &px) const;
    bool YToPixel(double y, bool right, int &py) const;

    // Labels and grid lines of the Y axes and the X axis for the plot
    // rectangle of the last pass. Linear axes are labelled at whole multiples
    // of the round step (RoundStep) that divides the visible range into about
    // `interval` parts; intervals below 1 count as 1.
    TAxisMarks YaxisMarks(bool leftLabels, bool rightLabels, bool gridLines, int digits, int interval) const;
    TAxisMarks XaxisMarks(bool gridLines, int digits, int interval) const;
};

// The step of round axis ticks for a span divided into about `intervals`
// parts: the smallest of 1, 2 and 5 times a power of ten that is at least
// span / intervals. 0 for a span that is not positive and finite.
double RoundStep(double span, int intervals);

// The ticks of a linear axis over lo .. hi: the whole multiples of the round
// step of the span in about `intervals` parts that lie in the range, and the
// decimals the step needs to be written. A range no step serves (no span,
// too many ticks) has its ends alone; one that is not finite has none.
struct TRoundTicks {
    std::vector<double> Values;
    int Decimals = 0;
};
TRoundTicks RoundTicks(double lo, double hi, int intervals);

// The ticks of an axis over lo .. hi as values, for drawings that map them
// themselves (the 3-D view): on a linear axis the round ticks, labelled; on
// a logarithmic one every decade labelled and the whole multiples between
// them with no text.
struct TAxisTick {
    double Value = 0;
    QString Text;
};
std::vector<TAxisTick> AxisTicks(double lo, double hi, bool logScale, int digits, int intervals);

// Widens lower .. upper to whole multiples of the round step of its span,
// so that the data lie inside and the axis ends on a tick.
void RoundLimitsToStep(double &lower, double &upper, int intervals);

// The least and the most a curve's quantity can be: a magnitude no less
// than 0, a VSWR no less than 1, a phase within -180 .. 180 degrees;
// unbounded unless the curve's maker says.
struct TValueBounds {
    double Lower = -HUGE_VAL;
    double Upper = HUGE_VAL;
    bool operator==(const TValueBounds &) const = default;
};
// Fitted limits lower .. upper for values mn .. mx held to the quantity's
// bounds: a margin or a round tick never takes an axis past a bound the
// values keep within (an axis of |S| opens at 0, of VSWR at 1).
void HoldToBounds(double mn, double mx, const TValueBounds &bounds, double &lower, double &upper);

// Rounds fitted Y limits outward to a step of the data span's order
// (whole numbers for spans of 1 and more). dataMin and dataMax are the
// extremes of the data; lower and upper the limits to round.
void RoundLimitsOutward(double dataMin, double dataMax, double &lower, double &upper);
