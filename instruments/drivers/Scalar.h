#pragma once
// The driver of a scalar network analyser and the swept source that belongs
// to it. Every operation sends the dialect of the model, chosen at the moment
// of the call; what each model sends is data (ScalarFamilies.cpp, row type
// ScalarCommands.h). Most settings are cached and asked of the analyser only
// while the cache holds its not-read mark; a setting is cached only once it
// went out.
//
// The HP 8757 reaches its source through its GPIB pass-through: the analyser
// is told the source's address ("PT19;") and the command then goes to the
// pass-through address (the analyser's address with its lowest bit flipped)
// through the program's GPIB controller, whatever the analyser's transport.
//
// Traces are read through the analyser's own transport: a fault ends the
// read with an error, never with a made-up point.

#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TScCommands;
struct TScSetting;

enum class TSCtype : int { SC6200, SC6800, SC8757, SC6501 };

// The errors of the driver's own checks (input number, point count).
class EScalarError : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

class TScalar : public TInstrument {
    Q_OBJECT
public:
    explicit TScalar(QObject *owner = nullptr);
    ~TScalar() override;

    // The model families, one row each (ScalarFamilies.cpp).
    using TFamilies = TFamilyTable<TSCtype, TScCommands>;
    static const TFamilies &Families();
    static const QStringList &ModelNames();
    // Whether the model's family has the flag.
    bool FamilyHas(TFamilyFlag flag) const;
    // Trace names offered per model number, filled by the shell.
    static std::vector<QStringList> &ScalarTraceNames();
    // Point counts beyond this are refused before a trace is read.
    static constexpr int MaxTracePoints = 100001;
    // Trace names offered for the model (ScalarTraceNames), else "Trace1" to "Trace3".
    QStringList GetTraceNames() const;

    // ---- Operations of the base class replaced here
    // With the HP 8757 also derives the pass-through address.
    void SetAddress(int value) override;
    void Reset() override;
    // Marks every cached setting as not read (connections stay open).
    void Invalidate() override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    QString ReadInfo() override;
    // Reads trace (from 1) into Screen as (frequency in Hz, level).
    void Getscreen(int trace) override;
    // Continuous sweep, then the front panel (the controller only on GPIB).
    void Local() override;

    // ---- Model and addresses
    TSCtype Model() const { return TSCtype(ModelIndex() & 0x7F); }
    // Stores the model; nothing is sent.
    void SetModel(int value) { Ftype = value & 0x7F; }
    int SrcAddress() const { return FsrcAddr; }
    void SetSrcAddress(int value) { FsrcAddr = value; }
    int PassThroughAddress() const { return FPtaddr; }

    // ---- Source
    // A command for the source: through the pass-through on the HP 8757,
    // else the analyser's own Write.
    void WriteSource(const QString &command);
    double GetFrequency();
    void SetFrequency(double hertz);
    double GetSpan();
    void SetSpan(double hertz);
    double GetStart();
    void SetStart(double hertz);
    double GetStop();
    void SetStop(double hertz);
    double GetSrcLevel();
    void SetSrcLevel(double value);
    bool GetRFon() const { return FRFon; }
    void SetRFon(bool on);

    // ---- Display, detector, sweep
    double GetRefLevel();
    void SetRefLevel(double value);
    double GetVertRes();
    // HP 8757: 0 is autoscale.
    void SetVertRes(double value);
    int GetChannel() const { return FChannel; }
    // 1 to 4; a larger value is ignored.
    void SetChannel(int value);
    int GetInput() const { return Finput; }
    // 1 to 3; others raise EScalarError.
    void SetInput(int value);
    int GetAverage() const { return Faverage; }
    // 0 or less: averaging off.
    void SetAverage(int n);
    bool GetDCdetect() const { return FDCdetect; }
    void SetDCdetect(bool dc);
    int GetPoints();
    void SetPoints(int n);
    void ZeroDetectors();
    void PeakFind();
    void SingleSweep();
    void Cont();
    void TakeSweep();

    // ---- Marker
    double GetMrkFreq();
    void SetMrkFreq(double hertz);
    double MrkLevel();

    // ---- Measurements
    double Measure();
    double Measure(double Freq);
    void AbsLevel(double Freq, double Level);
    double Absread(double Freq);
    double Absread(double Freq, int Av);
    void GetAbsscreen(TXYdata &data, int trace);

    // HP 8757 trace transfer: 0 ASCII, 1 binary.
    int TransferMode = 0;

private:
    friend struct TScFamilies;
    const TScCommands &Commands() const;
    // A command text of the table with value v (ScalarCommands.h).
    void Run(const char *commands, double v = 0);
    QString Expand(const QString &line, double v) const;
    void Send(const TScSetting &s, double v);
    double Ask(const TScSetting &s);
    double Cached(double &cache, double notRead, const TScSetting &s);
    void SetCached(double &cache, double value, double notRead, const TScSetting &s);
    // The source's answer to query (HP 8757 pass-through).
    QString QuerySource(const QString &query);
    TGPIB &Controller() const;
    // Trace helpers.
    int TracePoints();

    int FPtaddr = 17;
    int FsrcAddr = 19;
    double FFrequency = 0;
    double Flevel = -1e99;
    double FSpan = 0;
    int FChannel = 0;
    int Finput = 0;
    int Faverage = 0;
    double FVertRes = 0;
    double Fstart = 0;
    double Fstop = 0;
    double FsourceLev = -1e99;
    int Fpoints = 0;
    bool FRFon = false;
    bool FDCdetect = false;
};

// Registers the class word "SCALAR" with the project's instruments.
void RegisterScalarClass();
