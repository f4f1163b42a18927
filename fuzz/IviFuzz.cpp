// IVI class drivers' replies (FuzzIviDriver.h answers every call from the
// bytes): byte 0 the instrument on the IVI transport (oscilloscope,
// spectrum analyser, multimeter, power meter), byte 1 the operation, the
// rest the replies. Each instrument connects its driver through the IVI
// session factory as it does on a computer with IVI, reads its identity
// and then what the operation asks: a waveform or trace, the getters, a
// reading. Every answer ends in values or a clear error naming the
// driver's call, never in undefined behaviour or a hang.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzIviDriver.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/ivi/IviControl.h"
#include "numeric/Errors.h"

namespace {

class TStore : public IIviConfigStore {
public:
    QString MasterLocation() override { return QStringLiteral("master.xml"); }
    void Deserialize(const QString &) override {}
    void Serialize(const QString &) override {}
    QList<TIviSoftwareModule> SoftwareModules() override { return {}; }
    void AddHardwareAsset(const TIviHardwareAsset &) override {}
    bool RemoveHardwareAsset(const QString &) override { return true; }
    void AddDriverSession(const TIviDriverSession &) override {}
    bool RemoveDriverSession(const QString &) override { return true; }
};

// Hands out one driver answering from the replies; a second one gets none.
class TFactory : public IIviSessionFactory {
public:
    TFactory(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}
    HRESULT CreateDriver(const QString &, std::shared_ptr<IIviDriver> &driver) override
    {
        if (FMade++)
            return HRESULT(0x80047060);
        auto replies = std::make_shared<fuzz::TIviDriverReplies>(FData, FSize);
        driver = std::shared_ptr<IIviDriver>(replies, static_cast<IIviDriver *>(replies.get()));
        return 0;
    }

private:
    const std::uint8_t *FData;
    std::size_t FSize;
    int FMade = 0;
};

class TProvider : public IIviProvider {
public:
    TProvider(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}
    std::unique_ptr<IIviConfigStore> CreateStore() override { return std::make_unique<TStore>(); }
    std::unique_ptr<IIviSessionFactory> CreateFactory() override { return std::make_unique<TFactory>(FData, FSize); }

private:
    const std::uint8_t *FData;
    std::size_t FSize;
};

void Scope(int operation)
{
    TOscilloscope os;
    os.Name = QStringLiteral("Scope1");
    os.SetRCtype(rc_IVI);
    os.ReadInfo();
    if (operation < 4) {
        os.Getscreen(operation + 1);
        fuzz::Require(os.Screen->count() <= 2 * TOscilloscope::MaxPoints, "a waveform stays within its bound");
    } else if (operation == 4) {
        os.GetTraceNames();
        os.GetPoints();
        os.GetVertScale();
        os.GetVertPos();
        os.GetHorizScale();
    } else {
        os.TransferSetup();
    }
}

void Analyser(int operation)
{
    TSpecAna sa;
    sa.Name = QStringLiteral("SA1");
    sa.SetRCtype(rc_IVI);
    sa.ReadInfo();
    if (operation < 4) {
        sa.Getscreen(operation + 1);
        fuzz::Require(sa.Screen->count() <= 2 * TSpecAna::MaxTracePoints, "a trace stays within its bound");
    } else if (operation == 4) {
        sa.GetStart();
        sa.GetStop();
        sa.GetSpan();
        sa.GetPoints();
        sa.GetRbw();
        sa.GetLevel();
        sa.GetAverage();
    } else {
        sa.GetMrkFreq();
        sa.MrkLevel();
    }
}

void Multimeter(int operation)
{
    Tdmm dmm;
    dmm.Name = QStringLiteral("Dmm1");
    dmm.SetRCtype(rc_IVI);
    dmm.ReadInfo();
    dmm.SetMeasType(TMtype(operation % 4));
    dmm.GetMeasType();
    dmm.Readval();
}

void PowerMeter(int operation)
{
    TPowerMeter meter;
    meter.Name = QStringLiteral("PM1");
    meter.SetRCtype(rc_IVI);
    meter.SetChannel(operation % 3 + 1);
    meter.ReadInfo();
    meter.SetFrequency(1e9);
    meter.ReadPower(1e9);
}

} // namespace

int FuzzIvi(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    TProvider provider(data + 2, size - 2);
    TIviRuntime::Instance().Start(&provider);
    const int operation = data[1] % 6;
    try {
        switch (data[0] % 4) {
        case 0:
            Scope(operation);
            break;
        case 1:
            Analyser(operation);
            break;
        case 2:
            Multimeter(operation);
            break;
        default:
            PowerMeter(operation);
        }
    } catch (const ETrellinError &) {
    }
    TIviRuntime::Instance().Stop();
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzIvi)
