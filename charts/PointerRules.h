#pragma once
// What the pointer finds and marks on a chart is what the chart draws: the
// Smith chart's painter and its mouse share the rule, and a click on the
// plot that places no marker says why.

class TSmithChart;
class TVectCurve;
namespace Vectorchart {
class Tmarker;
}

// Whether the chart type in view draws the curve: enabled and with data,
// and on the rectangular types only while the left axis and the axis of its
// scale are shown.
bool CurveDrawn(const TSmithChart &chart, const TVectCurve &curve);
// Whether a point marker is drawn in the chart type in view: its curve drawn
// and the marker placed in this type (a marker belongs to the type it was
// placed in).
bool MarkerDrawn(const TSmithChart &chart, const Vectorchart::Tmarker &marker);
// A click on the plot found no point: the status bar says so.
void SayNoMarkerPlaced();
