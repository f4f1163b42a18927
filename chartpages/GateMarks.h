#pragma once
// What a user places on a Smith page's Gate view, kept with the page: the
// vertical markers of its two charts (the impulse chart's first two are the
// gate) and the point markers on their curves. The view's curves are made
// again from the page's whenever it is shown, in the page's order, so a
// marker is kept by its curve's place and its point's index.

#include "numeric/Vorntypes.h"

#include <vector>

class TChartControl;

struct TPointMark {
    int Curve = 0;   // the curve's place on its chart
    int Index = -1;  // the point marked, or -1 for a marker placed at Freq
    double Freq = 0; // the X value of a marker placed there
    double X = 0;    // the readout box's offset, fractions of the plot
    double Y = 0;
    bool Delta = false;
    bool ShowCurve = false;
};

struct TChartMarks {
    std::vector<TVmarker> Vertical;
    std::vector<TPointMark> Points;
};

struct TGateMarks {
    TChartMarks Impulse, Gated;
    // Set once the marks were read with the page or taken from its view;
    // an older project has none, and the view opens as a new one does.
    bool Kept = false;
};

TChartMarks MarksOf(const TChartControl &chart);
// Puts the marks on the chart: its vertical markers become those kept (when
// any were), and each point marker goes on where its curve and point still
// are; the others are let go.
void PlaceMarks(TChartControl &chart, const TChartMarks &marks);
