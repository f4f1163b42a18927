#pragma once
// What the IVI class-driver tests share: IVI switched on for one test with
// an in-memory configuration store and a session factory that hands out one
// fake driver, and the identity part every fake driver answers.

#include "instruments/ivi/IviControl.h"

#include <functional>
#include <memory>

class TMemoryIviStore : public IIviConfigStore {
public:
    QString MasterLocation() override { return "master.xml"; }
    void Deserialize(const QString &) override {}
    void Serialize(const QString &) override {}
    QList<TIviSoftwareModule> SoftwareModules() override { return {}; }
    void AddHardwareAsset(const TIviHardwareAsset &) override {}
    bool RemoveHardwareAsset(const QString &) override { return true; }
    void AddDriverSession(const TIviDriverSession &) override {}
    bool RemoveDriverSession(const QString &) override { return true; }
};

// Hands out the driver that the test made (each CreateDriver a new one when
// make is set), counting the drivers made.
class TFakeIviFactory : public IIviSessionFactory {
public:
    std::function<std::shared_ptr<IIviDriver>()> make;
    int made = 0;
    HRESULT CreateDriver(const QString &, std::shared_ptr<IIviDriver> &driver) override
    {
        driver = make ? make() : nullptr;
        ++made;
        return driver ? 0 : HRESULT(0x80047060);
    }
};

class TFakeIviProvider : public IIviProvider {
public:
    TFakeIviFactory *factory = nullptr;
    std::unique_ptr<IIviConfigStore> CreateStore() override { return std::make_unique<TMemoryIviStore>(); }
    std::unique_ptr<IIviSessionFactory> CreateFactory() override
    {
        auto f = std::make_unique<TFakeIviFactory>();
        factory = f.get();
        return f;
    }
};

struct TIviSwitchedOn {
    TFakeIviProvider provider;
    TIviSwitchedOn() { TIviRuntime::Instance().Start(&provider); }
    ~TIviSwitchedOn() { TIviRuntime::Instance().Stop(); }
    TFakeIviFactory &Factory() { return *provider.factory; }
};

// A part of a fake driver that is the fake itself (COM parts are often one object).
template <class I, class T> std::shared_ptr<I> PartOf(T *self) { return std::shared_ptr<I>(std::shared_ptr<void>(), self); }

// The inherent parts of a fake driver: an identity, no operation or utility part.
class TFakeIviBase : public IIviDriver, public IIviDriverIdentity {
public:
    HRESULT initResult = 0;
    QString model = "FAKE1";
    HRESULT get_DriverOperation(std::shared_ptr<IIviDriverOperation> &part) override
    {
        part.reset();
        return 0;
    }
    HRESULT get_Identity(std::shared_ptr<IIviDriverIdentity> &part) override
    {
        part = PartOf<IIviDriverIdentity>(this);
        return 0;
    }
    HRESULT get_Utility(std::shared_ptr<IIviDriverUtility> &part) override
    {
        part.reset();
        return 0;
    }
    HRESULT Initialize(const QString &, bool, bool, const QString &) override { return initResult; }
    HRESULT get_Initialized(bool &v) override
    {
        v = true;
        return 0;
    }
    HRESULT Close() override { return 0; }
    HRESULT get_InstrumentManufacturer(QString &v) override { return Text(v, "Vorn"); }
    HRESULT get_InstrumentModel(QString &v) override { return Text(v, model); }
    HRESULT get_InstrumentFirmwareRevision(QString &v) override { return Text(v, "2.1"); }
    HRESULT get_Identifier(QString &v) override { return Text(v, "Fake"); }
    HRESULT get_SupportedInstrumentModels(QString &v) override { return Text(v, model); }
    HRESULT get_GroupCapabilities(QString &v) override { return Text(v, ""); }
    HRESULT get_SpecificationMajorVersion(int &v) override { return Int(v, 4); }
    HRESULT get_SpecificationMinorVersion(int &v) override { return Int(v, 0); }

private:
    static HRESULT Text(QString &v, const QString &text)
    {
        v = text;
        return 0;
    }
    static HRESULT Int(int &v, int i)
    {
        v = i;
        return 0;
    }
};
