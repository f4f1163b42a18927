#pragma once
// The IVI configuration as the program uses it: the configuration store
// (software modules with the models they support, hardware assets, driver
// sessions), the driver table built from it at start-up (model -> driver ->
// instrument class), and the program-wide IVI state.
//
// This folder runs against a configuration store and session factory that
// the tests provide (tests/instruments/IviFakes.h installs them through an
// IIviProvider): no IVI runtime exists on Linux, so the program itself starts
// IVI without a provider. IVI then stays off -- no store, no factory and an
// empty driver table -- the set-up dialogs offer no IVI models, and an
// instrument on the IVI transport says "IVI drivers are not available on this
// computer".

#include "instruments/ivi/IviDriver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TIviPublishedApi {
    QString Type; // "IVI-COM", ...
    QString Name; // "IviScope", ...
};

struct TIviSoftwareModule {
    QString Name;
    QString SupportedInstrumentModels; // comma-separated
    QList<TIviPublishedApi> PublishedAPIs;
};

struct TIviHardwareAsset {
    QString Name;
    QString IOResourceDescriptor;
};

struct TIviDriverSession {
    QString Name;
    QString Description;
    bool Cache = true;
    bool InterchangeCheck = false;
    bool QueryInstrStatus = false;
    bool RangeCheck = true;
    bool RecordCoercions = false;
    QString DriverSetup;
    QString HardwareAsset;  // the asset's name
    QString SoftwareModule; // the module's name
};

class IIviConfigStore {
public:
    virtual ~IIviConfigStore() = default;
    virtual QString MasterLocation() = 0;
    virtual void Deserialize(const QString &location) = 0;
    virtual void Serialize(const QString &location) = 0;
    virtual QList<TIviSoftwareModule> SoftwareModules() = 0;
    virtual void AddHardwareAsset(const TIviHardwareAsset &asset) = 0;
    virtual bool RemoveHardwareAsset(const QString &name) = 0;
    virtual void AddDriverSession(const TIviDriverSession &session) = 0;
    virtual bool RemoveDriverSession(const QString &name) = 0;
};

// What makes the IVI objects of the computer; none is installed on Linux.
class IIviProvider {
public:
    virtual ~IIviProvider() = default;
    virtual std::unique_ptr<IIviConfigStore> CreateStore() = 0;
    virtual std::unique_ptr<IIviSessionFactory> CreateFactory() = 0;
};

enum TiviInstClass { ivi_dmm, ivi_pm, ivi_Siggen, ivi_scope, ivi_Specana, ivi_psu };

struct Tividriver {
    QString Model;
    QString Driver;
    TiviInstClass Instclass = ivi_dmm;
};
using Tdriverarray = std::vector<Tividriver>;

// The models of a module's comma-separated list, each whole (not trimmed).
QStringList SplitIviModels(const QString &list);
// The class of a published API's name; any other name gives ivi_dmm.
TiviInstClass IviClassOfApi(const QString &apiName);
// Reads the store from its master location and adds one row per model and
// per IVI-COM class API of each software module.
void LoadIviDriverTable(IIviConfigStore &store, Tdriverarray &table);

class TIviRuntime {
public:
    static TIviRuntime &Instance();

    // Start-up: with a provider, makes the store and the factory and reads
    // the driver table (a failure part-way keeps the rows read so far);
    // without one, IVI stays off.
    void Start(IIviProvider *provider);
    // Program end: frees the store and the factory and clears the table.
    void Stop();
    bool On() const { return FStore != nullptr; }
    IIviConfigStore *Store() const { return FStore.get(); }
    IIviSessionFactory *Factory() const { return FFactory.get(); }
    const Tdriverarray &Drivers() const { return FTable; }

    // The driver of the first row whose model equals model exactly; empty when none.
    QString FindIviDriver(const QString &model) const;
    // A model name as stored projects may hold it: the name itself when the
    // table has it, else the table's model it was cut from (older files lost
    // the last character of a list's last model), else the name unchanged.
    QString ResolveModel(const QString &model) const;
    // The models of one class, in table order, each once.
    QStringList Models(TiviInstClass cls) const;

private:
    TIviRuntime() = default;
    std::unique_ptr<IIviConfigStore> FStore;
    std::unique_ptr<IIviSessionFactory> FFactory;
    Tdriverarray FTable;
};

inline QString FindIviDriver(const QString &model) { return TIviRuntime::Instance().FindIviDriver(model); }
