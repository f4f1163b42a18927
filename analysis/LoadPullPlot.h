#pragma once
// The load-pull dialog's model: what it offers for a load-pull data set
// (Tloadpullfile) or a swept one (Tsplfile), the measured points of a choice,
// the measurement range that suggests contour levels, and the curves "Plot"
// draws. The dialog copies these into its controls and chart pages, so all of
// it is tested without a window.

#include "analysis/ContourMapper.h"
#include "data/DataFileProps.h"
#include "numeric/Complex.h"

#include <QString>
#include <QStringList>

#include <vector>

class Tdataset;

// What the dialog's lists hold for a data set. Swept files list their
// frequencies; files with further swept variables list them (all but the
// first, which is the load position) with the points of the chosen one.
struct TLoadPullLists {
    bool Swept = false;     // a Tsplfile
    double Z0 = 1;          // the data set's reference
    QStringList Measures;   // measured quantities of the chosen frequency
    QStringList Units;      // their units
    QStringList GammaNames; // impedance sets of the chosen frequency
    QStringList FreqNames;  // swept files: one per frequency
    QStringList VarNames;   // swept files with more than one variable
    int VarPoints = 1;      // points of the chosen variable ("Var index" runs 1 .. VarPoints)
};

// The plot kinds of the dialog, in the order it offers them.
enum TLoadPullPlot { lpContours, lpGammaPoints, lpContourAtMeas2, lpConstantVswr, lpMeasVsMeas };

// The dialog's selections.
struct TLoadPullChoice {
    int Measure = 0;  // measured quantity
    int GammaSet = 0; // impedance column
    int Freq = 0;     // swept files: frequency
    int Var = 0;      // swept files: the chosen further variable, counted from 0
    int VarPoint = 1; // its point, counted from 1
    double Z0 = 1;    // the reference the plot is drawn against
    int Measure2 = 0; // the second quantity ("Contour @ Meas2", "Meas1 V Meas2")
    double Target = 0; // the value of Measure2 that "Contour @ Meas2" contours at
};

// True for the two data-set kinds the dialog takes.
bool IsLoadPullDataset(const Tdataset *d);

TLoadPullLists LoadPullLists(const Tdataset &d, int freq = 0, int var = 0);

// The points of the choice: normalised impedances (scaled from the data
// set's reference to choice.Z0) with the chosen quantity as quantities[0].
// A choice outside the data set raises ERangeError.
TLoadPullPoints LoadPullPoints(const Tdataset &d, const TLoadPullChoice &choice);

// Contour levels as the measurement range suggests them: start and stop the
// extremes rounded to 0.001, step a tenth of the span in steps of 0.001.
struct TLevelRange {
    double Start = 0, Stop = 0, Step = 0;
};
TLevelRange MeasurementRange(const TLoadPullPoints &points);

// The levels Start, Start + Step, ... up to Stop. A step of 0 raises "Data
// sweep range is zero"; a range of more than MaxContourLevels levels is
// refused rather than traced for minutes.
inline constexpr int MaxContourLevels = 1000;
std::vector<double> ContourLevels(const TLevelRange &range);

// The contour lines of quantities[0] at each level, one named segment per
// level ("<level> <units>") followed by the level's further lines. Empty
// when the points span no surface.
TContourSegments LoadPullContours(const TLoadPullPoints &points, const std::vector<double> &levels,
                                  const QString &units, const TFitProgress &progress = {});

// Points from which on the dialog fits on a worker with progress and Cancel;
// fewer fit at once.
inline constexpr int LoadPullProgressPoints = 300;

// The points as reflection coefficients, in data-set order.
std::vector<Tcomplex> LoadPullGammas(const TLoadPullPoints &points);

// "Constant VSWR": the surface of quantities[0] (fitted as the contours'
// is) along the circle of the given VSWR, one point per degree of the
// reflection coefficient's angle from -180 to 180. Raises when no surface
// can be fitted.
TPlotCurve ConstantVswrCurve(const TLoadPullPoints &points, double vswr, const TFitProgress &progress = {});

// Swept files only (others raise). The extremes of Measure2 over every point
// of the chosen variable; false when the file holds no points there.
bool Meas2Range(const Tdataset &d, const TLoadPullChoice &choice, double &min, double &max);

// "Contour @ Meas2": at each load position, the value of Measure where
// Measure2, interpolated along the chosen variable, reaches Target.
TLoadPullPoints TargetPoints(const Tdataset &d, const TLoadPullChoice &choice);

// "Meas1 V Meas2": one segment per load position, named after its impedance
// ("0.5j-0.2"), holding (Measure, Measure2) at every point of the sweep.
TPlotCurve MeasVsMeas(const Tdataset &d, const TLoadPullChoice &choice);
