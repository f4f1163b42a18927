#pragma once
// The chart page's curve commands that compute something, apart from the
// menus that call them: peak and minimum search, line width, exploding a
// segmented curve, adding a point to every Smith curve and switching curves
// on and off.

class TChartCurve;
class TChartModel;
class TSmithChart;
class TXYchart;

// The first point (strict comparison: the earliest of equal values wins)
// with the largest (peak) or smallest value among the points whose X lies
// within the chart's X scale, 0 when none does; -1 for a curve without points.
int XYExtremeIndex(const TXYchart &chart, int curve, bool peak);
// The same over the points of segment seg (-1: the main list) of a Smith
// curve, by the value the chart type shows.
int SmithExtremeIndex(const TSmithChart &chart, int curve, int seg, bool peak);
// Places a point marker (not delta) there and repaints; nothing without a point.
void XYPeakFind(TXYchart &chart, int curve, bool peak);
void SmithPeakFind(TSmithChart &chart, int curve, int seg, bool peak);

// Line width one up, or one down but not below 1.
void ThickenLine(TChartCurve &curve);
void ThinLine(TChartCurve &curve);

// Each segment of the curve becomes a curve of its own on the same scale,
// named after the segment; the curve itself goes. One undo step.
void ExplodeCurve(TXYchart &chart, int curve);

// Every Smith curve gets a copy of its own point n - 1 appended, n being
// the first curve's number of points; one undo step.
void AddNewPoint(TSmithChart &chart);

// "Disable Curve": the current curve (unless it is itself selected) and
// then every selected curve switch between enabled and disabled.
void ToggleCurves(TChartModel &chart);
