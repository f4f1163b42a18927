#pragma once
// The look of one chart as the chart settings dialog edits it: colours,
// grid, show flags, titles, units, fonts, scales, intervals and the table of
// curves. Read from either chart kind, applied back in the order the chart's
// setters need, and recorded as one undo step, so that the dialog is a thin
// layer of controls over a plain value that tests build and compare.

#include "charts/ChartText.h"
#include "numeric/Vorntypes.h"
#include "ui/Undo.h"

#include <QString>

#include <functional>
#include <vector>

class TChartCurve;
class TChartModel;
class TSmithChart;
class TXYchart;

// One row of the curve table.
struct TcurveInfo {
    TChartCurve *Curve = nullptr; // which curve of the chart, not owned
    QString Legend, Units, Yunits, info;
    bool enabled = true;
    TColor Color = 0;
    int scale = 0;       // 0 left, 1 right
    int MarkerStyle = 0; // the Tshape order
    int Linestyle = 0;   // 0 "Lines", 1 "Points", 2 "Log Hist", 3 "Lin Hist"
    bool operator==(const TcurveInfo &) const = default;
};

struct TChartLook {
    int GridType = 0;
    int LineWidth = 1;
    TColor BorderColor = 0, BackgroundColor = 0, GraphColor = 0;
    bool BWmarkers = false;
    bool ShowLegend = false, ShowTitle = false, ShowStartStop = false, ShowMarkers = false, ShowSegNames = false;
    bool ShowLeftAxis = true, ShowRightAxis = false;
    QString Title, LeftTitle, RightTitle, XTitle, LeftUnits, RightUnits, XUnits;
    TChartFont TitleFont, XTitleFont, YTitleFont, MarkerFont, AnnotFont;
    double LYmin = 0, LYmax = 0, RYmin = 0, RYmax = 0, Xmin = 0, Xmax = 0;
    bool LogY = false, LogX = false; // XY only
    int Yinterval = 10, Xinterval = 10;
    int MarkerDigits = 3;
    bool NormalisedMarkers = false; // Smith only
    double PolarScale = 1;          // Smith only
    std::vector<TcurveInfo> Curves; // in the chart's order
    bool operator==(const TChartLook &) const = default;
};

TChartLook ReadChartLook(const TXYchart &chart);
TChartLook ReadChartLook(const TSmithChart &chart);
// Puts the look on the chart: settings, then each row's curve (by its
// pointer; a row whose curve has left the chart is skipped), then the
// curve order of the rows. A curve moved to another scale makes that axis
// visible. Repaints.
void ApplyChartLook(TXYchart &chart, const TChartLook &look);
void ApplyChartLook(TSmithChart &chart, const TChartLook &look);

// Puts the curves of the rows first, in the rows' order (no undo record);
// curves no row names keep their order after them.
void SetCurveOrder(TChartModel &chart, const std::vector<TcurveInfo> &rows);

// The chart's look before a change, put back by Undo; Redo puts back the
// look the change left.
class TChartLookUndo final : public TUndo {
public:
    explicit TChartLookUndo(TXYchart &chart);
    explicit TChartLookUndo(TSmithChart &chart);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    // How the look of the record's chart is read and put back.
    std::function<TChartLook()> FRead;
    std::function<void(const TChartLook &)> FApply;
    TChartLook FBefore;
    TChartLook FAfter;
    bool FHasAfter = false;
};

// "Trans", "Isol" and "Reflect" of the curve table.
enum class TPortRule { Trans, Isol, Reflect };
// Whether a curve of that legend is enabled by the rule: 1 enabled, 0
// disabled, -1 keeps its flag (a legend not of the form "S21" or "S[2,1]",
// such as "Gain", "Snap" or "Sigma+").
int PortRuleState(const QString &legend, TPortRule rule);
