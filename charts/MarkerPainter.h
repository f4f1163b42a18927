#pragma once
// Drawing the readout boxes of a chart's point markers, for both chart
// kinds and every surface: each kind gathers what its markers read and
// where their points lie; this measures the boxes in the painter's font,
// places them together (MarkerLayout.h), leaves each box in its marker for
// the mouse, and draws the rings and leaders first and the boxes over them,
// so that no line runs over a box's text.

#include "charts/MarkerLayout.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <vector>

class QPainter;
class TChartMarker;
class TChartModel;

struct TMarkerBoxDraw {
    TChartMarker *Marker = nullptr;
    QStringList Lines;
    int LowerLine = -1; // a line written 2 pixels below its slot (a segment's name), -1 none
    QPoint Point;       // the marked point's pixel
    QPoint Wished;      // the box's top-left where the marker's offsets put it
    int Curve = -1;     // the marked curve's index in the chart
};

struct TMarkerBoxStyle {
    QRect Plot;   // the boxes stay whole inside it
    int Ring = 0; // radius of the circle about each marked point
    QColor Frame, Fill, Text;
};

// The painter's font is the marker font of this surface; traces are the
// chart's curves as drawn on it (their Curve the chart's index), which the
// boxes keep off where they can. The chart keeps the layout's input and
// places (MarkerBoxesIn, MarkerBoxesPlaced).
void PaintMarkerBoxes(QPainter &c, TChartModel &chart, std::vector<TMarkerBoxDraw> &boxes,
                      const TMarkerBoxStyle &style, std::vector<TMarkerTrace> traces);

// The plot rectangle inside its frame lines, where marker boxes are drawn.
QRect MarkerPlot(int left, int top, int right, int bottom);
