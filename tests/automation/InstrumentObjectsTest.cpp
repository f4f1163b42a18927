// The instrument objects as a client calls them (by name through Invoke):
// client-created drivers, project instruments behind the simulated
// analysers on loopback, the collection, the GPIB object through the
// simulated Prologix LAN adapter and the capture object.
#include "AutoCalls.h"
#include "SimFault.h"
#include "SimInstrument.h"
#include "SimServer.h"
#include "SimVna.h"
#include "automation/Application.h"
#include "automation/CaptureObject.h"
#include "automation/ClassFactory.h"
#include "automation/GpibObject.h"
#include "automation/InstrumentObjects.h"
#include "instruments/InstrumentServices.h"
#include "automation/InstrumentsObject.h"
#include "automation/PointObject.h"
#include "instruments/CaptureTestHost.h"
#include "instruments/InstrumentTestSupport.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/capture/AquireForm.h"
#include "charts/SmithChart.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"
#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using K = TMemberKind;

// These three helpers go through Invoke with a member kind, so a test takes the same by-name path
// as a client. For an indexed property the arguments hold the index.
TAutoVariant Get(const TAutoRef &o, const char *name, const TAutoArgs &args = {})
{
    return o->Invoke(QLatin1String(name), K::Get, args);
}
// The value to store is the last argument, after any index: Put(o, "Screen", {3, point}) stores
// the point at index 3.
void Put(const TAutoRef &o, const char *name, const TAutoArgs &args)
{
    o->Invoke(QLatin1String(name), K::Put, args);
}
TAutoVariant Call(const TAutoRef &o, const char *name, const TAutoArgs &args = {})
{
    return o->Invoke(QLatin1String(name), K::Method, args);
}

// A driver of kind D on loopback in front of the recording simulator.
template <class D>
struct TLoopback {
    // The member order matters: the fault layer is built on the simulator, the server on the fault
    // layer. Destruction runs backwards, so the driver goes first, while the server it talks to
    // still exists.
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimTcpServer server{fault};
    D driver;

    explicit TLoopback(int model = 0, int timeoutMs = 2000)
    {
        // The port is read from the running server rather than fixed, so the server has to be
        // constructed before this body runs. The address and port mean something only with the LAN
        // transport chosen here.
        driver.SetRCtype(rc_lan);
        driver.Socket().SetAddress("127.0.0.1");
        driver.Socket().SetPort(server.Port());
        driver.Socket().SetTimeOut(timeoutMs);
        driver.SetModelIndex(model);
    }
    void Answer(const std::string &command, const std::string &reply) { sim.AddRule({command, SimText(reply)}); }
    // What the instrument received; the bench's own "*OPC?" marks the end.
    std::vector<std::string> Lines()
    {
        // The query waits for its reply, so whatever the driver sent earlier has arrived by then.
        // The marker is the last line recorded and is popped off, and the record is cleared, so
        // each call returns only what came since the previous one.
        driver.Query(QStringLiteral("*OPC?"));
        std::vector<std::string> lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};

// The window as the instrument objects see it: a list of drivers the test
// owns, a controller, the Stop flag.
class TBench : public TInstrumentServices {
public:
    // The bench owns the drivers. The instrument objects only refer to them, so a test can delete
    // a driver here while a client still holds its object.
    std::vector<std::unique_ptr<TInstrument>> owned;
    TGPIB *gpib = nullptr;
    bool stop = false;
    // Declared last so that it is destroyed first: the registration of this bench ends before the
    // drivers in the list are destroyed.
    TInstrumentServicesScope scope{this};

    template <class D>
    D &Add(const QString &name)
    {
        // The reference returned stays valid when more drivers are added, because a growing vector
        // moves the pointers and not the drivers. It dangles once the entry is removed from the
        // list.
        owned.push_back(std::make_unique<D>());
        owned.back()->Name = name;
        return static_cast<D &>(*owned.back());
    }
    std::vector<TInstrument *> Instruments() override
    {
        // The list is built anew on each call and holds plain pointers. The caller owns none of
        // them, and they are good only as long as the entries in owned.
        std::vector<TInstrument *> list;
        for (const auto &i : owned)
            list.push_back(i.get());
        return list;
    }
    void DeleteAllInstruments() override { owned.clear(); }
    TGPIB *Controller() override { return gpib; }
    void RequestStop() override { stop = true; }
};

// The GPIB card library stand-in, its devices answered by the simulator.
struct TCard {
    TSimInstrument sim;
    TSimTcpServer server{sim};
    TGPIB gpib;

    TCard()
    {
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
        StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server.Port());
        StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
        gpib.SetLibType(LtNi488);
    }
    ~TCard()
    {
        TGpibLibrary::Instance().Unload();
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
    }
};

TAutoRef Collection()
{
    // The application object is a temporary, so a caller holds only the collection. Each call
    // makes a new application object and asks it for its instruments. The cast is unchecked and
    // relies on the program id naming this class.
    return TAutoRef(std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")))->Instruments());
}

} // namespace

TEST(InstrumentObjects, ClientCreatedObjectsStartWithTheirDriversDefaults)
{
    struct TRow {
        const char *progId;
        const char *name;
        int address;
        const char *kindTest; // the one that answers true, or none
    };
    const TRow rows[] = {
        {"Trellin3.Instrument", "", 1, nullptr},
        {"Trellin3.VNA", "VNA", 1, "IsVNA"},
        {"Trellin3.SpecAna", "Specana", 1, "IsSpecana"},
        {"Trellin3.Scalar", "Scalar", 16, "IsScalar"},
        {"Trellin3.Oscilloscope", "Scope", 8, "IsScope"},
    };
    // The count is taken before the loop, so objects that already live elsewhere do not matter.
    // Each object is released at the end of its pass, and an equal count afterwards shows that
    // none was kept.
    const int live = TAutoObject::LiveCount();
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.progId);
        const TAutoRef o = CreateObject(QLatin1String(r.progId));
        EXPECT_EQ(Get(o, "Name").ToText(), QLatin1String(r.name));
        EXPECT_EQ(Get(o, "Address").ToLong(), r.address);
        EXPECT_EQ(Get(o, "RCtype").ToLong(), 0);
        // All four tests are asked of each object, so a kind that answers true to a second test
        // fails too. The plain instrument has no kind test of its own and must answer false to all
        // four.
        for (const char *test : {"IsVNA", "IsSpecana", "IsScalar", "IsScope"})
            EXPECT_EQ(Call(o, test).ToBool(), r.kindTest && qstrcmp(test, r.kindTest) == 0) << test;
        // Model is asked only of the four specific kinds.
        if (r.kindTest) {
            EXPECT_EQ(Get(o, "Model").ToLong(), 0);
        }
    }
    EXPECT_EQ(TAutoObject::LiveCount(), live);
}

TEST(InstrumentObjects, SettingsReachTheDriver)
{
    // The cast to the implementation class gives access to the driver behind the object, so a
    // value put by name can be checked where it finally lands.
    const auto o = std::dynamic_pointer_cast<TInstrumentObject>(CreateObject(QStringLiteral("Trellin3.Instrument")));
    ASSERT_NE(o, nullptr);
    // The number is the driver's time-out code and not a count of seconds: 12 corresponds to T3s.
    Put(o, "Timeout", {12});
    EXPECT_EQ(Get(o, "Timeout").ToLong(), 12);
    EXPECT_EQ(o->Driver().Timeout(), T3s);
    Put(o, "EOSbyte", {10});
    EXPECT_EQ(Get(o, "EOSbyte").ToLong(), 10);
    Put(o, "Address", {30});
    EXPECT_EQ(o->Driver().Address(), 30);
    // 200 does not fit a signed byte, whose largest value is 127, so it wraps: 200 - 256 = -56.
    // The 30 above is in range and stays as it is.
    Put(o, "Address", {200}); // a signed byte on the interface
    EXPECT_EQ(Get(o, "Address").ToLong(), -56);
    // The terminator ends up in the serial port settings of the driver, and the LAN members below
    // in its socket, although the transport is still GPIB. Settings can therefore be made before
    // the transport is chosen.
    Put(o, "Terminator", {QStringLiteral("\r\n")});
    EXPECT_EQ(o->Driver().Comport().EndOfResponse(), QByteArray("\r\n"));
    Put(o, "LANHost", {QStringLiteral("10.0.0.5")});
    Put(o, "LANPort", {5025});
    Put(o, "LANterm", {3});
    EXPECT_EQ(o->Driver().Socket().Address(), "10.0.0.5");
    EXPECT_EQ(Get(o, "LANPort").ToLong(), 5025);
    EXPECT_EQ(Get(o, "LANterm").ToLong(), 3);
    // The driver holds a time-out code within its range; a transport it does
    // not have is refused and changes nothing.
    Put(o, "Timeout", {99});
    // 99 is accepted without an error and cut to the highest code, 17. Compare RCtype below, where
    // a value out of range is an error.
    EXPECT_EQ(Get(o, "Timeout").ToLong(), 17);
    EXPECT_EQ(Failure([&] { Put(o, "RCtype", {99}); }).first, hrInvalidArg);
    EXPECT_EQ(o->Driver().RCtype(), rc_gpib);
    Put(o, "RCtype", {2});
    EXPECT_EQ(o->Driver().RCtype(), rc_lan);
    // No transfer through USB: the driver's own message.
    Put(o, "RCtype", {3});
    EXPECT_EQ(Failure([&] { Call(o, "Write", {QStringLiteral("*RST")}); }).second,
              "Driver does not support through communication");
}

TEST(InstrumentObjects, ReadBytesGivesOneCharacterPerByteAndChecksItsCount)
{
    TCard card;
    // The card's stand-in ends a message at a line feed (its end-or-identify).
    card.sim.AddRule({"DATA?", SimRaw("\x41\xB5\n")});
    // The card is declared before the bench, so the controller that the bench points to outlives
    // it.
    TBench bench;
    bench.gpib = &card.gpib;
    const TAutoRef o = CreateObject(QStringLiteral("Trellin3.Instrument"));
    Call(o, "Write", {QStringLiteral("DATA?")});
    // Three bytes came of the four asked for.
    EXPECT_EQ(Call(o, "ReadBytes", {4}).ToText(), QString(QChar(0x41)) + QChar(0xB5) + QChar(0x0A));
    // A count must be at least 1. The message carries the count itself, in the words of an index
    // error.
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Failure([&] { Call(o, "ReadBytes", {count}); }).second,
                  QStringLiteral("List index out of bounds (%1)").arg(count));
    }
    // The length is passed because the data starts with a zero byte, which would end a C string.
    // Each byte becomes the character with the same code, so 0xFF gives U+00FF.
    EXPECT_EQ(BytesToText("\x00\xFF", 2), QString(QChar(0)) + QChar(0xFF));
}

TEST(InstrumentObjects, VnaMarkerAsksTheReadingBeforeTheFrequency)
{
    // The object made below works on the bench's driver without owning it. The bench is declared
    // first and so outlives the object.
    TLoopback<TVNA> bench{int(TVNAtype::HP8753)};
    bench.Answer("OUTPMARK; ", "0.5,-0.25");
    // Two frequency queries have an answer, so the test does not depend on which of them the
    // driver sends. Only the place of the reading, first, is fixed below.
    bench.Answer("MARK1?*", "1.2E9");
    bench.Answer("OUTPMSTI*", "1.2E9");
    const auto o = std::make_shared<TVNAObject>(&bench.driver);
    const auto p = std::dynamic_pointer_cast<TPointObject>(Get(o, "MarkerData").ToObject());
    ASSERT_NE(p, nullptr);
    // The two numbers of the OUTPMARK reply become the real and imaginary parts, in that order,
    // and the frequency comes from the separate query.
    EXPECT_EQ(p->Freq, 1.2e9);
    EXPECT_EQ(p->Re, 0.5);
    EXPECT_EQ(p->Im, -0.25);
    const std::vector<std::string> lines = bench.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "OUTPMARK; ");
}

TEST(InstrumentObjects, VnaScreenPointsAreCheckedAndKeepTheirRadius)
{
    const auto o = std::dynamic_pointer_cast<TVNAObject>(CreateObject(QStringLiteral("Trellin3.VNA")));
    EXPECT_EQ(Get(o, "Screencount").ToLong(), 0);
    // Five points give the valid indices 0 to 4. Each gets the radius 7, a value the point object
    // does not carry, so that a lost radius would show after the Put below.
    for (int i = 0; i < 5; ++i)
        o->Vna().Screen.Add(Tvpoint{1e9 * (i + 1), Tcomplex(0.1 * i, -0.1 * i), 7});
    EXPECT_EQ(Get(o, "Screencount").ToLong(), 5);
    // Index 3 held 4e9 Hz before this, so reading 2.5e9 back shows that the point was really
    // replaced.
    Put(o, "Screen", {3, std::make_shared<TPointObject>(2.5e9, 0.25, 0.75)});
    const auto p = std::dynamic_pointer_cast<TPointObject>(Get(o, "Screen", {3}).ToObject());
    EXPECT_EQ(p->Freq, 2.5e9);
    EXPECT_EQ(p->Re, 0.25);
    EXPECT_EQ(p->Im, 0.75);
    // The Put copies frequency, real and imaginary part into the existing point instead of
    // replacing it whole, so the radius remains 7.
    EXPECT_EQ(o->Vna().Screen.Fpoints[3].Radius, 7);
    // The indices just outside both ends are tried, for reading and for writing. With five points
    // the first one refused at the top is 5.
    for (int i : {-1, 5}) {
        SCOPED_TRACE(i);
        const QString message = QStringLiteral("List index out of bounds (%1)").arg(i);
        EXPECT_EQ(Failure([&] { Get(o, "Screen", {i}); }).second, message);
        EXPECT_EQ(Failure([&] { Put(o, "Screen", {i, std::make_shared<TPointObject>()}); }).second, message);
    }
    EXPECT_EQ(Failure([&] { Put(o, "ChartType", {9}); }).first, hrInvalidArg);
}

TEST(InstrumentObjects, SpecAnaAttenuatorRoundsHalvesToEven)
{
    // The halves tell the rounding rules apart: 10.5 goes to the even 10, where rounding up would
    // give 11, and 11.5 goes to the even 12. 10.4 and 10.6 simply go to the nearest.
    const std::pair<const char *, int> rows[] = {{"10.4", 10}, {"10.5", 10}, {"11.5", 12}, {"10.6", 11}};
    for (auto [reply, expected] : rows) {
        SCOPED_TRACE(reply);
        // Each row has a bench of its own, so the answer of an earlier row cannot match the query
        // of this one.
        TLoopback<TSpecAna> bench{int(TSAtype::HP8566)};
        bench.Answer("AT?*", reply);
        bench.Answer("AT OA*", reply);
        const auto o = std::make_shared<TSpecAnaObject>(&bench.driver);
        EXPECT_EQ(Get(o, "Attenuator").ToLong(), expected);
    }
    TLoopback<TSpecAna> bench{int(TSAtype::HP8566)};
    const auto o = std::make_shared<TSpecAnaObject>(&bench.driver);
    Put(o, "Attenuator", {20});
    // The comparison is with the complete record: setting the attenuator sends this one line and
    // no query besides. The call also empties the record for the check further down.
    EXPECT_EQ(bench.Lines(), std::vector<std::string>{"AT 20DB"});
    // The value is accepted without an error but not kept: it reads back as 0. DelayAfterReset, by
    // contrast, is stored in the driver.
    Put(o, "DelayAfterTrigger", {500});
    EXPECT_EQ(Get(o, "DelayAfterTrigger").ToLong(), 0);
    Put(o, "DelayAfterReset", {2000});
    EXPECT_EQ(bench.driver.DelayAfterReset(), 2000);
    // The record was emptied after the attenuator command, so an empty one here shows that neither
    // delay sent anything to the instrument.
    EXPECT_TRUE(bench.Lines().empty());
    EXPECT_EQ(Failure([&] { Put(o, "Detector", {6}); }).first, hrInvalidArg);
}

TEST(InstrumentObjects, TraceBufferReadsTheLastPointPastTheEndAndRefusesOthers)
{
    const auto o = std::dynamic_pointer_cast<TSpecAnaObject>(CreateObject(QStringLiteral("Trellin3.SpecAna")));
    EXPECT_EQ(Failure([&] { Get(o, "Screen", {0}); }).second, "List index out of bounds (0)") << "empty buffer";
    // The points run from (0, -10) to (9e6, -19), so each index can be recognised by its values.
    for (int i = 0; i < 10; ++i)
        o->Analyser().Screen->Add(1e6 * i, -10.0 - i);
    EXPECT_EQ(Get(o, "Screencount").ToLong(), 10);
    // Index 15 is past the ten points and gives the last one, index 9: 9e6 and -19. The trace has
    // no imaginary part, so that reads as 0.
    auto p = std::dynamic_pointer_cast<TPointObject>(Get(o, "Screen", {15}).ToObject());
    EXPECT_EQ(p->Freq, 9e6);
    EXPECT_EQ(p->Re, -19);
    EXPECT_EQ(p->Im, 0);
    // The frequency goes to x and the real part to y. The third value has no place in a trace
    // point.
    Put(o, "Screen", {2, std::make_shared<TPointObject>(5.0, 6.0, 5.0)});
    EXPECT_EQ(o->Analyser().Screen->get(2).x, 5.0);
    EXPECT_EQ(o->Analyser().Screen->get(2).y, 6.0);
    EXPECT_EQ(Failure([&] { Get(o, "Screen", {-1}); }).second, "List index out of bounds (-1)");
    // Writing is stricter than reading: index 10, the first past the end, is refused here although
    // a read there gives the last point.
    EXPECT_EQ(Failure([&] { Put(o, "Screen", {10, std::make_shared<TPointObject>()}); }).second,
              "List index out of bounds (10)");
    // The index is valid, so the failure comes from the value: a number is not accepted in place
    // of a point object.
    EXPECT_EQ(Failure([&] { Put(o, "Screen", {2, 5}); }).first, hrTypeMismatch);

    const TAutoRef scope = CreateObject(QStringLiteral("Trellin3.Oscilloscope"));
    EXPECT_EQ(Get(scope, "Screencount").ToLong(), 0);
}

TEST(InstrumentObjects, ScalarMembers)
{
    const TAutoRef created = CreateObject(QStringLiteral("Trellin3.Scalar"));
    EXPECT_EQ(Get(created, "SRCaddress").ToLong(), 19);
    Put(created, "SRCaddress", {17});
    EXPECT_EQ(Get(created, "SRCaddress").ToLong(), 17);

    TLoopback<TScalar> bench{int(TSCtype::SC8757)};
    const auto o = std::make_shared<TScalarObject>(&bench.driver);
    // The member is a boolean on the interface: any true value reads back as -1, the automation
    // form of true, and not as the 1 that was put.
    Put(o, "DCdetect", {1});
    EXPECT_EQ(Get(o, "DCdetect").ToLong(), -1);
    Put(o, "DCdetect", {0});
    EXPECT_EQ(Get(o, "DCdetect").ToLong(), 0);
    Put(o, "Input", {2});
    const auto [code, text] = Failure([&] { Put(o, "Input", {4}); });
    EXPECT_NE(code, 0u);
    EXPECT_TRUE(text.contains("Input No must be 1-3")) << text.toStdString();
    // The refused 4 has left the earlier input in place.
    EXPECT_EQ(Get(o, "Input").ToLong(), 2);
    // The result is dropped on purpose: this empties the record of what the members above sent, so
    // the last check sees only the effect of DelayAfterTrigger.
    bench.Lines();
    Put(o, "DelayAfterTrigger", {500});
    EXPECT_EQ(Get(o, "DelayAfterTrigger").ToLong(), 0);
    EXPECT_TRUE(bench.Lines().empty());
}

TEST(InstrumentCollection, ListsFindsAndClears)
{
    TBench bench;
    // This reference is used to check the renaming below. It must not be used after Clear, which
    // destroys the driver.
    TVNA &vna = bench.Add<TVNA>("VNA");
    bench.Add<TSpecAna>("Specana");
    bench.Add<TNFmeter>("");
    // The collection is made after the three instruments were added, because it lists what exists
    // at that moment.
    const TAutoRef list = Collection();
    EXPECT_EQ(Get(list, "Count").ToLong(), 3);
    const TAutoRef first = Get(list, "Items", {0}).ToObject();
    EXPECT_TRUE(Call(first, "IsVNA").ToBool());
    // Find ignores case and returns the very object that Items gave, not a second one for the same
    // driver.
    EXPECT_EQ(Call(list, "Find", {QStringLiteral("vna")}).ToObject(), first);
    // The name exists but belongs to a spectrum analyser, so the search by kind gives null rather
    // than an object of the wrong kind.
    EXPECT_EQ(Call(list, "FindVNA", {QStringLiteral("Specana")}).ToObject(), nullptr);
    const TAutoRef sa = Call(list, "FindSA", {QStringLiteral("SPECANA")}).ToObject();
    ASSERT_NE(sa, nullptr);
    EXPECT_STREQ(sa->Interface().Name, "ISpecAna");
    // The meter has no name and is a plain instrument.
    const TAutoRef meter = Call(list, "Find", {QString()}).ToObject();
    ASSERT_NE(meter, nullptr);
    EXPECT_STREQ(meter->Interface().Name, "IInstrument");
    for (const char *test : {"IsVNA", "IsSpecana", "IsScalar", "IsScope"})
        EXPECT_FALSE(Call(meter, test).ToBool()) << test;
    // Only case is ignored: the trailing space makes it a different name, and a name not found
    // gives null, not an error.
    EXPECT_EQ(Call(list, "Find", {QStringLiteral("VNA ")}).ToObject(), nullptr);
    for (int i : {3, -1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Failure([&] { Get(list, "Items", {i}); }).second, QStringLiteral("List index out of bounds (%1)").arg(i));
    }
    // A name set through the object is the project instrument's.
    Put(first, "Name", {QStringLiteral("Analyser")});
    EXPECT_EQ(vna.Name, "Analyser");
    // Adding gives no empty object as success; Delete changes nothing.
    EXPECT_EQ(Failure([&] { Call(list, "Add", {1}); }).first, hrNotImpl);
    Call(list, "Delete", {0});
    EXPECT_EQ(Get(list, "Count").ToLong(), 3);
    // Instruments added later are not in the snapshot.
    bench.Add<TScalar>("Scalar");
    EXPECT_EQ(Get(list, "Count").ToLong(), 3);

    // Clear goes to the project and not just to the snapshot: the scalar analyser added after the
    // collection was made is deleted too.
    Call(list, "Clear");
    EXPECT_EQ(Get(list, "Count").ToLong(), 0);
    EXPECT_TRUE(bench.owned.empty());
    // Objects the client kept are guarded: their drivers are gone.
    for (const auto &kept : {std::pair{first, "Name"}, std::pair{sa, "Start"}}) {
        SCOPED_TRACE(kept.second);
        EXPECT_EQ(Failure([&] { Get(kept.first, kept.second); }).second, "object no longer exists");
    }
}

TEST(InstrumentCollection, AnItemOutlivesNeitherItsDriverNorLeavesItFreed)
{
    TBench bench;
    bench.Add<TScalar>("Scalar");
    TAutoRef item;
    {
        const TAutoRef list = Collection();
        item = Get(list, "Items", {0}).ToObject();
    }
    // The collection is gone by now, and the item works without it.
    EXPECT_TRUE(Call(item, "IsScalar").ToBool());
    item.reset();
    ASSERT_EQ(bench.owned.size(), 1u) << "releasing the object leaves the project instrument";
    item = Get(Collection(), "Items", {0}).ToObject();
    // The driver is deleted directly, without any call to an automation object, and the item must
    // still notice it.
    bench.owned.clear(); // deleted in the project tree
    EXPECT_EQ(Failure([&] { Call(item, "IsScalar"); }).second, "object no longer exists");
}

TEST(GpibObject, BytesPassThroughTheCheckedBuffer)
{
    TCard card;
    TBench bench;
    bench.gpib = &card.gpib;
    card.sim.AddRule({"DATA?", SimRaw("AB\n")});

    const TAutoRef o(std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")))->Gpib());
    Call(o, "Write", {5, QStringLiteral("DATA?")});
    // The first argument is the bus address, the second the number of bytes. The bytes go into the
    // object's buffer, where Buff and Buffcount then give them out.
    Call(o, "ReadBytes", {5, 3});
    EXPECT_EQ(Get(o, "Buffcount").ToLong(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get(o, "Buff", {i}).ToLong(), "AB\n"[i]) << i;
    // Only the low byte is stored: 65601 = 256 * 256 + 65, so 65 reads back. Index 5 lies beyond
    // the three bytes read, which shows that the whole buffer can be used and not just the part
    // last filled.
    Put(o, "Buff", {5, 65601});
    EXPECT_EQ(Get(o, "Buff", {5}).ToLong(), 65);
    // Valid indices run from 0 to BuffSize - 1, so BuffSize itself is the first one refused.
    for (int i : {-1, TGpibObject::BuffSize}) {
        SCOPED_TRACE(i);
        const QString message = QStringLiteral("List index out of bounds (%1)").arg(i);
        EXPECT_EQ(Failure([&] { Get(o, "Buff", {i}); }).second, message);
        EXPECT_EQ(Failure([&] { Put(o, "Buff", {i, 1}); }).second, message);
    }
    // A count may run from 1 to BuffSize, so the upper limit is one higher here than for an index.
    for (int count : {0, TGpibObject::BuffSize + 1}) {
        SCOPED_TRACE(count);
        const QString message = QStringLiteral("List index out of bounds (%1)").arg(count);
        EXPECT_EQ(Failure([&] { Call(o, "ReadBytes", {5, count}); }).second, message);
        EXPECT_EQ(Failure([&] { Call(o, "WriteBytes", {5, count}); }).second, message);
    }
    // Bytes written from the buffer arrive as they were.
    for (int i = 0; i < 4; ++i)
        Put(o, "Buff", {i, int("RST\n"[i])});
    Call(o, "WriteBytes", {7, 4});
    // The write has no reply to wait for, so the check is repeated until the line has arrived.
    // Taking the last line is allowed at once, since the earlier DATA? is already in the record.
    EXPECT_TRUE(Eventually([&] { return card.sim.Lines().back() == "RST"; }));
    // A serial poll gives one status byte, so only its range is checked, not a particular state.
    EXPECT_GE(Call(o, "Spoll", {5}).ToLong(), 0);
    EXPECT_LE(Call(o, "Spoll", {5}).ToLong(), 255);
    Put(o, "driver", {4});
    EXPECT_EQ(Get(o, "driver").ToLong(), 4);
    EXPECT_EQ(Failure([&] { Put(o, "driver", {6}); }).first, hrInvalidArg);
}

TEST(GpibObject, TheLibraryNameComesFromTheKnownNamesOrTheSettings)
{
    TGPIB gpib;
    gpib.Libname = "board3";
    TBench bench;
    bench.gpib = &gpib;
    const auto o = std::make_shared<TGpibObject>();
    Put(o, "LibName", {QStringLiteral("gpib0")});
    EXPECT_EQ(gpib.Libname, "gpib0");
    // The controller's name is gpib0 by now, yet board3 is still accepted: the name from the
    // settings is remembered and not looked up in the current Libname.
    Put(o, "LibName", {QStringLiteral("board3")});
    EXPECT_EQ(Get(o, "LibName").ToText(), "board3");
    for (const char *name : {"/tmp/evil.so", "../lib/libgpib.so", "gpib9", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Failure([&] { Put(o, "LibName", {QString::fromLatin1(name)}); }).first, hrInvalidArg);
        // A refused name must leave the controller as it was, so this is checked after each one.
        EXPECT_EQ(gpib.Libname, "board3");
    }
    // Without a controller the members say so.
    bench.gpib = nullptr;
    // The object was made while a controller existed, so this error shows that the controller is
    // looked up at the call and not held from the start.
    EXPECT_EQ(Failure([&] { Get(o, "driver"); }).second, "There is no GPIB controller");
}

TEST(CaptureObject, PortsGoAndStop)
{
    TTestHost host;
    TCaptureHostScope hostScope{&host};
    TBench bench; // the project's instruments and the Stop flag, over the host's
    const auto app = std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")));
    const TAutoRef capture(app->SPCapture());
    EXPECT_EQ(Get(capture, "Ports").ToLong(), 0);
    Put(capture, "Ports", {4});
    EXPECT_EQ(Get(capture, "Ports").ToLong(), 4);
    Call(capture, "Measure", {1, 2});
    // No instrument in the capture box: nothing happens.
    Call(capture, "Go");
    bench.Add<TVNA>("VNA1");
    host.boxName = "VNA1";
    // The instrument is found by the name in the capture box, among those of the bench. The error
    // shows that Go got as far as the analyser, where before it returned without doing anything.
    EXPECT_EQ(Failure([&] { Call(capture, "Go"); }).second, "Live trace not supported for this instrument");
    Call(capture, "Stop");
    EXPECT_TRUE(bench.stop);
}

TEST(CaptureObject, TheDialogsNewDataReachesTheApplicationsSinkWhileTheObjectLives)
{
    // The sink writes down the event's name and its first argument, or a dash if there is none.
    // The expected "OnNewData:" therefore means one argument whose text is empty.
    struct TSink : TEventSink {
        QStringList events;
        void Event(const QString &name, const TAutoArgs &args) override
        {
            events << name + ":" + (args.empty() ? QStringLiteral("-") : args[0].ToText());
        }
    };
    auto sink = std::make_shared<TSink>();
    {
        const auto app = std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")));
        app->Advise(sink);
        // The returned object is not kept here, yet the dialog's handler is set and stays set
        // until the application object goes.
        app->SPCapture();
        ASSERT_TRUE(AquireForm().OnNewData);
        AquireForm().OnNewData();
        EXPECT_EQ(sink->events, QStringList{"OnNewData:"});
    }
    // The dialog outlives the application object, so its handler must be cleared at destruction.
    // Otherwise the next new data would call into an object that is gone.
    EXPECT_FALSE(AquireForm().OnNewData) << "a destroyed object is no longer called";
}

// A script's S-parameter capture: the ports set, one shot, the device's S21
// on the captured page.
TEST(CaptureObject, SingleShotCapturesTheAnalysersSParameters)
{
    TLoopback<TVNA> bench{int(TVNAtype::PNA)};
    // The simulated analyser gives its answers through the bench's simulator, so the driver
    // reaches it over the same loopback connection.
    TSimVna analyser(bench.sim, TSimVnaDialect::Pna, 2);
    analyser.SetSweep(1e9, 3e9, 5);
    bench.driver.Name = "VNA1";
    bench.driver.SetPorts(2);
    TBench services;
    TTestHost host; // its list, over the services installed before
    TCaptureHostScope hostScope{&host};
    // The host's list refers to the bench's driver without owning it, and boxName must equal the
    // driver's name for the capture to find it.
    host.list = {&bench.driver};
    host.boxName = "VNA1";
    const auto app = std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")));
    const TAutoRef capture(app->SPCapture());
    Put(capture, "Ports", {2});
    // The dialog is shared between tests, so an analyser left from an earlier one is dropped
    // before FormActivate sets the dialog up from this host.
    AquireForm().VNA1 = nullptr;
    AquireForm().FormActivate();
    Call(capture, "SingleShot");
    ASSERT_EQ(host.pages.size(), 1u);
    TSmithChart *smith = host.pages.front()->Smith();
    ASSERT_NE(smith, nullptr);
    // Two ports give 2 * 2 = 4 curves. They are counted from 0, and curve 2 is S21, the first of
    // the second row.
    ASSERT_EQ(smith->CurveCount(), 4);
    EXPECT_EQ(smith->GetCurve(2)->Legend, "S[2,1]");
    const std::vector<double> x = analyser.Stimulus();
    const Tvectorpoint p = smith->GetPoint(2, 2);
    // The expected value is computed from the simulated device at the third of the five stimulus
    // points. GetItem counts from 0, so (1, 0) is S21. Taking S12 by mistake would read (0, 1).
    const Tcomplex s21 = bench.sim.Dut.S(x[2]).GetItem(1, 0);
    EXPECT_NEAR(p.Data.r, s21.r, 1e-6);
    EXPECT_NEAR(p.Data.i, s21.i, 1e-6);
}
