// The S-parameter tools on chart pages, driven through their dialogs: a new
// data set, mixed-mode pages, reference-plane moves, trace math with undo,
// and renormalisation (an n-port against scikit-rf on a measured 4-port).
#include <gtest/gtest.h>

#include "analysis/SparamReference.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/FileOpen.h"
#include "chartpages/MixedModeForm.h"
#include "chartpages/NewFileForm.h"
#include "chartpages/NormaliseForm.h"
#include "chartpages/RefPlaneForm.h"
#include "chartpages/TraceMathForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectTree.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <complex>

namespace {

// Null when the active page is not a chart page or when there is no active page, as qobject_cast
// gives null for both; callers that go on to use the page assert on it first.
TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// A Smith page with curves of the given names, each with one point per (f, value).
TChartFrame *SmithPage(const QStringList &names, const std::vector<std::pair<double, Tcomplex>> &points,
                       const QString &units = QStringLiteral("GHz"))
{
    TChartFrame *page = AddChart("tools", gtSmith);
    TSmithChart &chart = *page->Smith();
    chart.XUnits = units;
    for (const QString &n : names) {
        const int k = chart.Addcurve(n, units);
        for (const auto &[f, v] : points)
            chart.Addpoint(k, f, v);
    }
    // Building the curves may leave undo steps. Clearing them makes the tests' own action the
    // first step, which the canundo checks rely on.
    chart.UndoBuffer()->Clear();
    return page;
}

// The curve name has to exist, because the result of Findcurve goes to GetCurve unchecked. at()
// throws for an index past the last point, so a wrong sample number ends the test with an error.
Tcomplex Point(const TChartFrame &page, const QString &curve, int i = 0)
{
    const TSmithChart &c = *page.Smith();
    return c.GetCurve(c.Findcurve(curve))->points.at(std::size_t(i)).Data;
}

// Turns the measured four-port file into a mixed-mode source without opening a page or importing
// it. The frequencies are in Hz: the tests divide them by 1e6 to get MHz.
TMixedModeSource FixtureSource()
{
    TtouchstoneFile d;
    QStringList comments;
    d.ReadValues(SparamReference::File(), comments);
    TMixedModeSource s;
    s.name = "e5071b";
    s.ports = d.Ports;
    s.impedance = d.impedance;
    s.units = d.Funits.toStdString();
    s.frequencies = d.Frequencies;
    s.matrices = d.values;
    return s;
}

} // namespace

// ---- new data set

TEST(NewDataFile, DialogMakesZeroCurvesOverTheGrid)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // The port count from the dialog applies only to the SNP type: the S1P row sets 4 ports and
    // still gets 1. A set has ports x ports curves, so 12 ports make 144, and the last name
    // changes from S22 to the bracketed S[12,12]. With 0 ports there is no curve to look at, hence
    // the null name.
    const struct {
        const char *name;
        int type; // radio index
        int ports;
        int curves;
        const char *last;
    } rows[] = {{"S1P", 0, 4, 1, "S11"},
                {"S2P", 1, 4, 4, "S22"},
                {"SNP with 0 ports", 3, 0, 0, nullptr},
                {"SNP with 12 ports", 3, 12, 144, "S[12,12]"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TNewForm dialog;
        // The hook is called with the dialog while Execute runs and plays the user's part, so it
        // has to be in place before that call. It accepts only if the OK handler agreed; otherwise
        // the dialog is not accepted and the assertion on Execute fails.
        TModalHookScope hook([&](QDialog &d) {
            dialog.FileType[row.type]->setChecked(true);
            dialog.Ports->setValue(row.ports);
            dialog.DataFormat[2]->setChecked(true);
            dialog.Z0->setText("75");
            if (dialog.OKButtonClick())
                d.accept();
        });
        ASSERT_EQ(dialog.Execute(), QDialog::Accepted);
        TChartFrame *page = dialog.Page;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page, Active());
        EXPECT_TRUE(page->Caption.startsWith("Newfile"));
        EXPECT_EQ(page->NoPorts, row.type == 3 ? row.ports : row.type + 1);
        EXPECT_EQ(page->Numformat(), 2);
        EXPECT_FALSE(page->IsModified());
        const TSmithChart &chart = *page->Smith();
        EXPECT_EQ(chart.Impedance, 75);
        EXPECT_EQ(chart.XUnits, "GHZ");
        ASSERT_EQ(chart.CurveCount(), row.curves);
        if (row.last) {
            EXPECT_EQ(chart.GetCurve(row.curves - 1)->Legend, row.last);
            EXPECT_EQ(chart.GetCurve(0)->Color, clRed);
        }
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("; ").toStdString();
}

TEST(NewDataFile, TwoPortOfElevenPointsFromZeroToTen)
{
    TMainForm form;
    // An untouched spec stands for the whole default data set, so a change to its defaults shows
    // up here: two ports, 11 points, frequencies 0 to 10 in steps of 1.
    TChartFrame *page = MakeNewDataPage(TNewFileSpec{});
    const TSmithChart &chart = *page->Smith();
    ASSERT_EQ(chart.CurveCount(), 4);
    const QStringList names{"S11", "S12", "S21", "S22"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TVectCurve *curve = chart.GetCurve(c);
        EXPECT_EQ(curve->Legend, names[c]);
        EXPECT_TRUE(curve->Enabled);
        ASSERT_EQ(curve->points.size(), 11u);
        for (int k = 0; k <= 10; ++k) {
            EXPECT_DOUBLE_EQ(curve->points[std::size_t(k)].Frequency, k);
            EXPECT_EQ(curve->points[std::size_t(k)].Data.r, 0);
            EXPECT_EQ(curve->points[std::size_t(k)].Data.i, 0);
        }
    }
    EXPECT_EQ(chart.GetCurve(1)->Color, TSmithChartModel::GetNextColor(clRed));
}

TEST(NewDataFile, BadImpedanceMakesNoPage)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const int before = int(form.Project().Charts().size());
    TNewForm dialog;
    dialog.Z0->setText("fifty");
    // The handler is called without Execute, since a refusal neither needs nor closes the dialog.
    // The message must quote the text typed, and the project's chart count and Page show that no
    // page was left behind by the failed attempt.
    EXPECT_FALSE(dialog.OKButtonClick());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains("fifty"));
    EXPECT_EQ(int(form.Project().Charts().size()), before);
    EXPECT_EQ(dialog.Page, nullptr);
}

// ---- mixed mode

TEST(MixedModePage, ChartKindsUnitsAndImpedance)
{
    TMainForm form;
    const TMixedModeSource s = FixtureSource();
    // MixedModeTerms takes the number of port pairs. Four ports form 2 pairs, which give 2
    // differential and 2 common modes and so 4 x 4 = 16 terms.
    QStringList all;
    for (const TMixedTerm &t : MixedModeTerms(2))
        all << QString::fromStdString(MixedTermName(t));
    const struct {
        const char *name;
        int chartType;
        int view; // Smith pages
    } rows[] = {{"Grid dB-Mag", 0, -1}, {"Grid Angle", 1, -1}, {"Polar", 2, 2}, {"Smith", 3, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TChartFrame *page = DrawMixedMode(s, DefaultPortMap(4), 75, all, row.chartType, "MHz");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption.left(16), "Mixed Mode_e5071");
        EXPECT_EQ(page->Model().CurveCount(), 16);
        EXPECT_EQ(page->Model().CurveAt(0)->Legend, "Scc[1,1]");
        EXPECT_FALSE(page->Model().Loading);
        // The expected value is computed with MixedModeMatrices, using the map and impedance given
        // to DrawMixedMode. The test therefore checks how the numbers are placed on the chart, not
        // the conversion itself.
        const TCmatrix smm = MixedModeMatrices(s, DefaultPortMap(4), 75)[5];
        TMixedTerm sdd21;
        ParseMixedTerm("Sdd[2,1]", sdd21);
        const Tcomplex v = MixedTermValue(smm, 2, sdd21);
        const int k = page->Model().FindCurveByName("Sdd[2,1]");
        if (row.view < 0) {
            const Tcurve *c = page->XY()->Getcurve(k);
            EXPECT_DOUBLE_EQ(c->Points.get(5).x, s.frequencies[5] / 1e6);
            // RItoDB packs two reals in one complex: dB in r and the angle in i. Chart type 0
            // plots the first and type 1 the second.
            EXPECT_NEAR(c->Points.get(5).y, row.chartType == 0 ? RItoDB(v).r : RItoDB(v).i, 1e-9);
        } else {
            EXPECT_EQ(page->view(), row.view);
            EXPECT_EQ(page->GraphTabs->TabIndex(), row.view);
            EXPECT_EQ(page->Smith()->ChartType(), row.view == 2 ? Polar : Zsmith);
            EXPECT_EQ(page->Smith()->Impedance, 75);
            const Tvectorpoint p = page->Smith()->GetCurve(k)->points[5];
            EXPECT_DOUBLE_EQ(p.Frequency, s.frequencies[5] / 1e6);
            EXPECT_NEAR(p.Data.r, v.r, 1e-12);
            EXPECT_NEAR(p.Data.i, v.i, 1e-12);
        }
    }
}

TEST(MixedModePage, MoreThanTwentyTermsHideTheLegend)
{
    TMainForm form;
    TMixedModeSource six;
    six.name = "six";
    six.ports = 6;
    six.frequencies = {1e9, 2e9};
    six.matrices = {TCmatrix(6), TCmatrix(6)};
    const struct {
        const char *name;
        int terms;
        bool legend;
    } rows[] = {{"20 terms", 20, true}, {"21 terms", 21, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList names;
        // Three pairs give 6 x 6 = 36 terms, of which the first 20 or 21 are taken; the legend
        // goes between these two counts.
        for (const TMixedTerm &t : MixedModeTerms(3))
            if (names.size() < row.terms)
                names << QString::fromStdString(MixedTermName(t));
        TChartFrame *xy = DrawMixedMode(six, DefaultPortMap(6), 50, names, 0, "GHz");
        EXPECT_EQ(xy->Model().CurveCount(), row.terms);
        EXPECT_EQ(xy->XY()->ShowOptions().contains(SOlegend), row.legend);
        TChartFrame *smith = DrawMixedMode(six, DefaultPortMap(6), 50, names, 3, "GHz");
        EXPECT_EQ(smith->Model().CurveCount(), row.terms);
        if (!row.legend) {
            EXPECT_FALSE(smith->Smith()->ShowLegend);
        }
    }
}

TEST(MixedModePage, AnOpenedFourPortIsImportedInOneStepFromTheHint)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(QString(TRELLIN_EXAMPLES) + "/coupler.s4p");
    ASSERT_TRUE(form.Project().DataFiles().isEmpty());
    // Counted after the file's own page has opened, so the one page added at the end is the
    // mixed-mode page. The import itself adds a data file to the project and no page.
    const int pages = form.Pages()->count();
    TModalHookScope hook([](QDialog &d) {
        auto &f = dynamic_cast<TMixedModeForm &>(d);
        // No source yet: Start is greyed and the note says why and offers the page's file.
        EXPECT_EQ(f.Sources->count(), 0);
        EXPECT_FALSE(f.StartButton->isEnabled());
        // isHidden is asked instead of isVisible, because a widget is not visible for Qt until its
        // window is shown, while isHidden tells what was set on the widget itself.
        EXPECT_FALSE(f.SourceNote->isHidden());
        EXPECT_TRUE(f.SourceNote->text().contains("coupler.s4p")) << f.SourceNote->text().toStdString();
        ASSERT_FALSE(f.ImportButton->isHidden());
        f.ImportButton->click();
        ASSERT_EQ(f.Sources->count(), 1);
        EXPECT_EQ(f.Sources->currentText(), "coupler");
        EXPECT_TRUE(f.StartButton->isEnabled());
        EXPECT_TRUE(f.SourceNote->isHidden());
        EXPECT_TRUE(f.ImportButton->isHidden());
        f.StartButton->click();
        d.reject();
    });
    form.Action("ToolsToolBar/Mixed mode S-parameters")->trigger();
    EXPECT_EQ(form.Project().DataFiles().size(), 1);
    EXPECT_EQ(form.Pages()->count(), pages + 1);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

TEST(MixedModePage, DialogListsSourcesAndRefusesBadMaps)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    struct TFixtureHost : TChartPageHost {
        std::vector<TMixedModeSource> MixedModeSources() override { return {FixtureSource()}; }
    } host;
    // host is declared before the scope that installs it, so it outlives that scope. It offers the
    // fixture as the one source, with no file in the project.
    TChartPageHostScope hostScope(&host);
    // One dialog runs all four rows. The last row passes only because each Execute starts again
    // from the default map; a bad cell left over from an earlier row would refuse it.
    TMixedModeForm dialog;
    const struct {
        const char *name;
        int row, col; // the cell to set (col 1 "IP port+", 2 "IP port-")
        const char *text;
        const char *message; // null: a page is made
    } rows[] = {{"duplicate", 0, 2, "1", "Duplicate value in port mapping"},
                {"outside the network", 1, 1, "9", "Port number out of range in port mapping"},
                {"no number", 1, 2, "four", "Invalid numeric in port mapping"},
                {"default map", -1, 0, nullptr, nullptr}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        prompt.shown.clear();
        bool started = false;
        TModalHookScope hook([&](QDialog &) {
            EXPECT_EQ(dialog.Sources->currentText(), "e5071b");
            EXPECT_EQ(dialog.RefImp->Value(), 75);
            EXPECT_EQ(dialog.Pmap->rowCount(), 2);
            EXPECT_EQ(dialog.Curves->count(), 16);
            dialog.ALLCC->setChecked(false);
            // ALLCC stands over the four Scc terms, so switching it off leaves 16 - 4 = 12
            // checked.
            EXPECT_EQ(dialog.CheckedTerms().size(), 12);
            dialog.ChartType->setCurrentIndex(3);
            if (row.text)
                dialog.Pmap->item(row.row, row.col)->setText(row.text);
            started = dialog.StartButtonClick();
        });
        dialog.Execute();
        if (row.message) {
            EXPECT_FALSE(started);
            EXPECT_EQ(prompt.shown, QStringList{row.message});
            EXPECT_EQ(dialog.Pmap->currentRow(), row.row);
            EXPECT_EQ(dialog.Pmap->currentColumn(), row.col);
        } else {
            EXPECT_TRUE(started);
            ASSERT_NE(dialog.Page, nullptr);
            EXPECT_EQ(dialog.Page->Model().CurveCount(), 12);
            EXPECT_EQ(dialog.Page->Smith()->Impedance, 75);
        }
    }
}

// ---- reference plane

TEST(RefPlaneDialog, MovesThePortsCurvesAsTheValuesChange)
{
    TMainForm form;
    TChartFrame *page = SmithPage({"S11", "S21", "S22"}, {{1, Tcomplex(1, 0)}});
    TSmithChart &chart = *page->Smith();
    TRefPlaneForm dialog;
    TModalHookScope hook([&](QDialog &) {
        // 10 is in mm: 0.01 m at the speed of light takes 33.3564 ps, and at 1 GHz that is 360 x
        // 0.0333564 = 12.008 degrees. S21 passes port 1 once and turns by that; S11 passes it
        // twice and turns by 24.017. S22 does not involve port 1. The 0.05 tolerance takes in the
        // rounding to -12 and -24.
        dialog.Distance->SetValue(10);
        EXPECT_NEAR(CAngle(Point(*page, "S21")), -12.0, 0.05);
        EXPECT_NEAR(CAngle(Point(*page, "S11")), -24.0, 0.05);
        EXPECT_NEAR(CAngle(Point(*page, "S22")), 0, 1e-12);
        EXPECT_DOUBLE_EQ(dialog.Delay->Value(), 33.3564);
        // A typed delay does not stay.
        dialog.Delay->setText("5");
        // setText alone does not make a line edit emit editingFinished, so the signal that a
        // user's typing would cause is sent by hand.
        emit dialog.Delay->editingFinished();
        EXPECT_DOUBLE_EQ(dialog.Delay->Value(), 33.3564);
        EXPECT_NEAR(CAngle(Point(*page, "S21")), -12.0, 0.05);
        // Port 2 has not moved: its distance shows 0 and nothing turns.
        dialog.PortNo->setValue(2);
        EXPECT_EQ(dialog.Distance->Value(), 0);
        EXPECT_NEAR(CAngle(Point(*page, "S21")), -12.0, 0.05);
        dialog.PortNo->setValue(1);
        EXPECT_EQ(dialog.Distance->Value(), 10);
        // A new DK applies to the planes already moved.
        dialog.DK->SetValue(4);
        // The wave slows by the square root of DK. With 4 the delay doubles to 66.7128 ps and S21
        // goes from -12 to -24 degrees at an unchanged distance of 10 mm.
        dialog.DKChange();
        EXPECT_NEAR(CAngle(Point(*page, "S21")), -24.0, 0.05);
        EXPECT_DOUBLE_EQ(dialog.Delay->Value(), 66.7128);
        dialog.Distance->SetValue(0);
        EXPECT_NEAR(CAngle(Point(*page, "S21")), 0, 1e-9);
        EXPECT_NEAR(CAngle(Point(*page, "S11")), 0, 1e-9);
    });
    dialog.Execute(&chart);
    EXPECT_EQ(chart.olddk, 4);
    EXPECT_EQ(chart.refplane[1], 0);
    // This takes back the last distance change, 10 to 0. The plane is held in metres, so the
    // dialog's 10 mm reads 0.01 here, and the DK stays 4 until its own step is undone.
    chart.undo();
    EXPECT_NEAR(CAngle(Point(*page, "S21")), -24.0, 0.05);
    EXPECT_NEAR(chart.refplane[1], 0.01, 1e-15);
    // The DK change is one step, and the DK goes back with it.
    chart.undo();
    EXPECT_NEAR(CAngle(Point(*page, "S21")), -12.0, 0.05);
    EXPECT_EQ(chart.olddk, 1);
    chart.Redo();
    EXPECT_NEAR(CAngle(Point(*page, "S21")), -24.0, 0.05);
    EXPECT_EQ(chart.olddk, 4);
}

// ---- trace math

TEST(TraceMathDialog, ConversionsAndArithmeticOnXYCurves)
{
    TMainForm form;
    // in is the y of a point at x = 2, and out the expected value on the changed axis. 30 dBm is
    // 10^(30/10) = 1000 mW or 1 W; 0.001 W is 1 mW or 0 dBm; 100 mW is 10 log10(100) = 20 dBm. The
    // last row adds 3 to x, 2 + 3 = 5.
    const struct {
        const char *name;
        TMathAction action;
        bool x;
        double value, in, out;
    } rows[] = {{"dBm to mWs", maDbmToMws, false, 1, 10, 10},
                {"dBm to Watts", maDbmToWatts, false, 1, 30, 1},
                {"Watts to dBm", maWattsToDbm, false, 1, 0.001, 0},
                {"mWs to dBm", maMwsToDbm, false, 1, 100, 20},
                {"Add 3 to X", maAdd, true, 3, 2, 5}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TChartFrame *page = AddChart("math", gtXY);
        TXYchart &xy = *page->XY();
        const int k = xy.Addcurve("P", LeftScale);
        xy.Addpoint(k, 2, row.in);
        xy.UndoBuffer()->Clear();
        TMathForm dialog;
        TModalHookScope hook([&](QDialog &d) {
            // The action's enum value is used as the index in the box, so the entries of ActionBox
            // must keep the order of TMathAction.
            dialog.ActionBox->setCurrentIndex(row.action);
            dialog.XValues->setChecked(row.x);
            dialog.Value->SetValue(row.value);
            if (dialog.OKbuttonClick())
                d.accept();
        });
        ASSERT_EQ(dialog.Execute(&xy, k), QDialog::Accepted);
        const Tfpoint p = xy.Getcurve(k)->Points.get(0);
        EXPECT_NEAR(row.x ? p.x : p.y, row.out, 1e-12);
        EXPECT_EQ(row.x ? p.y : p.x, row.x ? row.in : 2);
        xy.undo();
        EXPECT_EQ(xy.Getcurve(k)->Points.get(0).y, row.in);
        EXPECT_EQ(xy.Getcurve(k)->Points.get(0).x, 2);
    }
}

TEST(TraceMathDialog, SmithViewsAllCurvesAndOneUndoStep)
{
    TMainForm form;
    TChartFrame *page = SmithPage({"A", "B", "C"}, {{1, Tcomplex(0.3, 0.4)}, {2, Tcomplex(-0.1, 0.2)}});
    TSmithChart &chart = *page->Smith();
    // Log Mag: dB doubled, angle kept.
    chart.SetChartType(Logmag);
    // The request is reused below, so whatever is not set again carries over: the second run still
    // multiplies by 2. Doubling 0.3 + 0.4i, magnitude 0.5 or -6.02 dB, gives -12.04 dB in Log Mag,
    // a magnitude of 0.25 rather than 1.
    TTraceMathRequest r;
    r.action = maMultiply;
    r.value = 2;
    r.curve = 0;
    EXPECT_EQ(RunTraceMath(chart, r), "");
    EXPECT_NEAR(CdB(Point(*page, "A")), 2 * CdB(Tcomplex(0.3, 0.4)), 1e-9);
    EXPECT_NEAR(CAngle(Point(*page, "A")), CAngle(Tcomplex(0.3, 0.4)), 1e-9);
    EXPECT_EQ(Point(*page, "B").r, 0.3);
    chart.undo();
    // Smith view, all curves: |G| doubled on every curve; one undo restores all.
    chart.SetChartType(Zsmith);
    r.allCurves = true;
    EXPECT_EQ(RunTraceMath(chart, r), "");
    for (const char *c : {"A", "B", "C"})
        EXPECT_NEAR(CMag(Point(*page, c, 1)), 2 * CMag(Tcomplex(-0.1, 0.2)), 1e-12) << c;
    chart.undo();
    for (const char *c : {"A", "B", "C"})
        EXPECT_EQ(Point(*page, c, 1).r, -0.1) << c;
    // Two undo calls have emptied the buffer, so each run was a single step, the one over three
    // curves included.
    EXPECT_FALSE(chart.canundo());
    // Subtract the selected curve from every other curve (in U view: Re G).
    chart.SetChartType(GridU);
    // B is given another real part first, since equal curves would subtract to 0 everywhere. A and
    // C then become 0.3 - 0.1 = 0.2 at the first point, while B, the curve being subtracted, keeps
    // its 0.1.
    chart.ChangePoint(1, 0, 1, Tcomplex(0.1, 0.4));
    r.action = maSubtract;
    r.allCurves = false;
    r.useSelected = true;
    r.curve = 1;
    EXPECT_EQ(RunTraceMath(chart, r), "");
    EXPECT_NEAR(Point(*page, "A").r, 0.2, 1e-12);
    EXPECT_NEAR(Point(*page, "C").r, 0.2, 1e-12);
    EXPECT_EQ(Point(*page, "B").r, 0.1);
}

TEST(TraceMathDialog, RefusalsSayOnceAndChangeNothing)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // The second point has a real part of 0, and the real part is what the GridU view works on, so
    // dividing by curve B fails there although the first point would divide.
    TChartFrame *page = SmithPage({"A", "B"}, {{1, Tcomplex(0.3, 0.4)}, {2, Tcomplex(0, 0.2)}});
    TSmithChart &chart = *page->Smith();
    chart.SetChartType(GridU);
    const struct {
        const char *name;
        TMathAction action;
        bool all, useSelected;
        double value;
        const char *message;
    } rows[] = {
        {"a conversion of complex data", maDbmToWatts, true, false, 1, "Transform is not applicable to complex data"},
        {"division by 0", maDivide, false, false, 0, "Floating point division by zero"},
        {"division by a curve with a 0", maDivide, false, true, 1, "Floating point division by zero"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        prompt.shown.clear();
        TMathForm dialog;
        TModalHookScope hook([&](QDialog &d) {
            dialog.ActionBox->setCurrentIndex(row.action);
            dialog.What->setCurrentIndex(row.all ? 1 : 0);
            dialog.Value->SetValue(row.value);
            dialog.UseSelected->click();
            if (!row.useSelected)
                dialog.UseSelected->click();
            // The clicks on the box may put up a message of their own, so the list is emptied to
            // leave only what the OK handler says. Clicking twice exercises the box and leaves it
            // off.
            prompt.shown.clear();
            if (dialog.OKbuttonClick())
                d.accept();
        });
        EXPECT_EQ(dialog.Execute(&chart, 1), QDialog::Rejected);
        EXPECT_EQ(prompt.shown, QStringList{row.message});
        EXPECT_EQ(Point(*page, "A", 1).i, 0.2);
        EXPECT_FALSE(chart.canundo());
    }
    // A curve of another length: the box does not stay checked.
    chart.Addpoint(0, 3, Tcomplex(0.5, 0));
    prompt.shown.clear();
    TMathForm dialog;
    TModalHookScope hook([&](QDialog &) {
        dialog.UseSelected->click();
        EXPECT_FALSE(dialog.UseSelected->isChecked());
        EXPECT_TRUE(dialog.Value->isEnabled());
    });
    dialog.Execute(&chart, 1);
    EXPECT_EQ(prompt.shown, QStringList{DifferingPointsMessage});
}

TEST(TraceMathDialog, CurveMenusOfferIt)
{
    TMainForm form;
    for (TgraphType kind : {gtXY, gtSmith}) {
        TChartFrame *page = AddChart("menus", kind);
        const TChartMenus *menus = page->findChild<TChartMenus *>();
        ASSERT_NE(menus, nullptr);
        bool found = false;
        // The entry may sit in the menu itself or one submenu down; deeper levels are not
        // searched.
        for (QAction *a : menus->CurveMenu->actions()) {
            found = found || a->text() == "Trace Math";
            if (a->menu())
                for (QAction *b : a->menu()->actions())
                    found = found || b->text() == "Trace Math";
        }
        EXPECT_TRUE(found) << kind;
    }
}

// ---- normalisation

TEST(NormaliseDialog, OnePortAndRefusedSets)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // A reflection of 0 at 50 ohms is a 50 ohm load. Seen from 25 ohms it becomes (50 - 25) / (50
    // + 25) = 1/3, and from 50 it stays 0. A single curve passes under the names tried here except
    // S21, which is a transmission; the sets of more curves are refused because a term is missing.
    const struct {
        const char *name;
        QStringList curves;
        double z1;
        const char *message; // null: Gamma 0 becomes (z1 - 50)/(z1 + 50)... at 50 -> z1
    } rows[] = {
        {"one reflection curve", {"S11"}, 25, nullptr},
        {"a curve of another name", {"Load"}, 25, nullptr},
        {"the same impedance", {"S[1,1]"}, 50, nullptr},
        {"a lone transmission", {"S21"}, 25, "Invalid data set for operation"},
        {"plain names, incomplete", {"S11", "S21"}, 25, "Invalid data set for operation"},
        {"a two-port without S[2,1]", {"S[1,1]", "S[1,2]", "S[2,2]"}, 25, "Invalid data set for operation"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        prompt.shown.clear();
        TChartFrame *page = SmithPage(row.curves, {{1, Tcomplex(0, 0)}});
        TSmithChart &chart = *page->Smith();
        TNormalise dialog;
        TModalHookScope hook([&](QDialog &d) {
            EXPECT_EQ(dialog.NewImp->Value(), 50);
            dialog.NewImp->SetValue(row.z1);
            if (dialog.StartButtonClick())
                d.accept();
        });
        const int result = dialog.Execute(&chart);
        if (row.message) {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_EQ(prompt.shown, QStringList{row.message});
            EXPECT_EQ(chart.Impedance, 50);
            EXPECT_EQ(Point(*page, row.curves[0]).r, 0);
            continue;
        }
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(chart.Impedance, row.z1);
        EXPECT_NEAR(Point(*page, row.curves[0]).r, (50 - row.z1) / (50 + row.z1), 1e-15);
        // Panel4 in the main window has to follow the new impedance without a change of page.
        EXPECT_EQ(form.findChild<QLabel *>("Panel4")->text(), QString::number(row.z1));
    }
}

TEST(NormaliseDialog, FourPortAgreesWithScikitRf)
{
    TMainForm form;
    const SparamReference ref;
    OpenDataFile(SparamReference::File());
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    TSmithChart &chart = *page->Smith();
    // The measured file is referred to 75 ohms. The reference matrices hold for that starting
    // point, so a wrong impedance here would make the later comparisons meaningless.
    ASSERT_EQ(chart.Impedance, 75);
    ASSERT_EQ(chart.CurveCount(), 16);
    const auto check = [&](const char *what, TCmatrix SparamReferencePoint::*expected) {
        for (const SparamReferencePoint &p : ref.points)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    SCOPED_TRACE(testing::Message() << what << " at " << p.index << " S" << i + 1 << j + 1);
                    const Tcomplex v = Point(*page, QStringLiteral("S[%1,%2]").arg(i + 1).arg(j + 1), p.index);
                    EXPECT_NEAR(v.r, (p.*expected)(i, j).r, 1e-9);
                    EXPECT_NEAR(v.i, (p.*expected)(i, j).i, 1e-9);
                }
    };
    RenormaliseChart(chart, 50);
    EXPECT_EQ(chart.Impedance, 50);
    check("50 ohms", &SparamReferencePoint::renorm50);
    // The step to 25 ohms starts from the 50 ohm result, not from the measured data, so it also
    // shows that two changes in a row do not build up an error above 1e-9.
    RenormaliseChart(chart, 25);
    check("25 ohms", &SparamReferencePoint::renorm25);
}

TEST(NormaliseDialog, ATwoPortsGoptCurveAndNoiseRowsMoveWithTheSet)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(QString(TRELLIN_EXAMPLES) + "/amp.s2p");
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    TSmithChart &chart = *page->Smith();
    const int gopt = chart.Findcurve("Gopt");
    ASSERT_GE(gopt, 0);
    ASSERT_FALSE(page->NoiseData.empty());
    // Curve and noise rows are copied and the impedance is read before the dialog runs, because
    // the renormalisation changes all three in place.
    const std::vector<Tvectorpoint> curveBefore(chart.GetCurve(gopt)->points.begin(),
                                                chart.GetCurve(gopt)->points.end());
    const TnoiseDataList rowsBefore = page->NoiseData;
    const double z0 = chart.Impedance;
    // The same source seen from the new reference: through its impedance.
    const auto moved = [z0](const Tcomplex &g, double z1) {
        const std::complex<double> G(g.r, g.i);
        // The reflection is turned into an impedance and back: with z0 = 50, g = 0 gives Z = 50,
        // and z1 = 25 then gives 25 / 75 = 1/3. g must not be 1, an open circuit, where the
        // division has no finite result.
        const std::complex<double> Z = z0 * (1.0 + G) / (1.0 - G);
        return (Z - z1) / (Z + z1);
    };
    // The page just opened decides which entries are enabled, so the state is refreshed before
    // Re-Normalise is used.
    form.UpdateMenuState(true);
    {
        TModalHookScope hook([](QDialog &d) {
            auto *dialog = dynamic_cast<TNormalise *>(&d);
            // An ASSERT inside the hook leaves only the hook, so the test goes on after trigger;
            // the impedance check after the block then catches a dialog that did not do its work.
            ASSERT_NE(dialog, nullptr);
            dialog->NewImp->SetValue(25);
            if (dialog->StartButtonClick())
                d.accept();
        });
        form.Action("Tools/Re-Normalise")->trigger();
    }
    ASSERT_EQ(chart.Impedance, 25);
    const TVectCurve &after = *chart.GetCurve(gopt);
    ASSERT_EQ(after.points.size(), curveBefore.size());
    for (std::size_t i = 0; i < curveBefore.size(); ++i) {
        const std::complex<double> want = moved(curveBefore[i].Data, 25);
        EXPECT_NEAR(after.points[i].Data.r, want.real(), 1e-12) << i;
        EXPECT_NEAR(after.points[i].Data.i, want.imag(), 1e-12) << i;
    }
    ASSERT_EQ(page->NoiseData.size(), rowsBefore.size());
    for (std::size_t i = 0; i < rowsBefore.size(); ++i) {
        const std::complex<double> want = moved(rowsBefore[i].Gopt, 25);
        EXPECT_NEAR(page->NoiseData[i].Gopt.r, want.real(), 1e-12) << i;
        EXPECT_NEAR(page->NoiseData[i].Gopt.i, want.imag(), 1e-12) << i;
        // Fmin and the noise resistance in ohms belong to the device, not the reference.
        EXPECT_EQ(page->NoiseData[i].Fmin, rowsBefore[i].Fmin);
        EXPECT_EQ(page->NoiseData[i].Rn, rowsBefore[i].Rn);
    }
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// ---- the main window's entries

TEST(AnalysisToolsMenus, EnabledWhereTheyWork)
{
    TMainForm form;
    const char *smithOnly[] = {"Tools/Re-Normalise", "Tools/Ref Plane", "ToolsToolBar/Normalize",
                               "ToolsToolBar/Ref Plane"};
    // AddChart leaves the new page active, so the first refresh sees an XY page and the second a
    // Smith page.
    AddChart("xy", gtXY);
    form.UpdateMenuState(true);
    for (const char *a : smithOnly)
        EXPECT_FALSE(form.Action(a)->isEnabled()) << a;
    AddChart("smith", gtSmith);
    form.UpdateMenuState(true);
    for (const char *a : smithOnly)
        EXPECT_TRUE(form.Action(a)->isEnabled()) << a;
    for (const char *a : {"New/S-Parameter Set", "Signal Integrity/Mixed Mode", "ToolsToolBar/Mixed mode S-parameters"})
        EXPECT_TRUE(form.Action(a)->isEnabled()) << a;
}
