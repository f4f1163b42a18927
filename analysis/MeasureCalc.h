#pragma once
// What a measurement computes and how: its kind with the kind's parameters,
// the points it runs over, and the results its kind leaves. A kind's handler
// runs over the whole sweep in one pass.
//
// The measurement object of a chart page derives from TmeasureCalc and
// answers the hooks below for what only it knows: its source's matrices,
// its sweeps, its chart page's kind, the options and the Errors list.

#include "analysis/ContourMapper.h"
#include "analysis/MeasureKinds.h"
#include "analysis/TimeDomain.h"
#include "numeric/Cmatrix.h"
#include "numeric/Cvector.h"
#include "numeric/SweepTypes.h"
#include "numeric/Vorntypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TopEquation;
class TmeasureCalc;

// A sweep's points as the kinds read them.
struct TSweepPoints {
    std::vector<double> Items; // in the sweep's own unit
    double Multiplier = 1;     // from that unit to hertz or seconds
    double Step = 0;           // between the items of a linear sweep, in the sweep's unit
    Tsweepstyle Style = ss_lin;
    std::string Units; // "GHz", "nS", ...

    int Count() const { return static_cast<int>(Items.size()); }
    // Item i in hertz or seconds.
    double Abs(int i) const { return Items[static_cast<std::size_t>(i)] * Multiplier; }
};

using TmeasureFunc = void (*)(TmeasureCalc &);
// A source's matrices, one per sweep point. Shared and read-only, so a source
// that holds them already (or keeps them between runs) hands them out
// without a copy.
using TsharedMatrices = std::shared_ptr<const TCmatrixList>;

class TmeasureCalc
{
public:
    TmeasureCalc() = default;
    virtual ~TmeasureCalc() = default;
    TmeasureCalc(const TmeasureCalc &) = default;
    TmeasureCalc &operator=(const TmeasureCalc &) = default;

    // The definition.
    std::string Text; // the measurement's name, used in its messages
    TmeasureGroup Group = MG_Port;
    TSubmeasure Submeasure = M_S;
    int From = 1; // stimulus port, 1-based
    int FTo = 1;  // response port, 1-based
    TcomplexMod ComplexMod = CM_linmag;
    bool IsdB = false;
    int LPindex = 0;                 // the load-pull data set's quantity
    double Value = 0;                // noise factor (NCIR), gain ratio (GCIR), normalising impedance (TDRD)
    TmeasureFunc MeasFunc = nullptr; // when set, runs in place of the kind's own handler

    // What the last run left.
    TCvector results;      // one value per point; (x, y) pairs when IsTime
    Tdoublearray FuncVals; // circle kinds: the radius of the circle centred at results[i]
    std::string Units;     // of the results, where a kind scales them
    std::string Xunits;    // of the x values of pairs
    bool IsTime = false;
    TContourSegments Contours;           // the load-pull contour kind's lines
    std::optional<TSweepPoints> Xpoints; // the X sweep as the last run read it

    // Runs the kind's handler (MeasFunc when set). Handlers raise on bad
    // input; the exception passes to the caller.
    void Execute();
    // Empties the results and clears IsTime, so the next run computes anew.
    void Clear();
    // The result at an X value in the X sweep's own unit: interpolated in
    // magnitude and phase between sweep points, extrapolated from the two
    // end points beyond them; 0 without points.
    Tcomplex GetValue(double Xval) const;

    // Hooks. The defaults stand for a measurement with no source.
    // True when the chart shows complex values (a Smith chart).
    virtual bool IsComplex() const { return false; }
    virtual std::optional<TSweepPoints> XsweepPoints() const { return std::nullopt; }
    // The project sweep, over which the FFT time kinds read their source.
    virtual std::optional<TSweepPoints> ProjectSweepPoints() const { return std::nullopt; }
    // The source's S-matrices at each point of the sweep, in hertz, each
    // port referred to its own impedance (PortImpedances); none when the
    // source has no network data.
    virtual TsharedMatrices GetMatrices(const TSweepPoints &) { return nullptr; }
    // The source's noise correlation matrices at each point of the sweep,
    // referred as the S-matrices are.
    virtual TsharedMatrices GetNoiseMatrices(const TSweepPoints &) { return nullptr; }
    // The reference impedance of each port (ohms, from port 1) of the
    // matrices the last GetMatrices or GetNoiseMatrices handed out; empty
    // when every port is at 50 ohm.
    virtual TCvector PortImpedances() const { return {}; }
    virtual const TLoadPullPoints *LoadPullData() const { return nullptr; }
    virtual TopEquation *OutputEquation() const { return nullptr; }
    virtual TTimeDomainOptions TimeOptions() const { return {}; }
    // A line for the Errors list of the message pane.
    virtual void AddErrorLine(const std::string &) {}
};

// The handler the kind table gives for a kind.
TmeasureFunc KindHandler(TSubmeasure k);
