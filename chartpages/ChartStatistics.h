#pragma once
// Statistics across the curves of an XY page (each segment of a swept
// curve counting as a curve) at the data's X positions: minimum and
// maximum, mean, one or N standard deviations about the mean as new curves,
// and the distribution of the values on a new page.

#include <QString>

#include <vector>

class QMenu;
class TChartFrame;
class TXYchart;
class Tcurve;

// The "Statistics" page of the options dialog.
struct TStatSettings {
    int Points = 100;        // "Stats X points"
    bool SameAsFirst = true; // "Same as first Curve": as many positions as the first curve has points
    int Bins = 10;           // "No bins"
    bool Normalise = true;   // the distribution's X about the mean
};
TStatSettings StatSettings();

// Whether the curve is one the statistics commands added: its Info begins
// "Statistics: ".
bool IsStatisticsCurve(const Tcurve &c);
// The Y values at x of every enabled data curve (not a statistics curve),
// and of every segment of one, whose X range holds x, in curve order.
std::vector<double> CollectValuesAt(const TXYchart &chart, double x);
double MeanAt(const TXYchart &chart, double x);

// Each does nothing on a page that is not an XY page with curves; too few
// positions or no bins raise. The positions: the first data curve's X
// values with "Same as first Curve", else s.Points from the data's first X
// to its last. Curves beyond the left scale fit it (or, when the user fixed
// it, are said on the status bar and the Messages list).
void StatMinMax(TChartFrame &page, const TStatSettings &s);
void StatMean(TChartFrame &page, const TStatSettings &s);
void StatSigma(TChartFrame &page, const TStatSettings &s);
// answer: what the user typed for N; its trimmed text names the curves.
void StatNSigma(TChartFrame &page, const TStatSettings &s, const QString &answer);
// The distribution page "<page>_Dist", made active.
void StatDistribution(TChartFrame &page, const TStatSettings &s);

// Fills a "Statistics" menu whose commands act on target, or on the active XY
// page when it is not given (the main window's menu).
void FillStatisticsMenu(QMenu &menu, TChartFrame *target = nullptr);
