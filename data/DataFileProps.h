#pragma once
// What the data-file property dialogs show and plot, as plain data: the
// rows and texts of the Touchstone, MDIF and IBIS dialogs and the curves
// their IBIS plot buttons draw. The dialogs only copy these into their
// controls and chart pages, so everything here is tested without a window.

#include "numeric/Vorntypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class TIbisFile;
class TmdifFile;
class TtouchstoneFile;

// ---------------------------------------------------------------- Touchstone

// One row of the port grid: "#", "Z", "Desig", "GMM".
struct TSnPPortRow {
    QString Port, Z, Desig, GMM;
};

struct TSnPProps {
    QString Caption; // "SnP File Properties - " + the data set's name
    QString NoPorts, NoPoints, MinFreq, MaxFreq;
    std::vector<TSnPPortRow> Ports;
};

TSnPProps SnPProps(const TtouchstoneFile &file);

// ---------------------------------------------------------------- MDIF

struct TMdifBlockProps {
    QString BlockLabel;                 // the block's value of the swept variable
    QString NoPoints, MinFreq, MaxFreq; // frequencies empty for a block without any
    QString PlotPageName;               // the page "Plot" makes for the block
};

struct TMdifProps {
    QString Caption;    // "MDIF File Properties " + the data set's name
    QString VarLabel;   // the swept variable's name, the label of the block's value
    QString NoPorts;    // "2"
    int BlockCount = 0; // also the highest "Block #"
};

TMdifProps MdifProps(const TmdifFile &file);
// Block k, counted from 0.
TMdifBlockProps MdifBlockProps(const TmdifFile &file, int k);

// ---------------------------------------------------------------- IBIS

struct TPlotSegment {
    QString Name;
    Tfpointarray Points;
};

struct TPlotCurve {
    QString Name;
    std::vector<TPlotSegment> Segments; // an unnamed single segment for a plain curve
};

// An XY chart page as a plot button fills it.
struct TPlotPage {
    QString PageName, Title, XTitle, XUnits, LeftTitle, LeftUnits;
    std::vector<TPlotCurve> Curves;
};

struct TIbisModelProps {
    QString ModelType, Polarity, Enable, Vinl, Vinh;
};

struct TIbisProps {
    QString Caption; // "IBIS file properties - " + the data set's name
    QString IBISver, Manufacturer;
    // The package grid: rows R, L and C, columns typical, minimum, maximum,
    // each with its engineering prefix.
    QStringList Rpkg, Lpkg, Cpkg;
    QStringList Models;
};

TIbisProps IbisProps(const TIbisFile &file);
TIbisModelProps IbisModelProps(const TIbisFile &file, int model);
// "Plot IV": the pull-down, pull-up and clamp tables of the model, each as
// a "_typ" curve, with "_min" and "_max" curves where the table has them.
TPlotPage IbisIVPlot(const TIbisFile &file, int model);
// "Plot VT": every rising and falling waveform as a curve with a "Typ"
// segment, and "Min" and "Max" segments where the waveform has them; times
// scaled to the engineering prefix of the first waveform's last time.
TPlotPage IbisVTPlot(const TIbisFile &file, int model);
