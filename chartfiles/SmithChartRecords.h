#pragma once
// What a Smith chart file holds, parsed but not yet applied: the readers of
// the old and of the keyword layout fill a TSmithChartContent, and only a
// complete one is applied to the chart.

#include "charts/VectCurve.h"
#include "numeric/ThinPlateSpline.h"
#include "numeric/Vorntypes.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSmithChart;
struct TSmithChartPage;

struct TSmithSegmentRec {
    bool ByName = false; // keyword layout: the segment starts at the next main point
    int value = 0;
    QString Name;
    TvectorpointArray Values;
};

struct TSmithCurveRec {
    QString Legend; // affix included
    QString Units;
    TColor Color = 0;
    // The old layout's name line: the colour continues the chart's colour
    // cycle (else it is Color) and the units are the chart's X units.
    bool CycleColour = false;
    bool ChartUnits = false;
    // Field settings in file order.
    std::vector<std::function<void(TVectCurve &)>> Set;
    std::vector<TSmithSegmentRec> Segments;
    std::unique_ptr<TThinPlateSpline> Spline;
    TvectorpointArray Points;
};

struct TSmithMarkerRec {
    int Curve = -1; // among the file's curves; -1 for none
    int Index = 0;
    int Segment = -1;
    double Freq = 0;
    double xpos = 0, ypos = 0, lxpos = 0, lypos = 0;
    bool IsDelta = false;
    int ChartType = 0;
    bool ShowCurve = false;
    bool ShowSeg = false;
};

struct TSmithTextRec {
    double Left = 0, Top = 0, Left1 = 0, Top1 = 0;
    std::optional<QFont> Font;
    QStringList Lines;
};

struct TSmithChartContent {
    bool Completed = true; // false: the user declined a later version
    int Version = 0;
    // Chart and page settings in file order; none with Merge.
    std::vector<std::function<void(TSmithChart &, TSmithChartPage &)>> Settings;
    QStringList Comments;
    std::vector<TSmithCurveRec> Curves;
    std::vector<TSmithMarkerRec> Markers;
    std::vector<TSmithTextRec> Texts;
    std::vector<TVmarker> Vmarkers;
    // The old layout's frequency range of its data lines (applied without Merge).
    bool HasFreqs = false;
    double MinFreq = 0;
    double LastFreq = 0;
};

// The keyword layout (versions 8 and 9). Raises ETrellinError on a broken file.
TSmithChartContent ParseSmithKeywordText(const QStringList &lines, const QString &affix, bool Merge);
// Any version: the old layout, handing versions above 7 to the keyword reader.
// Raises ETrellinError on a broken file.
TSmithChartContent ParseSmithChartText(const QStringList &lines, const QString &affix, bool Merge);

// Conversions between the chart's fonts and the files' font fields.
QFont SmithFileFont(const QString &name, int points, int styleBits);
