#pragma once
// How a chart page that a command makes (the Functions charts, the TDR
// analyser, eye diagrams, window plots, the statistics' distribution, mixed
// mode, a data set's plot, load pull) first shows: each Y scale holds its curves clear of the frame, the
// X scale holds them too, and every axis says what it shows, so that the
// pointer's readout names the quantity under it.

#include "charts/ChartAxes.h"

#include <QString>

class TChartControl;
class TChartFrame;

// The axes' titles and units; an empty field keeps what the page has,
// except that an X or left title given comes with the units given (none
// when empty).
struct TPageAxes {
    QString X{}, XUnits{};
    QString Left{}, LeftUnits{};
    QString Right{}, RightUnits{};
};

// What a command's preset Y range is worth.
enum class TPresetRange {
    Holds, // kept while it holds the curves clear of the frame
    Fills, // kept only where the curves also fill half of it
};

// What a command's X range is worth.
enum class TXRange {
    Fitted, // fitted to the curves where it does not hold them
    Preset, // kept: the command chose the part of the curves to open on
};

// Whether an axis shows its curves as the rule says: the X axis from end to
// end, a value axis clear of the frame (and, for a preset that Fills, over
// half of it at least).
bool AxisShowsCurves(const TChartControl &chart, TChartAxis axis, TPresetRange preset = TPresetRange::Holds);

// Fits an axis to its curves: the X axis to their extent, a linear value
// axis to their values with a margin either side, ending on round ticks (a
// logarithmic one by the chart's own fit). A Smith chart's circular views
// keep their fixed scales.
void FitAxisToCurves(TChartControl &chart, TChartAxis axis);

// Fits the scales of a chart that do not show its curves as the rule says.
void FitToCurves(TChartControl &chart, TPresetRange preset, TXRange x = TXRange::Fitted);

// Labels an XY page, fits the scales that do not show its curves as the
// rule says, draws it and marks it unchanged.
void ShowCommandPage(TChartFrame &page, const TPageAxes &axes, TPresetRange preset = TPresetRange::Holds,
                     TXRange x = TXRange::Fitted);
