// The schematic page: elements for placed symbols, net numbering,
// flattening of blocks, solving, variables and tuning, the element dialog
// and the page's block.
#include "schematic/ParamForm.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "ui/FloatEdit.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"

#include <QRegularExpression>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

using schem::Tsymbol;

namespace {

// The project's schematic pages as the simulator finds them.
class TPages : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override { return List; }
    void SweepChanged(const TSweep &) override {}
    void ShowHelpTopic(const QString &) override {}
    std::vector<TSchematicSource *> List;
};

// A host that records the Errors list.
class TRecordingHost : public TSchematicHost {
public:
    Tdataset *FindDataSet(const QString &) override { return nullptr; }
    QStringList DataSetNames(int) override { return {}; }
    void Status(int, const QString &) override {}
    void AddErrorLine(const QString &text) override { Errors << text; }
    TDraggedSource DraggedSource() override { return {}; }
    QStringList Errors;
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
    }
    void TearDown() override
    {
        SetSimulatorServices(nullptr);
        SetSchematicHost(nullptr);
    }
    std::unique_ptr<TSchemFrame> Page(const QString &name)
    {
        auto p = std::make_unique<TSchemFrame>(nullptr, name);
        pages.List.push_back(p.get());
        return p;
    }
    static TSchNode *Pin(Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); }
    static void Wire(TSchemFrame &p, TSchNode *a, TSchNode *b)
    {
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(p.Diagram1->Newconnection(a, b)) << "no wire between pins that touch";
    }
    // A block of page `source` with its ports on the page.
    static Tsymbol *Block(TSchemFrame &p, const QString &source, int ports, double x, double y)
    {
        p.SubName = source;
        auto sym = std::make_unique<Tsymbol>(p.Diagram1, SymbolLibrary().FindItem("SUBCKT" + QString::number(ports)));
        sym->Name = QStringLiteral("Subckt");
        return p.Diagram1->AddSymbol(std::move(sym), x, y);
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
    TDiagram &D = *page->Diagram1;
    Tsymbol *r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = page->Addcomponent("RES", 0, 10 * i, 0);
    EXPECT_EQ(r[0]->RefDesig, "R1");
    EXPECT_EQ(r[1]->RefDesig, "R2");
    EXPECT_EQ(r[2]->RefDesig, "R3");
    EXPECT_EQ(r[1]->Circuit->Name(), "R2");
    D.DeleteItem(D.IndexOfItem(r[1]));
    EXPECT_EQ(page->Netlist()->Count(), 2);
    EXPECT_EQ(page->Addcomponent("RES", 0, 50, 0)->RefDesig, "R2");

    for (int i = 0; i < MaxSchematicPorts; ++i)
        EXPECT_EQ(page->Addcomponent("PORT", 0, 0, 10 * i)->Circuit->getPropertyInt("P"), i + 1);
    const int items = D.ItemCount();
    page->PlaceItem("PORT", SymbolLibrary().FindItem("PORT"));
    EXPECT_EQ(D.Fdrawmode, dmPlacing);
    try {
        page->Addcomponent("PORT", 0, 0, 500);
        ADD_FAILURE() << "a 33rd port was placed";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Max ports count =32");
    }
    EXPECT_EQ(D.Fdrawmode, dmnone);
    EXPECT_EQ(D.ItemCount(), items);
    EXPECT_EQ(page->PortCount(), 32);
}

TEST_F(SchemPage, DeletedElementsLeaveTheNetlistAndComeBackWithUndo)
{
    auto page = Page("A");
    TDiagram &D = *page->Diagram1;
    Tsymbol *r = page->Addcomponent("RES", 0, 0, 0);
    Tcircuit *c = r->Circuit;
    D.Selectall(false);
    r->SetSelected(true);
    D.DeleteMultiItems();
    EXPECT_EQ(page->Netlist()->Count(), 0);
    page->Undo();
    ASSERT_EQ(page->Netlist()->Count(), 1);
    EXPECT_EQ(page->Netlist()->Circuits(0), c);
    EXPECT_EQ(c->Symbol, r);
    page->Redo();
    EXPECT_EQ(page->Netlist()->Count(), 0);
}

TEST_F(SchemPage, NetsAreNumberedFromTheWires)
{
    auto page = Page("A");
    TDiagram &D = *page->Diagram1;
    Tsymbol *r1 = page->Addcomponent("RES", 0, 0, 0);
    Tsymbol *r2 = page->Addcomponent("RES", 0, 20, 0);
    Tsymbol *r3 = page->Addcomponent("RES", 0, 40, 0);
    Tsymbol *gnd = page->Addcomponent("GND", 0, 0, 20);
    ASSERT_TRUE(gnd);
    EXPECT_EQ(gnd->Circuit, nullptr);
    auto rail = [&](const QString &desig, double x) {
        auto s = std::make_unique<Tsymbol>(&D, SymbolLibrary().FindItem("RAIL"));
        s->Name = QStringLiteral("RAIL");
        s->RefDesig = desig;
        return D.AddSymbol(std::move(s), x, -20);
    };
    Tsymbol *vcc1 = rail("Vcc", 0);
    Tsymbol *vcc2 = rail("VCC", 40);
    Wire(*page, Pin(gnd, 0), Pin(r1, 0));
    Wire(*page, Pin(vcc1, 0), Pin(r1, 1));
    Wire(*page, Pin(vcc2, 0), Pin(r3, 0));
    Wire(*page, Pin(r2, 0), Pin(r3, 1));
    page->InitNetList();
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
        EXPECT_EQ(x->RefDesig, "X1");
        Wire(*p, Pin(in, 0), Pin(x, 0));
        Wire(*p, Pin(x, 1), Pin(out, 0));
    }
    std::unique_ptr<Tnet> flat = middle->GetExpanded();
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

    flat = outer->GetExpanded();
    EXPECT_TRUE(flat->FindCircuit("X1.X1.R1"));
    const QString internal = flat->FindCircuit("X1.X1.C1")->getNode(1)->Name;
    EXPECT_TRUE(internal.startsWith("X1.X1.n_")) << internal.toStdString();

    // Two levels of the same filter solve like one: its ports are matched to the outer ones.
    outer->Solve(Sweep(1, 2, 1), false);
    middle->Solve(Sweep(1, 2, 1), false);
    EXPECT_LT(CMag(outer->GetSPresults(1e9)(1, 0) - middle->GetSPresults(1e9)(1, 0)), 1e-12);
}

TEST_F(SchemPage, CircularReferencesAndUnboundBlocksRaise)
{
    auto a = Page("A");
    Block(*a, "A", 2, 0, 0);
    try {
        a->Solve(Sweep(1, 2, 1), false);
        ADD_FAILURE() << "a page inside itself solved";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Schematic \"A\" has circular reference.");
    }
    EXPECT_EQ(a->Expanded, nullptr);
    EXPECT_FALSE(a->Cref);

    // A block of a data set is copied as it is and raises when no data answers it.
    auto b = Page("B");
    Tsymbol *p1 = b->Addcomponent("PORT", 0, 0, 0);
    Tsymbol *x = Block(*b, "amp", 2, 20, 0);
    Wire(*b, Pin(p1, 0), Pin(x, 0));
    std::unique_ptr<Tnet> flat = b->GetExpanded();
    ASSERT_TRUE(flat->FindCircuit("X1"));
    EXPECT_EQ(flat->FindCircuit("X1")->getPropertyString("NET"), "amp");
    EXPECT_THROW(b->Solve(Sweep(1, 2, 1), false), ETrellinError);
}

TEST_F(SchemPage, ResultsStandUntilTheSweepOrTheSchematicChanges)
{
    auto page = Page("A");
    Tsymbol *r = SeriesResistor(*page, 50);
    try {
        page->GetSPresults(1e9);
        ADD_FAILURE() << "results before a solve";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "No results");
    }
    EXPECT_EQ(page->Pointcount(), 0);
    page->Solve(Sweep(1, 3, 1), false);
    ASSERT_EQ(page->Pointcount(), 3);
    const TCmatrix stored = page->SPsolver->Results[1];
    const TCmatrix at2 = page->GetSPresults(2e9);
    EXPECT_EQ(at2(1, 0).r, stored(1, 0).r);
    EXPECT_EQ(at2(1, 0).i, stored(1, 0).i);
    EXPECT_NEAR(at2(1, 0).r, 2.0 / 3.0, 1e-12);

    // Another sweep is solved again, not extrapolated from the first.
    page->Solve(Sweep(5, 9, 2), false);
    EXPECT_EQ(page->SPsolver->FreqList, (Tdoublearray{5e9, 7e9, 9e9}));

    // A variable: the flattened netlist stays, the results are computed again.
    const QStringList eq = {"Rs = 25"};
    page->SetEquationText(eq);
    Tproperty *R = r->Circuit->Properties->find("R");
    R->SetPropScaled("Rs");
    page->ResolveVariables();
    page->Diagram1DataChanged();
    page->Solve(Sweep(1, 3, 1), false);
    Tnet *flat = page->Expanded.get();
    EXPECT_NEAR(page->GetSPresults(1e9)(1, 0).r, 2 / 2.5, 1e-12);
    page->Setvariable("Rs", 100);
    EXPECT_EQ(page->Getvariable("Rs"), 100);
    EXPECT_EQ(page->Pointcount(), 0);
    page->Solve(Sweep(1, 3, 1), false);
    EXPECT_EQ(page->Expanded.get(), flat);
    EXPECT_NEAR(page->GetSPresults(1e9)(1, 0).r, 2 / 4.0, 1e-12);

    // Moving an element reaches the data-changed handling: flattened again.
    page->Diagram1->SetDataChanged();
    EXPECT_EQ(page->Expanded, nullptr);
    page->Solve(Sweep(1, 3, 1), false);
    EXPECT_NE(page->Expanded, nullptr);

    // Noise is solved on demand and then serves both.
    page->Solve(Sweep(1, 3, 1), true);
    EXPECT_TRUE(page->SPsolver->HasNresults);
    EXPECT_NO_THROW(page->GetSPNresults(1.5e9));
}

TEST_F(SchemPage, DropsPlaceBlocksOfTwelvePortsAtMost)
{
    auto page = Page("A");
    auto other = Page("B");
    const struct {
        TDraggedSource src;
        bool places;
        const char *symbol;
    } cases[] = {
        {{TDraggedSource::Touchstone, "s12", 12, nullptr}, true, "SUBCKT12"},
        {{TDraggedSource::Touchstone, "s13", 13, nullptr}, false, ""},
        {{TDraggedSource::Schematic, "B", 3, other.get()}, true, "SUBCKT3"},
        {{TDraggedSource::Schematic, "A", 2, page.get()}, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.src.Name.toStdString());
        page->Diagram1->CancelDrawMode();
        page->PlacingSubckt = false;
        EXPECT_EQ(page->DropSource(c.src), c.places);
        EXPECT_EQ(page->Diagram1->Fdrawmode == dmPlacing, c.places);
        if (c.places) {
            EXPECT_EQ(page->Diagram1->OutLine->FLibItem->Name(), c.symbol);
            EXPECT_EQ(page->SubName, c.src.Name);
        }
    }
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
    page->SetEquationText(eq);
    auto block = std::make_unique<TtextBlock>(page->Diagram1);
    block->Name = QStringLiteral("Equations");
    block->Text = eq;
    TCommonItem *text = page->Diagram1->AddItem(std::move(block));
    form.Execute(*page, text);
    EXPECT_EQ(form.windowTitle(), "Variables");
    ASSERT_EQ(form.Bars().size(), 2u);
    form.Bars()[0]->TrackBar1->setValue(0);
    EXPECT_DOUBLE_EQ(page->Getvariable("a"), 6);
    EXPECT_DOUBLE_EQ(page->Getvariable("c"), 12);
    form.Forget(page.get());
}

TEST_F(SchemPage, ElementDialogChecksEveryRowBeforeItChangesAnything)
{
    auto page = Page("A");
    const QStringList eq = {"Rv = 75"};
    page->SetEquationText(eq);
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
    const int records = page->Diagram1->UndoBuffer().Count();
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
        EXPECT_EQ(r->RefDesig, "R1");
        EXPECT_EQ(page->Diagram1->UndoBuffer().Count(), records);
    }

    form.Load(*page, *r);
    form.Desig->setText("RX");
    cell(form.Props, 0, 1, "Rv");
    form.Props->item(0, 3)->setCheckState(Qt::Unchecked);
    form.Apply();
    EXPECT_EQ(r->RefDesig, "RX");
    EXPECT_EQ(c.Name(), "RX");
    EXPECT_FALSE(c.Properties->find("R")->Visible);
    EXPECT_DOUBLE_EQ(c.GetPropertyDouble("R"), 75);
    ASSERT_TRUE(c.Properties->find("R")->Pvar);

    page->Undo();
    EXPECT_EQ(r->RefDesig, "R1");
    EXPECT_TRUE(c.Properties->find("R")->Visible);
    EXPECT_EQ(c.GetPropertyDouble("R"), before);
}

TEST_F(SchemPage, BlockReadsBackAsItWasWritten)
{
    auto page = Page("Filter");
    Tsymbol *r = SeriesResistor(*page, 33);
    r->Orientation = 1;
    auto block = std::make_unique<TtextBlock>(page->Diagram1);
    block->Name = QStringLiteral("Parameters");
    block->Text = QStringList{"a = 1, b", "  spaced"};
    page->Diagram1->AddItem(std::move(block));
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
    ASSERT_EQ(copy->Netlist()->Count(), 3);
    EXPECT_EQ(copy->Diagram1->FindItem("R1")->Circuit->GetPropertyDouble("R"), 33);
    copy->Solve(Sweep(1, 1, 1), false);
    EXPECT_NEAR(copy->GetSPresults(1e9)(1, 0).r, 2 / (33 / 50.0 + 2), 1e-12);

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
    EXPECT_TRUE(host.Errors[0].startsWith("Error reading schematic at line " + QString::number(k + 1) + " - "))
        << host.Errors[0].toStdString();
    EXPECT_EQ(B.GetLine(), "SWEEP");
}

TEST_F(SchemPage, HelpTopicsNameOnlyElementKeywords)
{
    EXPECT_EQ(ElementHelpTopic("res"), "elements\\RES.htm");
    for (const char *name : {"..\\..\\secret", "RES\\..\\x", "", "nosuch"})
        EXPECT_EQ(ElementHelpTopic(name), QString()) << name;
}
