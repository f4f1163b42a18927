// The symbol library shipped in the program folder: a symbol for every
// element, with the pins its element has, drawn on the grid.
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "data/TextFile.h"
#include "schematic/SymbolLibrary.h"

#include <QFile>
#include <cmath>
#include <QTemporaryDir>

namespace {

// Checks the symbol library file against what the rest of the program expects of it. One copy,
// loaded on first use, serves the tests that only look symbols up; the saving test loads its own.
// Pin counts are compared with a table kept here, symbol names with those in Properties.dat, and
// pin positions with the grid and the drawn lines. The last test saves the library and compares
// the text with the original.
const QString Shipped = QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb");

// An empty library stands for "not loaded yet", so a load that left it empty is tried again at the
// next call. The result is const because the tests share it.
const TdrawLibrary &Library()
{
    static TdrawLibrary lib;
    if (lib.ItemCount() == 0)
        lib.LoadFromfile(Shipped);
    return lib;
}

// The pin count must match exactly, and 0 is a valid one: MSUB has no pins but must still have
// something drawn.
struct TSymbolPins {
    const char *name;
    int pins;
};

// Every element keyword of the simulator, by the symbol of its name, with its
// pin count; sub-circuit blocks come as SUBCKT1 to SUBCKT12.
const TSymbolPins ElementSymbols[] = {
    {"PORT", 1}, {"RES", 2}, {"CAP", 2}, {"IND", 2}, {"SMRES", 2}, {"SMCAP", 2}, {"SMIND", 2},
    {"BIAST", 3}, {"DCFEED", 2}, {"DCBLOCK", 2}, {"CIRC", 3}, {"ATTEN", 2}, {"ISOL", 2}, {"ITRANS", 4},
    {"TRANS", 4}, {"STRANS", 6}, {"GYRATOR", 2}, {"PSHIFT", 2}, {"MLIN", 2}, {"VIA", 1}, {"MCORN", 2},
    {"MSTEP", 2}, {"MOPEN", 1}, {"MGAP", 2}, {"MBEND", 2}, {"MCLIN", 4}, {"MTEE", 3}, {"MCROSS", 4},
    {"MCURVE", 2}, {"MTAPER", 2}, {"S2P", 2}, {"S2P3", 3}, {"GND", 1}, {"VCCS", 4}, {"CCCS", 4},
    {"VCVS", 4}, {"CCVS", 4}, {"VDC", 2}, {"IDC", 2}, {"VAC", 2}, {"IAC", 2}, {"VPULSE", 2}, {"IPULSE", 2},
    {"VRECT", 2}, {"IRECT", 2}, {"INOISE", 2}, {"VNOISE", 2}, {"DIODE", 2}, {"DIODEM", 2}, {"BJT", 3},
    {"NPN", 3}, {"NPNM", 3}, {"PNP", 3}, {"PNPM", 3}, {"JFET", 3}, {"NFET", 3}, {"PFET", 3}, {"NFETM", 3},
    {"PFETM", 3}, {"NMOS", 3}, {"NMOSM", 3}, {"PMOS", 3}, {"PMOSM", 3}, {"VMETER", 2}, {"PROBE", 1},
    {"PAC", 2}, {"VNA1", 1}, {"VNA2", 2}, {"NEG2", 2}, {"SLIN", 2}, {"SSTEP", 2}, {"SOPEN", 1},
    {"SBEND", 2}, {"SBENDA", 2}, {"SGAP", 2}, {"STEE", 3}, {"SCURVE", 2}, {"CPWLIN", 2}, {"CPWGAP", 2},
    {"CPWOPEN", 1}, {"CPWSHORT", 1}, {"IMETER", 2}, {"HYBRID", 4}, {"AMP", 2}, {"OPAMP", 3}, {"COAX", 2},
    {"CXISTEP", 2}, {"CXOSTEP", 2}, {"BLPF", 2}, {"BHPF", 2}, {"BBPF", 2}, {"BBSF", 2}, {"CLPF", 2},
    {"CHPF", 2}, {"CBPF", 2}, {"CBSF", 2}, {"SLC", 2}, {"PLC", 2}, {"TLIN", 2}, {"TLINP", 2}, {"TLIN4", 4},
    {"MUT2", 4}, {"BWIRE", 2}, {"MESFET", 3}, {"NMES", 3}, {"PMES", 3}, {"SUBST", 0}, {"MSUB", 0},
    {"SSUB", 0}, {"CPWSUB", 0}, {"MLEF", 1}, {"SLEF", 1}, {"AMPED", 2}, {"PORT1", 1}, {"AMPNL", 2},
    {"LOAD", 1}, {"MIXER", 3}, {"TEE", 3}, {"MUX", 3}, {"CLIN", 4}, {"COUPLER", 4}, {"PDIV2", 3},
    {"PDIV4", 5}, {"PDIV8", 9}, {"SYSBALUN", 3}, {"BAL4P", 4}, {"DELAY", 2}, {"MESFET2", 3},
    // What the schematic editor itself places.
    {"RAIL", 1}, {"CPROBE", 1},
};

} // namespace

TEST(ShippedLibrary, EveryElementHasItsSymbolWithItsPins)
{
    for (const TSymbolPins &e : ElementSymbols) {
        SCOPED_TRACE(e.name);
        const TLibItem *L = Library().FindItem(e.name);
        // Stops before L is used when the symbol is missing. It ends the whole test, so the table
        // entries after the first missing one are not checked in that run.
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(L->NodeCount(), e.pins);
        EXPECT_GT(L->ItemCount(), 0);
    }
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const TLibItem *L = Library().FindItem("SUBCKT" + QString::number(n));
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(L->NodeCount(), n);
    }
}

TEST(ShippedLibrary, EverySymbolTheElementDefinitionsNameIsThere)
{
    TFileParser F(QStringLiteral(TRELLIN_PROGRAM_DIR "/Properties.dat"));
    int elements = 0;
    // GetLine runs first on every pass, so Eot is tested after it. A blank line in mid-file does
    // not end the loop, and a last line with text is still handled; only an empty line at the end
    // of the text stops it.
    while (!F.GetLine().isEmpty() || !F.Eot) {
        if (F.nm != u"ELEMENT")
            continue;
        ++elements;
        // The four values come in file order, and each GetString moves on by one, so the two
        // unused ones must still be read to reach the symbol.
        const QString name = F.GetString();
        F.GetString(); // designator
        F.GetString(); // kind
        const QString symbol = F.GetString();
        EXPECT_NE(Library().FindItem(symbol), nullptr) << name.toStdString() << " draws " << symbol.toStdString();
    }
    // Without this the test would pass on a file in which no ELEMENT line was recognised.
    EXPECT_GT(elements, 0);
}

TEST(ShippedLibrary, PinsLieOnTheGridAtTheEndOfALead)
{
    for (int i = 0; i < Library().ItemCount(); ++i) {
        const TLibItem &L = *Library().GetItem(i);
        SCOPED_TRACE(L.Name().toStdString());
        for (const auto &pin : L.Nodes) {
            ASSERT_NE(pin, nullptr);
            const Tvertex p = pin->GetPos();
            // The grid step is 2: a coordinate of 6 leaves 0, while 5 leaves 1 and -3 leaves -1,
            // both of which fail.
            EXPECT_EQ(std::fmod(p.x, 2.0), 0) << p.x;
            EXPECT_EQ(std::fmod(p.y, 2.0), 0) << p.y;
            bool reached = false;
            // Any vertex of any drawn item may meet the pin. Items without vertices add nothing,
            // so a pin touched only by such a shape counts as not reached.
            for (const auto &item : L.Fitems)
                for (int k = 0; k < item->Points.Fsize; ++k)
                    reached = reached || item->Points.GetVertex(k) == p;
            EXPECT_TRUE(reached) << "no line ends on pin (" << p.x << ", " << p.y << ")";
        }
    }
}

// The four-port line symbols put their pins where the elements' waves go:
// coupled lines run from pin 1 to pin 3 and from pin 2 to pin 4 (pins 1 and
// 2 at one end); the coupler's through arm from pin 1 to pin 2.
TEST(ShippedLibrary, FourPortLinesHaveTheirPinsAtTheEndsOfTheirLines)
{
    struct Case {
        const char *name;
        int sameLine, sameEnd; // the pin on pin 1's line, the pin at pin 1's end
    };
    for (const Case &c : {Case{"CLIN", 3, 2}, Case{"COUPLER", 2, 3}}) {
        SCOPED_TRACE(c.name);
        const TLibItem *L = Library().FindItem(c.name);
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(L->NodeCount(), 4);
        // Takes pin numbers from 1, as the element descriptions do, and turns them into indexes
        // from 0. The count of 4 checked above keeps pins 1 to 4 in range.
        const auto at = [L](int pin) { return L->Nodes[std::size_t(pin - 1)]->GetPos(); };
        EXPECT_EQ(at(1).y, at(c.sameLine).y) << "one line";
        EXPECT_NE(at(1).x, at(c.sameLine).x);
        EXPECT_EQ(at(1).x, at(c.sameEnd).x) << "one end";
        // Pin 1's partner is 2 or 3, and 5 minus it gives the other of the two, which must pair
        // with pin 4. For CLIN 5 - 3 = 2, so pins 2 and 4 share a line; for COUPLER 5 - 2 = 3, so
        // pins 3 and 4 do.
        EXPECT_EQ(at(4).y, at(5 - c.sameLine).y) << "the other line";
    }
}

TEST(ShippedLibrary, SavingItGivesTheShippedText)
{
    QTemporaryDir dir;
    // A separate library, because the shared one is handed out const and this one goes through a
    // load and a save of its own.
    TdrawLibrary lib;
    lib.LoadFromfile(Shipped);
    lib.SaveTofile(dir.filePath("again.vlb"));
    auto lines = [](const QString &path) {
        QFile f(path);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The files are compared as lists of decoded lines, not as raw bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return SplitTextLines(DecodeFileText(f.readAll()));
    };
    EXPECT_EQ(lines(dir.filePath("again.vlb")), lines(Shipped));
}
