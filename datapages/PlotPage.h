#pragma once
// Curves made as plain data (data/DataFileProps.h) drawn on XY chart pages:
// the plot buttons of the data-file dialogs and the load-pull dialog.

#include "data/DataFileProps.h"

class TChartFrame;
class TXYchart;

// Adds the curves after the chart's own as one undo step; a curve of one
// unnamed segment gets plain points, others one named segment each. Returns
// the index of the first curve added.
int AddPlotCurves(TXYchart &chart, const std::vector<TPlotCurve> &curves);

// A new XY chart page with the plot's titles and curves, rescaled.
TChartFrame *PlotOnNewPage(const TPlotPage &plot);
