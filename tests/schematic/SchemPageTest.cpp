// The schematic page: elements for placed symbols, net numbering,
// flattening of blocks, solving, variables and tuning, the element dialog
// and the page's block.
#include "schematic/ParamForm.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"

#include "chartpages/EditText.h"
#include "data/FileParser.h"
#include "instruments/Instrument.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "ui/FloatEdit.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"
#include "simulator/PiecesFixture.h"
#include "StubLine.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using schem::Tsymbol;

namespace {

// The project's schematic pages as the simulator finds them.
class TPages : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override { return List; }
    void SweepChanged(const TSweep &) override {}
    std::vector<TSchematicSource *> List;
};

// A host, and a shell that records the Errors list.
class TRecordingHost : public TSchematicHost, public TRecordingShell {
public:
    QStringList DataSetNames(int ports) override { return DataSets[ports]; }
    TDraggedItem DraggedItem() override { return {}; }
    QStringList &Errors = Lines[int(TMessageList::Errors)];
    std::map<int, QStringList> DataSets; // names by port count
};

// A network analyser of the project tree, as far as a drop needs one.
class TFakeAnalyser : public TInstrument, public TAnalyserSource {
public:
    TVpoints GetS(int, int) override { return {}; }
};

class SchemPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }
    void SetUp() override
    {
        SetSimulatorServices(&pages);
        SetSchematicHost(&host);
        SetShellServices(&host);
    }
    void TearDown() override
    {
        SetSimulatorServices(nullptr);
        SetSchematicHost(nullptr);
        SetShellServices(nullptr);
    }
    std::unique_ptr<TSchemFrame> Page(const QString &name)
    {
        auto p = std::make_unique<TSchemFrame>(nullptr, name);
        pages.List.push_back(&p->Doc());
        return p;
    }
    static TSchNode *Pin(Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); }
    static void Wire(TSchemFrame &p, TSchNode *a, TSchNode *b)
    {
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(p.Diagram().Newconnection(a, b)) << "no wire between pins that touch";
    }
    // A block of page `source` with its ports on the page.
    static Tsymbol *Block(TSchemFrame &p, const QString &source, int ports, double x, double y)
    {
        p.Doc().SubName = source;
        auto sym = std::make_unique<Tsymbol>(&p.Diagram(), SymbolLibrary().FindItem("SUBCKT" + QString::number(ports)));
        sym->Name = QStringLiteral("Subckt");
        return p.Diagram().AddSymbol(std::move(sym), x, y);
    }
    // P1 - R(ohms) - P2 between two 50 ohm ports.
    static Tsymbol *SeriesResistor(TSchemFrame &p, double ohms)
    {
        // Apart, so that no pin touches another before the wires join them.
        Tsymbol *p1 = p.Addcomponent("PORT", 0, 0, 0);
        Tsymbol *r = p.Addcomponent("RES", 0, 20, 0);
        Tsymbol *p2 = p.Addcomponent("PORT", 0, 50, 0);
        r->Circuit->Properties->find("R")->Value = ohms;
        Wire(p, Pin(p1, 0), Pin(r, 0));
        Wire(p, Pin(r, 1), Pin(p2, 0));
        return r;
    }
    static TSweep Sweep(double start, double stop, double step)
    {
        TSweep s("f");
        s.start = start;
        s.stop = stop;
        s.step = step;
        return s;
    }

    TPages pages;
    TRecordingHost host;
};

} // namespace

TEST_F(SchemPage, DesignatorsTakeTheSmallestFreeNumberAndPortsStopAtThirtyTwo)
{
    auto page = Page("A");
    TDiagramModel &D = page->Diagram();
    Tsymbol *r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = page->Addcomponent("RES", 0, 10 * i, 0);
    EXPECT_EQ(r[0]->RefDesig(), "R1");
    EXPECT_EQ(r[1]->RefDesig(), "R2");
    EXPECT_EQ(r[2]->RefDesig(), "R3");
    EXPECT_EQ(r[1]->Circuit->Name(), "R2");
    D.DeleteItem(D.IndexOfItem(r[1]));
    EXPECT_EQ(page->Doc().Netlist()->Count(), 2);
    EXPECT_EQ(page->Addcomponent("RES", 0, 50, 0)->RefDesig(), "R2");

    for (int i = 0; i < MaxSchematicPorts; ++i)
        EXPECT_EQ(page->Addcomponent("PORT", 0, 0, 10 * i)->Circuit->getPropertyInt("P"), i + 1);
    const int items = D.ItemCount();
    page->PlaceItem("PORT", SymbolLibrary().FindItem("PORT"));
    EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::dmPlacing);
    try {
        page->Addcomponent("PORT", 0, 0, 500);
        ADD_FAILURE() << "a 33rd port was placed";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Max ports count =32");
    }
    EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::dmnone);
    EXPECT_EQ(D.ItemCount(), items);
    EXPECT_EQ(page->Doc().PortCount(), 32);
}

TEST_F(SchemPage, DeletedElementsLeaveTheNetlistAndComeBackWithUndo)
{
    auto page = Page("A");
    TDiagramModel &D = page->Diagram();
    Tsymbol *r = page->Addcomponent("RES", 0, 0, 0);
    Tcircuit *c = r->Circuit;
    D.Selectall(false);
    r->SetSelected(true);
    D.DeleteMultiItems();
    EXPECT_EQ(page->Doc().Netlist()->Count(), 0);
    page->Undo();
    ASSERT_EQ(page->Doc().Netlist()->Count(), 1);
    EXPECT_EQ(page->Doc().Netlist()->Circuits(0), c);
    EXPECT_EQ(c->Symbol, r);
    page->Redo();
    EXPECT_EQ(page->Doc().Netlist()->Count(), 0);
}

TEST_F(SchemPage, NetsAreNumberedFromTheWires)
{
    auto page = Page("A");
    TDiagramModel &D = page->Diagram();
    Tsymbol *r1 = page->Addcomponent("RES", 0, 0, 0);
    Tsymbol *r2 = page->Addcomponent("RES", 0, 20, 0);
    Tsymbol *r3 = page->Addcomponent("RES", 0, 40, 0);
    Tsymbol *gnd = page->Addcomponent("GND", 0, 0, 20);
    ASSERT_TRUE(gnd);
    EXPECT_EQ(gnd->Circuit, nullptr);
    auto rail = [&](const QString &desig, double x) {
        auto s = std::make_unique<Tsymbol>(&D, SymbolLibrary().FindItem("RAIL"));
        s->Name = QStringLiteral("RAIL");
        s->SetRefDesig(desig);
        return D.AddSymbol(std::move(s), x, -20);
    };
    Tsymbol *vcc1 = rail("Vcc", 0);
    Tsymbol *vcc2 = rail("VCC", 40);
    Wire(*page, Pin(gnd, 0), Pin(r1, 0));
    Wire(*page, Pin(vcc1, 0), Pin(r1, 1));
    Wire(*page, Pin(vcc2, 0), Pin(r3, 0));
    Wire(*page, Pin(r2, 0), Pin(r3, 1));
    page->Doc().InitNetList();
    const Tcircuit *c1 = r1->Circuit, *c2 = r2->Circuit, *c3 = r3->Circuit;
    EXPECT_EQ(c1->getNode(1)->Name, "GND");
    EXPECT_EQ(c1->getNode(1)->nNode, 0);
    EXPECT_EQ(c1->getNode(2)->Name, "n_1");
    EXPECT_EQ(c3->getNode(1)->Name, "n_1") << "two rails named alike share a net";
    EXPECT_EQ(c2->getNode(1)->Name, c3->getNode(2)->Name);
    EXPECT_EQ(c2->getNode(1)->Name, "n_" + QString::number(c2->getNode(1)->nNode));
    // R2's second pin has no wire: a net of its own.
    QStringList names = {c1->getNode(2)->Name, c2->getNode(1)->Name, c2->getNode(2)->Name};
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_EQ(c2->getNode(2)->nNode, 3);
}

TEST_F(SchemPage, BlocksOfOtherPagesAreFlattenedIntoTheNetlist)
{
    // Inner: P1 - R1 - L1 - P2 with C1 from the net between R1 and L1 to ground.
    auto inner = Page("Inner");
    Tsymbol *p1 = inner->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *r1 = inner->Addcomponent("RES", 0, 20, 0);
    Tsymbol *l1 = inner->Addcomponent("IND", 0, 50, 0);
    Tsymbol *p2 = inner->Addcomponent("PORT", 0, 80, 0);
    Tsymbol *c = inner->Addcomponent("CAP", 0, 30, 20);
    Tsymbol *gnd = inner->Addcomponent("GND", 0, 30, 40);
    Wire(*inner, Pin(p1, 0), Pin(r1, 0));
    Wire(*inner, Pin(r1, 1), Pin(l1, 0));
    Wire(*inner, Pin(l1, 1), Pin(p2, 0));
    Wire(*inner, Pin(r1, 1), Pin(c, 0));
    Wire(*inner, Pin(c, 1), Pin(gnd, 0));
    // Middle holds Inner as X1; Outer holds Middle as X1 too.
    auto middle = Page("Middle");
    auto outer = Page("Outer");
    for (TSchemFrame *p : {middle.get(), outer.get()}) {
        Tsymbol *in = p->Addcomponent("PORT", 0, 0, 0);
        Tsymbol *x = Block(*p, p == middle.get() ? "Inner" : "Middle", 2, 20, 0);
        Tsymbol *out = p->Addcomponent("PORT", 0, 60, 0);
        EXPECT_EQ(x->RefDesig(), "X1");
        Wire(*p, Pin(in, 0), Pin(x, 0));
        Wire(*p, Pin(x, 1), Pin(out, 0));
    }
    std::unique_ptr<Tnet> flat = middle->Doc().GetExpanded();
    QStringList names;
    for (int i = 0; i < flat->Count(); ++i)
        names << flat->Circuits(i)->Name();
    EXPECT_EQ(names, (QStringList{"P1", "X1.R1", "X1.L1", "X1.C1", "P2"}));
    const Tcircuit *r = flat->FindCircuit("X1.R1");
    const Tcircuit *port1 = flat->FindCircuit("P1");
    EXPECT_EQ(r->getNode(1)->Name, port1->getNode(1)->Name) << "a port net takes the outer name";
    EXPECT_EQ(r->getNode(1)->nNode, port1->getNode(1)->nNode);
    EXPECT_EQ(flat->FindCircuit("X1.C1")->getNode(2)->Name, "GND");
    EXPECT_EQ(flat->FindCircuit("X1.C1")->getNode(1)->Name, "X1.n_" + QString::number(r1->Circuit->getNode(2)->nNode));
    ASSERT_EQ(flat->SubNets.size(), 1u);
    EXPECT_EQ(flat->SubNets[0]->Name(), "X1");
    // Each page's elements lie in its own netlist's memory, the copies in their copy's.
    EXPECT_TRUE(inner->Doc().Netlist()->ElementArena().BlockHolding(r1->Circuit));
    EXPECT_TRUE(flat->ElementArena().BlockHolding(port1));
    EXPECT_TRUE(flat->SubNets[0]->ElementArena().BlockHolding(r));

    flat = outer->Doc().GetExpanded();
    EXPECT_TRUE(flat->FindCircuit("X1.X1.R1"));
    const QString internal = flat->FindCircuit("X1.X1.C1")->getNode(1)->Name;
    EXPECT_TRUE(internal.startsWith("X1.X1.n_")) << internal.toStdString();

    // Two levels of the same filter solve like one: its ports are matched to the outer ones.
    outer->Doc().Solve(Sweep(1, 2, 1), false);
    middle->Doc().Solve(Sweep(1, 2, 1), false);
    EXPECT_LT(CMag(outer->Doc().GetSPresults(1e9)(1, 0) - middle->Doc().GetSPresults(1e9)(1, 0)), 1e-12);
}

TEST_F(SchemPage, CircularReferencesAndUnboundBlocksRaise)
{
    auto a = Page("A");
    Block(*a, "A", 2, 0, 0);
    try {
        a->Doc().Solve(Sweep(1, 2, 1), false);
        ADD_FAILURE() << "a page inside itself solved";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Schematic \"A\" has circular reference.");
    }
    EXPECT_EQ(a->Doc().Expanded, nullptr);
    EXPECT_FALSE(a->Doc().Cref);

    // A block of a data set is copied as it is and raises when no data answers it.
    auto b = Page("B");
    Tsymbol *p1 = b->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *x = Block(*b, "amp", 2, 20, 0);
    Wire(*b, Pin(p1, 0), Pin(x, 0));
    std::unique_ptr<Tnet> flat = b->Doc().GetExpanded();
    ASSERT_TRUE(flat->FindCircuit("X1"));
    EXPECT_EQ(flat->FindCircuit("X1")->getPropertyString("NET"), "amp");
    EXPECT_THROW(b->Doc().Solve(Sweep(1, 2, 1), false), ETrellinError);
}

TEST_F(SchemPage, ResultsStandUntilTheSweepOrTheSchematicChanges)
{
    auto page = Page("A");
    Tsymbol *r = SeriesResistor(*page, 50);
    try {
        page->Doc().GetSPresults(1e9);
        ADD_FAILURE() << "results before a solve";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "No results");
    }
    EXPECT_EQ(page->Doc().Pointcount(), 0);
    page->Doc().Solve(Sweep(1, 3, 1), false);
    ASSERT_EQ(page->Doc().Pointcount(), 3);
    const TCmatrix stored = page->Doc().SPsolver->Results[1];
    const TCmatrix at2 = page->Doc().GetSPresults(2e9);
    EXPECT_EQ(at2(1, 0).r, stored(1, 0).r);
    EXPECT_EQ(at2(1, 0).i, stored(1, 0).i);
    EXPECT_NEAR(at2(1, 0).r, 2.0 / 3.0, 1e-12);

    // Another sweep is solved again, not extrapolated from the first.
    page->Doc().Solve(Sweep(5, 9, 2), false);
    EXPECT_EQ(page->Doc().SPsolver->FreqList, (Tdoublearray{5e9, 7e9, 9e9}));

    // A variable: the flattened netlist stays, the results are computed again.
    const QStringList eq = {"Rs = 25"};
    page->Doc().SetEquationText(eq);
    Tproperty *R = r->Circuit->Properties->find("R");
    R->SetPropScaled("Rs");
    page->Doc().ResolveVariables();
    page->Diagram1DataChanged();
    page->Doc().Solve(Sweep(1, 3, 1), false);
    Tnet *flat = page->Doc().Expanded.get();
    EXPECT_NEAR(page->Doc().GetSPresults(1e9)(1, 0).r, 2 / 2.5, 1e-12);
    page->Doc().Setvariable("Rs", 100);
    EXPECT_EQ(page->Doc().Getvariable("Rs"), 100);
    EXPECT_EQ(page->Doc().Pointcount(), 0);
    page->Doc().Solve(Sweep(1, 3, 1), false);
    EXPECT_EQ(page->Doc().Expanded.get(), flat);
    EXPECT_NEAR(page->Doc().GetSPresults(1e9)(1, 0).r, 2 / 4.0, 1e-12);

    // Moving an element reaches the data-changed handling: flattened again.
    page->Diagram().SetDataChanged();
    EXPECT_EQ(page->Doc().Expanded, nullptr);
    page->Doc().Solve(Sweep(1, 3, 1), false);
    EXPECT_NE(page->Doc().Expanded, nullptr);

    // Noise is solved on demand and then serves both.
    page->Doc().Solve(Sweep(1, 3, 1), true);
    EXPECT_TRUE(page->Doc().SPsolver->HasNresults);
    EXPECT_NO_THROW(page->Doc().GetSPNresults(1.5e9));
}

// A measurement may hold the solved matrices while the page is solved again
// (for the noise matrices, or after a change) or closed: what it holds stays
// as it was, to the bit, and the page's own results move on.
TEST_F(SchemPage, ResultsTakenStayAsTheyWereWhileThePageIsSolvedAgainOrClosed)
{
    auto page = Page("A");
    Tsymbol *r = SeriesResistor(*page, 50);
    page->Doc().SetEquationText({"Rs = 25"});
    r->Circuit->Properties->find("R")->SetPropScaled("Rs");
    page->Doc().ResolveVariables();
    page->Diagram1DataChanged();
    const TSweep sweep = Sweep(1, 3, 1);
    const auto bits = [](const TCmatrixList &list) {
        std::vector<double> out;
        for (const TCmatrix &m : list)
            for (int i = 0; i < m.GetRows(); ++i)
                for (int j = 0; j < m.GetCols(); ++j)
                    out.insert(out.end(), {m(i, j).r, m(i, j).i});
        return out;
    };

    const std::shared_ptr<const TCmatrixList> s = page->Doc().Solve(sweep, false);
    ASSERT_EQ(s->size(), 3u);
    const std::vector<double> sBits = bits(*s);
    EXPECT_NEAR((*s)[0](1, 0).r, 2 / 2.5, 1e-12);
    EXPECT_EQ(page->Doc().Solve(sweep, false), s) << "standing results are handed out, not copied";

    // The noise matrices solve the page again: the S-matrices held stay, and
    // the page's new ones have the same numbers.
    const std::shared_ptr<const TCmatrixList> n = page->Doc().Solve(sweep, true);
    ASSERT_EQ(n->size(), 3u);
    const std::vector<double> nBits = bits(*n);
    EXPECT_NE(nBits, std::vector<double>(nBits.size(), 0.0));
    EXPECT_EQ(bits(*s), sBits);
    EXPECT_EQ(bits(*page->Doc().Solve(sweep, false)), sBits);

    // A change clears the page's results and the next solve has new numbers;
    // the lists held keep the old ones.
    page->Doc().Setvariable("Rs", 100);
    EXPECT_EQ(page->Doc().Pointcount(), 0);
    EXPECT_EQ(bits(*s), sBits);
    const std::shared_ptr<const TCmatrixList> changed = page->Doc().Solve(sweep, false);
    EXPECT_NEAR((*changed)[0](1, 0).r, 2 / 4.0, 1e-12);
    EXPECT_NEAR(page->Doc().GetSPresults(2e9)(1, 0).r, 2 / 4.0, 1e-12);
    EXPECT_EQ(bits(*s), sBits);
    EXPECT_EQ(bits(*n), nBits);

    // The page closes; what was taken from it is still there.
    page.reset();
    EXPECT_EQ(bits(*s), sBits);
    EXPECT_EQ(bits(*n), nBits);
    EXPECT_NEAR((*changed)[2](1, 0).r, 2 / 4.0, 1e-12);
}

// The circuits in pieces drawn on a page, each element a symbol and each
// net wires from pin to pin: every port reads its own piece, as ngspice
// gives it, and ports of different pieces see each other not at all.
TEST_F(SchemPage, CircuitsInPiecesDrawnSolveAsNgspice)
{
    int k = 0;
    for (const TpiecesCircuit &circuit : ReadPiecesFixture()) {
        SCOPED_TRACE(circuit.Name.toStdString());
        auto page = Page("Pieces" + QString::number(++k));
        // Every symbol first, apart from the others; then the wires, which
        // join only the pins at their ends.
        int place = 0;
        const auto add = [&](const char *symbol) { ++place; return page->Addcomponent(symbol, 0, 80 * place, 60 * place); };
        std::map<QString, std::vector<TSchNode *>> nets;
        for (const QStringList &e : circuit.Elements) {
            static const std::map<QChar, std::pair<const char *, const char *>> kinds = {
                {u'P', {"PORT", "Z"}}, {u'R', {"RES", "R"}}, {u'L', {"IND", "L"}}, {u'C', {"CAP", "C"}}};
            const auto &[symbol, property] = kinds.at(e[0][0]);
            Tsymbol *s = add(symbol);
            ASSERT_TRUE(s && s->Circuit) << symbol;
            s->Circuit->Properties->find(property)->Value = e.last().toDouble();
            if (e[0][0] == u'P') {
                Tproperty *P = s->Circuit->Properties->find("P");
                P->Valueint = e[0].mid(1).toInt();
                P->Value = P->Valueint;
            }
            for (int pin = 1; pin < e.size() - 1; ++pin) {
                nets[e[pin]].push_back(Pin(s, pin - 1));
                if (e[pin] == QLatin1String("GND")) // a ground symbol of its own
                    nets["GND" + QString::number(place) + "." + QString::number(pin)] = {Pin(s, pin - 1),
                                                                                         Pin(add("GND"), 0)};
            }
        }
        nets.erase("GND");
        for (const auto &[name, pins] : nets)
            for (std::size_t p = 1; p < pins.size(); ++p)
                Wire(*page, pins[p - 1], pins[p]);

        page->Doc().Solve(Sweep(0.5, 2, 0.5), false);
        for (std::size_t f = 0; f < circuit.Freqs.size(); ++f) {
            SCOPED_TRACE(circuit.Freqs[f]);
            // Referred to each port's own impedance, as the reference is.
            const TCmatrix S = page->Doc().SPsolver->Getvalue(circuit.Freqs[f]);
            const TCmatrix &want = circuit.S[f];
            ASSERT_EQ(S.GetRows(), want.GetRows());
            for (int r = 0; r < S.GetRows(); ++r)
                for (int c = 0; c < S.GetCols(); ++c) {
                    EXPECT_LT(CMag(S(r, c) - want(r, c)), 1e-9) << "S" << r + 1 << c + 1;
                    if (want(r, c).r == 0 && want(r, c).i == 0) {
                        EXPECT_TRUE(S(r, c).r == 0 && S(r, c).i == 0) << "S" << r + 1 << c + 1;
                    }
                }
        }
    }
}

TEST_F(SchemPage, TurningAWiredPartKeepsItsWiresInOneUndoStep)
{
    auto page = Page("A");
    Tsymbol *r = SeriesResistor(*page, 50);
    TDiagramModel &D = page->Diagram();
    auto routes = [&D] {
        std::vector<std::vector<Tvertex>> all;
        for (int i = 0; i < D.ConnectionCount(); ++i) {
            all.emplace_back();
            for (int k = 0; k < D.GetConnection(i)->Points.Fsize; ++k)
                all.back().push_back(D.GetConnection(i)->Points.GetVertex(k));
        }
        return all;
    };
    const auto before = routes();
    for (const char *command : {"Rotate", "Flip"}) {
        SCOPED_TRACE(command);
        D.Selectall(false);
        r->SetSelected(true);
        QAction *a = page->findChild<QAction *>(command);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_TRUE(r->Orientation == 1 || r->Flipped);
        ASSERT_EQ(D.ConnectionCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const Tconnection &w = *D.GetConnection(i);
            ASSERT_TRUE(w.FStartNode && w.FEndNode);
            EXPECT_TRUE(w.FStartNode->Iparent == r || w.FEndNode->Iparent == r);
            EXPECT_EQ(w.Points.GetVertex(0), TDiagramModel::NodeWorldPos(*w.FStartNode));
            EXPECT_EQ(w.Points.GetVertex(w.Points.Fsize - 1), TDiagramModel::NodeWorldPos(*w.FEndNode));
            for (int k = 1; k < w.Points.Fsize; ++k) {
                const Tvertex p = w.Points.GetVertex(k - 1), q = w.Points.GetVertex(k);
                EXPECT_TRUE(p.x == q.x || p.y == q.y) << "wire " << i << " runs square, segment " << k;
            }
        }
        page->Doc().Solve(Sweep(1, 1, 1), false);
        EXPECT_NEAR(page->Doc().GetSPresults(1e9)(1, 0).r, 2.0 / 3.0, 1e-12) << "the circuit is unchanged";
        page->Undo();
        EXPECT_EQ(r->Orientation, 0) << "one step takes the turn and the wires back";
        EXPECT_FALSE(r->Flipped);
        EXPECT_EQ(routes(), before);
    }
}

TEST_F(SchemPage, ACircuitPastedOnAnotherPageKeepsItsPortsInOrder)
{
    // P1 - R1 - P2 with R2 shunt to ground at port 2: S11 and S22 differ.
    auto a = Page("A");
    Tsymbol *r1 = SeriesResistor(*a, 50);
    Tsymbol *r2 = a->Addcomponent("RES", 1, 40, 30);
    Tsymbol *gnd = a->Addcomponent("GND", 0, 40, 60);
    Wire(*a, Pin(r1, 1), Pin(r2, 0));
    Wire(*a, Pin(r2, 1), Pin(gnd, 0));
    a->Doc().Solve(Sweep(1, 1, 1), false);
    const TCmatrix want = a->Doc().GetSPresults(1e9);
    ASSERT_GT(std::abs(want(0, 0).r - want(1, 1).r), 0.1);

    a->SelectAll();
    a->findChild<QAction *>("Copy")->trigger();
    auto b = Page("B");
    b->Diagram().PasteAll({0, 0});
    ASSERT_EQ(b->Diagram().ItemCount(), a->Diagram().ItemCount());
    ASSERT_EQ(b->Diagram().ConnectionCount(), a->Diagram().ConnectionCount());
    for (int i = 0; i < a->Diagram().ItemCount(); ++i) {
        const auto *s = dynamic_cast<Tsymbol *>(a->Diagram().GetItem(i));
        const auto *t = dynamic_cast<Tsymbol *>(b->Diagram().GetItem(i));
        ASSERT_TRUE(s && t);
        EXPECT_EQ(t->RefDesig(), s->RefDesig()) << "stacked and named as on the first page";
    }
    b->Doc().Solve(Sweep(1, 1, 1), false);
    const TCmatrix got = b->Doc().GetSPresults(1e9);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(got(i, j).r, want(i, j).r, 1e-12) << i << j;
            EXPECT_NEAR(got(i, j).i, want(i, j).i, 1e-12) << i << j;
        }

    // Pasted beside the original the copies take fresh numbers, still in order.
    a->Diagram().PasteAll({0, 100});
    const auto *p3 = dynamic_cast<Tsymbol *>(a->Diagram().GetItem(5));
    const auto *p4 = dynamic_cast<Tsymbol *>(a->Diagram().GetItem(7));
    ASSERT_TRUE(p3 && p4);
    EXPECT_EQ(p3->RefDesig(), "P3");
    EXPECT_EQ(p4->RefDesig(), "P4");
}

TEST_F(SchemPage, TunedValuesHoldWhenThePageIsFlattenedAgain)
{
    // A: P1 - R1 = Rs - P2; B holds A as X1 between its own ports.
    auto a = Page("A");
    Tsymbol *r = SeriesResistor(*a, 50);
    const QStringList eq = {"Rs = 25", "Rt = Rs * 2"};
    a->Doc().SetEquationText(eq);
    r->Circuit->Properties->find("R")->SetPropScaled("Rt");
    a->Doc().ResolveVariables();
    auto b = Page("B");
    Tsymbol *in = b->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *x = Block(*b, "A", 2, 20, 0);
    Tsymbol *out = b->Addcomponent("PORT", 0, 60, 0);
    Wire(*b, Pin(in, 0), Pin(x, 0));
    Wire(*b, Pin(x, 1), Pin(out, 0));
    auto s21 = [](TSchemFrame &p) {
        p.Doc().Solve(Sweep(1, 1, 1), false);
        return p.Doc().GetSPresults(1e9)(1, 0).r;
    };
    EXPECT_NEAR(s21(*a), 2 / 3.0, 1e-12);

    // Tuned away from 25: R1 = 2 Rs, so S21 = 2 / (2 + 2 Rs / 50).
    TTuneForm &form = TuneForm();
    TCommonItem *text = a->Diagram().AddItem([&] {
        auto block = std::make_unique<TtextBlock>(&a->Diagram());
        block->Name = QStringLiteral("Equations");
        block->Text = eq;
        return block;
    }());
    form.Execute(*a, text);
    ASSERT_EQ(form.Bars().size(), 1u);
    form.Bars()[0]->TrackBar1->setValue(0);
    form.Forget(a.get());
    const double rs = a->Doc().Getvariable("Rs");
    ASSERT_NE(rs, 25);
    const double tuned = 1 / (1 + rs / 50);
    EXPECT_NEAR(s21(*a), tuned, 1e-12);

    // A drawing change flattens the page again; so does solving the page that uses it.
    a->Diagram().SetDataChanged();
    EXPECT_NEAR(s21(*a), tuned, 1e-12);
    EXPECT_DOUBLE_EQ(a->Doc().Getvariable("Rt"), 2 * rs);
    EXPECT_NEAR(s21(*b), tuned, 1e-12);

    // A parameter sweep's value holds the same way.
    a->Doc().Setvariable("Rs", 12.5);
    a->Diagram().SetDataChanged();
    EXPECT_NEAR(s21(*a), 0.8, 1e-12);
}

// A value set on a page reaches the next solve of every page that uses it
// as a block, however deep, whether set as a parameter sweep sets it or
// through the tuning window.
TEST_F(SchemPage, TunedValuesReachThePagesThatUseThePageAtOnce)
{
    // A: P1 - R1 = Rs - P2; B holds A as X1; C holds B as X1.
    auto a = Page("A");
    Tsymbol *r = SeriesResistor(*a, 50);
    const QStringList eq = {"Rs = 50"};
    a->Doc().SetEquationText(eq);
    r->Circuit->Properties->find("R")->SetPropScaled("Rs");
    a->Doc().ResolveVariables();
    auto b = Page("B");
    auto c = Page("C");
    for (TSchemFrame *p : {b.get(), c.get()}) {
        Tsymbol *in = p->Addcomponent("PORT", 0, 0, 0);
        Tsymbol *x = Block(*p, p == b.get() ? "A" : "B", 2, 20, 0);
        Tsymbol *out = p->Addcomponent("PORT", 0, 60, 0);
        Wire(*p, Pin(in, 0), Pin(x, 0));
        Wire(*p, Pin(x, 1), Pin(out, 0));
    }
    auto s21 = [](TSchemFrame &p) {
        p.Doc().Solve(Sweep(1, 1, 1), false);
        return p.Doc().GetSPresults(1e9)(1, 0).r;
    };
    // A series R between 50 ohm ports: S21 = 1 / (1 + R / 100).
    const auto through = [](double R) { return 1 / (1 + R / 100); };
    EXPECT_NEAR(s21(*a), through(50), 1e-12);
    EXPECT_NEAR(s21(*b), through(50), 1e-12);
    EXPECT_NEAR(s21(*c), through(50), 1e-12);

    a->Doc().Setvariable("Rs", 100);
    EXPECT_NEAR(s21(*b), through(100), 1e-12);
    EXPECT_NEAR(s21(*c), through(100), 1e-12);
    EXPECT_NEAR(s21(*a), through(100), 1e-12);

    TTuneForm &form = TuneForm();
    TCommonItem *text = a->Diagram().AddItem([&] {
        auto block = std::make_unique<TtextBlock>(&a->Diagram());
        block->Name = QStringLiteral("Equations");
        block->Text = eq;
        return block;
    }());
    form.Execute(*a, text);
    ASSERT_EQ(form.Bars().size(), 1u);
    form.Bars()[0]->TrackBar1->setValue(0);
    form.Forget(a.get());
    const double tuned = a->Doc().Getvariable("Rs");
    ASSERT_NE(tuned, 100);
    EXPECT_NEAR(s21(*c), through(tuned), 1e-12);
    EXPECT_NEAR(s21(*b), through(tuned), 1e-12);
}

TEST_F(SchemPage, NegatedTwoPortsSolveThePageTheyNameFirst)
{
    // B: a 50 ohm series resistor. A: P1 - NG1 - P2, NG1 cancelling B.
    auto b = Page("B");
    Tsymbol *r = SeriesResistor(*b, 50);
    auto a = Page("A");
    Tsymbol *p1 = a->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *ng = a->Addcomponent("NEG2", 0, 20, 0);
    Tsymbol *p2 = a->Addcomponent("PORT", 0, 50, 0);
    ng->Circuit->Properties->find("NET")->ValueString = "B";
    Wire(*a, Pin(p1, 0), Pin(ng, 0));
    Wire(*a, Pin(ng, 1), Pin(p2, 0));
    const auto negated = [](const TCmatrix &S) { return YtoS(StoY(S, Tcomplex(50, 0)) * Tcomplex(-1, 0)); };
    const auto deviation = [](const TCmatrix &x, const TCmatrix &y) {
        double d = 0;
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                d = std::max(d, CMag(x(i, k) - y(i, k)));
        return d;
    };

    ASSERT_EQ(b->Doc().Pointcount(), 0);
    a->Doc().Solve(Sweep(1, 3, 1), false);
    ASSERT_EQ(b->Doc().Pointcount(), 3) << "B is solved first, over the same sweep";
    EXPECT_EQ(b->Doc().SPsolver->FreqList, a->Doc().SPsolver->FreqList);
    EXPECT_LT(deviation(a->Doc().GetSPresults(2e9), negated(b->Doc().GetSPresults(2e9))), 1e-12);

    // A change of B reaches A, though A's sweep is the same.
    // (A series -100 ohms between 50 ohm ports has no S-matrix: 150 here.)
    r->Circuit->Properties->find("R")->Value = 150;
    b->Diagram1DataChanged();
    a->Doc().Solve(Sweep(1, 3, 1), false);
    EXPECT_NEAR(b->Doc().GetSPresults(2e9)(1, 0).r, 2 / 5.0, 1e-12);
    EXPECT_LT(deviation(a->Doc().GetSPresults(2e9), negated(b->Doc().GetSPresults(2e9))), 1e-12);

    // Beside a block of B it leaves nothing: an open at both ports. At 75
    // ohms the negated resistor (-25 ohm looking in) meets the 25 ohm of a tee.
    Tsymbol *x = Block(*a, "B", 2, 20, 30);
    Wire(*a, Pin(p1, 0), Pin(x, 0));
    Wire(*a, Pin(x, 1), Pin(p2, 0));
    TCmatrix open;
    open.eye(2);
    for (const double R : {150.0, 75.0}) {
        SCOPED_TRACE(R);
        r->Circuit->Properties->find("R")->Value = R;
        b->Diagram1DataChanged();
        a->Diagram1DataChanged();
        a->Doc().Solve(Sweep(1, 3, 1), false);
        EXPECT_LT(deviation(a->Doc().GetSPresults(1e9), open), 1e-12);
    }

    // A page that cancels itself stands on itself.
    ng->Circuit->Properties->find("NET")->ValueString = "A";
    a->Diagram1DataChanged();
    try {
        a->Doc().Solve(Sweep(1, 3, 1), false);
        ADD_FAILURE() << "a page cancelling itself solved";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Schematic \"A\" has circular reference.");
    }
    ng->Circuit->Properties->find("NET")->ValueString = "B";
    a->Diagram1DataChanged();
    EXPECT_NO_THROW(a->Doc().Solve(Sweep(1, 3, 1), false)) << "the failed solve left the page able to solve";
}

// A page whose ports are not all at 50 ohms (P2 at 100) stands in another
// page as the circuit it is: as a block, as a negated two-port, and to any
// element that reads its results, which are referred to 50 ohms for them.
// The reference is scikit-rf's (tests/fixtures/schematic/make_stub_line.py).
TEST_F(SchemPage, APageWithPortsOfTheirOwnImpedanceStandsInAnotherAsTheCircuitItIs)
{
    auto match = Page("Match");
    DrawStubLine(*match);
    std::map<QString, std::vector<TCmatrix>> want = StubLineTables();
    ASSERT_EQ(want["50"].size(), 6u);
    const auto deviation = [](const TCmatrix &x, const TCmatrix &y) {
        double d = 0;
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                d = std::max(d, CMag(x(i, k) - y(i, k)));
        return d;
    };
    // P1 - e - P2, both at 50 ohms.
    const auto betweenPorts = [](TSchemFrame &p, Tsymbol *e) {
        Tsymbol *p1 = p.Addcomponent("PORT", 0, 0, 0);
        Tsymbol *p2 = p.Addcomponent("PORT", 0, 60, 0);
        Wire(p, Pin(p1, 0), Pin(e, 0));
        Wire(p, Pin(e, 1), Pin(p2, 0));
        return e;
    };
    auto outer = Page("Outer");
    betweenPorts(*outer, Block(*outer, "Match", 2, 20, 0));
    // Match's admittance cancelled.
    auto negated = Page("Negated");
    betweenPorts(*negated, negated->Addcomponent("NEG2", 0, 20, 0))->Circuit->Properties->find("NET")->ValueString =
        "Match";

    match->Doc().Solve(Sweep(0.5, 1.5, 0.5), false);
    outer->Doc().Solve(Sweep(0.5, 1.5, 0.5), false);
    negated->Doc().Solve(Sweep(0.5, 1.5, 0.5), false);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const double f = 0.5e9 * (k + 1);
        EXPECT_LT(deviation(match->Doc().SPsolver->Results[std::size_t(k)], want["own"][std::size_t(k)]), 1e-12)
            << "its own curves: referred to its ports' 50 and 100 ohms";
        EXPECT_LT(deviation(match->Doc().GetSPresults(f), want["50"][std::size_t(k)]), 1e-12)
            << "what an element of another page reads";
        EXPECT_LT(deviation(outer->Doc().GetSPresults(f), want["50"][std::size_t(k)]), 1e-12) << "as a block";
        const TCmatrix minusY = want["y"][std::size_t(k)] * Tcomplex(-1, 0);
        EXPECT_LT(deviation(negated->Doc().GetSPresults(f), YtoS(minusY)), 1e-9) << "its admittance negated";
    }
}

TEST_F(SchemPage, DropsPlaceBlocksOfTwelvePortsAtMost)
{
    auto page = Page("A");
    auto other = Page("B");
    const auto dragged = [](TDraggedItem::TKind kind, const char *name, int ports, TPageFrame *from) {
        TDraggedItem d;
        d.Kind = kind;
        d.Name = QString::fromLatin1(name);
        d.Ports = ports;
        d.Page = from;
        return d;
    };
    const struct {
        TDraggedItem src;
        bool places;
        const char *symbol;
    } cases[] = {
        {dragged(TDraggedItem::Touchstone, "s12", 12, nullptr), true, "SUBCKT12"},
        {dragged(TDraggedItem::Touchstone, "s13", 13, nullptr), false, ""},
        {dragged(TDraggedItem::Schematic, "B", 3, other.get()), true, "SUBCKT3"},
        {dragged(TDraggedItem::Schematic, "A", 2, page.get()), false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.src.Name.toStdString());
        page->Diagram().CancelDrawMode();
        page->Doc().PlacingSubckt = false;
        EXPECT_EQ(page->DropSource(c.src), c.places);
        EXPECT_EQ(page->Tools().Fdrawmode == TDiagramTools::dmPlacing, c.places);
        if (c.places) {
            EXPECT_EQ(page->Tools().OutLine->FLibItem->Name(), c.symbol);
            EXPECT_EQ(page->Doc().SubName, c.src.Name);
        }
    }

    // Tree items: an instrument that measures S-parameters is a network
    // analyser; its drop places a live-analyser element that names it.
    TFakeAnalyser vna;
    vna.Name = QStringLiteral("Bench");
    vna.SetPorts(2);
    TInstrument meter;
    const TDraggedItem fromVna = DraggedItemOf(vna.Name, &vna);
    EXPECT_EQ(fromVna.Kind, TDraggedItem::Analyser);
    EXPECT_EQ(fromVna.Ports, 2);
    EXPECT_EQ(DraggedItemOf("meter", &meter).Kind, TDraggedItem::None);
    EXPECT_EQ(DraggedItemOf("B", other.get()).Page, other.get());
    EXPECT_EQ(DraggedItemOf("nothing", static_cast<QObject *>(nullptr)).Kind, TDraggedItem::None);
    vna.SetPorts(13);
    page->Diagram().CancelDrawMode();
    EXPECT_FALSE(page->DropSource(DraggedItemOf(vna.Name, &vna)));
    vna.SetPorts(2);
    ASSERT_TRUE(page->DropSource(DraggedItemOf(vna.Name, &vna)));
    TDiagramModel &D = page->Diagram();
    EXPECT_EQ(page->Tools().OutLine->FLibItem->Name(), "VNA2");
    page->Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 40, 40);
    page->Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 40, 40);
    page->Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 40, 40);
    D.CancelDrawMode();
    const Tsymbol *placed = D.FindItem("VNA1");
    ASSERT_TRUE(placed && placed->Circuit);
    EXPECT_EQ(placed->Circuit->Ctype(), CIR_VNA2);
    EXPECT_EQ(placed->Circuit->getPropertyString("ANA"), "Bench");
}

TEST_F(SchemPage, TuneBarsRunAroundTheValue)
{
    auto page = Page("A");
    Tsymbol *r = page->Addcomponent("RES", 0, 0, 0);
    Tproperty *R = r->Circuit->Properties->find("R");
    R->SetMinMax(0, 0);
    R->SetScaledValue(10);
    TTuneForm &form = TuneForm();
    form.Execute(*page, r);
    ASSERT_EQ(form.Bars().size(), 1u) << "only visible plain values that are not 0";
    TTuneBar &bar = *form.Bars()[0];
    EXPECT_EQ(bar.objectName(), "Tunebar1");
    EXPECT_EQ(bar.Minimum(), 5);
    EXPECT_EQ(bar.Maximum(), 15);
    EXPECT_EQ(bar.TrackBar1->value(), 50);
    bar.TrackBar1->setValue(0);
    EXPECT_DOUBLE_EQ(R->GetScaledValue(), 15);
    bar.TrackBar1->setValue(100);
    EXPECT_DOUBLE_EQ(R->GetScaledValue(), 5);

    // The equations' variables, one bar each, under "Variables".
    const QStringList eq = {"a = 4", "b = 2", "c = a * b"};
    page->Doc().SetEquationText(eq);
    auto block = std::make_unique<TtextBlock>(&page->Diagram());
    block->Name = QStringLiteral("Equations");
    block->Text = eq;
    TCommonItem *text = page->Diagram().AddItem(std::move(block));
    form.Execute(*page, text);
    EXPECT_EQ(form.windowTitle(), "Variables");
    ASSERT_EQ(form.Bars().size(), 2u);
    form.Bars()[0]->TrackBar1->setValue(0);
    EXPECT_DOUBLE_EQ(page->Doc().Getvariable("a"), 6);
    EXPECT_DOUBLE_EQ(page->Doc().Getvariable("c"), 12);
    form.Forget(page.get());
}

TEST_F(SchemPage, TuningStartsAroundTheValueKeepsItWhenALimitMovesAndIsOneUndoStep)
{
    auto page = Page("A");
    page->resize(700, 500);
    page->show();
    Tsymbol *c = page->Addcomponent("CAP", 0, 0, 0);
    Tproperty *C = c->Circuit->Properties->find("C");
    C->SetScaledValue(3.2047);
    TTuneForm &form = TuneForm();
    form.Execute(*page, c);
    ASSERT_EQ(form.Bars().size(), 1u);
    TTuneBar &bar = *form.Bars()[0];
    // Half the value either side, not the property's own 0 ... 1e12 pF.
    EXPECT_NEAR(bar.Minimum(), 3.2047 / 2, 1e-12);
    EXPECT_NEAR(bar.Maximum(), 3.2047 * 1.5, 1e-12);
    // Beside the page, not at the screen's corner.
    const QRect onPage(page->mapToGlobal(QPoint(0, 0)), page->size());
    EXPECT_GT(form.x(), onPage.center().x()) << "at the page's right";
    EXPECT_LT(std::abs(form.y() - onPage.top()), 100);

    // A new maximum moves the slider, never the value.
    const int records = page->Diagram().UndoBuffer().Count();
    bar.MaxV->setText("10");
    QTest::keyClick(bar.MaxV, Qt::Key_Return);
    EXPECT_EQ(bar.Maximum(), 10);
    EXPECT_DOUBLE_EQ(C->GetScaledValue(), 3.2047);
    EXPECT_EQ(page->Diagram().UndoBuffer().Count(), records) << "nothing changed";
    // A value typed in is taken as typed.
    bar.ActV->setText("3.57");
    QTest::keyClick(bar.ActV, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(C->GetScaledValue(), 3.57);
    bar.TrackBar1->setValue(10);
    bar.TrackBar1->setValue(20);
    EXPECT_NE(C->GetScaledValue(), 3.57);

    // The whole tuning is one undo step, and can be done again.
    const double tuned = C->GetScaledValue();
    ASSERT_TRUE(page->CanUndo());
    page->Undo();
    EXPECT_DOUBLE_EQ(C->GetScaledValue(), 3.2047);
    EXPECT_EQ(page->Diagram().ItemCount(), 1) << "the placing is another step";
    page->Redo();
    EXPECT_DOUBLE_EQ(C->GetScaledValue(), tuned);
    form.Forget(page.get());

    // So is Toggle enable.
    page->Diagram().Selectall(false);
    c->SetSelected(true);
    page->findChild<QAction *>("Toggleenable")->trigger();
    EXPECT_TRUE(c->Disabled());
    EXPECT_TRUE(c->Circuit->Disabled());
    page->Undo();
    EXPECT_FALSE(c->Disabled());
    EXPECT_FALSE(c->Circuit->Disabled());
    page->Redo();
    EXPECT_TRUE(c->Circuit->Disabled());
}

TEST_F(SchemPage, PartsAreEditedByRightClickTypingAndKeys)
{
    auto page = Page("A");
    page->resize(700, 500);
    page->show();
    Tsymbol *r = SeriesResistor(*page, 50);
    TDiagramModel &D = page->Diagram();
    D.Selectall(false);
    D.Repaint();
    QCoreApplication::processEvents();

    // A right click on a part not selected selects it alone and opens its menu.
    const QPoint on((r->Lpl + r->Lpr) / 2, (r->Lpt + r->Lpb) / 2);
    ASSERT_EQ(D.OverObject(on.x(), on.y()), r);
    QTest::mouseMove(page->Diagram1, on);
    QTest::mouseClick(page->Diagram1, Qt::RightButton, {}, on);
    EXPECT_TRUE(r->selected());
    EXPECT_EQ(D.Selcount(), 1);
    EXPECT_TRUE(page->Diagram1->PopupMenu->isVisible()) << "the part's menu";
    EXPECT_FALSE(page->Diagram1->SchemMenu->isVisible());
    page->Diagram1->PopupMenu->hide();

    // M mirrors the selected part as Space turns it.
    QTest::keyClick(page->Diagram1, Qt::Key_M);
    EXPECT_TRUE(r->Flipped);
    EXPECT_EQ(D.ConnectionCount(), 2);
    QTest::keyClick(page->Diagram1, Qt::Key_M);
    EXPECT_FALSE(r->Flipped);

    // Typed into the value cell the dialog opens on, a value replaces the old
    // one, and OK takes it while the cell is still being edited.
    TModalHookScope hook([](QDialog &dialog) {
        auto &form = static_cast<TParamForm &>(dialog);
        dialog.show();
        ASSERT_EQ(form.Props->currentColumn(), 1);
        QTest::keyClicks(form.Props, "7");
        QLineEdit *editor = form.Props->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "typing opened the cell";
        QTest::keyClicks(editor, "5");
        EXPECT_EQ(editor->text(), "75");
        form.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    page->Properties1Click();
    EXPECT_DOUBLE_EQ(r->Circuit->Properties->find("R")->GetScaledValue(), 75);
}

// The dialog opened by a double click takes the keyboard at its value cell:
// typing replaces the value, F2 edits it, and Enter applies what was typed
// and closes the dialog. The keys go where the keyboard sends them.
TEST_F(SchemPage, ElementDialogTakesAValueFromTheKeyboardAndEnterAppliesIt)
{
    auto page = Page("A");
    page->resize(700, 500);
    page->show();
    Tsymbol *r = SeriesResistor(*page, 50);
    TDiagramModel &D = page->Diagram();
    D.Selectall(false);
    D.Repaint();
    QCoreApplication::processEvents();
    const QPoint on((r->Lpl + r->Lpr) / 2, (r->Lpt + r->Lpb) / 2);
    ASSERT_EQ(D.OverObject(on.x(), on.y()), r);

    const struct {
        const char *how;
        QList<int> keys; // typed one by one into the focused widget
        double value;
    } cases[] = {
        {"typing on the selected cell", {Qt::Key_4, Qt::Key_7, Qt::Key_Return}, 47},
        {"F2, then typing", {Qt::Key_F2, Qt::Key_6, Qt::Key_8, Qt::Key_Enter}, 68},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        bool closed = false;
        TModalHookScope hook([&](QDialog &dialog) {
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }));
            for (int key : c.keys) {
                QWidget *focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && dialog.isAncestorOf(focus)) << "the keyboard is in the dialog";
                QTest::keyClick(focus, Qt::Key(key), {}, 0);
            }
            closed = !dialog.isVisible();
        });
        QTest::mouseMove(page->Diagram1, on);
        QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, on);
        QTest::mouseDClick(page->Diagram1, Qt::LeftButton, {}, on);
        EXPECT_TRUE(closed) << "Enter closes the dialog";
        EXPECT_DOUBLE_EQ(r->Circuit->Properties->find("R")->GetScaledValue(), c.value);
    }
}

TEST_F(SchemPage, AddTextAsksForTheTextAndPlacesIt)
{
    auto page = Page("A");
    page->resize(700, 500);
    page->show();
    TDiagramModel &D = page->Diagram();
    QAction *add = page->findChild<QAction *>("AddText");
    ASSERT_TRUE(add);
    auto texts = [&D] {
        std::vector<QStringList> all;
        for (const auto &item : D.Items())
            if (auto *d = dynamic_cast<TDrawItem *>(item.get()); d && d->Shape() == dttext)
                all.push_back(d->TextLines() ? *d->TextLines() : QStringList());
        return all;
    };
    for (const QString &typed : {QString(), QStringLiteral("Gain stage\nrev 2\n")}) {
        SCOPED_TRACE(typed.toStdString());
        TModalHookScope hook([&typed](QDialog &dialog) {
            auto *form = qobject_cast<TEditTextForm *>(&dialog);
            ASSERT_NE(form, nullptr) << "the text box dialog";
            form->Memo->setPlainText(typed);
            dialog.accept();
        });
        add->trigger();
        QTest::mousePress(page->Diagram1, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(page->Diagram1, QPoint(160, 130));
        QTest::mouseRelease(page->Diagram1, Qt::LeftButton, {}, QPoint(160, 130));
        EXPECT_EQ(page->Tools().Fdrawmode, TDiagramTools::dmnone);
    }
    // Nothing typed places nothing; the text is placed without its trailing empty line.
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], (QStringList{"Gain stage", "rev 2"}));
}

TEST_F(SchemPage, ElementDialogChecksEveryRowBeforeItChangesAnything)
{
    auto page = Page("A");
    const QStringList eq = {"Rv = 75"};
    page->Doc().SetEquationText(eq);
    Tsymbol *r = page->Addcomponent("RES", 0, 0, 0);
    Tcircuit &c = *r->Circuit;
    TParamForm &form = page->ParamForm();
    const auto cell = [](QTableWidget *t, int row, int col, const QString &text) { t->item(row, col)->setText(text); };
    const double before = c.GetPropertyDouble("R");

    struct Case {
        const char *name;
        int table, row, col; // table 0 Props, 1 Stats
        const char *text;
        const char *message;
    };
    const Case faults[] = {
        {"letters in Min", 1, 0, 1, "abc", "Property \"R\" min value non numeric"},
        {"letters in Tol", 1, 1, 3, "x", "Property \"Temp\" Tol value non numeric"},
        {"unknown name", 0, 0, 1, "nosuch", "Property -R-invalid value or unknown variable name."},
    };
    const int records = page->Diagram().UndoBuffer().Count();
    for (const Case &f : faults) {
        SCOPED_TRACE(f.name);
        form.Load(*page, *r);
        form.Desig->setText("RX");
        cell(form.Props, 0, 1, "33"); // a good edit before the fault
        cell(f.table ? form.Stats : form.Props, f.row, f.col, f.text);
        try {
            form.Apply();
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), f.message);
        }
        EXPECT_EQ(c.GetPropertyDouble("R"), before);
        EXPECT_EQ(r->RefDesig(), "R1");
        EXPECT_EQ(page->Diagram().UndoBuffer().Count(), records);
    }

    form.Load(*page, *r);
    form.Desig->setText("RX");
    cell(form.Props, 0, 1, "Rv");
    form.Props->item(0, 3)->setCheckState(Qt::Unchecked);
    form.Apply();
    EXPECT_EQ(r->RefDesig(), "RX");
    EXPECT_EQ(c.Name(), "RX");
    EXPECT_FALSE(c.Properties->find("R")->Visible);
    EXPECT_DOUBLE_EQ(c.GetPropertyDouble("R"), 75);
    ASSERT_TRUE(c.Properties->find("R")->Pvar);

    page->Undo();
    EXPECT_EQ(r->RefDesig(), "R1");
    EXPECT_TRUE(c.Properties->find("R")->Visible);
    EXPECT_EQ(c.GetPropertyDouble("R"), before);
}

TEST_F(SchemPage, ElementDialogOffersChoicesAndUnitsInPlace)
{
    auto page = Page("A");
    SeriesResistor(*page, 50); // two ports: A could stand in a two-pin block, but not in its own
    auto two = Page("B");
    SeriesResistor(*two, 50);
    auto one = Page("C");
    one->Addcomponent("PORT", 0, 0, 0);
    host.DataSets[2] = QStringList{"amp"};
    host.DataSets[1] = QStringList{"load"};
    TParamForm &form = page->ParamForm();
    QComboBox &list = *form.ComboBox1;

    // A block's "NET": data sets, then other pages, of as many ports as it has pins.
    Tsymbol *x = Block(*page, "B", 2, 20, 40);
    static const QStringList bias = {"0 V", "3 V", "5 V"};
    Tproperty *choice = x->Circuit->Properties->Add(std::make_unique<Tproperty>("Bias"));
    choice->Proptype = PT_list;
    choice->VarList = &bias;
    choice->Valueint = 1;
    form.Load(*page, *x);
    form.Props->setCurrentCell(0, 1);
    ASSERT_TRUE(list.isVisibleTo(&form));
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    EXPECT_EQ(entries, (QStringList{"amp", "B"}));
    EXPECT_EQ(list.currentText(), "B");
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(form.Props->item(0, 1)->text(), "amp");
    // A value list shows at the property's entry.
    form.Props->setCurrentCell(1, 1);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentText(), "3 V");
    QTest::keyClick(&list, Qt::Key_Down);
    // Name and description cells have no list.
    form.Props->setCurrentCell(1, 0);
    EXPECT_FALSE(list.isVisibleTo(&form));
    form.Apply();
    EXPECT_EQ(x->Circuit->getPropertyString("NET"), "amp");
    EXPECT_EQ(choice->Valueint, 2);

    // Units: the list of the property's kind at its unit; the limits keep what they mean.
    Tsymbol *c = page->Addcomponent("CAP", 0, 0, 60);
    Tproperty &C = *c->Circuit->Properties->find("C");
    const double before = C.Value;
    const int unit = C.ScaleIndex;
    form.Load(*page, *c);
    form.Props->setCurrentCell(0, 2);
    ASSERT_TRUE(list.isVisibleTo(&form));
    EXPECT_EQ(list.count(), 11);
    ASSERT_EQ(list.currentText(), "pF");
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(form.Props->item(0, 2)->text(), "nF");
    EXPECT_EQ(QLocale().toDouble(form.Stats->item(0, 2)->text()), 1e9) << "1 F in nF";
    EXPECT_EQ(C.ScaleIndex, unit) << "nothing changes before OK";
    form.Props->item(0, 1)->setText("2.2");
    form.Apply();
    EXPECT_EQ(C.ScaleText(), "nF");
    EXPECT_NEAR(C.Value, 2.2e-9, 1e-21);
    EXPECT_DOUBLE_EQ(C.GetMaxVal(), 1e9);
    page->Undo();
    EXPECT_EQ(C.ScaleIndex, unit);
    EXPECT_EQ(C.Value, before);
}

TEST_F(SchemPage, BlockReadsBackAsItWasWritten)
{
    auto page = Page("Filter");
    Tsymbol *r = SeriesResistor(*page, 33);
    r->Orientation = 1;
    auto block = std::make_unique<TtextBlock>(&page->Diagram());
    block->Name = QStringLiteral("Parameters");
    block->Text = QStringList{"a = 1, b", "  spaced"};
    page->Diagram().AddItem(std::move(block));
    QStringList F;
    page->Write(F, QString());
    EXPECT_EQ(F.front(), "Schematic=\"Filter\"");
    EXPECT_EQ(F.back(), "EndSchem");
    EXPECT_TRUE(F.contains("    Rotate=1"));
    EXPECT_EQ(F.filter("Connection").size(), 2);

    auto copy = Page("Copy");
    TFileParser P(F);
    P.GetLine();
    copy->Read(P);
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join("\n").toStdString();
    QStringList again;
    copy->Write(again, QString());
    again.front() = F.front();
    EXPECT_EQ(again, F);
    ASSERT_EQ(copy->Doc().Netlist()->Count(), 3);
    EXPECT_EQ(copy->Diagram().FindItem("R1")->Circuit->GetPropertyDouble("R"), 33);
    copy->Doc().Solve(Sweep(1, 1, 1), false);
    EXPECT_NEAR(copy->Doc().GetSPresults(1e9)(1, 0).r, 2 / (33 / 50.0 + 2), 1e-12);

    // A broken wire ends reading with the line on the Errors list; the rest
    // of the block is passed over, so the project's next block still reads.
    QStringList broken = F;
    const qsizetype k = broken.indexOf(QRegularExpression("\\s*StartItem=.*"));
    broken[k] = "    StartItem=R9,0";
    broken << "Sweep=after";
    TFileParser B(broken);
    B.GetLine();
    copy->Read(B);
    ASSERT_EQ(host.Errors.size(), 1);
    EXPECT_EQ(host.Errors[0], "Line " + QString::number(k + 1) +
                                  ": A wire ends at pin 0 of \"R9\", which the schematic does not have.");
    EXPECT_EQ(B.GetLine(), "SWEEP");
}

TEST_F(SchemPage, SymbolEditingGroupsThePageBackIntoTheDefinition)
{
    std::unique_ptr<TLibItem> L = SymbolLibrary().FindItem("RES")->Clone();
    L->SetName("MyRes");
    const int drawing = L->ItemCount();
    auto page = Page("Symbol");
    page->SetlibItem(L.get());
    EXPECT_EQ(page->LibName, "MyRes");
    EXPECT_EQ(page->Diagram().ItemCount(), drawing + 2) << "the drawing and both pins, editable";
    auto line = std::make_unique<TDrawItem>();
    line->SetShape(dtLine);
    line->SetPos({-20, -20});
    line->SetSize({5, 0});
    page->Diagram().AddDrawItem(std::move(line));
    pages.List.clear();
    page.reset();
    EXPECT_EQ(L->Name(), "MyRes");
    EXPECT_EQ(L->ItemCount(), drawing + 1);
    EXPECT_EQ(L->NodeCount(), 2);
}

TEST_F(SchemPage, HelpTopicsNameOnlyElementKeywords)
{
    EXPECT_EQ(ElementHelpTopic("res"), "elements\\RES.htm");
    for (const char *name : {"..\\..\\secret", "RES\\..\\x", "", "nosuch"})
        EXPECT_EQ(ElementHelpTopic(name), QString()) << name;
}

// A microstrip line has no model: its element keeps the properties its
// footprint reads (through the page's block too), and a solve of its page
// stops naming it rather than leaving its pins open; disabled, it is left
// out as any disabled element is. The substrate beside it stops nothing.
TEST_F(SchemPage, ElementsWithoutAModelKeepTheirPropertiesAndStopASolveByName)
{
    auto page = Page("Stub");
    Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *line = page->Addcomponent("MLIN", 0, 20, 0);
    Tsymbol *p2 = page->Addcomponent("PORT", 0, 50, 0);
    page->Addcomponent("MSUB", 0, 0, 30);
    Wire(*page, Pin(p1, 0), Pin(line, 0));
    Wire(*page, Pin(line, 1), Pin(p2, 0));
    ASSERT_NE(line->Circuit, nullptr);
    EXPECT_EQ(line->RefDesig(), "TL1");
    EXPECT_EQ(line->Circuit->Size(), 2);
    line->Circuit->Properties->find("W")->Value = 1e-3;

    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            page->Doc().Solve(Sweep(1, 2, 1), false);
            ADD_FAILURE() << "a page with a line of no model solved";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), "Schematic \"Stub\": the simulator has no model for TL1 (MLIN)");
        }
        EXPECT_FALSE(page->Doc().Cref);
    }

    QStringList F;
    page->Write(F, QString());
    auto copy = Page("Copy");
    TFileParser P(F);
    P.GetLine();
    copy->Read(P);
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join("\n").toStdString();
    Tsymbol *again = copy->Diagram().FindItem("TL1");
    ASSERT_TRUE(again && again->Circuit);
    EXPECT_DOUBLE_EQ(again->Circuit->Properties->find("W")->Value, 1e-3);
    EXPECT_DOUBLE_EQ(again->Circuit->Properties->find("L")->Value, 10e-3);

    // A substrate saved while it had no element has no property lines: it
    // reads back with the defaults.
    QStringList old = F;
    const qsizetype sub = old.indexOf(QRegularExpression("\\s*Element=MSUB"));
    ASSERT_GE(sub, 0);
    for (qsizetype k = sub; !old[k].trimmed().startsWith("End");)
        if (old[k].trimmed().startsWith("Property="))
            old.removeAt(k);
        else
            ++k;
    auto earlier = Page("Earlier");
    TFileParser E(old);
    E.GetLine();
    earlier->Read(E);
    Tsymbol *substrate = earlier->Diagram().FindItem("SUB1");
    ASSERT_TRUE(substrate && substrate->Circuit);
    ASSERT_NE(substrate->Circuit->Properties->find("Er"), nullptr);
    EXPECT_DOUBLE_EQ(substrate->Circuit->Properties->find("Er")->Value, 4.6);

    line->SetDisabled(true);
    line->Circuit->SetDisabled(true);
    page->Doc().Solve(Sweep(1, 1, 1), false);
    EXPECT_NEAR(page->Doc().GetSPresults(1e9)(0, 0).r, 1, 1e-9) << "port 1 sees the open the line left";
}
