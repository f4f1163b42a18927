#pragma once
// Data sets drawn on a chart page: one curve per S-parameter, complex values
// on a Smith chart and dB magnitudes on an XY chart, added after the chart's
// own curves as one undo step.

#include "numeric/Cmatrix.h"
#include "numeric/Vorntypes.h"

class TSmithChart;
class TXYchart;
class TtouchstoneFile;
class TmdifFile;

// Frequencies in hertz, one square matrix per frequency; curves "S[i,j]" row by row.
void PlotDataBlock(const Tdoublearray &Frequencies, const TCmatrixList &Values, TSmithChart &chart);
void PlotDataBlock(const Tdoublearray &Frequencies, const TCmatrixList &Values, TXYchart &chart);
// Curve names from the ports' mixed-mode descriptors on a Smith chart.
void PlotTouchstoneFile(const TtouchstoneFile &data, TSmithChart &chart);
void PlotTouchstoneFile(const TtouchstoneFile &data, TXYchart &chart);
// One segment per block, named after it.
void PlotMdifFile(const TmdifFile &data, TSmithChart &chart);
void PlotMdifFile(const TmdifFile &data, TXYchart &chart);
