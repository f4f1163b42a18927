#pragma once
// What a chart page asks of the main window (chartpages/ChartPageHost.h):
// what a drag out of the project tree carries (the measurement or network
// data set of the tree's selected node), "Add Measurement", and the
// "Capture" items, run on the instrument chosen in the capture toolbar
// ("ScreenSnap" reads the trace selectedTrace names, counted from 1); the
// eye diagram's and the mixed-mode dialog's sources (shell/ChartToolHooks.h).

#include <functional>

class TMainForm;

void InstallChartPageHost(TMainForm &form, std::function<int()> selectedTrace);
