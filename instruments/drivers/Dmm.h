#pragma once
// The driver of a digital multimeter: the measurement type, range and input
// channel, and one reading. What each model family sends is data (one row
// per family in DmmFamilies.cpp, the row type in DmmCommands.h); a
// multimeter on the IVI transport is driven through its IviDmm class driver
// (instruments/ivi/IviDmm.h) instead.

#include "instruments/Instrument.h"
#include "instruments/drivers/FamilyTable.h"

#include <QString>
#include <QStringList>

#include <memory>

class TIviDmm;
struct TDmmCommands;

// Models; the ordinal is the model number and the index of the model list
// (which has no name for DMM_IVI).
enum TDMMtype : int { AGL34401, AGL34410, AGL34460, AGLU2741, FLK8808, FLK8845, HP3478, DMM_IVI };

enum TMtype : int { mmtdcvolts, mmtdcamps, mmtacvolts, mmtacamps, mmttemp, mmtohms, mmtFreq, mmtUnknown };

class Tdmm : public TInstrument {
    Q_OBJECT
public:
    explicit Tdmm(QObject *owner = nullptr);
    ~Tdmm() override;

    // The model families, one row each (DmmFamilies.cpp).
    using TFamilies = TFamilyTable<TDMMtype, TDmmCommands>;
    static const TFamilies &Families();
    static const QStringList &ModelNames();

    // Connects or drops the IVI class driver as the transport asks; every
    // operation starts here.
    void Init() override;
    void Invalidate() override {}
    void Reset() override;
    void AddText(QStringList &f, const QString &indent) const override;
    void Load(TFileParser &f) override;
    QString ReadInfo() override;
    // Continuous triggering, then the front panel.
    void Local() override;

    TDMMtype GetModel() const { return TDMMtype(ModelIndex()); }
    void SetModel(TDMMtype model) { SetModelIndex(int(model)); }
    TMtype GetMeasType();
    void SetMeasType(TMtype value);
    int GetRange() const { return Frange; }
    void SetRange(int value);
    int GetChannel() const { return Fchannel; }
    void SetChannel(int value) { Fchannel = value; }

    void TakeSweep();
    void SingleSweep();
    void Cont();
    // One reading.
    double Readval();

    // The IVI class driver while the transport is IVI; nullptr otherwise.
    TIviDmm *IviDriver() const { return IVIdrv.get(); }

private:
    const TDmmCommands &Commands() const;
    // The family's command, then the lines it answers; an empty command
    // sends nothing and awaits nothing.
    void Send(const QString &command, int reads = 0);
    // The Fluke models' second channel adds "2" to their commands.
    QString ChannelSuffix() const { return Fchannel >= 2 ? QStringLiteral("2") : QString(); }

    TMtype FMeastype = mmtUnknown;
    int Frange = 0;
    int Fchannel = 1;
    std::unique_ptr<TIviDmm> IVIdrv;
};

// Registers the class word "DMM" with the project's instruments.
void RegisterDmmClass();
