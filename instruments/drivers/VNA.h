#pragma once
// The driver of one vector network analyser of the project. Every setting is
// sent in the dialect of the analyser's model family, chosen by Model at the
// moment of the call; most settings are cached and asked of the analyser only
// while the cache holds its not-read mark. It measures the S-parameter a
// capture asks for, controls the sweep and reads traces (ASCII or binary, as
// formatted or as corrected complex data) into the trace buffer Screen.
//
// Analysers whose maker offers a COM server (the PNA's identity, the CM804)
// are driven here through their SCPI socket: the server's object paths are
// the SCPI command tree, so each path is sent as its SCPI header.
//
// What each family sends and asks is data: one block per family in
// VnaFamilies.cpp (the row type is VnaCommands.h); the operations here are
// common to every family. Source files by subject: VNA.cpp (creation, reset,
// identification, project block, the table's command texts), VNAsweep.cpp
// (stimulus), VNAresponse.cpp (averaging, scale, attenuators, markers),
// VNAdisplay.cpp (display format, sweep control), VNAmeasure.cpp (measured
// parameter, catalog), VNAtrace.cpp (trace transfer).

#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"
#include "numeric/Complex.h"
#include "numeric/Vpoints.h"
#include "simulator/SimulatorServices.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <optional>
#include <vector>

struct TVnaCommands;
struct TVnaSetting;
struct TVnaMenu;

// Arguments of a command text of the tables: the value {v}, the port or
// trace number {port} {trace}, the text {p}.
struct TVnaArgs {
    double v = 0;
    int n = 0;
    QString p{};
};

// Where sample i of a trace sits: start + i x step, or the analyser's own
// stimulus list when the step is 0 or less.
struct TVnaStimulus {
    double start = 0;
    double step = 0;
    const std::vector<double> *list = nullptr;
    double At(int i) const
    {
        if (step <= 0 && list && std::size_t(i) < list->size())
            return (*list)[std::size_t(i)];
        return start + i * step;
    }
};

// Model families; the ordinal is the model index of the base class and the
// index of the display-name list.
enum class TVNAtype : int {
    HP8753,
    HP8510,
    HP8510C,
    HP8720,
    HP8712,
    PNA,
    ENA,
    HP4395,
    W360,
    AN37000,
    MS462x,
    ZVR,
    ZVB,
    R3860,
    R3751,
    R3761,
    R3764,
    ZVH,
    CM804,
    N99xx
};

// Display formats of the active trace; vctnone means not read.
enum TVNAct { vctnone, vctzsmith, vctysmith, vctlogmag, vctpolar, vctphase, vctmlin, vctUnknown };

// The measured S-parameter; S00 means none recorded.
enum class TVNAmeasure { S11, S12, S21, S22, S00 };

// It is also the source of the simulator's live-analyser element.
class TVNA : public TInstrument, public TAnalyserSource {
    Q_OBJECT
public:
    explicit TVNA(QObject *owner = nullptr);
    ~TVNA() override;

    // The model families, one row each (VnaFamilies.cpp).
    using TFamilies = TFamilyTable<TVNAtype, TVnaCommands>;
    static const TFamilies &Families();
    // The twenty display names, in model order.
    static const QStringList &ModelNames();
    // Whether the model's family has the flag.
    bool FamilyHas(TFamilyFlag flag) const;
    // Trace buffers larger than this many points are refused.
    static constexpr int MaxTracePoints = 1000000;
    // Channel numbers and the traces a catalog lists per channel that an
    // analyser's answer may give: they become trace numbers and loop counts.
    static constexpr int MaxChannels = 256;
    static constexpr int MaxCatalogTraces = 256;

    // ---- Operations of the base class replaced here
    void Reset() override;
    // Marks every cached setting as not read (connections stay open).
    void Invalidate() override;
    void SetModelIndex(int value) override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    QString ReadInfo() override;
    // Reads trace Trace (even: data, odd: memory) into Screen.
    void Getscreen(int Trace) override;

    // Prepares the analyser's measurement before a parameter is defined.
    void InitMeasure();
    // One marker reading: after a sweep, at the peak (or at Freq).
    Tcomplex Readval();
    Tcomplex Readval(double Freq);
    // One complex trace of S(From, fto) by frequency in hertz.
    TVpoints GetS(int From, int fto) override;

    // ---- Sweep and source (cached where the model table says so)
    TVNAtype GetModel() const { return TVNAtype(ModelIndex() & 0xFF); }
    // Keeps the low seven bits.
    void SetModel(int value);
    bool GetFormatted() const { return Fformatted; }
    void SetFormatted(bool on) { Fformatted = on; }
    double GetStart();
    void SetStart(double value);
    double GetStop();
    void SetStop(double value);
    double GetSweeptime();
    void SetSweeptime(double seconds);
    int GetPoints();
    void SetPoints(int n);
    double GetPower();
    void SetPower(double dBm);
    bool GetPowerSweep();
    void SetPowerSweep(bool on);
    bool GetCW() const { return Fcw; }
    void SetCW(bool on);
    double GetFrequency();
    void SetFrequency(double hertz);
    int GetChannel();
    void SetChannel(int n);
    bool GetPoweron() const { return Fpoweron; }
    void SetPoweron(bool on);

    // ---- Response, scale and markers
    int GetAverage();
    void SetAverage(int n);
    double GetLevel();
    void SetLevel(double value);
    double GetVertRes();
    void SetVertRes(double value);
    double GetRefPos();
    void SetRefPos(double value);
    int GetAtten(int port);
    void SetAtten(int port, int value);
    double GetMrkFreq();
    void SetMrkFreq(double hertz);
    Tcomplex GetMrkData();
    void PeakFind();
    void Markersoff();

    // ---- Display format and sweep control
    TVNAct GetChartType();
    void SetChartType(TVNAct value);
    bool IsvectorChart();
    void PNAbugfrig();
    void SingleSweep();
    void Cont();
    void TakeSweep();

    // ---- Measurement selection and catalog
    void SetMeasure(int Pfrom, int Pto);
    TVNAmeasure GetMeasure();
    void SetMeasureValue(TVNAmeasure value);
    // Entries "<channel><name>=<parameter>" (empty for families without one).
    QStringList catalog();
    void CurveSelect(const QString &s, int TraceNo);

    // ---- Trace transfer
    void GetVectorScreen(int trace);
    void GetGridScreen(int trace);
    // Reads the Anritsu stimulus list into Freqlist, FStart and Fstop.
    void GetfreqList();
    // A definite-length block of 32-bit floats (little-endian unless
    // bigEndian) and its line-feed terminator, appended to Screen.
    void ReadSCPIblock(double step, bool bigEndian = false);
    // The whole reply text by the ASCII rule, appended to Screen.
    void ReadASCIIblock(double Step);

    // The ports of the last SetMeasure.
    int MeasuredFrom() const { return Ffrom; }
    int MeasuredTo() const { return Fto; }
    bool ServerConnected() const { return FServerConnected; }

    TVpoints Screen;
    // This driver's own transfer mode (the base class's field is not used).
    bool AsciiMode = false;
    bool Tracesweeps = true;
    bool Isvector = false;
    std::vector<double> Freqlist;

private:
    friend struct TVnaFamilies;
    // The command table of the model family (VnaFamilies.cpp).
    const TVnaCommands &Commands() const;
    // Sends a command text of the table (VnaCommands.h) with its arguments.
    void Run(const char *commands, const TVnaArgs &args = {});
    QString Expand(QString line, const TVnaArgs &args);
    // The number a table query answers, as is and as a checked integer.
    double AskValue(const char *query, const TVnaArgs &args = {});
    // The answer as a whole number within lowest .. highest (ReplyInt).
    int AskWhole(const char *query, const TVnaArgs &args = {}, int lowest = INT_MIN, int highest = INT_MAX);
    // A setting's command with the value in the analyser's unit, and its reading.
    void Send(const TVnaSetting &s, double value, const TVnaArgs &args = {});
    double Ask(const TVnaSetting &s, const TVnaArgs &args = {});
    // A value of a menu setting: the menu entry it falls on, or the entry
    // the analyser reports; nullopt when none answers.
    static int MenuValue(const TVnaMenu &menu, int n);
    std::optional<int> AskMenu(const TVnaMenu &menu);
    // Opens the analyser's SCPI socket for the server families on rc_dcom.
    void ConnectDCOM();
    // The server families' log lines ("DCOM:< Start=...").
    void LogServer(const QString &line) const;
    void LogReading(const char *name, const QString &value) const;
    // The display format's command; raises for a format the family lacks.
    void SendFormat(TVNAct value);
    QString Ch() { return QString::number(GetChannel()); }
    QString ParamName(int from, int to) const { return "S" + QString::number(from) + QString::number(to); }
    void SendMeasure(const QString &p);

    // Trace transfer helpers (VNAtrace.cpp).
    // Points, refused outside 1 .. MaxTracePoints.
    int TracePoints();
    TVnaStimulus SweepStimulus();
    // The family's trace request for Trace (even: data, odd: memory), with
    // number as {trace}.
    void RequestTrace(int Trace, int number);
    void RequestTrace(int Trace) { RequestTrace(Trace, Trace); }
    QByteArray ReadDefiniteBlock(int expectedFloats, bool allowPairs, bool &pairs);
    std::vector<double> ReadAsciiValues(int count);
    void AddSamples(const std::vector<double> &values, int perPoint, const TVnaStimulus &x);

    int Ffrom = 1;
    int Fto = 2;
    int Fpoints = 0;
    bool Fformatted = false;
    double FStart = -1e9;
    double Fstop = -1e9;
    double Fspan = 0;
    double Flevel = -1e9;
    double Frbw = 0;
    int Faverage = -1;
    int Ftrace = 1;
    double FVertRes = 1e-9;
    double Fvertpos = -1;
    int Fatten = -1;
    int Fchannel = 0;
    std::vector<double> Xvalues;
    TVNAct FchartType = vctnone;
    TVNAmeasure Fmeasure = TVNAmeasure::S00;
    bool PNAfirstTime = false;
    bool FsweepMode = false;
    bool Fcw = false;
    bool Fpoweron = false;
    bool FServerConnected = false;
};

// The analyser's parameter name ("S21") of a TVNAmeasure; empty for S00.
QString MeasureName(TVNAmeasure m);

// Registers the class word "VNA" with the project's instruments.
void RegisterVNAClass();
