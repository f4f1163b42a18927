// The model families of every instrument kind as one table per kind: rows in
// model order with their display names and flags, and one rule for a model
// number no row has (it sends nothing beyond its kind's reset and identity
// query), each kind driven against the recording simulator on loopback.
#include "InstrumentTestSupport.h"
#include "MeterBench.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/DmmCommands.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/NfCommands.h"
#include "instruments/drivers/OsCommands.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/PmCommands.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/SaCommands.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/ScalarCommands.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"
#include "instruments/drivers/VnaCommands.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

// Checks the table type that maps a model number to its commands, name and flags, then the real
// tables of the instrument kinds, then the drivers that use them. A small pet table pins the rules
// of the type itself: row order, named rows first, and what an unknown number gets. The real
// tables are boiled down to summaries and compared with expected ones. Last, a driver of each kind
// is set to a number beyond its table, and the lines it sends are recorded.
enum class TPet { Cat, Dog, Eel };
struct TPetCommands {
    // The default matters: it is what a row without commands, and a model number without a row,
    // will give.
    const char *call = "*RST";
};
using TPets = TFamilyTable<TPet, TPetCommands>;

// The names, counts and flagged models of one kind's table.
struct TKindTable {
    const char *kind;
    int count;
    QStringList names;
    // Holds only flags that some model carries, in the order Summary tries them. An expected entry
    // has to follow that same order or the comparison fails.
    std::vector<std::pair<TFamilyFlag, std::vector<int>>> flagged;
};

template <class TTable> TKindTable Summary(const char *kind, const TTable &table)
{
    TKindTable s{kind, table.Count(), table.Names(), {}};
    // The flags are listed by hand, so a new flag goes unchecked until it is added here.
    for (TFamilyFlag flag : {ffByteProtocol, ffUsbLibrary, ffFramedOnLan, ffSourcePassThrough, ffCatalogMenu}) {
        std::vector<int> models;
        for (int m = 0; m < table.Count(); ++m)
            if (table.Has(m, flag))
                models.push_back(m);
        if (!models.empty())
            s.flagged.emplace_back(flag, models);
    }
    return s;
}

// What an instrument of the kind, at the model number, sent for act.
template <class TDriver> Lines SentBy(int model, const std::function<void(TDriver &)> &act)
{
    // A fresh bench for each call, so the lines returned belong to act alone.
    TMeterBench<TDriver> bench;
    // Takes the bare number, which lets a test choose a model beyond the table.
    bench.meter.SetModelIndex(model);
    act(bench.meter);
    return bench.Lines();
}

} // namespace

TEST(FamilyTable, RowsStandForTheirModelsAndNamesLeadTheUnnamed)
{
    // Cat is 0, Dog 1 and Eel 2, matching their rows. Eel has neither name nor commands: it counts
    // as a model but is absent from Names.
    const TPets pets = {{TPet::Cat, "Cat", {"MEOW"}}, {TPet::Dog, "Dog", {"WOOF"}, ffUsbLibrary}, {TPet::Eel, nullptr}};
    EXPECT_EQ(pets.Count(), 3);
    EXPECT_EQ(pets.Names(), (QStringList{"Cat", "Dog"}));
    EXPECT_STREQ(pets[1].call, "WOOF");
    EXPECT_TRUE(pets.Has(1, ffUsbLibrary));
    EXPECT_FALSE(pets.Has(0, ffUsbLibrary));
    // A model number no row has: the row type's own start, no flags.
    for (int unknown : {-1, 3, 127}) {
        EXPECT_STREQ(pets[unknown].call, "*RST");
        EXPECT_FALSE(pets.Has(unknown, ffUsbLibrary));
    }

    // The table checks its rows while it is being built, so a wrong one surfaces as the error text
    // of the constructor.
    const auto build = [](std::initializer_list<TPets::Family> rows) { return ErrorOf([&] { TPets t(rows); }); };
    EXPECT_EQ(build({{TPet::Dog, "Dog"}}), "family table: row 0 stands for model 1");
    EXPECT_EQ(build({{TPet::Cat, "Cat"}, {TPet::Cat, "Cat"}}), "family table: row 1 stands for model 0");
    // A name's position in the list is its model number. With row 0 unnamed, Dog would be first in
    // the list and pass for model 0.
    EXPECT_EQ(build({{TPet::Cat, nullptr}, {TPet::Dog, "Dog"}}), "family table: named row 1 after an unnamed one");
}

TEST(FamilyTable, EachKindsTableHoldsItsModelsNamesAndFlags)
{
    // The count may exceed the names by the unnamed rows at the end: the oscilloscope has 7 rows
    // and 6 names. Flagged numbers count from 0, so the scalar analyser's 2 is HP8757. The first
    // two kinds take their names from the driver itself, which is why their number is checked
    // again at the end.
    const std::vector<TKindTable> expected = {
        {"network analyser", 20, TVNA::ModelNames(), {{ffCatalogMenu, {5, 6, 12}}}},
        {"spectrum analyser", 29, TSpecAna::ModelNames(), {{ffByteProtocol, {22, 23}}, {ffUsbLibrary, {19}}}},
        {"scalar analyser", 4, {"IFR6200", "IFR6800", "HP8757", "MI6501"}, {{ffSourcePassThrough, {2}}}},
        {"oscilloscope",
         7,
         {"TEK-TDS220", "TEK-TDS400", "TEK-TDS600", "HP546xx", "HP545xx", "LC-WR"},
         {{ffFramedOnLan, {5}}}},
        {"noise-figure meter", 3, {"HP8970B", "HP8972", "AGL-PSA"}, {}},
        {"multimeter", 8, {"AGL3440x", "AGL3441x", "AGL3446x", "U2741", "FLK8808", "FLK8845", "HP3478"}, {}},
        {"power meter",
         14,
         {"G8650", "MI-6960", "HP437B", "HP438A", "RS-NRVD", "RS-NRP", "AGL-EPM", "ML24xx", "HP436", "ZVH", "RS-NRPZ",
          "NSG4070", "LBxxx"},
         {}},
    };
    const std::vector<TKindTable> actual = {
        Summary("network analyser", TVNA::Families()),   Summary("spectrum analyser", TSpecAna::Families()),
        Summary("scalar analyser", TScalar::Families()), Summary("oscilloscope", TOscilloscope::Families()),
        Summary("noise-figure meter", TNFmeter::Families()), Summary("multimeter", Tdmm::Families()),
        Summary("power meter", TPowerMeter::Families()),
    };
    // Stops the test on a mismatch, because the loop below indexes actual by the size of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].kind);
        // Rows are paired by position and the kind is only a label for the trace, so both lists
        // have to keep the same order.
        EXPECT_EQ(actual[i].count, expected[i].count);
        EXPECT_EQ(actual[i].names, expected[i].names);
        EXPECT_EQ(actual[i].flagged, expected[i].flagged);
    }
    EXPECT_EQ(TVNA::ModelNames().size(), 20);
    EXPECT_EQ(TSpecAna::ModelNames().size(), 28);
    EXPECT_EQ(TSpecAna::ModelNames().last(), "AGL-FFSA");
}

// Each kind's drivers had their own answer to a model number beyond the
// table (drive as the first, as the IVI model, send nothing); now every kind
// sends nothing but its kind's reset and identity query.
TEST(FamilyTable, AModelNoRowHasSendsOnlyItsKindsResetAndIdentityQuery)
{
    struct TCase {
        const char *kind;
        std::function<Lines()> run;
        Lines sent;
    };
    // Well past the largest table here, which has 29 rows.
    constexpr int unknown = 100;
    const std::vector<TCase> cases = {
        {"network analyser",
         [] {
             // Start, reset and sweep all stay silent for this kind, leaving the identity query as
             // the only line.
             return SentBy<TVNA>(unknown, [](TVNA &v) {
                 v.SetStart(1e9);
                 v.Reset();
                 v.SingleSweep();
                 EXPECT_FALSE(v.FamilyHas(ffCatalogMenu));
                 v.ReadInfo();
             });
         },
         {"*IDN?"}},
        {"spectrum analyser",
         [] {
             // Here the reset does send a line, unlike the network analyser's, so *RST precedes
             // *IDN?.
             return SentBy<TSpecAna>(unknown, [](TSpecAna &a) {
                 a.SetStart(1e6);
                 a.Reset();
                 a.ReadInfo();
             });
         },
         {"*RST", "*IDN?"}},
        {"scalar analyser",
         [] {
             return SentBy<TScalar>(unknown, [](TScalar &s) {
                 s.SetFrequency(1e9);
                 s.SingleSweep();
                 // Asking for a screen has to leave it empty and send nothing, not raise an error.
                 s.Getscreen(1);
                 EXPECT_EQ(s.Screen->count(), 0);
                 s.Reset();
                 s.ReadInfo();
             });
         },
         {"*RST", "*IDN?"}},
        {"oscilloscope",
         [] {
             return SentBy<TOscilloscope>(unknown, [](TOscilloscope &o) {
                 o.SetVertScale(0.5);
                 o.SingleSweep();
                 o.Getscreen(1);
                 EXPECT_EQ(o.Screen->count(), 0);
                 o.Reset();
             });
         },
         {"*RST"}},
        {"noise-figure meter",
         [] {
             return SentBy<TNFmeter>(unknown, [](TNFmeter &n) {
                 n.SetFrequency(1e9);
                 n.Getscreen(1);
                 EXPECT_EQ(n.Screen->count(), 0);
                 n.Reset();
                 n.ReadInfo();
             });
         },
         {"*RST", "*IDN?"}},
        {"multimeter",
         [] {
             // Even Reset sends nothing for a multimeter of unknown model, so the expected list is
             // empty.
             return SentBy<Tdmm>(unknown, [](Tdmm &d) {
                 d.SetMeasType(mmtacvolts);
                 d.TakeSweep();
                 d.Reset();
             });
         },
         {}},
        {"power meter",
         [] {
             return SentBy<TPowerMeter>(unknown, [](TPowerMeter &p) {
                 p.SetFrequency(1e9);
                 p.Trigger();
             });
         },
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.run(), c.sent);
    }
}
