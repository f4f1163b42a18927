#pragma once
// The status-bar readouts of the pointer over a chart, on a chart page or in
// a page's view (the Gate view's two charts): the curve under the pointer,
// the point under it, and elsewhere what the axes or the plane read there,
// or nothing where they read nothing.

class TChartModel;
class TSmithChart;
class TXYchart;

// The curve's name and colour; panel 5 is cleared too when asked.
void InstallCurveReadout(TChartModel &chart, bool quietWhileTimed, bool clearsPanel5);
// quietWhileTimed: a timed test writes its own readouts meanwhile.
void InstallXYReadout(TXYchart &xy, bool quietWhileTimed);
void InstallSmithReadout(TSmithChart &smith);
