// A schematic page in the running program: a filter drawn on it is solved
// into measurements on chart pages, follows its tuning slider, and comes
// back with the project.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "measurements/SimulationRun.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"

#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A fifth-order Butterworth low-pass of 1 GHz between two 50 ohm ports:
// shunt C, series L, shunt C, series L, shunt C, each to ground.
void DrawLowpass(TSchemFrame &page)
{
    constexpr double w = 2 * M_PI * 1e9, Z0 = 50;
    const double g[5] = {0.618034, 1.618034, 2.0, 1.618034, 0.618034};
    TDiagram &D = *page.Diagram1;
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
    EXPECT_EQ(page->PortCount(), 2);

    TSweep *x = project.Addsweep("Filter.Freq");
    x->start = 0.5;
    x->stop = 2;
    x->step = 0.5;
    TChartFrame *xy = AddChart("Response", gtXY);
    TChartFrame *smith = AddChart("Match", gtSmith);
    auto s21 = std::make_unique<Tmeasurement>(xy, static_cast<TMeasuredSchematic *>(page));
    s21->Text = "Lowpass.DB.S[2,1]";
    s21->FTo = 2;
    s21->IsdB = true;
    s21->Xsweep = x;
    project.AddMeasurement(xy, std::move(s21));
    auto s11 = std::make_unique<Tmeasurement>(smith, static_cast<TMeasuredSchematic *>(page));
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
    Tproperty *c1 = page->Diagram1->FindItem("C1")->Circuit->Properties->getitems(0);
    const double pF = c1->GetScaledValue();
    c1->SetMinMax(pF / 2, pF * 3 / 2);
    TTuneForm &tune = TuneForm();
    tune.Execute(*page, page->Diagram1->FindItem("C1"));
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
    EXPECT_EQ(again->Netlist()->Count(), 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(response(i).y, Butterworth21dB(response(i).x * 1e9), 1e-3) << response(i).x;
    const QString copy = qEnvironmentVariable("TRELLIN_KEEP_EXAMPLE");
    if (!copy.isEmpty())
        QFile::copy(fn, copy);
}
