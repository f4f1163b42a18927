// A schematic page in the running program: a filter drawn on it is solved
// into measurements on chart pages, follows its tuning slider, and comes
// back with the project.
#include <gtest/gtest.h>

#include "chartfiles/CsvFile.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "measurements/SimulationRun.h"
#include "data/FileParser.h"
#include "data/FilingOptions.h"
#include "measurements/MeasureForm.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/drivers/VNA.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"
#include "ui/FloatEdit.h"
#include "chartpages/FileOpen.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "schematic/StubLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>

namespace {

// A fifth-order Butterworth low-pass of 1 GHz between two 50 ohm ports:
// shunt C, series L, shunt C, series L, shunt C, each to ground.
void DrawLowpass(TSchemFrame &page)
{
    constexpr double w = 2 * M_PI * 1e9, Z0 = 50;
    const double g[5] = {0.618034, 1.618034, 2.0, 1.618034, 0.618034};
    TDiagramModel &D = page.Diagram();
    auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *last = p1;
    int lastPin = 0;
    for (int k = 0; k < 5; ++k) {
        const bool shunt = k % 2 == 0;
        schem::Tsymbol *e = page.Addcomponent(shunt ? "CAP" : "IND", shunt ? 1 : 0, 20 + 30 * k, shunt ? 20 : 0);
        Tproperty *p = e->Circuit->Properties->getitems(0);
        p->SetAbsValue(shunt ? g[k] / (w * Z0) : g[k] * Z0 / w);
        D.Newconnection(pin(last, lastPin), pin(e, 0));
        if (shunt) {
            schem::Tsymbol *gnd = page.Addcomponent("GND", 0, 20 + 30 * k, 50);
            D.Newconnection(pin(e, 1), pin(gnd, 0));
        } else {
            last = e;
            lastPin = 1;
        }
    }
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 200, 0);
    D.Newconnection(pin(last, lastPin), pin(p2, 0));
}

double Butterworth21dB(double f) { return -10 * std::log10(1 + std::pow(f / 1e9, 10)); }

// Pad: P1 - R1 = Rs - P2, with "Rs = 50" in its equations.
TSchemFrame *DrawPad(TProjectTree &project)
{
    auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    auto *pad = qobject_cast<TSchemFrame *>(project.AddSchematic("Pad"));
    if (!pad)
        return nullptr;
    schem::Tsymbol *p1 = pad->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *r = pad->Addcomponent("RES", 0, 20, 0);
    schem::Tsymbol *p2 = pad->Addcomponent("PORT", 0, 50, 0);
    pad->Diagram().Newconnection(pin(p1, 0), pin(r, 0));
    pad->Diagram().Newconnection(pin(r, 1), pin(p2, 0));
    pad->Doc().SetEquationText({"Rs = 50"});
    r->Circuit->Properties->find("R")->SetPropScaled("Rs");
    pad->Doc().ResolveVariables();
    return pad;
}

// The noise factor of a series R between 50 ohm ports at 27 degrees Celsius
// against the 290 K reference.
double PadNoiseFactor(double R) { return 1 + R / 50 * 300.15 / 290; }

} // namespace

TEST(SchematicProject, FilterSolvesIntoChartsFollowsItsSliderAndComesBack)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic("Lowpass"));
    ASSERT_NE(page, nullptr);
    DrawLowpass(*page);
    EXPECT_EQ(page->Doc().PortCount(), 2);

    TSweep *x = project.Addsweep("Filter.Freq");
    x->start = 0.5;
    x->stop = 2;
    x->step = 0.5;
    TChartFrame *xy = AddChart("Response", gtXY);
    TChartFrame *smith = AddChart("Match", gtSmith);
    auto s21 = std::make_unique<Tmeasurement>(xy, &page->Doc());
    s21->Text = "Lowpass.DB.S[2,1]";
    s21->FTo = 2;
    s21->IsdB = true;
    s21->Xsweep = x;
    project.AddMeasurement(xy, std::move(s21));
    auto s11 = std::make_unique<Tmeasurement>(smith, &page->Doc());
    s11->Text = "Lowpass.S[1,1]";
    s11->Xsweep = x;
    project.AddMeasurement(smith, std::move(s11));
    DoSimulate(false);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();

    const auto response = [&project](int i) {
        auto *p = qobject_cast<TChartFrame *>(project.FindChart("Response"));
        const Tcurve &c = *p->XY()->Getcurve(p->Findcurve("Lowpass.DB.S[2,1]"));
        return c.GetPoint(i);
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(response(i).y, Butterworth21dB(response(i).x * 1e9), 1e-3) << response(i).x;
    EXPECT_EQ(smith->Smith()->GetCurve(smith->Findcurve("Lowpass.S[1,1]"))->points.size(), 4u);

    // The first capacitor's slider, between limits set as the Statistics tab
    // sets them (the definition's 0 to 1 F would span the whole range).
    Tproperty *c1 = page->Diagram().FindItem("C1")->Circuit->Properties->getitems(0);
    const double pF = c1->GetScaledValue();
    c1->SetMinMax(pF / 2, pF * 3 / 2);
    TTuneForm &tune = TuneForm();
    tune.Execute(*page, page->Diagram().FindItem("C1"));
    ASSERT_FALSE(tune.Bars().empty());
    const double before = response(1).y;

    tune.Bars()[0]->TrackBar1->setValue(0);
    EXPECT_GT(std::abs(response(1).y - before), 0.01) << "the curve follows the slider";
    tune.Bars()[0]->TrackBar1->setValue(50);
    EXPECT_NEAR(response(1).y, before, 1e-9);
    tune.Forget(page);

    const QString fn = dir.filePath("lowpass.cfg");
    form.ProjectFile().SaveConfig(fn);
    form.ProjectFile().ClearProject();
    EXPECT_TRUE(project.Schematics().isEmpty());
    form.ProjectFile().LoadConfig(fn);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    ASSERT_EQ(project.Schematics().size(), 1);
    auto *again = qobject_cast<TSchemFrame *>(project.Schematics().front());
    EXPECT_EQ(again->Caption(), "Lowpass");
    EXPECT_EQ(again->Doc().Netlist()->Count(), 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(response(i).y, Butterworth21dB(response(i).x * 1e9), 1e-3) << response(i).x;
    const QString copy = qEnvironmentVariable("TRELLIN_KEEP_EXAMPLE");
    if (!copy.isEmpty())
        QFile::copy(fn, copy);
}

// A curve tuned from its schematic until it runs out of its scale brings
// the scale to its values, clear of the frame, as a new curve does.
TEST(SchematicProject, ACurveTunedOutOfItsScaleFitsItAgain)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TProjectTree &project = form.Project();
    auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic("Lowpass"));
    ASSERT_NE(page, nullptr);
    DrawLowpass(*page);
    TSweep *x = project.Addsweep("Filter.Freq");
    x->start = 0.5;
    x->stop = 1.5;
    x->step = 0.1;
    TChartFrame *chart = AddChart("Response", gtXY);
    auto s21 = std::make_unique<Tmeasurement>(chart, &page->Doc());
    s21->Text = "Lowpass.DB.S[2,1]";
    s21->FTo = 2;
    s21->IsdB = true;
    s21->Xsweep = x;
    project.AddMeasurement(chart, std::move(s21));
    DoSimulate(false);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    TXYchart &xy = *chart->XY();
    const auto values = [&xy] {
        double lo = 0, hi = 0;
        EXPECT_TRUE(xy.CurveValueRange(LeftScale, lo, hi));
        return std::pair{lo, hi};
    };
    const auto expectClear = [&](const char *when) {
        SCOPED_TRACE(when);
        const auto [lo, hi] = values();
        const double top = xy.LYmax(), bottom = xy.LYmin(), clear = 0.02 * (top - bottom);
        EXPECT_GT(lo, bottom + clear) << lo << " .. " << hi << " on " << bottom << " .. " << top;
        EXPECT_LT(hi, top - clear) << lo << " .. " << hi << " on " << bottom << " .. " << top;
    };
    expectClear("first drawn");
    const double bottomBefore = xy.LYmin();

    // The first capacitor tuned to a hundred times its value (the maximum
    // typed in, the slider at its top): the response falls far below where
    // the scale ended.
    Tproperty *c1 = page->Diagram().FindItem("C1")->Circuit->Properties->getitems(0);
    const double pF = c1->GetScaledValue();
    TTuneForm &tune = TuneForm();
    tune.Execute(*page, page->Diagram().FindItem("C1"));
    ASSERT_FALSE(tune.Bars().empty());
    TTuneBar &bar = *tune.Bars()[0];
    bar.MaxV->SetValue(pF * 100);
    QTest::keyClick(bar.MaxV, Qt::Key_Return);
    bar.TrackBar1->setValue(0);
    EXPECT_NEAR(c1->GetScaledValue(), pF * 100, 0.01); // as the edit shows it
    EXPECT_LT(values().first, bottomBefore) << "the tuned curve left the scale it had";
    expectClear("tuned");
    tune.Forget(page);
}

TEST(SchematicProject, TreeItemsDraggedOntoASchematicAreKnownByKind)
{
    TMainForm form;
    TProjectTree &project = form.Project();
    QWidget *page = project.AddSchematic("Amp");
    auto vna = std::make_unique<TVNA>();
    vna->Name = QStringLiteral("Bench");
    ProjectInstruments()->Add(std::move(vna));
    auto meter = std::make_unique<TInstrument>();
    meter->Name = QStringLiteral("Meter");
    ProjectInstruments()->Add(std::move(meter));
    const TProjectRoots &roots = project.Roots();
    QTreeWidget *tree = form.TreeView1();

    tree->setCurrentItem(roots.Instruments->child(0));
    TDraggedItem src = SchematicHost().DraggedItem();
    EXPECT_EQ(src.Kind, TDraggedItem::Analyser);
    EXPECT_EQ(src.Name, "Bench");
    EXPECT_EQ(src.Ports, 2);
    tree->setCurrentItem(roots.Instruments->child(1));
    EXPECT_EQ(SchematicHost().DraggedItem().Kind, TDraggedItem::None) << "an instrument that is no analyser";
    tree->setCurrentItem(roots.Schematics->child(0));
    src = SchematicHost().DraggedItem();
    EXPECT_EQ(src.Kind, TDraggedItem::Schematic);
    EXPECT_EQ(src.Page, page);
    tree->setCurrentItem(roots.Instruments);
    EXPECT_EQ(SchematicHost().DraggedItem().Kind, TDraggedItem::None) << "a root is nothing to drop";
}

TEST(SchematicProject, WindowLinesFollowTheChildWindowAndReadBack)
{
    TMainForm form;
    TProjectTree &project = form.Project();
    QTabWidget *tabs = form.Pages();
    const auto tabShown = [tabs](QWidget *page) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(page))
                return tabs->isTabVisible(i);
        return false;
    };

    // On a tab: "Hide=1", and read back the tab waits hidden until the tree shows it.
    auto *onTab = qobject_cast<TSchemFrame *>(project.AddSchematic("OnTab"));
    ASSERT_NE(onTab, nullptr);
    QStringList F;
    onTab->Write(F, QString());
    EXPECT_EQ(F.mid(1, 1), QStringList{"  Hide=1"});
    TFileParser tabBlock(F);
    tabBlock.GetLine();
    onTab->Read(tabBlock);
    EXPECT_FALSE(tabShown(onTab));
    QTreeWidget *tree = form.TreeView1();
    emit tree->itemClicked(project.Roots().Schematics->child(0), 0);
    EXPECT_TRUE(tabShown(onTab));
    EXPECT_EQ(tabs->currentWidget()->isAncestorOf(onTab), true);

    // In a child window: its real size, place and state, read back into the window.
    form.SetViewAsForms(true);
    auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic("InWindow"));
    ASSERT_NE(page->ChildWindow(), nullptr);
    page->ChildWindow()->showNormal();
    page->ChildWindow()->setGeometry(30, 40, 500, 300);
    F.clear();
    page->Write(F, QStringLiteral("  "));
    EXPECT_EQ(F.mid(1, 3), (QStringList{"  Size=500,300", "  Pos=30,40", "  WindowState=0"}));
    EXPECT_FALSE(F.contains("  Hide=1"));
    page->ChildWindow()->setGeometry(0, 0, 200, 200);
    TFileParser back(F);
    back.GetLine();
    page->Read(back);
    EXPECT_EQ(page->ChildWindow()->geometry(), QRect(30, 40, 500, 300));
    QStringList again;
    page->Write(again, QStringLiteral("  "));
    EXPECT_EQ(again, F);

    F[3] = "  WindowState=2";
    TFileParser maximised(F);
    maximised.GetLine();
    page->Read(maximised);
    EXPECT_TRUE(page->ChildWindow()->isMaximized());

    // A block saved on a tab closes the window: the page goes back to its hidden tab.
    TFileParser hidden(QStringList{"Schematic=\"InWindow\"", "  Hide=1", "EndSchem"});
    hidden.GetLine();
    page->Read(hidden);
    EXPECT_EQ(page->ChildWindow(), nullptr);
    EXPECT_FALSE(tabShown(page));
}

TEST(SchematicProject, EveryPaletteEntryPlacesADefinedElementAndEveryElementIsOnThePalette)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    form.resize(1400, 900);
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Palette"));
    ASSERT_NE(page, nullptr);
    TDiagramModel &D = page->Diagram();
    form.show();
    QCoreApplication::processEvents();
    ASSERT_GT(page->Diagram1->width(), 40);
    ASSERT_GT(page->Diagram1->height(), 40);

    // Each button's own click, then each entry of its menu.
    std::vector<QAction *> commands;
    for (QAction *a : form.SchematicToolbar->actions()) {
        // The bar also holds the schematic's Layout command, which is no palette entry.
        if (a->isSeparator() || a->text() == QLatin1String("Layout"))
            continue;
        commands.push_back(a);
        if (a->menu())
            for (QAction *m : a->menu()->actions())
                commands.push_back(m);
    }
    std::set<QString> placed;
    int n = 0;
    for (QAction *a : commands) {
        SCOPED_TRACE(a->text().toStdString());
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        if (page->Tools().Fdrawmode != TDiagramTools::dmPlacing) {
            EXPECT_NE(a->menu(), nullptr) << "a button that places nothing opens its menu";
            continue;
        }
        const int before = D.ItemCount();
        QTest::mouseClick(
            page->Diagram1, Qt::LeftButton, {},
            QPoint(10 + 37 * n % (page->Diagram1->width() - 20), 10 + 23 * n % (page->Diagram1->height() - 20)));
        ++n;
        page->Tools().Reset();
        ASSERT_EQ(D.ItemCount(), before + 1);
        auto *s = dynamic_cast<schem::Tsymbol *>(D.GetItem(before));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(FindElement(s->Name).Name.isEmpty()) << s->Name.toStdString();
        // A ground joins nets and a substrate serves lines: neither is an element to solve.
        if (s->Name != "GND" && FindElement(s->Name).Etype != et_subst) {
            EXPECT_TRUE(s->Circuit != nullptr) << s->Name.toStdString() << " has an element to solve";
        }
        placed.insert(s->Name);
    }
    // The blocks come from dropping a page, a data file or an analyser.
    for (const Telement &e : ElementDefinitions())
        if (e.Name != "SUBCKT" && e.Name != "VNA2") {
            EXPECT_TRUE(placed.count(e.Name)) << e.Name.toStdString() << " is on no palette button";
        }
    EXPECT_TRUE(placed.count("AMP") && placed.count("ITRANS"));
}

// The schematic bar gets its buttons when it first shows: from the Toolbars
// menu with no schematic open, the same buttons, menus and popups as on a
// schematic page.
TEST(SchematicProject, TheSchematicBarShownFromTheToolbarsMenuHasItsButtonsAndMenus)
{
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.SchematicToolbar->actions().isEmpty()) << "no schematic yet, no buttons made";
    form.Action("Toolbars/Schematic")->trigger();
    ASSERT_TRUE(form.SchematicToolbar->isVisible());
    QStringList buttons;
    for (QAction *a : form.SchematicToolbar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(buttons.join(','), "Port,Ground,Lumped elements,Transmission lines,Transformers and Baluns,"
                                 "Dividers and Combiners,Coupled lines,Misc RF blocks,Microstrip,|,Layout");
    QAction *lines = form.Action("SchematicToolbar/Transmission lines");
    ASSERT_NE(lines->menu(), nullptr);
    EXPECT_FALSE(lines->menu()->actions().isEmpty());
    auto *button = qobject_cast<QToolButton *>(form.SchematicToolbar->widgetForAction(lines));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->popupMode(), QToolButton::DelayedPopup);
    EXPECT_TRUE(form.Action("SchematicToolbar/Layout")->isEnabled());

    // Hidden and shown again, the bar keeps its one set of buttons.
    form.Action("Toolbars/Schematic")->trigger();
    form.Action("Toolbars/Schematic")->trigger();
    EXPECT_EQ(form.SchematicToolbar->actions().size(), buttons.size());
}

TEST(SchematicProject, CommandsThatDoNothingOnASchematicPageAreOfferedDisabled)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TChartFrame *chart = AddChart("Response", gtXY);
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Filter"));
    ASSERT_TRUE(chart && page);
    QMenu *curves = form.Action("Curves")->menu();
    ASSERT_NE(curves, nullptr);
    auto offered = [&](const char *item) {
        emit curves->aboutToShow();
        return form.Action(QStringLiteral("Curves/") + QLatin1String(item))->isEnabled();
    };
    // The Curves menu's items for all curves act on a chart page's curves only.
    page->SetActive();
    for (const char *item : {"All on", "All off"})
        EXPECT_FALSE(offered(item)) << item << " on a schematic page";
    chart->SetActive();
    for (const char *item : {"All on", "All off"})
        EXPECT_TRUE(offered(item)) << item << " on a chart page";

    // Live capture and the single shot are there whichever page is active,
    // once there is an instrument to capture from; Stop waits for a run.
    form.ToolbarEnable(form.CaptureToolBar, true);
    EXPECT_FALSE(form.Action("CaptureToolBar/Start repetitive live trace capture")->isEnabled());
    auto analyser = std::make_unique<TVNA>();
    analyser->Name = "VNA1";
    AddInstrument(std::move(analyser));
    form.ToolbarEnable(form.CaptureToolBar, true);
    EXPECT_TRUE(form.Action("CaptureToolBar/Start repetitive live trace capture")->isEnabled());
    EXPECT_TRUE(form.Action("CaptureToolBar/Single Shot")->isEnabled());
}

// A pad tuned on its own page moves at once the curves of the pages that
// hold it as a block, and of the pages that hold those: the tuning bar of
// its equations is all the user touches.
TEST(SchematicProject, TuningAPageMovesTheCurvesOfThePagesThatUseIt)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TProjectTree &project = form.Project();
    auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    TSchemFrame *pad = DrawPad(project);
    ASSERT_NE(pad, nullptr);
    const QStringList eq = {"Rs = 50"};
    TCommonItem *equations = pad->Diagram().AddItem([&] {
        auto block = std::make_unique<TtextBlock>(&pad->Diagram());
        block->Name = QStringLiteral("Equations");
        block->Text = eq;
        return block;
    }());
    // Board holds Pad as X1 between its ports; Rack holds Board likewise.
    for (const char *name : {"Board", "Rack"}) {
        auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic(name));
        ASSERT_NE(page, nullptr);
        page->Doc().SubName = QString::fromLatin1(name) == "Board" ? "Pad" : "Board";
        auto sym = std::make_unique<schem::Tsymbol>(&page->Diagram(), SymbolLibrary().FindItem("SUBCKT2"));
        sym->Name = QStringLiteral("Subckt");
        schem::Tsymbol *x = page->Diagram().AddSymbol(std::move(sym), 20, 0);
        schem::Tsymbol *in = page->Addcomponent("PORT", 0, 0, 0);
        schem::Tsymbol *out = page->Addcomponent("PORT", 0, 60, 0);
        page->Diagram().Newconnection(pin(in, 0), pin(x, 0));
        page->Diagram().Newconnection(pin(x, 1), pin(out, 0));
    }

    TSweep *x = project.Addsweep("Pad.Freq");
    x->start = 1;
    x->stop = 2;
    x->step = 1;
    TChartFrame *chart = AddChart("Through", gtXY);
    for (const char *name : {"Board", "Rack"}) {
        auto *page = qobject_cast<TSchemFrame *>(project.FindSchematic(name));
        auto m = std::make_unique<Tmeasurement>(chart, &page->Doc());
        m->Text = QString::fromLatin1(name).toStdString() + ".S[2,1]";
        m->FTo = 2;
        m->Xsweep = x;
        project.AddMeasurement(chart, std::move(m));
    }
    {
        // The noise figure reads the S-matrices it was given while the page
        // is solved again for its noise matrices.
        auto m = std::make_unique<Tmeasurement>(chart, &pad->Doc());
        m->Text = "Pad.DB.NF[2,1]";
        m->Group = MG_Noise;
        m->Submeasure = M_NF;
        m->FTo = 2;
        m->IsdB = true;
        m->Xsweep = x;
        project.AddMeasurement(chart, std::move(m));
    }
    DoSimulate(false);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    const auto through = [chart](const char *curve) {
        return chart->XY()->Getcurve(chart->Findcurve(curve))->GetPoint(0).y;
    };
    // A series R between 50 ohm ports: S21 = 1 / (1 + R / 100), and at 27
    // degrees Celsius a noise factor of 1 + (R / 50) 300.15 / 290.
    EXPECT_NEAR(through("Board.S[2,1]"), 1 / 1.5, 1e-12);
    EXPECT_NEAR(through("Rack.S[2,1]"), 1 / 1.5, 1e-12);
    EXPECT_NEAR(through("Pad.DB.NF[2,1]"), 10 * std::log10(PadNoiseFactor(50)), 1e-9);

    TTuneForm &tune = TuneForm();
    tune.Execute(*pad, equations);
    ASSERT_EQ(tune.Bars().size(), 1u);
    tune.Bars()[0]->TrackBar1->setValue(0);
    const double rs = pad->Doc().Getvariable("Rs");
    ASSERT_NE(rs, 50);
    EXPECT_NEAR(through("Board.S[2,1]"), 1 / (1 + rs / 100), 1e-12) << "the curve follows the slider";
    EXPECT_NEAR(through("Rack.S[2,1]"), 1 / (1 + rs / 100), 1e-12) << "through two blocks too";
    EXPECT_NEAR(through("Pad.DB.NF[2,1]"), 10 * std::log10(PadNoiseFactor(rs)), 1e-9);
    tune.Forget(pad);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
}

// A second measurement of the same quantity, swept over a variable of the
// page, has a name and a curve of its own; the page, solved for it, still
// exports its nominal results; deleting the swept one leaves the first.
TEST(SchematicProject, ASweptMeasurementHasACurveOfItsOwnAndThePageStillExports)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    TSchemFrame *pad = DrawPad(project);
    ASSERT_NE(pad, nullptr);
    TSweep *x = project.Addsweep("Pad.Freq");
    x->start = 1;
    x->stop = 2;
    x->step = 1;
    TSweep *values = project.Addsweep("Rs values");
    values->sweeptype = st_parameter;
    values->start = 20;
    values->stop = 60;
    values->step = 20;
    values->Source = "Pad";
    values->variable = "Rs";
    TChartFrame *chart = AddChart("Through", gtXY);

    // Add Measurement twice, S21 in dB of the pad: plain, then over the variable.
    const auto add = [&](const QString &parameterSweep) {
        const TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.GroupList->setCurrentRow(MG_Port);
            f.SubList->setCurrentRow(0);
            f.Sources->setCurrentIndex(f.Sources->findText("Pad"));
            f.SourcesChange();
            f.Xsweeps->setCurrentIndex(f.Xsweeps->findText("Pad.Freq"));
            f.ParamSweeps->setCurrentIndex(std::max(0, f.ParamSweeps->findText(parameterSweep)));
            f.DbCheckBox->setChecked(true);
            f.ToNode->setValue(2);
            f.FromNode->setValue(1);
            f.OKbuttonClick();
        });
        return form.AddMeasureClick(chart);
    };
    Tmeasurement *plain = add(QString());
    Tmeasurement *swept = add("Rs values");
    ASSERT_TRUE(plain && swept);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    EXPECT_EQ(plain->Text, "Pad.DB.S[2,1]");
    EXPECT_EQ(swept->Text, "Pad.DB.S[2,1] (2)");
    EXPECT_EQ(swept->Sweep, values);
    ASSERT_EQ(chart->Curvecount(), 2);
    const Tcurve *first = chart->XY()->Findcurve("Pad.DB.S[2,1]");
    const Tcurve *second = chart->XY()->Findcurve("Pad.DB.S[2,1] (2)");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->SegmentCount(), 0);
    ASSERT_EQ(first->Points.count(), 2);
    EXPECT_NEAR(first->GetPoint(0).y, 20 * std::log10(1 / 1.5), 1e-9) << "the nominal Rs = 50";
    ASSERT_EQ(second->SegmentCount(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(second->GetSegPoint(k, 0).y, 20 * std::log10(1 / (1 + (20 + 20 * k) / 100.0)), 1e-9) << k;

    // Save As > Touchstone results of the pad: its nominal results.
    TScriptedPrompt prompt;
    const TPromptScope scope(&prompt);
    const TFilingOptions saved = FilingOptions();
    FilingOptions().DataFormat = 0;
    FilingOptions().Digits = 9;
    FilingOptions().Impedance = 50;
    FilingOptions().ParameterType = 0;
    pad->SetActive();
    prompt.fileNames = {dir.filePath("pad.s2p")};
    form.Action("File/Save As")->trigger();
    FilingOptions() = saved;
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
    QFile file(dir.filePath("pad.s2p"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_NEAR(lines[3].split(' ', Qt::SkipEmptyParts).value(3).toDouble(), 1 / 1.5, 1e-8) << lines[3].toStdString();

    // Deleting the swept measurement takes its own curve, not the first's.
    QTreeWidgetItem *chartNode = project.FindchartItem(chart);
    ASSERT_EQ(chartNode->childCount(), 2);
    project.DeleteMeasurement(chartNode->child(1));
    ASSERT_EQ(chart->Curvecount(), 1);
    EXPECT_EQ(chart->Model().CurveAt(0)->Legend, "Pad.DB.S[2,1]");
    EXPECT_EQ(chart->XY()->Getcurve(0)->Points.count(), 2);
}

// Statistics of a page holding a swept measurement take every segment:
// the pad's S21 in dB at Rs = 50 beside a sweep of Rs over 20, 60 and 100,
// from the main window's Statistics menu. Before, only the nominal curve and
// the first segment counted (Mean -2.553 dB for -3.802, Min -3.522 for
// -6.021). The statistics stand at the data's own frequencies (they stood
// on a grid of their own, from the X scale's round start), and N sigma
// curves beyond the left scale fit it.
TEST(SchematicProject, StatisticsOfASweptMeasurementTakeEverySegment)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TScriptedPrompt prompt;
    const TPromptScope scope(&prompt);
    TProjectTree &project = form.Project();
    TSchemFrame *pad = DrawPad(project);
    ASSERT_NE(pad, nullptr);
    TSweep *x = project.Addsweep("Pad.Freq");
    x->start = 0.3;
    x->stop = 2.1;
    x->step = 0.3;
    TSweep *values = project.Addsweep("Rs values");
    values->sweeptype = st_parameter;
    values->start = 20;
    values->stop = 100;
    values->step = 40;
    values->Source = "Pad";
    values->variable = "Rs";
    TChartFrame *chart = AddChart("Through", gtXY);
    for (const QString &parameterSweep : {QString(), QStringLiteral("Rs values")}) {
        const TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.GroupList->setCurrentRow(MG_Port);
            f.SubList->setCurrentRow(0);
            f.Sources->setCurrentIndex(f.Sources->findText("Pad"));
            f.SourcesChange();
            f.Xsweeps->setCurrentIndex(f.Xsweeps->findText("Pad.Freq"));
            f.ParamSweeps->setCurrentIndex(std::max(0, f.ParamSweeps->findText(parameterSweep)));
            f.DbCheckBox->setChecked(true);
            f.ToNode->setValue(2);
            f.FromNode->setValue(1);
            f.OKbuttonClick();
        });
        ASSERT_NE(form.AddMeasureClick(chart), nullptr);
    }
    TXYchart &xy = *chart->XY();
    ASSERT_EQ(xy.CurveCount(), 2);
    ASSERT_EQ(xy.Getcurve(1)->SegmentCount(), 3);
    std::vector<double> data;
    for (const Tfpoint &p : xy.Getcurve(0)->Points.Points())
        data.push_back(p.x);
    ASSERT_EQ(data.size(), 7u);

    // S21 = 100 / (100 + R) of a series R between 50 ohm ports, in dB.
    std::vector<double> db;
    for (double r : {50.0, 20.0, 60.0, 100.0})
        db.push_back(20 * std::log10(100 / (100 + r)));
    const double mean = std::accumulate(db.begin(), db.end(), 0.0) / 4;
    double ss = 0;
    for (double v : db)
        ss += (v - mean) * (v - mean);
    const double sd = std::sqrt(ss / 4);

    chart->SetActive();
    const auto run = [&](const QString &entry) {
        auto *menu = form.findChild<QMenu *>(QStringLiteral("Statistics"));
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text() == entry) {
                ASSERT_TRUE(a->isEnabled());
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no Statistics entry " << entry.toStdString();
    };
    run("Mean");
    run("Min-max");
    prompt.texts = {"3"};
    run("N sigma");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    const std::map<QString, double> want = {{"Mean", mean},
                                            {"Min", *std::min_element(db.begin(), db.end())},
                                            {"Max", *std::max_element(db.begin(), db.end())},
                                            {"3Sigma+", mean + 3 * sd},
                                            {"3Sigma-", mean - 3 * sd}};
    for (const auto &[legend, value] : want) {
        SCOPED_TRACE(legend.toStdString());
        const Tcurve *c = xy.Findcurve(legend);
        ASSERT_NE(c, nullptr);
        const Tfpointarray &points = c->Points.Points();
        EXPECT_EQ(points.size(), data.size());
        for (std::size_t k = 0; k < std::min(points.size(), data.size()); ++k) {
            EXPECT_EQ(points[k].x, data[k]) << "the data's own frequency";
            EXPECT_NEAR(points[k].y, value, 1e-9) << points[k].x;
        }
    }
    // Every curve is in view: the left scale took the 3 sigma curves.
    EXPECT_TRUE(xy.ScaleHoldsCurves(LeftScale)) << xy.LYmin() << " to " << xy.LYmax();
    EXPECT_LE(std::min(xy.LYmin(), xy.LYmax()), mean - 3 * sd);
    EXPECT_GE(std::max(xy.LYmin(), xy.LYmax()), mean + 3 * sd);
}

// A chart's table of a curve swept over a variable of its page holds every
// segment, each as a column named after the curve and its value, and reads
// back as one curve a segment with every value.
TEST(SchematicProject, AChartsTableHoldsEverySegmentOfASweptCurve)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    TSchemFrame *pad = DrawPad(project);
    ASSERT_NE(pad, nullptr);
    TSweep *x = project.Addsweep("Pad.Freq");
    x->start = 1;
    x->stop = 3;
    x->step = 1;
    TSweep *values = project.Addsweep("Rs values");
    values->sweeptype = st_parameter;
    values->start = 20;
    values->stop = 60;
    values->step = 20;
    values->Source = "Pad";
    values->variable = "Rs";
    TChartFrame *chart = AddChart("chart1", gtXY);
    {
        const TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.GroupList->setCurrentRow(MG_Port);
            f.SubList->setCurrentRow(0);
            f.Sources->setCurrentIndex(f.Sources->findText("Pad"));
            f.SourcesChange();
            f.Xsweeps->setCurrentIndex(f.Xsweeps->findText("Pad.Freq"));
            f.ParamSweeps->setCurrentIndex(f.ParamSweeps->findText("Rs values"));
            f.DbCheckBox->setChecked(true);
            f.ToNode->setValue(2);
            f.FromNode->setValue(1);
            f.OKbuttonClick();
        });
        ASSERT_NE(form.AddMeasureClick(chart), nullptr);
    }
    const Tcurve *swept = chart->XY()->Findcurve("Pad.DB.S[2,1]");
    ASSERT_TRUE(swept);
    ASSERT_EQ(swept->SegmentCount(), 3);

    TScriptedPrompt prompt;
    const TPromptScope scope(&prompt);
    chart->SetActive();
    const QString fn = dir.filePath("chart1.csv");
    prompt.fileNames = {fn};
    form.Action("File/Save As")->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
    QFile file(fn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (int k = 0; k < 3; ++k) {
        const QString column = "Pad.DB.S[2,1] " + swept->Segments[std::size_t(k)].Name + " (dB)";
        EXPECT_TRUE(text.contains("\"" + column + "\"")) << column.toStdString() << "\n" << text.toStdString();
    }

    // Read back onto a chart in GHz, as the table names its frequencies.
    const TFilingOptions saved = FilingOptions();
    FilingOptions().CSVChartUnits = 3;
    TXYchart back;
    ImportCsvFile(fn, back, false);
    FilingOptions() = saved;
    ASSERT_EQ(back.CurveCount(), 3) << text.toStdString();
    EXPECT_EQ(back.LeftUnits, "dB");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Tcurve &c = *back.Getcurve(k);
        EXPECT_EQ(c.Legend, "Pad.DB.S[2,1] " + swept->Segments[std::size_t(k)].Name);
        ASSERT_EQ(c.PointCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.GetPoint(i).x, swept->GetSegPoint(k, i).x);
            EXPECT_NEAR(c.GetPoint(i).y, 20 * std::log10(1 / (1 + (20 + 20 * k) / 100.0)), 1e-12);
        }
    }
}

// The kinds of voltages and currents of a page whose ports are not all at
// 50 ohms are those of the circuit itself, as scikit-rf gives them
// (tests/fixtures/schematic/make_stub_line.py); S stays referred to the
// ports' own impedances. RN of a series R is R T / T0 whatever port 1's
// impedance.
TEST(SchematicProject, ImpedanceKindsOfAPageMeanTheCircuitWhateverItsPorts)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TProjectTree &project = form.Project();
    auto *match = qobject_cast<TSchemFrame *>(project.AddSchematic("Match"));
    ASSERT_NE(match, nullptr);
    DrawStubLine(*match);
    TSchemFrame *pad = DrawPad(project);
    ASSERT_NE(pad, nullptr);
    pad->Diagram().FindItem("P1")->Circuit->Properties->find("Z")->Value = 100;
    TSweep *x = project.Addsweep("Freq");
    x->start = 0.5;
    x->stop = 1.5;
    x->step = 0.5;
    TChartFrame *smith = AddChart("Kinds", gtSmith);
    TChartFrame *noise = AddChart("Noise", gtXY);

    std::map<QString, std::vector<TCmatrix>> want = StubLineTables();
    const auto at = [&want](const char *table, int row, int col) {
        return [&want, table, row, col](int k) { return want[table][std::size_t(k)](row, col); };
    };
    const struct {
        TSubmeasure kind;
        int from, to;
        std::function<Tcomplex(int)> expected;
    } cases[] = {
        {M_S, 1, 1, at("own", 0, 0)},
        {M_S, 1, 2, at("own", 1, 0)},
        {M_Z, 1, 1, at("z", 0, 0)},
        {M_Z, 1, 2, at("z", 1, 0)},
        {M_Z, 2, 2, at("z", 1, 1)},
        {M_Y, 1, 2, at("y", 1, 0)},
        {M_Y, 2, 2, at("y", 1, 1)},
        {M_ABCDB, 1, 2, at("a", 0, 1)},
        {M_ABCDC, 1, 2, at("a", 1, 0)},
        {M_ZIN, 1, 1, at("zin", 0, 0)},
        {M_ZIN, 2, 2, at("zin", 1, 1)},
        {M_ZODD, 1, 2, [&want](int k) { return want["z"][std::size_t(k)](0, 0) - want["z"][std::size_t(k)](0, 1); }},
        {M_ZEVEN, 1, 2, [&want](int k) { return want["z"][std::size_t(k)](0, 0) + want["z"][std::size_t(k)](0, 1); }},
    };
    const auto name = [](TSubmeasure kind, int from, int to) {
        return QString("Match.%1[%2,%3]").arg(QLatin1String(MeasureKindInfo(kind).code)).arg(to).arg(from);
    };
    for (const auto &c : cases) {
        auto m = std::make_unique<Tmeasurement>(smith, &match->Doc());
        m->Submeasure = c.kind;
        m->Group = MeasureKindInfo(c.kind).group;
        m->From = c.from;
        m->FTo = c.to;
        m->Text = name(c.kind, c.from, c.to).toStdString();
        m->Xsweep = x;
        project.AddMeasurement(smith, std::move(m));
    }
    auto rn = std::make_unique<Tmeasurement>(noise, &pad->Doc());
    rn->Submeasure = M_RN;
    rn->Group = MeasureKindInfo(M_RN).group;
    rn->FTo = 2;
    rn->Text = "Pad.RN";
    rn->Xsweep = x;
    project.AddMeasurement(noise, std::move(rn));
    DoSimulate(false);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();

    for (const auto &c : cases) {
        const QString curve = name(c.kind, c.from, c.to);
        SCOPED_TRACE(curve.toStdString());
        const TVectCurve *v = smith->Smith()->GetCurve(smith->Findcurve(curve));
        ASSERT_TRUE(v);
        ASSERT_EQ(v->points.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const Tcomplex e = c.expected(k);
            EXPECT_LT(CMag(v->points[std::size_t(k)].Data - e), 1e-9 * std::max(1.0, CMag(e))) << k;
        }
    }
    const Tcurve *r = noise->XY()->Findcurve("Pad.RN");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->PointCount(), 3);
    EXPECT_NEAR(r->GetPoint(0).y, 50 * 300.15 / 290, 1e-9) << "the resistor at 27 degrees Celsius against 290 K";
}

TEST(SchematicProject, AClosedPageHidesUntilTheTreeShowsItAgain)
{
    TMainForm form;
    // Pages on tabs, whatever view an earlier window of the same folder kept.
    form.SetViewAsForms(false);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TProjectTree &project = form.Project();
    QTabWidget *tabs = form.Pages();
    QWidget *noPages = form.findChild<QWidget *>(QStringLiteral("NoPages"));
    ASSERT_NE(noPages, nullptr);
    QWidget *page = project.AddSchematic("Closed");
    ASSERT_EQ(tabs->count(), 1);
    ASSERT_EQ(TPageFrame::ActiveFrame, page);

    // The tab's close button, then Ctrl+W: the only page hides and the note
    // says no page is open (before, the tree put the page straight back).
    for (int way = 0; way < 2; ++way) {
        if (way == 0) {
            QWidget *close = tabs->tabBar()->tabButton(0, QTabBar::RightSide);
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
        }
        EXPECT_FALSE(tabs->isTabVisible(0)) << way;
        EXPECT_FALSE(tabs->isVisible()) << way;
        EXPECT_TRUE(noPages->isVisible()) << way;
        EXPECT_EQ(TPageFrame::ActiveFrame, nullptr) << way;
        EXPECT_EQ(project.Schematics().size(), 1) << way;

        // A click on its tree item brings it back in front.
        QTreeWidget *tree = form.TreeView1();
        QTreeWidgetItem *item = project.Roots().Schematics->child(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        EXPECT_TRUE(tabs->isTabVisible(0)) << way;
        EXPECT_TRUE(tabs->isVisible()) << way;
        EXPECT_FALSE(noPages->isVisible()) << way;
        EXPECT_EQ(TPageFrame::ActiveFrame, page) << way;
    }
}
