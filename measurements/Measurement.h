#pragma once
// A measurement: one curve of a chart page that the program computes rather
// than reads. It names its source (a data set, a schematic page or an output
// equation), its kind, the ports it looks at, the X sweep it is evaluated at
// and optionally a parameter sweep over a schematic variable. The project
// tree keeps it under its chart page; the project file keeps it as a
// "Measurement=" ... "EndMeas" block after that page.
//
// The computation is TmeasureCalc's; this class answers its hooks from the
// project: the source's matrices, the sweeps, the chart's kind, the options
// and the Errors list.

#include "analysis/MeasureCalc.h"
#include "measurements/MeasurementServices.h"
#include "numeric/Complex.h"

#include <QString>
#include <QStringList>

#include <memory>

class TFileParser;

class Tmeasurement : public TmeasureCalc {
public:
    // All fields zero or empty: the project loader and the measurement
    // dialog fill it.
    Tmeasurement() = default;
    // CreateEx: on the chart page, drawing from the source, port group, over
    // the project sweep, ports 1 and 1, enabled.
    Tmeasurement(TChartFrame *FChart, TMeasureSource Src);

    QString Name;  // shown in the measurement dialog's caption
    QString MText; // the kind code
    Tmeasmode Mode = MM_port;
    // MDIF: the variable name, the block name and "."; load-pull: the
    // file's measurement name; else empty.
    QString Comp;
    TChartFrame *Chart = nullptr; // not owned
    TMeasureSource Source;        // not owned
    TSweep *Xsweep = nullptr;     // not owned
    TSweep *Sweep = nullptr;      // the parameter sweep; not owned, may be none
    bool enabled = false;
    bool IsSpectrum = false;
    int MatrixFrom = 0;
    int Matrixto = 0;
    double LastFreq = 0;
    Tcomplex LastMA;
    TUnitType ResultType = UTnone;
    // Set by the simulation run after a run; cleared when something the
    // measurement depends on changes.
    bool Done = false;
    // The failure the simulation run last said of the measurement: a run
    // that fails alike says nothing more until something the measurement
    // depends on changes, the measurement is edited or enabled, or a run
    // is forced.
    QString SaidFault;

    // The source's name in the project: a data set's name, a schematic's
    // caption or an equation's name; empty for none.
    QString SourceName() const;
    // Whether the chart page shows complex values: a Smith chart. IsVector
    // answers the same without the test for no chart.
    bool IsVector() const;

    // Same chart, source, ports and name (case-sensitive).
    bool Compare(const Tmeasurement &m) const;
    // Copies the definition: name, group, kind, ports, matrix ports,
    // modifier, dB flag, value and source.
    void Assign(const Tmeasurement &m);
    std::unique_ptr<Tmeasurement> Clone() const;

    // Appends the project block. Raises when the measurement cannot be
    // written (no source); nothing is appended then.
    void Write(QStringList &F) const;
    // Reads the block's lines after its "Measurement=" line, up to
    // "EndMeas" or the end of the text. Names that are not found leave the
    // chart, source or sweep unset; the measurement then fails when it runs.
    void Read(TFileParser &F);

    // TmeasureCalc's hooks.
    bool IsComplex() const override;
    std::optional<TSweepPoints> XsweepPoints() const override;
    std::optional<TSweepPoints> ProjectSweepPoints() const override;
    TsharedMatrices GetMatrices(const TSweepPoints &sweep) override;
    TsharedMatrices GetNoiseMatrices(const TSweepPoints &sweep) override;
    // A schematic's ports' own impedances; a data set's matrices are at 50 ohm.
    TCvector PortImpedances() const override;
    const TLoadPullPoints *LoadPullData() const override;
    TopEquation *OutputEquation() const override;
    TTimeDomainOptions TimeOptions() const override;
    void AddErrorLine(const std::string &line) override;

private:
    // The load-pull points of the source, made when the source is read.
    mutable std::optional<TLoadPullPoints> FLoadPull;
};

// A sweep's points as the kinds read them.
TSweepPoints SweepPoints(const TSweep &s);

// Each measurement draws into the curve of its name, and equations and the
// project tree find it by that name: the name a measurement of page may
// take is text, or text numbered " (2)", " (3)" ... when another
// measurement of the project than self has it, or a curve of the page
// other than ownCurve (-1: none is its own).
QString FreeMeasurementName(const QString &text, const Tmeasurement *self, const TChartFrame *page, int ownCurve);
// A measurement read from a project written before names were kept apart,
// named as one read before it: it takes a name of its own as a new one
// would, and the curve the page gave it then ("<name>(1)", "<name>(2)" ...,
// where no measurement has that name), which it drew nothing into.
void TakeOwnName(Tmeasurement &m);

// What a grid chart's value axis says for a measurement drawn on it: the
// quantity as the measurement's name gives it without its source
// ("|S[2,1]|" for the magnitude of a complex kind, "Ang S[2,1]", "Re Z[1,1]",
// "K"), and the unit of its values: "dB" or "deg" where the value is one,
// else the kind's ("Ohm" for an impedance, "S" for an admittance, a group
// delay's scaled seconds once it has run), none for a ratio.
struct TMeasurementAxis {
    QString Title, Units;
};
TMeasurementAxis MeasurementAxis(const Tmeasurement &m);
