#pragma once
// The driver of one spectrum analyser of the project. Every setting is sent
// in the dialect of the analyser's model family, chosen by Model at the
// moment of the call; most settings are cached and asked of the analyser
// only while the cache holds its not-read mark. A setting is cached only once
// it went out, so a failed send leaves it unread rather than believed.
//
// What each family sends and asks is data: one block per family in
// SaFamilies.cpp (the row type is SaCommands.h), with the family's trace
// reader beside its block; the operations here are common to every family.
// Source files: SpecAna.cpp (creation, model, reset, identity, project
// block, settings), SaTrace.cpp (trace transfer helpers and Getscreen).
//
// The handheld analysers speak a byte protocol (SaHandheld.cpp) on a serial
// or LAN transport; the FS300 family goes through the USB analyser library
// (SaUsb.cpp); on the IVI transport the analyser is driven through its
// IviSpecAn class driver (SaIvi.cpp).

#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIviSpecAn;
struct TSaCommands;
struct TSaSetting;

// Model families; the ordinal is the model number and the index of the
// display-name list (which ends at IVIsa).
enum class TSAtype : int {
    HPESA,
    HP8566,
    HP8560,
    HP8590,
    HP70000,
    IFR2309,
    IFR2310,
    IFR2390,
    IFR6800,
    MI2383,
    FSE,
    MSA2602,
    R3267,
    HPPSA,
    HP4395,
    HP4396,
    FSP,
    IFR2399,
    E5052,
    FS300,
    ZVH,
    RSA3308,
    MS2711,
    S113B,
    FSH,
    FSU,
    PXA,
    IVIsa,
    FFSA,
    SA_Unknown
};

enum Tdettype { dtpos, dtneg, dtnormal, dtsample, dtunknown, dtauto };

class TSpecAna : public TInstrument {
    Q_OBJECT
public:
    explicit TSpecAna(QObject *owner = nullptr);
    ~TSpecAna() override;

    // The model families, one row each (SaFamilies.cpp); SA_Unknown has none.
    using TFamilies = TFamilyTable<TSAtype, TSaCommands>;
    static const TFamilies &Families();
    // The 28 display names, in model order.
    static const QStringList &ModelNames();
    // Whether the model's family has the flag.
    bool FamilyHas(TFamilyFlag flag) const;
    // Trace blocks longer than this many points are refused.
    static constexpr int MaxTracePoints = 1000000;
    // The mode number of the analysers' noise-figure mode.
    static constexpr int NoiseFigureMode = 219;

    // ---- Operations of the base class replaced here
    void Reset() override;
    void Init() override;
    // Marks every cached setting as not read (connections stay open).
    void Invalidate() override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    void Write(const QString &Command) override;
    double QueryVal(const QString &command) override;
    QString ReadInfo() override;
    // Reads trace (from 1) into Screen as (frequency in Hz, level).
    void Getscreen(int trace) override;
    // Continuous sweep, then local control.
    void Local() override;

    // ---- Model
    TSAtype Smodel() const { return TSAtype(ModelIndex() & 0x7F); }
    int GetModel() const { return ModelIndex(); }
    // Stores the model and forgets every cached setting.
    void SetModel(int value);
    // Upper-cases s and walks the display names; each that contains it
    // becomes the model. The model after the walk, or SA_Unknown when none
    // contained s (the model then stays).
    TSAtype SetDriver(const QString &s);
    // Trace names offered for the model (SpecanaTraceLists), "Trace1" when none.
    QStringList GetTraceNames() const;

    // ---- Settings (cached where the family has a query)
    double GetFrequency();
    void SetFrequency(double hertz);
    double GetSpan();
    void SetSpan(double hertz);
    double GetStart();
    void SetStart(double hertz);
    double GetStop();
    void SetStop(double hertz);
    double GetLevel();
    void SetLevel(double value);
    double GetRbw();
    // 0: automatic.
    void SetRbw(double hertz);
    double GetVbw();
    // 0: automatic.
    void SetVbw(double hertz);
    int GetAverage();
    // Below 2: averaging off.
    void SetAverage(int n);
    int GetPoints();
    void SetPoints(int n);
    double GetAttenuator();
    // 999: automatic.
    void SetAttenuator(double dB);
    double GetVertRes();
    void SetVertRes(double value);
    double GetSweepTime();
    // 0: automatic.
    void SetSweepTime(double seconds);
    int GetInput() const { return Finput; }
    // 0 high, 1 low, 2 sensitive.
    void SetInput(int value);
    Tdettype GetDetector() const { return Fdettype; }
    void SetDetector(Tdettype value);
    bool GetLinear() const { return Flinear; }
    void SetLinear(bool on);
    int Getmode() const { return Fmode; }
    void Setmode(int value);

    // ---- Markers and sweep control
    double GetMrkFreq();
    void SetMrkFreq(double hertz);
    double MrkLevel();
    void PeakFind();
    void SingleSweep();
    void Cont();
    void TakeSweep();
    void Noise1Hz(bool on);
    // After a sweep, the level at the peak.
    double Readval();
    double Readval(double Freq);

    // The list of trace names per model number, filled by the shell.
    static std::vector<QStringList> &SpecanaTraceLists();

private:
    friend struct TSaFamilies;
    friend struct TSaHandheld;
    friend struct TSaUsb;
    friend struct TSaIvi;
    bool Handheld() const { return FamilyHas(ffByteProtocol); }
    // The command table of the model family (SaFamilies.cpp).
    const TSaCommands &Commands() const;
    // Raises for the families this build has no route to.
    void CheckRoute() const;
    // The route check, then the IVI class driver made or dropped as the transport asks.
    void Route();
    // Puts a multi-mode analyser into its spectrum-analyser mode.
    void SelectSAMode();
    // Sends a command text of the table (SaCommands.h) with the value v.
    void Run(const char *commands, double v = 0);
    QString Expand(const QString &line, double v) const;
    // A setting's command and its reading.
    void Send(const TSaSetting &s, double v);
    double Ask(const TSaSetting &s);
    // Stores value once its command went out; the family's automatic command when automatic.
    void SetCached(double &cache, double value, double notRead, const TSaSetting &s, bool automatic = false);
    void Settled();

    // Trace transfer helpers (SaTrace.cpp).
    // Points, refused outside 1 .. MaxTracePoints.
    int TracePoints();
    double TraceStep(int intervals);
    // A definite-length block of 32-bit floats (IEEE 488.2 header) read
    // whole, its terminator too; at most maxValues values, byte order as asked.
    std::vector<float> ReadFloatBlock(bool bigEndian, int maxValues);
    // Adds values at start + i x step.
    void AddLevels(const std::vector<double> &values, double start, double step);

    int Fpoints = 0;
    double FFrequency = -1e99;
    double FSpan = -1e99;
    double FStart = -1e99;
    double Fstop = -1e99;
    double Flevel = -1e99;
    double Frbw = 0;
    double Fvbw = -1;
    int Fmode = 0;
    int Finput = 0;
    int Faverage = -1;
    double Fatten = -1;
    int Ftrace = 1;
    Tdettype Fdettype = dtunknown;
    double Fsweeptime = 0;
    bool Funknown = true;
    double FVertRes = 0;
    bool Flinear = false;
    // The handheld's model code (from its identify reply) and status bytes.
    int SMmodel = 0;
    // The USB library's session (FS300); 0 while none is open.
    unsigned FSsession = 0;
    // The IviSpecAn class driver while the transport is IVI.
    std::unique_ptr<TIviSpecAn> IVIdrv;
    unsigned char SMstat1 = 0, SMStat2 = 0, SMmeasMode = 0;
};

// Registers the class word "SPECANA" with the project's instruments.
void RegisterSpecAnaClass();
