// Instrument blocks in the project file: read, written back, and kept whole
// when they cannot be read.
#include "InstrumentTestSupport.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"

#include <gtest/gtest.h>

namespace {

// A driver whose block has one key of its own and its own end word.
class TKeyedDriver : public TInstrument {
public:
    TKeyedDriver()
    {
        // The same word stands after "Instrument=" in a block. The class is registered below as
        // "keyed", so the lookup has to ignore case.
        InstClass = "KEYED";
        InstType = IT_dmm;
    }
    int Model = 0;
    void AddText(QStringList &f, const QString &indent) const override
    {
        // The shared keys go first and Model follows, the order in which Load takes them back.
        // EndInst is appended here, so the base part must leave a block of this class open.
        TInstrument::AddText(f, indent);
        f.append(indent + "  Model=" + QString::number(Model));
        f.append(indent + "EndInst");
    }
    void Load(TFileParser &f) override
    {
        TInstrument::Load(f);
        // Expect asks for the key by name, so a block whose Model is missing or out of place fails
        // to load instead of yielding a wrong number.
        f.Expect("Model");
        Model = f.GetInt();
        f.Expect("EndInst");
    }
};

// Reads the whole text as the project loader does: blocks by keyword,
// everything else skipped.
QStringList ReadProject(TProjectInstruments &list, const QStringList &text, QStringList &errors)
{
    QStringList others;
    TFileParser f(text);
    // An empty result from GetLine ends the loop. ReadBlock takes its lines from the same parser,
    // so reading resumes wherever the block stopped.
    while (!f.GetLine().isEmpty()) {
        // The parser hands over the keyword in upper case: "Chart=x" arrives as CHART.
        if (f.nm == "INSTRUMENT")
            list.ReadBlock(f, [&](const QString &e) { errors.append(e); });
        else
            others.append(f.nm);
    }
    // Lines that a block left unread would turn up here, which is how the tests see where each
    // block ended.
    return others;
}

} // namespace

TEST(ProjectInstruments, BlocksRoundTripInProjectOrder)
{
    // The registration belongs to the class, not to one list, so the second list below can build
    // the driver too.
    TProjectInstruments::RegisterClass("keyed", [] { return std::make_unique<TKeyedDriver>(); });
    TProjectInstruments list;
    QStringList added;
    list.OnAdded = [&](TInstrument *i) { added.append(i->Name); };
    // The first block names no class and gives a plain instrument; the second needs the registered
    // driver to understand Model.
    const QStringList text = {"Instrument=,\"Bench\"", "  Address=7", "  RemoteControl=7", "EndInst",
                              "Instrument=KEYED,\"Dmm\"", "  Address=22", "  Model=3", "EndInst", "End"};
    QStringList errors;
    EXPECT_EQ(ReadProject(list, text, errors), QStringList{"END"});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(added, (QStringList{"Bench", "Dmm"}));
    ASSERT_NE(list.Find("dmm"), nullptr);
    // The cast relies on the class word KEYED having made a TKeyedDriver; the assertion above only
    // rules out null.
    EXPECT_EQ(static_cast<TKeyedDriver *>(list.Find("Dmm"))->Model, 3);
    EXPECT_EQ(list.Find("Bench")->RCtype(), rc_sim);

    QStringList written;
    list.AddText(written);
    TProjectInstruments again;
    EXPECT_EQ(ReadProject(again, written, errors), QStringList{});
    QStringList rewritten;
    again.AddText(rewritten);
    // The two written forms are compared with each other, not with the text above, because the
    // writer may put out keys that the short hand-made blocks leave out.
    EXPECT_EQ(rewritten, written);
    EXPECT_EQ(written.at(0), "Instrument=,\"Bench\"");
    EXPECT_TRUE(written.contains("  Model=3"));
}

TEST(ProjectInstruments, ABlockThatCannotBeReadIsReportedAndKept)
{
    // Colour is not a key the loader knows, so it looks for EndInst at that line and fails there;
    // Ports=3 is never reached but must still be kept.
    const QStringList broken1 = {"Instrument=,\"Odd\"", "  Address=4", "  Colour=red", "  Ports=3", "EndInst"};
    const QStringList broken2 = {"Instrument=VNA,\"Analyser\"", "  Address=16", "  Model=3", "  Formatted=0",
                                 "EndInst"};
    // With no EndInst, the block has to stop before the next project keyword; otherwise it would
    // swallow Chart and End.
    const QStringList unended = {"Instrument=,\"Open\"", "  Address=5"};
    const QStringList good = {"Instrument=,\"Good\"", "  Address=9", "EndInst"};
    TProjectInstruments list;
    QStringList errors;
    const QStringList others = ReadProject(list, broken1 + good + broken2 + unended + QStringList{"Chart=x", "End"},
                                           errors);
    EXPECT_EQ(others, (QStringList{"CHART", "END"}));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("Line 1: the instrument \"Odd\" could not be read and is kept unchanged"));
    EXPECT_TRUE(errors[0].contains("\"EndInst\" is expected here"));
    EXPECT_TRUE(errors[1].startsWith("Line 9: the instrument \"Analyser\""));
    EXPECT_EQ(list.KeptNames(), (QStringList{"Odd", "Analyser", "Open"}));
    ASSERT_EQ(list.Instruments().size(), 1u);
    EXPECT_EQ(list.Instruments()[0]->Name, "Good");

    QStringList written;
    list.AddText(written);
    QStringList goodWritten;
    list.Find("Good")->AddText(goodWritten, "");
    // Kept blocks come back word for word and in their old places between the others. The good
    // block is compared with its driver's own output, since it is written anew from the values
    // read.
    EXPECT_EQ(written, broken1 + goodWritten + broken2 + unended);
}

// A project file may hold any time-out; each is held between 100 ms and
// 1000 s, and each change is reported with the instrument and the value.
TEST(ProjectInstruments, TimeoutsOutOfRangeAreBoundedAndReported)
{
    const struct {
        const char *line;
        // Null means the value is in range: it must be kept as it is and nothing reported.
        const char *note;
        // Each row reads its own setting, as VISA, socket, serial port and bus time-outs are
        // stored apart. For the bus the value is a code, not milliseconds: code 14 is T30s.
        int (*read)(const TInstrument &);
        int expected;
    } cases[] = {
        {"  VisaTimeout=2147483647", "the VISA time-out 2147483647 ms is out of range (100 to 1000000 ms); 1000000 ms is used.",
         [](const TInstrument &i) { return i.VisaTimeOut; }, 1000000},
        {"  VisaTimeout=-1", "the VISA time-out -1 ms is out of range (100 to 1000000 ms); 100 ms is used.",
         [](const TInstrument &i) { return i.VisaTimeOut; }, 100},
        {"  Socket=10.0.0.5,5025,2147483647,1",
         "the LAN socket time-out 2147483647 ms is out of range (100 to 1000000 ms); 1000000 ms is used.",
         [](const TInstrument &i) { return i.Socket().TimeOut(); }, 1000000},
        {"  Socket=10.0.0.5,5025,5,1", "the LAN socket time-out 5 ms is out of range (100 to 1000000 ms); 100 ms is used.",
         [](const TInstrument &i) { return i.Socket().TimeOut(); }, 100},
        {"  Comport=/dev/ttyS0,9600,0,8,0,0,#10,86400000,0",
         "the serial port time-out 86400000 ms is out of range (100 to 1000000 ms); 1000000 ms is used.",
         [](const TInstrument &i) { return i.Comport().Timeout(); }, 1000000},
        {"  Timeout=0", "the bus time-out code 0 (0 ms) is out of range (100 to 1000000 ms); 1000000 ms is used.",
         [](const TInstrument &i) { return int(i.Timeout()); }, int(T1000s)},
        {"  Timeout=5", "the bus time-out code 5 (1 ms) is out of range (100 to 1000000 ms); 100 ms is used.",
         [](const TInstrument &i) { return int(i.Timeout()); }, int(T100ms)},
        {"  Timeout=14", nullptr, [](const TInstrument &i) { return int(i.Timeout()); }, int(T30s)},
        {"  VisaTimeout=20000", nullptr, [](const TInstrument &i) { return i.VisaTimeOut; }, 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TProjectInstruments list;
        QStringList errors;
        ReadProject(list, {"Instrument=,\"Slow one\"", QString::fromLatin1(c.line), "EndInst"}, errors);
        const TInstrument *inst = list.Find("Slow one");
        ASSERT_NE(inst, nullptr) << "the block is read, not kept aside";
        EXPECT_EQ(c.read(*inst), c.expected);
        if (c.note)
            EXPECT_EQ(errors, QStringList{"Line 1: Instrument \"Slow one\": " + QString::fromLatin1(c.note)});
        else
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    // Set by the program, a code is held in the same range.
    TInstrument inst;
    // TNONE means no time limit at all, so it goes to the longest time allowed, not the shortest,
    // although its code counts as 0 ms.
    inst.SetTimeout(TNONE);
    EXPECT_EQ(inst.Timeout(), T1000s);
    inst.SetTimeout(T10us);
    EXPECT_EQ(inst.Timeout(), T100ms);
}
