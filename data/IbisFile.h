#pragma once
// The data-set kind "IBS": an IBIS file's header, package parasitics and
// buffer models (current-voltage tables, ramp rates, voltage-time waveforms
// into a test fixture, receiver thresholds), parsed from the subset of IBIS
// keywords the property dialog shows and plots. Keywords are compared
// without regard to case, and a blank and an underscore in them are the same
// character, as IBIS allows. There is no writer.

#include "data/Dataset.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A typical, minimum and maximum value; a missing or "NA" one is 0.
struct Tibisarray {
    double ibtyp = 0;
    double ibmin = 0;
    double ibmax = 0;
};

struct TrampItem {
    double dv = 0;
    double dt = 0;
};
using TrampArray = std::array<TrampItem, 3>; // typical, minimum, maximum

struct TIVrecord {
    double Voltage = 0;
    Tibisarray Current;
};
using TIVrecordArray = std::vector<TIVrecord>;

struct TVTrecord {
    double Time = 0;
    Tibisarray Voltage;
};

struct TVTwaveform {
    double R_fixture = 0;
    Tibisarray Vfixture; // V_fixture, V_fixture_min, V_fixture_max
    std::vector<TVTrecord> data;
};
using TVTwaveformArray = std::vector<TVTwaveform>;

// The reference voltage a model's receiver thresholds refer to.
enum class TibisReference { None, Pullup, Pulldown, PowerClamp, GndClamp, External };

struct Tibismodel {
    QString Name, ModelType, Polarity, Enable;
    double Vinl = 0, Vinh = 0, Vmeas = 0, Cref = 0, Rref = 0, Vref = 0;
    Tibisarray C_comp, T_range, V_Range;
    Tibisarray PullupRef, PulldownRef, POWClampRef, GNDClampRef, ExtRef;
    TIVrecordArray Pulldown, Pullup, GNDclamp, PowClamp;
    TrampArray Ramp_R{}, Ramp_f{};
    double RampLoad = 0;
    TVTwaveformArray RisingWaveforms, FallingWaveforms;
    bool Hasthreshold = false;
    Tibisarray Vth;
    double Vinh_ac = 0, Vinh_dc = 0, Vinl_ac = 0, Vinl_dc = 0, Tslew_ac = 0, Threshold_sensitivity = 0;
    TibisReference Reference_supply = TibisReference::None;
};

class TIbisFile : public Tdataset
{
public:
    TIbisFile() { Comment = u'|'; }

    double IBISver = 0;
    QString IBISdate; // not filled
    QString IBISfilename, FileRev, FileDate;
    QString Man;
    Tibisarray R_pkg, L_pkg, C_pkg;
    std::vector<Tibismodel> Models;

    void AddText(QStringList &r, const QString &indent) const override;
    // Parses the stored text, from the comment character "|" on. A failure
    // raises a message naming the line and leaves the data as they were.
    void Translate(bool Check) override;
    void Compile() override { Translate(false); }
    void Reload() override;
    // Reads the file; a failure leaves the data set as it was.
    void ImportFile(const QString &fn) override;
    QString KindWord() const override { return QStringLiteral("IBS"); }

    struct TContent;

private:
    void Commit(TContent &&c);
};

// An IBIS number: a point as decimal separator, then an optional scale
// letter (G M K m u n p f; any other letter is a unit and scales nothing).
// False when the text does not begin with a number.
bool IbisNumber(const QString &text, double &value);
