#include <gtest/gtest.h>

#include "FakeProject.h"
#include "charts/ChartMarker.h"
#include "charts/CurveArithmetic.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/LoadPullFile.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace {

class SimulationRun : public ::testing::Test {
protected:
    SimulationRun()
    {
        amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
        xsweep = project.AddSweep("amp.Freq", 1, 3, 0.5);
        xy = project.AddChart("gain", gtXY);
        smith = project.AddChart("match", gtSmith);
    }
    Tmeasurement *S21(TChartFrame *page)
    {
        Tmeasurement *m = project.AddMeasurement(page, amp, M_S, 1, 2, "amp.DB.S[2,1]");
        m->IsdB = page == xy;
        m->Xsweep = xsweep;
        return m;
    }
    const Tcurve &XYcurve(const std::string &name) { return *xy->XY()->Getcurve(xy->Findcurve(QString::fromStdString(name))); }

    TFakeProject project;
    TtouchstoneFile *amp = nullptr;
    TSweep *xsweep = nullptr;
    TChartFrame *xy = nullptr;
    TChartFrame *smith = nullptr;
};

int executions = 0;
void CountingKind(TmeasureCalc &m)
{
    ++executions;
    m.results.SetLength(1);
    m.results[0] = Tcomplex{double(executions), 0};
}

} // namespace

TEST_F(SimulationRun, S21InDecibelsOnAnXYPageAndComplexOnASmithPage)
{
    Tmeasurement *dB = S21(xy);
    Tmeasurement *complex = S21(smith);
    complex->Text = "amp.S[2,1]";
    DoSimulate(false);
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    EXPECT_TRUE(dB->Done);
    EXPECT_TRUE(complex->Done);

    const Tcurve &c = XYcurve(dB->Text);
    ASSERT_EQ(c.PointCount(), xsweep->count());
    const TVectCurve &v = *smith->Smith()->GetCurve(smith->Findcurve("amp.S[2,1]"));
    ASSERT_EQ(int(v.points.size()), xsweep->count());
    for (int i = 0; i < xsweep->count(); ++i) {
        SCOPED_TRACE(i);
        const Tcomplex s21 = amp->GetValue(xsweep->getAbs(i))(1, 0);
        const Tfpoint p = c.GetPoint(i);
        EXPECT_DOUBLE_EQ(p.x, xsweep->getitems(i));
        EXPECT_NEAR(p.y, 20 * std::log10(std::hypot(s21.r, s21.i)), 1e-9);
        EXPECT_DOUBLE_EQ(v.points[std::size_t(i)].Frequency, xsweep->getitems(i));
        EXPECT_NEAR(v.points[std::size_t(i)].Data.r, s21.r, 1e-12);
        EXPECT_NEAR(v.points[std::size_t(i)].Data.i, s21.i, 1e-12);
    }
    EXPECT_EQ(xy->XUnits(), "GHz");

    // Changing the data set and telling the run draws the new values.
    for (TCmatrix &s : amp->values)
        s(1, 0) = Tcomplex{0.1, 0};
    EXPECT_TRUE(Checkdependency(static_cast<const Tdataset *>(amp)));
    const Tcurve &again = XYcurve(dB->Text);
    ASSERT_EQ(again.PointCount(), xsweep->count());
    for (int i = 0; i < again.PointCount(); ++i)
        EXPECT_NEAR(again.GetPoint(i).y, -20, 1e-9);
}

// Each notice of a page's change refreshes the main window: a run tells a
// page of a new curve as often for a sweep of 41 points as for one of 5,
// not once a point.
TEST_F(SimulationRun, APageHearsOfANewCurveAsOftenForManyPointsAsForFew)
{
    Tmeasurement *dB = S21(xy);
    Tmeasurement *complex = S21(smith);
    complex->Text = "amp.S[2,1]";
    std::map<TChartFrame *, int> notices;
    for (TChartFrame *page : {xy, smith})
        page->OnDataChanged = [&notices](TChartFrame *p) { ++notices[p]; };
    const auto run = [&](double step) {
        xsweep->step = step;
        notices.clear();
        for (Tmeasurement *m : {dB, complex}) {
            m->Done = false;
            m->Clear();
        }
        DoSimulate(false);
        EXPECT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
        EXPECT_EQ(XYcurve(dB->Text).PointCount(), xsweep->count());
        EXPECT_EQ(int(smith->Smith()->GetCurve(smith->Findcurve("amp.S[2,1]"))->points.size()), xsweep->count());
        EXPECT_TRUE(xy->DataChanged);
        EXPECT_TRUE(smith->DataChanged);
        return notices;
    };
    run(0.5); // a curve drawn the first time also brings the scale to it
    const std::map<TChartFrame *, int> few = run(0.5);
    ASSERT_EQ(xsweep->count(), 5);
    const std::map<TChartFrame *, int> many = run(0.05);
    ASSERT_EQ(xsweep->count(), 41);
    EXPECT_EQ(many, few);
    EXPECT_GE(few.at(xy), 1);
    EXPECT_GE(few.at(smith), 1);
}

TEST_F(SimulationRun, ANewCurveBringsItsScaleToItsValuesUnlessTheUserFixedIt)
{
    TXYchart &chart = *xy->XY();
    ASSERT_EQ(chart.LYmin(), -5);
    ASSERT_EQ(chart.LYmax(), 5);
    Tmeasurement *gain = S21(xy); // about 13 dB: off the page's first scale
    DoSimulate(false);
    const Tcurve &c = XYcurve(gain->Text);
    ASSERT_EQ(c.PointCount(), xsweep->count());
    for (int i = 0; i < c.PointCount(); ++i) {
        EXPECT_GE(c.GetPoint(i).y, chart.LYmin());
        EXPECT_LE(c.GetPoint(i).y, chart.LYmax());
    }
    EXPECT_LE(chart.LYmax() - chart.LYmin(), 1) << "fitted to the curve, on round ticks";
    EXPECT_NEAR(std::remainder(chart.LYmin(), RoundStep(chart.LYmax() - chart.LYmin(), chart.Yinterval)), 0, 1e-9);

    // K < 1 over the whole band: the maximum available gain is undefined at
    // every point (a gap, not -200 dB) and leaves the scale as it is.
    const double lo = chart.LYmin(), hi = chart.LYmax();
    Tmeasurement *mag = project.AddMeasurement(xy, amp, M_GMAX, 1, 2, "amp.GMAX");
    mag->Xsweep = xsweep;
    DoSimulate(false);
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    const Tcurve &g = XYcurve(mag->Text);
    ASSERT_EQ(g.PointCount(), xsweep->count());
    for (int i = 0; i < g.PointCount(); ++i)
        EXPECT_TRUE(std::isnan(g.GetPoint(i).y)) << i;
    EXPECT_EQ(chart.LYmin(), lo);
    EXPECT_EQ(chart.LYmax(), hi);

    // A scale the user set stays when a curve joins it.
    chart.SetLYmin(-50);
    chart.SetLYmax(50);
    chart.SetScaleFixed(LeftScale, true);
    Tmeasurement *k = project.AddMeasurement(xy, amp, M_K, 1, 2, "amp.K");
    k->Xsweep = xsweep;
    DoSimulate(false);
    EXPECT_TRUE(k->Done);
    EXPECT_EQ(chart.LYmin(), -50);
    EXPECT_EQ(chart.LYmax(), 50);
    // Fitting it again by hand lets the next new curve move it.
    chart.Rescale(LeftScale);
    EXPECT_FALSE(chart.ScaleFixed(LeftScale));
}

TEST_F(SimulationRun, NotForcedComputesOnceForcedAgainDisabledKeepsItsCurve)
{
    Tmeasurement *m = S21(xy);
    m->MeasFunc = CountingKind;
    Tmeasurement *off = project.AddMeasurement(xy, amp, M_S, 1, 1, "off");
    off->MeasFunc = CountingKind;
    off->enabled = false;
    xy->AddPoint(xy->GetCurve("off"), 1, 7, 0);

    executions = 0;
    DoSimulate(false);
    DoSimulate(false);
    EXPECT_EQ(executions, 1);
    DoSimulate(true);
    EXPECT_EQ(executions, 2);
    const Tcurve &kept = XYcurve("off");
    ASSERT_EQ(kept.PointCount(), 1);
    EXPECT_EQ(kept.GetPoint(0).y, 7);
}

TEST_F(SimulationRun, AFailingMeasurementGoesToTheErrorsListAndTheOthersRun)
{
    // The time kinds read the project sweep, which here starts at 1 GHz.
    Tmeasurement *tdr = project.AddMeasurement(xy, amp, M_TDRD, 1, 1, "amp.TDRD");
    tdr->Xsweep = xsweep;
    Tmeasurement *fine = S21(xy);
    DoSimulate(false);
    ASSERT_EQ(project.errors.size(), 1);
    EXPECT_EQ(project.errors[0], "Error in measurement - amp.TDRD : TDR requires zero frequency");
    EXPECT_FALSE(tdr->Done);
    EXPECT_TRUE(fine->Done);

    // Without a source the kind says so in the same line. The TDR's fault,
    // said already, is not said again at the run for the new measurement.
    Tmeasurement *orphan = project.AddMeasurement(xy, {}, M_K, 1, 2, "lost.K");
    orphan->Xsweep = xsweep;
    project.errors.clear();
    DoSimulate(false);
    ASSERT_EQ(project.errors.size(), 1) << project.errors.join("\n").toStdString();
    EXPECT_TRUE(project.errors[0].startsWith("Error in measurement - lost.K : ")) << project.errors[0].toStdString();
    EXPECT_FALSE(tdr->Done) << "still tried at each run";
    DoSimulate(false);
    EXPECT_EQ(project.errors.size(), 1);

    // Said again once its data set changes, and at a forced run.
    project.errors.clear();
    Checkdependency(static_cast<const Tdataset *>(amp));
    EXPECT_EQ(project.errors, QStringList{"Error in measurement - amp.TDRD : TDR requires zero frequency"});
    project.errors.clear();
    DoSimulate(true);
    EXPECT_EQ(project.errors.size(), 2) << "the TDR and the orphan";
    // Another fault is said, and then the first one again.
    project.errors.clear();
    tdr->Xsweep = nullptr;
    DoSimulate(false);
    tdr->Xsweep = xsweep;
    DoSimulate(false);
    EXPECT_EQ(project.errors, (QStringList{"Error in measurement - amp.TDRD : Measurement has no X sweep",
                                           "Error in measurement - amp.TDRD : TDR requires zero frequency"}));
}

TEST_F(SimulationRun, AParameterSweepGivesOneSegmentPerValueAndRestoresTheVariable)
{
    project.schematics.push_back(std::make_unique<TFakeSchematic>());
    TFakeSchematic *sch = project.schematics.back().get();
    sch->variables["gain"] = 5;
    TSweep *gains = project.AddSweep("gains", 1, 3, 1);
    gains->sweeptype = st_parameter;
    gains->Source = sch->name;
    gains->variable = "gain";

    Tmeasurement *m = project.AddMeasurement(xy, sch, M_S, 1, 2, "amp_sch.S[2,1]");
    m->Xsweep = xsweep;
    m->Sweep = gains;
    Tmeasurement *onSmith = project.AddMeasurement(smith, sch, M_S, 1, 2, "amp_sch.S[2,1]");
    onSmith->Xsweep = xsweep;
    onSmith->Sweep = gains;
    DoSimulate(false);
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    EXPECT_EQ(sch->variables["gain"], 5);

    const Tcurve &c = XYcurve(m->Text);
    ASSERT_EQ(c.SegmentCount(), 3);
    const QLocale locale;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.Segments[std::size_t(k)].Name, "gains(" + locale.toString(double(k + 1), 'g', 15) + ")");
        ASSERT_EQ(c.SegPointCount(k), xsweep->count());
        EXPECT_DOUBLE_EQ(c.GetSegPoint(k, 0).y, k + 1);
    }
    // On a Smith page the passes follow one another in the one curve.
    const TVectCurve &v = *smith->Smith()->GetCurve(smith->Findcurve(QString::fromStdString(m->Text)));
    ASSERT_EQ(int(v.points.size()), 3 * xsweep->count());
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(v.points[std::size_t(k * xsweep->count())].Data.r, k + 1);

    // A pass that fails still leaves the variable as it was, then reports.
    sch->failAt = 2;
    DoSimulate(true);
    EXPECT_EQ(sch->variables["gain"], 5);
    ASSERT_EQ(project.errors.size(), 2);
    EXPECT_EQ(project.errors[0], "Error in measurement - amp_sch.S[2,1] : singular at this gain");
}

TEST_F(SimulationRun, AMissingSweepSchematicIsReportedAndTriedAgain)
{
    TSweep *gains = project.AddSweep("gains", 1, 3, 1);
    gains->Source = "nowhere";
    gains->variable = "gain";
    Tmeasurement *m = S21(xy);
    m->Sweep = gains;
    DoSimulate(false);
    ASSERT_EQ(project.errors.size(), 1);
    EXPECT_EQ(project.errors[0], "Error in measurement - amp.DB.S[2,1] : Unable to find source nowhere");
    EXPECT_FALSE(m->Done);
    EXPECT_EQ(XYcurve(m->Text).PointCount(), 0);
    // Tried again at the next run, and said once.
    DoSimulate(false);
    EXPECT_EQ(project.errors.size(), 1);
    project.schematics.push_back(std::make_unique<TFakeSchematic>());
    project.schematics.back()->name = "nowhere";
    DoSimulate(false);
    EXPECT_EQ(project.errors.size(), 1) << project.errors.join("\n").toStdString();
    EXPECT_TRUE(m->Done);
    EXPECT_EQ(XYcurve(m->Text).SegmentCount(), 3);
}

TEST_F(SimulationRun, CheckdependencyFindsSweepsSourcesAndSubcircuits)
{
    project.schematics.push_back(std::make_unique<TFakeSchematic>());
    TFakeSchematic *sch = project.schematics.back().get();
    sch->subcircuits = {"amp"};
    Tmeasurement *onFile = S21(xy);
    Tmeasurement *onSchematic = project.AddMeasurement(xy, sch, M_S, 1, 2, "sch.S[2,1]");
    onSchematic->Xsweep = xsweep;
    DoSimulate(false);
    ASSERT_TRUE(onFile->Done && onSchematic->Done);
    const int solves = sch->solves;

    TSweep *unused = project.AddSweep("unused", 1, 2, 1);
    EXPECT_FALSE(Checkdependency(unused));
    TtouchstoneFile other;
    other.Name = "other";
    EXPECT_FALSE(Checkdependency(static_cast<const Tdataset *>(&other)));
    EXPECT_EQ(sch->solves, solves);

    // The data set is a sub-circuit of the schematic: both measurements run again.
    EXPECT_TRUE(Checkdependency(static_cast<const Tdataset *>(amp)));
    EXPECT_EQ(sch->solves, solves + 1);
    EXPECT_TRUE(Checkdependency(static_cast<const TSchematicSource *>(sch)));
    EXPECT_EQ(sch->solves, solves + 2);
    EXPECT_TRUE(Checkdependency(xsweep));
    EXPECT_TRUE(onFile->Done && onSchematic->Done);
}

TEST_F(SimulationRun, LoadPullSourcePointsAreDrawnAtFrequencyZero)
{
    auto lp = std::make_unique<Tloadpullfile>();
    lp->Name = "lp";
    lp->afx = {1, 0.5}; // normalised impedances
    lp->afy = {0, 0};
    lp->aff = {{1, 2}};
    Tloadpullfile *file = lp.get();
    project.datasets.push_back(std::move(lp));
    Tmeasurement *m = project.AddMeasurement(smith, file, M_LPSP, 1, 1, "lp.LPSP");
    DoSimulate(false);
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    EXPECT_TRUE(m->Done);
    const TVectCurve &v = *smith->Smith()->GetCurve(smith->Findcurve("lp.LPSP"));
    ASSERT_EQ(v.points.size(), 2u);
    EXPECT_EQ(v.Style, csPoints);
    EXPECT_EQ(v.points[1].Frequency, 0);
    EXPECT_NEAR(v.points[1].Data.r, -1.0 / 3, 1e-12);
}

// Markers on a measured curve keep their frequencies when the curve is
// computed on other points (a finer sweep from lower down): each stands on
// the point of its frequency, on an XY and on a Smith page; one whose
// frequency the new sweep no longer reaches goes, and the message pane says
// which.
TEST_F(SimulationRun, MarkersKeepTheirFrequencyWhenTheSweepChanges)
{
    Tmeasurement *dB = S21(xy);
    Tmeasurement *complex = S21(smith);
    complex->Text = "amp.S[2,1]";
    DoSimulate(false);
    TXYchart &chart = *xy->XY();
    TSmithChart &polar = *smith->Smith();
    const int k = xy->Findcurve(QString::fromStdString(dB->Text));
    const int v = smith->Findcurve("amp.S[2,1]");
    ASSERT_GE(k, 0);
    ASSERT_GE(v, 0);
    // 1, 1.5, 2, 2.5, 3 GHz: the points 2 and 4.
    chart.AddMarker(k, 2, -1, false);
    chart.AddMarker(k, 4, -1, false);
    polar.AddMarker(v, -1, 2, false);
    const auto frequencies = [](const TChartModel &m) {
        std::vector<double> f;
        for (int i = 0; i < m.MarkerCount(); ++i)
            f.push_back(MarkerFrequency(*m.MarkerItem(i)));
        return f;
    };
    ASSERT_EQ(frequencies(chart), (std::vector<double>{2, 3}));

    xsweep->start = 0.5;
    xsweep->step = 0.25;
    ASSERT_TRUE(Checkdependency(xsweep));
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    EXPECT_EQ(frequencies(chart), (std::vector<double>{2, 3}));
    EXPECT_EQ(chart.MarkerItem(0)->Findex, 6);
    EXPECT_EQ(chart.MarkerItem(1)->Findex, 10);
    EXPECT_EQ(frequencies(polar), (std::vector<double>{2}));
    EXPECT_EQ(chart.MarkerReadout(*chart.GetMarker(0)).first(), "2.000GHz");
    EXPECT_TRUE(project.Lines[int(TMessageList::Messages)].isEmpty());

    xsweep->stop = 2.5;
    ASSERT_TRUE(Checkdependency(xsweep));
    EXPECT_EQ(frequencies(chart), (std::vector<double>{2}));
    EXPECT_EQ(frequencies(polar), (std::vector<double>{2}));
    const QStringList said = project.Lines[int(TMessageList::Messages)];
    ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
    EXPECT_EQ(said[0], "The marker at 3 GHz on " + QString::fromStdString(dB->Text) +
                           " is removed: the curve no longer reaches 3 GHz");
}
