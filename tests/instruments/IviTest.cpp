// The IVI layer against in-process fakes: the driver table read from a
// configuration store, error texts, the checked wrappers, the session
// factory, the instrument's IVI hooks, and IVI off as it is on Linux.
#include "InstrumentTestSupport.h"
#include "instruments/Instrument.h"
#include "instruments/ivi/IviControl.h"
#include "data/FileParser.h"

#include <gtest/gtest.h>

namespace {

// Keeps modules, assets and sessions in plain lists and logs only loads and saves in calls, in
// order. Adding and removing leave no entry there, so a test checks those through the lists
// themselves.
class TFakeStore : public IIviConfigStore {
public:
    QList<TIviSoftwareModule> modules;
    QList<TIviHardwareAsset> assets;
    QList<TIviDriverSession> sessions;
    QStringList calls;

    QString MasterLocation() override { return "master.xml"; }
    void Deserialize(const QString &location) override { calls.append("Deserialize " + location); }
    void Serialize(const QString &location) override { calls.append("Serialize " + location); }
    QList<TIviSoftwareModule> SoftwareModules() override { return modules; }
    void AddHardwareAsset(const TIviHardwareAsset &a) override { assets.append(a); }
    bool RemoveHardwareAsset(const QString &name) override
    {
        // removeIf drops every entry with that name and returns how many went, so an unknown name
        // gives false and leaves the list as it was.
        return assets.removeIf([&](const TIviHardwareAsset &a) { return a.Name == name; }) > 0;
    }
    void AddDriverSession(const TIviDriverSession &s) override { sessions.append(s); }
    bool RemoveDriverSession(const QString &name) override
    {
        return sessions.removeIf([&](const TIviDriverSession &s) { return s.Name == name; }) > 0;
    }
};

class TFakeProvider : public IIviProvider {
public:
    // Not owned: the store belongs to whoever called CreateStore, and this pointer is good only
    // while that owner keeps it. Each CreateStore call overwrites it.
    TFakeStore *store = nullptr;
    std::unique_ptr<IIviConfigStore> CreateStore() override
    {
        auto s = std::make_unique<TFakeStore>();
        // The modules cover the cases of the table: two models with one instrument class plus
        // IviDriver, one class listed under two interface names, a module without models, and one
        // model with two classes. They give 2 + 1 + 0 + 2 = 5 rows.
        s->modules = {{"AgDmm", "A100X,B200Y", {{"IVI-COM", "IviDmm"}, {"IVI-COM", "IviDriver"}}},
                      {"RsScope", "C300Z", {{"ivi-com", "IviScope"}, {"IVI-C", "IviScope"}}},
                      {"Empty", "", {{"IVI-COM", "IviSpecAn"}}},
                      {"Multi", "D1", {{"IVI-COM", "IviSpecAn"}, {"IVI-COM", "IviPwrMeter"}}}};
        store = s.get();
        return s;
    }
    std::unique_ptr<IIviSessionFactory> CreateFactory() override { return nullptr; }
};

// A driver whose parts answer with a chosen result.
class TFakeDriver : public IIviDriver, public IIviDriverIdentity {
public:
    // Returned by every call except the three part getters, which always report 0. Tests change it
    // while a wrapper already holds the driver; a negative value means failure, zero or a positive
    // one success.
    HRESULT result = 0;
    HRESULT get_DriverOperation(std::shared_ptr<IIviDriverOperation> &part) override
    {
        // Success with an empty pointer: the result code alone does not tell the caller that the
        // part is missing.
        part.reset();
        return 0;
    }
    HRESULT get_Identity(std::shared_ptr<IIviDriverIdentity> &part) override
    {
        // The aliasing constructor with an empty owner gives a pointer to this object that never
        // deletes it. A normal shared_ptr made from this would be a second owner and delete the
        // driver twice. The part must not outlive the driver.
        part = std::shared_ptr<IIviDriverIdentity>(std::shared_ptr<void>(), this);
        return 0;
    }
    HRESULT get_Utility(std::shared_ptr<IIviDriverUtility> &part) override
    {
        part.reset();
        return 0;
    }
    HRESULT Initialize(const QString &, bool, bool, const QString &) override { return result; }
    HRESULT get_Initialized(bool &v) override
    {
        v = true;
        return result;
    }
    HRESULT Close() override { return result; }
    HRESULT get_InstrumentManufacturer(QString &v) override { return Answer(v, "Vorn"); }
    HRESULT get_InstrumentModel(QString &v) override { return Answer(v, "DMM1"); }
    HRESULT get_InstrumentFirmwareRevision(QString &v) override { return Answer(v, "1.0"); }
    HRESULT get_Identifier(QString &v) override { return Answer(v, "FakeDmm"); }
    HRESULT get_SupportedInstrumentModels(QString &v) override { return Answer(v, "DMM1"); }
    HRESULT get_GroupCapabilities(QString &v) override { return Answer(v, ""); }
    HRESULT get_SpecificationMajorVersion(int &v) override
    {
        v = 1;
        return result;
    }
    HRESULT get_SpecificationMinorVersion(int &v) override
    {
        v = 0;
        return result;
    }

private:
    HRESULT Answer(QString &v, const char *text)
    {
        // The text is filled in even when result is a failure, so a wrapper that looked at the
        // value instead of the code would be caught.
        v = text;
        return result;
    }
};

class TFakeFactory : public IIviSessionFactory {
public:
    HRESULT result = 0;
    HRESULT CreateDriver(const QString &, std::shared_ptr<IIviDriver> &driver) override
    {
        // On failure the caller's pointer stays untouched; HRESULT is signed, so failures are the
        // negative values.
        if (result >= 0)
            driver = std::make_shared<TFakeDriver>();
        return result;
    }
};

// Switches the shared runtime on for one test and off again, even when an ASSERT leaves the test
// early. The destructor body runs before the members are destroyed, so the provider is still alive
// during Stop.
struct TIviOn {
    TFakeProvider provider;
    TIviOn() { TIviRuntime::Instance().Start(&provider); }
    ~TIviOn() { TIviRuntime::Instance().Stop(); }
};

} // namespace

TEST(Ivi, TheDriverTableHasOneRowPerModelAndClass)
{
    EXPECT_EQ(SplitIviModels("A100X,B200Y"), (QStringList{"A100X", "B200Y"}));
    EXPECT_EQ(SplitIviModels("C300Z"), QStringList{"C300Z"});
    EXPECT_TRUE(SplitIviModels("").isEmpty());

    TIviOn ivi;
    const Tdriverarray &t = TIviRuntime::Instance().Drivers();
    // Must be an ASSERT: the loop below runs to t.size() and would read past the five expected
    // rows if the table were longer.
    ASSERT_EQ(t.size(), 5u);
    struct TRow {
        const char *model, *driver;
        TiviInstClass cls;
    };
    // The order counts too: modules as the store lists them, then their models, then the classes
    // of a model.
    const TRow rows[] = {{"A100X", "AgDmm", ivi_dmm},
                         {"B200Y", "AgDmm", ivi_dmm},
                         {"C300Z", "RsScope", ivi_scope},
                         {"D1", "Multi", ivi_Specana},
                         {"D1", "Multi", ivi_pm}};
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].Model, rows[i].model);
        EXPECT_EQ(t[i].Driver, rows[i].driver);
        EXPECT_EQ(t[i].Instclass, rows[i].cls);
    }
    // Building the table loads the store once and saves nothing.
    EXPECT_EQ(ivi.provider.store->calls, QStringList{"Deserialize master.xml"});
    EXPECT_EQ(FindIviDriver("B200Y"), "AgDmm");
    // The driver lookup is case-sensitive and answers an unknown model with an empty string.
    EXPECT_EQ(FindIviDriver("b200y"), "");
    // Projects saved while the last model lost its last character still find it.
    EXPECT_EQ(TIviRuntime::Instance().ResolveModel("B200"), "B200Y");
    EXPECT_EQ(TIviRuntime::Instance().ResolveModel("C300"), "C300Z");
    // A name that matches no model comes back unchanged.
    EXPECT_EQ(TIviRuntime::Instance().ResolveModel("Z9"), "Z9");
    EXPECT_EQ(TIviRuntime::Instance().Models(ivi_dmm), (QStringList{"A100X", "B200Y"}));

    // Loading an instrument goes through the same repair, so the shortened B200 in the saved text
    // becomes B200Y.
    QStringList block = {"  IVImodel=\"B200\""};
    TFileParser p(block);
    TInstrument inst;
    inst.Load(p);
    EXPECT_EQ(inst.IVImodel, "B200Y");
}

TEST(Ivi, OffWithoutIviComponents)
{
    TIviRuntime::Instance().Start(nullptr);
    EXPECT_FALSE(TIviRuntime::Instance().On());
    EXPECT_TRUE(TIviRuntime::Instance().Drivers().empty());
    EXPECT_EQ(TIviRuntime::Instance().Factory(), nullptr);
    TInstrument inst;
    inst.SetRCtype(rc_IVI);
    EXPECT_EQ(ErrorOf([&] { inst.InitIVI(); }), "IVI drivers are not available on this computer");
    // Must do nothing harmful after an InitIVI that threw; an exception here would fail the test.
    inst.DeinitIVI();
}

TEST(Ivi, ErrorsNameTheDriverTheOperationAndTheReason)
{
    EXPECT_EQ(IviErrorText(HRESULT(0x80047061)), "ALREADY INITIALIZED");
    EXPECT_EQ(IviErrorText(HRESULT(0x8004ABCD)), "OLE error 8004ABCD");
    // Compares lengths only: 10 characters of prefix and 8 hex digits make 18.
    EXPECT_EQ(IviErrorText(HRESULT(0x80000001)).size(), QString("OLE error 80000001").size());

    auto fake = std::make_shared<TFakeDriver>();
    TIviDriver driver("Dmm1", fake);
    EXPECT_EQ(driver.Identity().InstrumentModel(), "DMM1");
    EXPECT_TRUE(driver.Get_Initialized());
    // The fake is shared with the wrapper, so the new result takes effect at once. get_Identity
    // still returns 0, which puts the failure at the property and not at the part.
    fake->result = HRESULT(0x80047010);
    EXPECT_EQ(ErrorOf([&] { driver.Identity().InstrumentModel(); }),
              "IVI driver error in Dmm1.Identity.Get_InstrumentModel\nReported error = INVALID VALUE");
    // Initialize hands the code back instead of throwing, so its caller has to check it.
    EXPECT_EQ(driver.Initialize("Dmm1", false, false, ""), HRESULT(0x80047010));
    // The fake still answers with a failure here; Close swallows it.
    EXPECT_NO_THROW(driver.Close());
    fake->result = HRESULT(0x8004ABCD);
    EXPECT_EQ(ErrorOf([&] { driver.Get_Initialized(); }),
              "IVI driver error in Dmm1.Get_Initialized\nReported error = OLE error 8004ABCD");
    // A positive HRESULT is a success with extra information, so the wrapper must return the value
    // and not throw.
    fake->result = 1;
    EXPECT_EQ(driver.Identity().SpecificationMajorVersion(), 1);
    // A part the driver did not give is reported, not followed.
    EXPECT_FALSE(ErrorOf([&] { driver.Utility().Reset(); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { driver.DriverOperation().Set_Simulate(true); }).isEmpty());

    TFakeFactory factory;
    EXPECT_NE(CreateIviDriver(factory, "Dmm1"), nullptr);
    factory.result = HRESULT(0x80047060);
    EXPECT_EQ(ErrorOf([&] { CreateIviDriver(factory, "Dmm1"); }),
              "IVI create driver error in Dmm1\nReported error = RESOURCE UNKNOWN");
}

TEST(Ivi, AnInstrumentRegistersItsSessionAndRemovesIt)
{
    TIviOn ivi;
    TInstrument inst;
    inst.Name = "Dmm1";
    inst.IVImodel = "B200Y";
    inst.Descriptor = "GPIB0::22::INSTR";
    inst.SetRCtype(rc_IVI);
    inst.InitIVI();
    TFakeStore &store = *ivi.provider.store;
    ASSERT_EQ(store.sessions.size(), 1);
    EXPECT_EQ(store.sessions[0].Description, "DriverSession for Dmm1");
    // Found through the driver table: model B200Y belongs to AgDmm.
    EXPECT_EQ(store.sessions[0].SoftwareModule, "AgDmm");
    EXPECT_TRUE(store.sessions[0].Cache);
    EXPECT_TRUE(store.sessions[0].RangeCheck);
    EXPECT_EQ(store.assets[0].IOResourceDescriptor, "GPIB0::22::INSTR");
    // The save comes last, after the entries were added.
    EXPECT_EQ(store.calls.last(), "Serialize master.xml");
    // A second InitIVI must not leave a duplicate session under the same name.
    inst.InitIVI();
    EXPECT_EQ(store.sessions.size(), 1);
    // Leaving rc_IVI is enough to remove both the session and its asset; the test never calls
    // DeinitIVI itself.
    inst.SetRCtype(rc_gpib);
    EXPECT_TRUE(store.sessions.isEmpty());
    EXPECT_TRUE(store.assets.isEmpty());
}
