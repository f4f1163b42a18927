#pragma once
// A Smith page's block in the project file: after the header of
// ChartPageBlock.h, the Smith chart's complete state (settings, scales,
// annotations, curves with points, segments and spline surfaces, markers,
// vertical markers), its noise rows, the page's view and its Gate view's
// split, up to "EndChart".

#include "chartpages/ChartPageBlock.h"
#include "chartpages/GateMarks.h"
#include "data/NoiseData.h"

#include <array>

class TSmithChart;

struct TSmithPageState {
    bool IsLoadPull = false;
    int View = 0;
    // The noise parameters the page keeps beside its curves (the Gopt curve
    // alone cannot draw noise circles): one "  Noise=" line per row.
    TnoiseDataList Noise;
    // The Gate view's upper chart's share of its height (0 .. 1).
    double GateSplit = 0.5;
    // The views fitted to the page's curves, the shown ones: a view never
    // shown is fitted when it first is. Written as "  Fitted=" with their
    // numbers; a block without the line (an older file) reads as having
    // every view's limits as it keeps them (FittedRead false).
    std::array<bool, 10> Fitted{};
    bool FittedRead = false;
    // The Gate view's markers: "  GateVmarker=" and "  GateMarker=" lines,
    // of its impulse chart ("I") or its gated chart ("G").
    TGateMarks Gate;
};

void WriteSmithPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                         TSmithChart &chart, const TSmithPageState &page);
// Reads a Smith page's block after its "Chart=" line into an empty chart,
// its comment lines included; a title or units the block leaves out are
// empty, as they were when it was written.
// Every view comes back, the Gate view too. On an error the chart's loading and
// changed flags are cleared before the error passes on.
void ReadSmithPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk,
                        TSmithChart &chart, TSmithPageState &page);
