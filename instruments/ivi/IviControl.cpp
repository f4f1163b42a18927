/*
 * Keeps an in-memory table linking instrument models to IVI driver names and instrument classes,
 * read from the IVI configuration store. Start fills the table through the store its provider
 * creates, and Stop empties it. FindIviDriver, ResolveModel and Models only read the rows, so
 * their answers depend on the last Start.
 */
#include "instruments/ivi/IviControl.h"

QStringList SplitIviModels(const QString &list)
{
    QStringList models;
    // Splitting an empty string would yield one empty entry, and so a row with a blank model.
    if (list.isEmpty())
        return models;
    for (const QString &m : list.split(u','))
        models.append(m);
    return models;
}

TiviInstClass IviClassOfApi(const QString &apiName)
{
    struct TRow {
        const char *name;
        TiviInstClass cls;
    };
    static const TRow Rows[] = {{"IviDmm", ivi_dmm},           {"IviPwrMeter", ivi_pm},        {"IviScope", ivi_scope},
                                {"IviDCPwr", ivi_psu},         {"IviSpecAn", ivi_Specana},     {"IviRFSigGen", ivi_Siggen}};
    for (const TRow &r : Rows)
        if (apiName.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return r.cls;
    return ivi_dmm;
}

void LoadIviDriverTable(IIviConfigStore &store, Tdriverarray &table)
{
    store.Deserialize(store.MasterLocation());
    for (const TIviSoftwareModule &module : store.SoftwareModules())
        for (const TIviPublishedApi &api : module.PublishedAPIs) {
            // IviDriver has no entry in IviClassOfApi and would fall through to ivi_dmm, listing
            // its models as multimeters.
            if (api.Type.compare(QLatin1String("IVI-com"), Qt::CaseInsensitive) != 0 ||
                api.Name.compare(QLatin1String("IVIdriver"), Qt::CaseInsensitive) == 0)
                continue;
            // Two models and two accepted APIs give four rows, so a model can repeat.
            for (const QString &model : SplitIviModels(module.SupportedInstrumentModels))
                table.push_back({model, module.Name, IviClassOfApi(api.Name)});
        }
}

TIviRuntime &TIviRuntime::Instance()
{
    static TIviRuntime runtime;
    return runtime;
}

void TIviRuntime::Start(IIviProvider *provider)
{
    // Clearing first keeps a restart from appending to old rows; a null provider then leaves
    // everything empty.
    Stop();
    if (!provider)
        return;
    try {
        FStore = provider->CreateStore();
        FFactory = provider->CreateFactory();
        if (FStore)
            LoadIviDriverTable(*FStore, FTable);
    } catch (...) {
        // Start-up failures leave what was read so far; the symptom is a
        // short or empty model list in the set-up dialogs.
    }
}

void TIviRuntime::Stop()
{
    FStore.reset();
    FFactory.reset();
    FTable.clear();
}

QString TIviRuntime::FindIviDriver(const QString &model) const
{
    // With duplicate models, the earliest row wins.
    for (const Tividriver &row : FTable)
        if (row.Model == model)
            return row.Driver;
    return {};
}

QString TIviRuntime::ResolveModel(const QString &model) const
{
    if (model.isEmpty() || !FindIviDriver(model).isEmpty())
        return model;
    // Accepts a name lacking its last character: "ABC1" resolves to "ABC12" if that row comes
    // first.
    for (const Tividriver &row : FTable)
        if (row.Model.size() == model.size() + 1 && row.Model.startsWith(model))
            return row.Model;
    return model;
}

QStringList TIviRuntime::Models(TiviInstClass cls) const
{
    QStringList models;
    for (const Tividriver &row : FTable)
        if (row.Instclass == cls && !models.contains(row.Model))
            models.append(row.Model);
    return models;
}
