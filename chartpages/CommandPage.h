#pragma once
// How a chart page that a command makes (the Functions charts, the TDR
// analyser, eye diagrams, window plots, the statistics' distribution, mixed
// mode, a data set's plot, load pull) first shows: each Y scale holds its curves clear of the frame, the
// X scale holds them too, and every axis says what it shows, so that the
// pointer's readout names the quantity under it.

#include <QString>

class TChartFrame;
class TXYchart;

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

// Fits the scales of a chart that do not show its curves as the rule says
// (the X scale to the curves, a Y scale with a margin).
void FitToCurves(TXYchart &xy, TPresetRange preset);

// Labels an XY page, fits the scales that do not show its curves as the
// rule says, draws it and marks it unchanged.
void ShowCommandPage(TChartFrame &page, const TPageAxes &axes, TPresetRange preset = TPresetRange::Holds);
