#pragma once
// The driver of an RF power meter or power sensor: tells the meter the
// signal's frequency (for its calibration factor), triggers and reads one
// power value, and averages readings until two consecutive ones agree. What
// each model sends is data (one row per model in PmFamilies.cpp, the row
// type in PmCommands.h); USB
// sensors go through the sensor library (LbApi.h), and a meter on the IVI
// transport through its IviPwrMeter class driver (IviPwrMeter.h).
//
// No class word makes a power meter: the timed measurements meet one only
// when a caller made it.

#include "data/XYdata.h"
#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"

#include <memory>

class TIviPwrMeter;
struct TPmCommands;

enum TPMtype : int {
    PM_G8650,
    PM_MI6960,
    PM_HP437B,
    PM_HP438A,
    PM_RSNRVD,
    PM_RSNRP,
    PM_AGLEPM,
    PM_ML24xx,
    PM_HP436,
    PM_ZVH,
    PM_RSNRPZ,
    PM_NSG4070,
    PM_LBxxx,
    PM_IVI
};

class TPowerMeter : public TInstrument {
    Q_OBJECT
public:
    explicit TPowerMeter(QObject *owner = nullptr);
    ~TPowerMeter() override;

    // The model families, one row each (PmFamilies.cpp).
    using TFamilies = TFamilyTable<TPMtype, TPmCommands>;
    static const TFamilies &Families();
    // The 13 display names, in model order (the IVI model has none).
    static const QStringList &PMModelNames();

    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;

    TPMtype GetModel() const { return TPMtype(ModelIndex() & 0xFF); }
    void SetModel(TPMtype value) { SetModelIndex(int(value) & 0x7F); }
    int GetChannel() const { return Fchannel; }
    void SetChannel(int value) { Fchannel = value; }
    double Frequency() const { return FFrequency; }

    // Connects or drops the IVI class driver as the transport asks.
    void Prepare();
    // A ZVH into its power-meter mode (asked only while Nsel is 0).
    void SelectPMMode();
    // "A," / "B," on the ML24xx, "AE " / "BE " on the others.
    QString ChannelPrefix() const;
    void SetFrequency(double hertz);
    void Trigger();
    // Triggers and reads one power value; frequency is only for the MI-6960 correction.
    double ReadPower(double frequency);

    // The MI-6960 correction: a reading at frequency x less y.
    TXYdata FCalTable;
    TIviPwrMeter *IviDriver() const { return IVIdrv.get(); }

private:
    const TPmCommands &Commands() const;
    void Settled();
    // The model needs its IVI driver: raises when the transport is not IVI.
    TIviPwrMeter &Ivi();
    double ReadMi6960(double frequency);
    double ReadIvi();

    double FFrequency = 0;
    int Fchannel = 1;
    std::unique_ptr<TIviPwrMeter> IVIdrv;
};

// Sets the frequency when it is above 0, then reads until two consecutive
// readings differ by less than 0.2 (at most six readings) and returns their
// mean, or the last reading when no pair agreed.
double PowerMeterReadAverage(TInstrument &instrument, double frequency);

// Registers the class word "POWERMETER" with the project's instruments.
void RegisterPowerMeterClass();
