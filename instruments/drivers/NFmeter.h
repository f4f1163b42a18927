#pragma once
// The driver of a noise-figure meter, or of a spectrum analyser in its
// noise-figure mode: the swept frequency range, points, averaging and
// display scale, the noise source, calibration, and a swept trace of gain,
// noise figure, noise factor or effective temperature read into Screen
// against frequency. What each model sends is data (NfFamilies.cpp, row
// type NfCommands.h); frequencies and points are cached until Invalidate.

#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TNfCommands;
struct TNfSetting;

enum class TNFMtype : int { HP8970, HP8972, PSA };

enum TNtype { nmtnone, nmtnfig, nmtnfact, nmttemp };

class TNFmeter : public TInstrument {
    Q_OBJECT
public:
    explicit TNFmeter(QObject *owner = nullptr);
    ~TNFmeter() override;

    // The model families, one row each (NfFamilies.cpp).
    using TFamilies = TFamilyTable<TNFMtype, TNfCommands>;
    static const TFamilies &Families();
    static const QStringList &ModelNames();
    // Trace names offered per model number, filled by the shell.
    static std::vector<QStringList> &NFTraceNames();
    // Point counts beyond this are refused before a trace is read.
    static constexpr int MaxTracePoints = 100001;
    // Trace names offered for the model (NFTraceNames), else the four measurements.
    QStringList GetTraceNames() const;

    // ---- Operations of the base class replaced here
    void Reset() override;
    // Marks the cached frequencies and points as not read (connections stay open).
    void Invalidate() override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    QString ReadInfo() override;
    // Reads trace t (1 gain, 2 noise figure, 3 noise factor, 4 effective
    // temperature) into Screen as (frequency in Hz, value).
    void Getscreen(int trace) override;
    // Continuous sweep, then the front panel (the controller only on GPIB).
    void Local() override;

    TNFMtype Model() const { return TNFMtype(ModelIndex() & 0x7F); }
    // Stores the model; nothing is sent.
    void SetModel(int value) { Ftype = value & 0x7F; }

    double GetFrequency();
    void SetFrequency(double hertz);
    double GetSpan();
    void SetSpan(double hertz);
    double GetStart();
    void SetStart(double hertz);
    double GetStop();
    void SetStop(double hertz);
    int GetAverage() const { return Faverage; }
    void SetAverage(int n);
    double GetVertRes() const { return FVertRes; }
    void SetVertRes(double value);
    int GetPoints();
    void SetPoints(int n);
    TNtype GetNoiseType() const { return FnmType; }

    void SingleSweep();
    void Cont();
    void TakeSweep();
    void Calibrate();
    void SetNoiseSourceOn(bool on);
    void SetNoiseType(TNtype type);

private:
    friend struct TNfFamilies;
    const TNfCommands &Commands() const;
    // A command text of the table with value v (NfCommands.h).
    void Run(const char *commands, double v = 0);
    QString Expand(const QString &line, double v) const;
    double Ask(const TNfSetting &s);
    double Cached(double &cache, const TNfSetting &s);
    void SetCached(double &cache, double value, const TNfSetting &s);
    // The HP 8970's answer to code: "H1" and the code, the number before the first comma.
    double QueryHP8970(const QString &code);
    // Runs a read of replies; after a failure the next command clears the
    // bus and the cached settings are asked for again.
    void ReadingReplies(const std::function<void()> &read);

    double Fstart = 0;
    double Fstop = 0;
    double FFrequency = 0;
    double FSpan = 0;
    int Faverage = 0;
    double FVertRes = 0;
    int Fpoints = 0;
    TNtype FnmType = nmtnone;
};

// Registers the class word "NFMETER" with the project's instruments.
void RegisterNFmeterClass();
