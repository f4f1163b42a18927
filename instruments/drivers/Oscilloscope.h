#pragma once
// The driver of a digital oscilloscope: vertical and horizontal scales,
// trigger, coupling, impedance and bandwidth of one channel, single or
// automatic acquisition, and one channel's waveform read into Screen as
// (time in seconds, value). What each model family sends is data
// (OsFamilies.cpp, row type OsCommands.h), with the family's waveform reader
// beside its block.
//
// The LeCroy family on LAN frames every transfer with an 8-byte block header
// (OsLecroy.cpp); its replies arrive in blocks whose payload is kept until
// read, so a block longer than what the caller asked for is never written
// past the caller's buffer. Every waveform block is sized from its announced
// count, bounded before it is read, and read whole with its terminator.
//
// On the IVI transport the scope is driven through its IviScope class driver
// (OsIvi.cpp); the model then becomes the IVI-COM one.

#include "instruments/Instrument.h"
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/FamilyTable.h"
#include "instruments/drivers/OsLecroy.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIviScope;
struct TOsCommands;
struct TOsSetting;

enum class TOStype : int { TDS220, TDS400, TDS600, HP54621, HP545xx, LCWR, IVISC };

class TOscilloscope : public TInstrument {
    Q_OBJECT
public:
    explicit TOscilloscope(QObject *owner = nullptr);
    ~TOscilloscope() override;

    // The model families, one row each (OsFamilies.cpp).
    using TFamilies = TFamilyTable<TOStype, TOsCommands>;
    static const TFamilies &Families();
    static const QStringList &ModelNames();
    // Whether the model's family has the flag.
    bool FamilyHas(TFamilyFlag flag) const;
    // Trace names offered per model number, filled by the shell.
    static std::vector<QStringList> &ScopeTraceNames();
    static constexpr int MaxPoints = MaxRecordPoints;
    // The TDS record is read in chunks of this many points.
    static constexpr int ChunkPoints = 500;

    // ---- Operations of the base class replaced here
    void Reset() override;
    // Marks the cached settings as not read and forgets the header-off
    // command (connections stay open).
    void Invalidate() override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    void Write(const QString &Command) override;
    QString Read() override;
    int ReadBytes(char *buffer, int length) override;
    double QueryVal(const QString &command) override;
    QString ReadInfo() override;
    // Reads channel k (from 1) into Screen as (time in seconds, value).
    void Getscreen(int k) override;

    TOStype Model() const { return TOStype(ModelIndex() & 0x7F); }
    // Stores the model; nothing is sent.
    void SetModel(int value) { Ftype = value & 0x7F; }
    // Trace names offered for the model (ScopeTraceNames), else "Channel1"
    // to the scope's channel count; on the IVI transport the class driver's
    // measurements, or "Channel1" before it is made.
    QStringList GetTraceNames() const;

    // ---- Settings
    int GetPoints();
    void SetPoints(int n);
    int GetChannel() const { return Fchannel; }
    void SetChannel(int value) { Fchannel = value; }
    double GetVertScale();
    void SetVertScale(double volts);
    double GetVertPos();
    void SetVertPos(double value);
    double GetHorizScale();
    void SetHorizScale(double seconds);
    int GetRecordLength() const { return FRecordLength; }
    void SetRecordLength(int n);
    double GetTriggerLevel() const { return FTriggerLevel; }
    void SetTriggerLevel(double value);
    int GetTriggerPos() const { return FTriggerPosition; }
    void SetTriggerPos(int percent);
    QString VertUnits() const { return FVertUnits; }
    QString HorizUnits() const { return FHorizUnits; }

    // ---- Commands
    void TransferSetup();
    void ChannelOn();
    void ChannelOff();
    void RefExt();
    void RefInt();
    void TriggerTTL();
    void TriggerChannel();
    void SetTrigger();
    void CoupleDC();
    void CoupleAC();
    void Impedance50();
    void ImpedanceMeg();
    void Bandwidth20();
    void BandwidthFull();
    void SingleSweep();
    void AutoTrig();
    void FittoscrOn();
    void FittoscrOff();
    void TakeSweep();

private:
    friend struct TOsFamilies;
    friend struct TOsIvi;
    const TOsCommands &Commands() const;
    // The IVI class driver made or dropped as the transport asks.
    void Route();
    // Runs a command text of the table (OsCommands.h) with value v.
    void Run(const char *commands, double v = 0);
    // The route first (it may change the model), then the model's text.
    void Send(const char *TOsCommands::*text, double v = 0);
    QString Expand(const QString &line, double v) const;
    double Cached(double &cache, TOsSetting TOsCommands::*setting);
    void SetCached(double &cache, double value, TOsSetting TOsCommands::*setting);
    void ReadRecordLength();
    bool LecroyLan() const;
    // LeCroy LAN framing (OsLecroy.cpp).
    void WriteFramed(const QString &command);
    QByteArray ReadRaw(int count);
    int ReadFramed(char *buffer, int length);
    // LeCroy's inspection values ("c1:INSP? 'HORIZ_INTERVAL'").
    double ReadInspValue(const QString &query);

    bool Fheader = false;
    double FVertScale = -1e99;
    double FvertPos = -1e99;
    double FHorizScale = -1e99;
    int FRecordLength = 0;
    int Fchannel = 1;
    QString FVertUnits, FHorizUnits;
    double FTriggerLevel = 0;
    int FTriggerPosition = 0;
    int Fpoints = 0;
    // What LeCroy sent on LAN and the caller has not read yet.
    TLecroyBlocks FBlocks;
    // The IviScope class driver while the transport is IVI.
    std::unique_ptr<TIviScope> IVIdrv;
};

// Registers the class word "OSCILLOSCOPE" with the project's instruments.
void RegisterOscilloscopeClass();
