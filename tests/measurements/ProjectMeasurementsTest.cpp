// Measurements and equations in the running program: kept in the project
// file after their chart page, read back, and computed again after loading.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "data/TouchstoneFile.h"
#include "measurements/SimulationRun.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QStringList Dateless(QStringList lines)
{
    lines.removeAt(1);
    return lines;
}

} // namespace

TEST(ProjectMeasurements, SavedLoadedAndComputedAgain)
{
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    auto amp = std::make_unique<TtouchstoneFile>();
    amp->ImportFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
    amp->Name = "amp";
    // The project takes ownership; the returned pointer serves as the source of the measurements
    // below.
    Tdataset *data = project.AddDataFile(std::move(amp));
    TSweep *x = project.Addsweep("amp.Freq");
    x->start = 1;
    x->stop = 3;
    x->step = 0.5;
    TChartFrame *xy = AddChart("Gain", gtXY);
    TChartFrame *smith = AddChart("Match", gtSmith);
    TopEquation *eq = project.AddEquation("Twice");
    eq->Line = "A*2";

    auto gain = std::make_unique<Tmeasurement>(xy, data);
    gain->Text = "amp.DB.S[2,1]";
    gain->FTo = 2;
    gain->IsdB = true;
    gain->Xsweep = x;
    Tmeasurement *g = project.AddMeasurement(xy, std::move(gain));
    // The variable A refers to the gain measurement by pointer and by name. The pointer cannot
    // survive a reload, so loading has to connect it again.
    eq->Vars.push_back({"A", NTfloat, g, g->Text});
    auto twice = std::make_unique<Tmeasurement>(xy, eq);
    twice->Text = "Twice";
    twice->Group = MG_Equation;
    twice->Submeasure = M_EQ;
    twice->Mode = MM_EQ;
    twice->Xsweep = x;
    project.AddMeasurement(xy, std::move(twice));
    auto s11 = std::make_unique<Tmeasurement>(smith, data);
    s11->Text = "amp.S[1,1]";
    project.AddMeasurement(smith, std::move(s11));

    DoSimulate(false);
    const QString fn = dir.filePath("m.cfg");
    form.ProjectFile().SaveConfig(fn);
    const QStringList first = TFileParser(fn);
    const qsizetype chart = first.indexOf("Chart=\"Gain\",1");
    const qsizetype block = first.indexOf("Measurement=\"amp.DB.S[2,1]\"");
    ASSERT_GE(chart, 0);
    // The block must come after its chart page, so that the page exists when the measurement is
    // read.
    EXPECT_GT(block, chart);
    EXPECT_TRUE(first.contains("Equation=\"Twice\""));

    // This destroys what was built above, so the earlier pointers must not be used any more.
    // Everything is looked up again by name after loading.
    form.ProjectFile().ClearProject();
    EXPECT_TRUE(project.AllMeasurements().isEmpty());
    EXPECT_TRUE(project.Equations().isEmpty());
    form.ProjectFile().LoadConfig(fn);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();

    auto *gainPage = qobject_cast<TChartFrame *>(project.FindChart("Gain"));
    auto *matchPage = qobject_cast<TChartFrame *>(project.FindChart("Match"));
    ASSERT_NE(gainPage, nullptr);
    ASSERT_NE(matchPage, nullptr);
    const QList<Tmeasurement *> onGain = project.Measurements(gainPage);
    ASSERT_EQ(onGain.size(), 2);
    EXPECT_EQ(onGain[0]->Chart, gainPage);
    EXPECT_EQ(onGain[0]->Xsweep, project.FindSweep("amp.Freq"));
    EXPECT_TRUE(onGain[0]->IsdB);
    // DoSimulate is not called after loading, so Done shows that LoadConfig itself computed the
    // measurements.
    EXPECT_TRUE(onGain[0]->Done);
    EXPECT_TRUE(onGain[1]->Done);
    // Must point to the measurement just loaded, not to the one destroyed by ClearProject.
    EXPECT_EQ(project.FindEquation("Twice")->Vars[0].Source, onGain[0]);
    const Tcurve &g2 = *gainPage->XY()->Getcurve(gainPage->Findcurve("amp.DB.S[2,1]"));
    const Tcurve &t2 = *gainPage->XY()->Getcurve(gainPage->Findcurve("Twice"));
    // The sweep from 1 to 3 in steps of 0.5 has five points, so index 4 below is the last one, at
    // 3. There the equation A*2 must give twice the gain curve.
    ASSERT_EQ(t2.PointCount(), 5);
    EXPECT_NEAR(t2.GetPoint(4).y, 2 * g2.GetPoint(4).y, 1e-9);
    ASSERT_EQ(project.Measurements(matchPage).size(), 1);
    // This measurement was given no X sweep, so it has as many points as the project sweep.
    EXPECT_EQ(int(matchPage->Smith()->GetCurve(matchPage->Findcurve("amp.S[1,1]"))->points.size()),
              project.ProjectSweep()->count());

    const QString again = dir.filePath("again.cfg");
    form.ProjectFile().SaveConfig(again);
    // Saving what was just loaded must give the same file again apart from the date; a field lost
    // on the way would show here.
    EXPECT_EQ(Dateless(TFileParser(again)).join("\n").toStdString(), Dateless(first).join("\n").toStdString());

    // Renaming the data file renames its measurements with their curves.
    project.InputQuery = [](const QString &, const QString &, QString &value) {
        value = "lna";
        return true;
    };
    project.RenameDatafile("amp");
    // The name is composed again around the new source: "amp.DB.S[2,1]" becomes "lna.DB.S[2,1]".
    // The curve has to follow, since it is found by that name.
    EXPECT_EQ(onGain[0]->Text, "lna.DB.S[2,1]");
    EXPECT_GE(gainPage->Findcurve("lna.DB.S[2,1]"), 0);
    EXPECT_EQ(project.FindMeasurement("lna.DB.S[2,1]"), onGain[0]);
}

TEST(ProjectMeasurements, AMeasurementThatCannotBeWrittenFailsTheSave)
{
    QTemporaryDir dir;
    TMainForm form;
    TChartFrame *xy = AddChart("Gain", gtXY);
    // With no source, writing this measurement throws, and the exception has to get through
    // SaveConfig to the caller.
    auto m = std::make_unique<Tmeasurement>(xy, TMeasureSource{});
    m->Text = "lost";
    form.Project().AddMeasurement(xy, std::move(m));
    const QString fn = dir.filePath("m.cfg");
    EXPECT_ANY_THROW(form.ProjectFile().SaveConfig(fn));
    // A failed save must not leave a partly written project file behind.
    EXPECT_FALSE(QFileInfo::exists(fn));
}
