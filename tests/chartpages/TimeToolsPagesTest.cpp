// The time-domain tools as a user reaches them: the TDR analyser from the
// Signal Integrity menu, the inverse transform from a TDR page's chart menu,
// the Gate view of a Smith page, the eye diagram and the window plotter,
// each driven through its own dialog and commands.
#include <gtest/gtest.h>

#include "analysis/InverseTime.h"
#include "analysis/QuickAnalysis.h"
#include "analysis/TdrReference.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/EyeDiagramForm.h"
#include "chartpages/MixedModeForm.h"
#include "chartpages/FileOpen.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/InvTimeForm.h"
#include "chartpages/SaveForm.h"
#include "chartpages/TDRForm.h"
#include "chartpages/WindowPlotForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectTree.h"
#include "simulator/Circuit.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/Sweep.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

void Press(QDialog &d, const QString &caption)
{
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->text() == caption) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// A Smith page of one curve: a matched line of delay tau ns ending in a
// mismatch that reflects gamma, from 0.1 to 10 GHz in 100 points.
TChartFrame *OneReflectionPage(double gamma, double tau)
{
    TChartFrame *page = AddChart(QStringLiteral("line"), gtSmith);
    TSmithChart &smith = *page->Smith();
    smith.XUnits = QStringLiteral("GHz");
    const int k = smith.Addcurve(QStringLiteral("S[1,1]"), QStringLiteral("GHz"));
    for (int i = 1; i <= 100; ++i) {
        const double f = 0.1 * i;
        smith.Addpoint(k, f, CPolar(gamma, -2 * std::numbers::pi * f * tau));
    }
    return page;
}

} // namespace

TEST(TdrAnalyser, MakesNumberedTdrPagesFromTheChosenReflections)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_NE(amp, nullptr);

    TTDRform dialog;
    dialog.FormActivate(*amp);
    ASSERT_EQ(dialog.CurveList->count(), 2) << "reflections only";
    EXPECT_EQ(dialog.CurveList->item(0)->text(), "S[1,1]");
    EXPECT_EQ(dialog.CurveList->item(1)->text(), "S[2,2]");
    EXPECT_DOUBLE_EQ(dialog.Bandwidth->Value(), amp->Smith()->GetCurve(0)->Maxfreq());
    dialog.Bandwidth->SetValue(20);
    dialog.VRange->SetValue(TdrRange(20, 1));
    EXPECT_DOUBLE_EQ(dialog.VRange->Value(), 1920);
    dialog.VRange->SetValue(960);
    dialog.VRangeChange();
    EXPECT_DOUBLE_EQ(dialog.Bandwidth->Value(), 40);

    // Nothing chosen: said so, and no page.
    dialog.CurveList->clearSelection();
    const int pages = form.Pages()->count();
    EXPECT_EQ(dialog.StartButtonClick(), nullptr);
    EXPECT_EQ(prompt.shown, QStringList{"No curves selected"});
    EXPECT_EQ(form.Pages()->count(), pages);

    // From the menu: the dialog opens on the Smith page and Start makes "TDR1", then "TDR2".
    QAction *menu = form.Action("Signal Integrity/TDR Analyser");
    ASSERT_NE(menu, nullptr);
    for (const char *name : {"TDR1", "TDR2"}) {
        SCOPED_TRACE(name);
        amp->SetActive();
        TModalHookScope hook([&](QDialog &d) {
            auto *tdr = qobject_cast<TTDRform *>(&d);
            ASSERT_NE(tdr, nullptr);
            tdr->VRange->SetValue(100);
            tdr->VRangeChange();
            tdr->CurveList->item(1)->setSelected(true);
            Press(d, "Start");
        });
        menu->trigger();
        TChartFrame *page = Active();
        ASSERT_NE(page, amp);
        EXPECT_EQ(page->Caption, name);
        EXPECT_TRUE(page->TDRflag);
        EXPECT_EQ(page->ParentChart.data(), amp);
        TXYchart &xy = *page->XY();
        ASSERT_EQ(xy.CurveCount(), 2);
        EXPECT_EQ(xy.Getcurve(0)->Color, clRed);
        EXPECT_EQ(xy.Getcurve(0)->Points.count(), TdrPoints);
        EXPECT_DOUBLE_EQ(xy.Getcurve(0)->GetPoint(TdrPoints - 1).x, 100);
        EXPECT_EQ(xy.XUnits, "mm");
    }
    EXPECT_EQ(prompt.shown.size(), 1);
}

// The 30 mm air line of 75 ohms between 50-ohm ports, opened as a user
// opens its file: the TDR analyser with the settings it offers and the
// Functions menu's TDR with the options' range both read 75 ohms along the
// line and 50 beyond it, the far end where scikit-rf has it (before, about
// 62 and 44: half the reflection at the port was lost).
TEST(TdrAnalyser, TheAirLineOfSeventyFiveOhmsReadsSeventyFiveThenFifty)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const TdrReference ref;
    OpenDataFile(TdrFixture("line75.s2p"));
    TChartFrame *line = Active();
    ASSERT_NE(line, nullptr);

    const auto check = [&](TChartFrame *page) {
        ASSERT_NE(page, line);
        ASSERT_TRUE(page->TDRflag);
        const Tcurve &c = *page->XY()->Getcurve(0);
        EXPECT_EQ(c.Legend, "S[1,1]");
        std::vector<double> x, z;
        for (int i = 0; i < c.Points.count(); ++i) {
            x.push_back(c.GetPoint(i).x);
            z.push_back(c.GetPoint(i).y);
            SCOPED_TRACE(x.back());
            if (x.back() >= 12 && x.back() <= 18) {
                EXPECT_NEAR(z.back(), 75, 1);
            } else if (x.back() >= 45 && x.back() <= 200) {
                EXPECT_NEAR(z.back(), 50, 1);
            }
        }
        EXPECT_NEAR(FallingThrough(x, z, 62.5), ref.Profiles.at("line75 S11").EdgeMm, std::max(1.0, x[1] - x[0]));
    };

    // As the analyser offers itself (its band the file's), then over 200 mm.
    for (const double range : {0.0, 200.0}) {
        SCOPED_TRACE(range);
        line->SetActive();
        TModalHookScope hook([&](QDialog &d) {
            auto *tdr = qobject_cast<TTDRform *>(&d);
            ASSERT_NE(tdr, nullptr);
            if (range > 0) {
                tdr->VRange->SetValue(range);
                tdr->VRangeChange();
            }
            Press(d, "Start");
        });
        form.Action("Signal Integrity/TDR Analyser")->trigger();
        SCOPED_TRACE("TDR Analyser");
        check(Active());
    }
    line->SetActive();
    TheOptionsForm()->VRange->SetValue(1000);
    TheOptionsForm()->Eeff->SetValue(1);
    form.Action("Functions/TDR")->trigger();
    TChartFrame *tdr = Active();
    {
        SCOPED_TRACE("Functions > TDR");
        check(tdr);
    }

    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// A reflection 75 mm down a matched line, through Functions > TDR and back
// with the inverse transform from the TDR page's chart menu, as it offers
// itself: the reflection comes back over the band, the reflectometer's
// window taken out again.
TEST(InverseTimeTransform, ARoundTripThroughTheTdrPageGivesTheReflectionBack)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const double gamma = 0.2, tau = 0.5; // ns of round trip: 75 mm
    TChartFrame *line = OneReflectionPage(gamma, tau);
    line->SetActive();
    TheOptionsForm()->VRange->SetValue(1000);
    TheOptionsForm()->Eeff->SetValue(1);
    form.Action("Functions/TDR")->trigger();
    TChartFrame *tdr = Active();
    ASSERT_TRUE(tdr && tdr->TDRflag);

    TModalHookScope hook([&](QDialog &d) { Press(d, "Start"); });
    QMenu *m = tdr->findChild<TChartMenus *>()->ChartMenu;
    emit m->aboutToShow();
    m->findChild<QAction *>("InverseTime")->trigger();
    TChartFrame *result = Active();
    ASSERT_NE(result, tdr);
    const TVectCurve &back = *result->Smith()->GetCurve(0);
    const TVectCurve &source = *line->Smith()->GetCurve(0);
    int compared = 0;
    for (const Tvectorpoint &p : back.points) {
        if (p.Frequency < 0.1 || p.Frequency > 7)
            continue;
        ++compared;
        EXPECT_LT(CMag(p.Data - source.Value(p.Frequency, -1).Data), 0.02) << p.Frequency;
    }
    EXPECT_GT(compared, 20);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// Data with a reflection at the port (the 75-ohm air line, the amplifier's
// output) through the TDR analyser at a range of 400 mm and back from the
// TDR page's chart menu with the dialog's defaults, and again after the
// Stop slider moved down: the data comes back over the band the TDR kept,
// and a passive line never reflects more than it receives.
TEST(InverseTimeTransform, DataWithAReflectionAtThePortComesBackOverTheBandKept)
{
    const struct {
        const char *name;
        QString file;
        const char *curve;
        int stopPerMille; // 0: as the analyser left it
        bool topOnGrid;   // the band's last frequency is one of the result's
    } cases[] = {
        {"line75", QStringLiteral(TRELLIN_FIXTURES "/analysis/line75.s2p"), "S[1,1]", 0, false},
        {"line75 stop at 7.3 GHz", QStringLiteral(TRELLIN_FIXTURES "/analysis/line75.s2p"), "S[1,1]", 734, false},
        // 18 GHz, the data's last frequency, is the 48th of 0.375 GHz.
        {"amp S22", Example("amp.s2p"), "S[2,2]", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        OpenDataFile(c.file);
        TChartFrame *data = Active();
        ASSERT_TRUE(data && data->Smith());
        TTDRform analyser;
        analyser.FormActivate(*data);
        for (int i = 0; i < analyser.CurveList->count(); ++i)
            analyser.CurveList->item(i)->setSelected(analyser.CurveList->item(i)->text() == c.curve);
        analyser.VRange->SetValue(400);
        analyser.VRangeChange();
        TChartFrame *tdr = analyser.StartButtonClick();
        ASSERT_TRUE(tdr && tdr->TDRflag);
        if (c.stopPerMille)
            tdr->ScrollBar1->setValue(c.stopPerMille);
        const double from = data->Smith()->FindcurveX(c.curve)->points.front().Frequency;
        const double to = tdr->Stop->Value();

        TModalHookScope hook([&](QDialog &d) { Press(d, "Start"); });
        QMenu *m = tdr->findChild<TChartMenus *>()->ChartMenu;
        emit m->aboutToShow();
        m->findChild<QAction *>("InverseTime")->trigger();
        TChartFrame *result = Active();
        ASSERT_TRUE(result && result != tdr && result->Smith());
        const TVectCurve &back = *result->Smith()->GetCurve(0);
        const TVectCurve &source = *data->Smith()->FindcurveX(c.curve);
        int compared = 0;
        bool top = false;
        for (const Tvectorpoint &p : back.points) {
            SCOPED_TRACE(p.Frequency);
            if (p.Frequency < from || p.Frequency > to * (1 + 1e-9))
                continue;
            ++compared;
            top = top || std::abs(p.Frequency - to) < 1e-9 * to;
            EXPECT_LT(CMag(p.Data - source.Value(std::min(p.Frequency, to), -1).Data), 0.03);
            EXPECT_LE(CMag(p.Data), 1);
        }
        EXPECT_GT(compared, 10);
        EXPECT_EQ(top, c.topOnGrid);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    }
}

// The inverse transform of the amplifier's output (amp.s2p S[2,2]) holds
// one reflection: File > Save As writes it as a one-port Touchstone file,
// which opens again with the same values.
TEST(InverseTimeTransform, AnOutputsPageIsSavedAsAOnePort)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TTDRform analyser;
    analyser.FormActivate(*Active());
    for (int i = 0; i < analyser.CurveList->count(); ++i)
        analyser.CurveList->item(i)->setSelected(analyser.CurveList->item(i)->text() == "S[2,2]");
    TChartFrame *tdr = analyser.StartButtonClick();
    ASSERT_TRUE(tdr && tdr->TDRflag);
    {
        TModalHookScope hook([](QDialog &d) { Press(d, "Start"); });
        QMenu *m = tdr->findChild<TChartMenus *>()->ChartMenu;
        emit m->aboutToShow();
        m->findChild<QAction *>("InverseTime")->trigger();
    }
    TChartFrame *inverse = Active();
    ASSERT_TRUE(inverse && inverse != tdr && inverse->Smith());
    ASSERT_EQ(inverse->Smith()->CurveCount(), 1);
    EXPECT_EQ(inverse->Smith()->GetCurve(0)->Legend, "S[2,2]");

    const QString fn = dir.filePath("output.s1p");
    int ports = 0;
    TModalHookScope hook([&ports](QDialog &d) {
        auto *options = dynamic_cast<TSaveForm *>(&d);
        ASSERT_NE(options, nullptr);
        ports = options->PortCount->value();
        options->DataFormat->SetItemIndex(2); // RI
        options->OKButton->click();
    });
    prompt.fileNames = {fn};
    form.Action("File/Save As")->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(ports, 1);
    ASSERT_TRUE(QFile::exists(fn));

    OpenDataFile(fn);
    TChartFrame *back = Active();
    ASSERT_TRUE(back && back != inverse && back->Smith());
    ASSERT_EQ(back->Smith()->CurveCount(), 1);
    const TVectCurve &saved = *inverse->Smith()->GetCurve(0);
    const TVectCurve &read = *back->Smith()->GetCurve(0);
    ASSERT_EQ(read.points.size(), saved.points.size());
    for (std::size_t p = 0; p < saved.points.size(); p += 16) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(read.points[p].Frequency, saved.points[p].Frequency, 1e-5);
        EXPECT_LT(CMag(read.points[p].Data - saved.points[p].Data), 1e-4);
    }
}

// The amplifier's output (amp.s2p S[2,2]) through the TDR analyser at the
// band the data gives (18 GHz) and back from the TDR page's chart menu:
// with the dialog's own bandwidth every row is the data at its frequency
// and the band's top, which the profile holds the real part of only, is not
// among them; with a bandwidth typed lower the rows are the data at the
// frequencies they are labelled with; with one typed higher than the
// profile carries nothing is made, and the dialog says why.
TEST(InverseTimeTransform, EveryRowIsTheDataAtItsFrequencyWhateverTheBandwidth)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *data = Active();
    ASSERT_TRUE(data && data->Smith());
    TTDRform analyser;
    analyser.FormActivate(*data);
    for (int i = 0; i < analyser.CurveList->count(); ++i)
        analyser.CurveList->item(i)->setSelected(analyser.CurveList->item(i)->text() == "S[2,2]");
    EXPECT_DOUBLE_EQ(analyser.Bandwidth->Value(), 18);
    TChartFrame *tdr = analyser.StartButtonClick();
    ASSERT_TRUE(tdr && tdr->TDRflag);
    const TVectCurve &source = *data->Smith()->FindcurveX("S[2,2]");

    const struct {
        double typed; // 0: as the dialog offers it
        std::size_t rows;
        double last;
    } cases[] = {{0, 256, 18.0 * 255 / 256}, {10, 257, 10}, {4.5, 257, 4.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        tdr->SetActive();
        double offered = 0;
        TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TInvTimeForm &>(d);
            offered = f.Bandwidth->Value();
            if (c.typed > 0)
                f.Bandwidth->SetValue(c.typed);
            Press(d, "Start");
        });
        QMenu *m = tdr->findChild<TChartMenus *>()->ChartMenu;
        emit m->aboutToShow();
        m->findChild<QAction *>("InverseTime")->trigger();
        EXPECT_DOUBLE_EQ(offered, 18);
        TChartFrame *result = Active();
        ASSERT_TRUE(result && result != tdr && result->Smith());
        const TVectCurve &back = *result->Smith()->GetCurve(0);
        ASSERT_EQ(back.points.size(), c.rows);
        EXPECT_DOUBLE_EQ(back.points.back().Frequency, c.last);
        double worst = 0;
        for (const Tvectorpoint &p : back.points) {
            if (p.Frequency < source.points.front().Frequency)
                continue; // below the data's first frequency the data say nothing
            worst = std::max(worst, CMag(p.Data - source.Value(p.Frequency, -1).Data));
        }
        // On the profile's own grid the round trip is exact; between its
        // points the transform interpolates the band-limited reflection.
        EXPECT_LT(worst, c.typed > 0 ? 1e-4 : 1e-9);
    }

    // Above the band the profile carries: refused, no page.
    const int pages = form.Pages()->count();
    tdr->SetActive();
    TModalHookScope hook([&](QDialog &d) {
        dynamic_cast<TInvTimeForm &>(d).Bandwidth->SetValue(25);
        Press(d, "Start");
        d.reject();
    });
    QMenu *m = tdr->findChild<TChartMenus *>()->ChartMenu;
    emit m->aboutToShow();
    m->findChild<QAction *>("InverseTime")->trigger();
    EXPECT_EQ(form.Pages()->count(), pages);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith("The profile carries frequencies below 18 GHz")) << prompt.shown[0].toStdString();
}

TEST(InverseTimeTransform, FromTheTdrPagesChartMenuToASmithPage)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    TTDRform tdrDialog;
    tdrDialog.FormActivate(*amp);
    tdrDialog.VRange->SetValue(200);
    TChartFrame *tdr = tdrDialog.StartButtonClick();
    ASSERT_NE(tdr, nullptr);

    // Offered on TDR pages only.
    auto item = [](TChartFrame &p) {
        QMenu *m = p.findChild<TChartMenus *>()->ChartMenu;
        emit m->aboutToShow();
        return m->findChild<QAction *>("InverseTime");
    };
    EXPECT_TRUE(item(*tdr)->isVisible());
    TChartFrame *plain = AddChart("plain", gtXY);
    EXPECT_FALSE(item(*plain)->isVisible());

    TInvTimeForm dialog;
    dialog.FormActivate(*tdr);
    EXPECT_EQ(dialog.Points->value(), 512);
    EXPECT_DOUBLE_EQ(dialog.Stop->Value(), 200);
    EXPECT_DOUBLE_EQ(dialog.Bandwidth->Value(), 192);

    // Any count of points: 100 give 51 frequencies up to the bandwidth they reach.
    dialog.Points->setValue(100);
    EXPECT_DOUBLE_EQ(dialog.Bandwidth->Value(), InverseTimeBandwidth(100, 200));
    TChartFrame *hundred = dialog.StartButtonClick();
    ASSERT_NE(hundred, nullptr);
    EXPECT_EQ(hundred->Smith()->GetCurve(0)->PointCount(-1), 51);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    tdr->SetActive();
    TModalHookScope hook([&](QDialog &d) {
        qobject_cast<TInvTimeForm *>(&d)->Points->setValue(256);
        Press(d, "Start");
    });
    item(*tdr)->trigger();
    TChartFrame *result = Active();
    ASSERT_NE(result, tdr);
    EXPECT_TRUE(result->Caption.startsWith("Inverse Time transform")) << result->Caption.toStdString();
    ASSERT_EQ(result->Smith()->CurveCount(), 1);
    const TVectCurve &c = *result->Smith()->GetCurve(0);
    EXPECT_EQ(c.Legend, "S[1,1]");
    ASSERT_EQ(c.PointCount(-1), 129);
    EXPECT_DOUBLE_EQ(c.points.back().Frequency, InverseTimeBandwidth(256, 200));
    EXPECT_EQ(result->Smith()->XUnits, "GHz");
}

TEST(GateView, GatesTheSmithPagesCurvesAgainstTheirOwnData)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const double gamma = 0.3, tau = 2;
    TChartFrame *page = OneReflectionPage(gamma, tau);
    page->Setview(9);
    TGatingFrame *gate = page->Gating;
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isVisibleTo(page));
    EXPECT_FALSE(page->Smith()->isVisibleTo(page));
    TXYchart &impulse = *gate->ImpulseChart;
    EXPECT_EQ(impulse.XUnits, "nS");
    ASSERT_EQ(impulse.MarkerVcount(), 2);
    // The impulse shows the times before 0 too; the gate opens over all of it.
    const Tcurve &h = *impulse.Getcurve(0);
    EXPECT_LT(h.GetPoint(0).x, 0);
    EXPECT_LE(impulse.GetVmarker(0).Value, h.GetPoint(0).x);
    EXPECT_EQ(impulse.GetVmarker(0).Value, impulse.Xmin());
    EXPECT_EQ(impulse.GetVmarker(1).Value, impulse.Xmax());
    EXPECT_GE(impulse.GetVmarker(1).Value, h.GetPoint(h.Points.count() - 1).x);

    // The gate wide open: the gated curve is the data again, over the data's
    // own band (the 0 Hz sample the transform needs is no data and is not drawn).
    const TVectCurve &source = *page->Smith()->GetCurve(0);
    const TVectCurve &gated = *gate->SmithChart1->GetCurve(0);
    ASSERT_EQ(gated.PointCount(-1), 100);
    EXPECT_DOUBLE_EQ(gated.points.front().Frequency, 0.1);
    for (int i = 0; i < gated.PointCount(-1); ++i) {
        const Tvectorpoint p = gated.points[std::size_t(i)];
        EXPECT_LT(CMag(p.Data - source.Value(p.Frequency, -1).Data), 1e-12) << p.Frequency;
    }

    // Moving the second marker before the reflection takes it out.
    TVmarker m = impulse.GetVmarker(1);
    m.Value = tau / 2;
    impulse.setVmarker(1, m);
    gate->Gate();
    for (int i = 10; i < 90; i += 7)
        EXPECT_LT(CMag(gated.points[std::size_t(i)].Data), 0.1 * gamma);
    // Below the first marker: nothing at all is left.
    m.Value = impulse.GetVmarker(0).Value - 1;
    impulse.setVmarker(1, m);
    gate->Gate();
    for (const Tvectorpoint &p : gated.points)
        EXPECT_EQ(CMag(p.Data), 0);

    // The gate markers stay; another marker goes.
    impulse.SelMarkertype = 1;
    impulse.SelectedMarker = 1;
    EXPECT_THROW(
        try { gate->DeleteMarker(true); } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), "Can not delete gate markers");
            throw;
        },
        ETrellinError);
    EXPECT_EQ(impulse.MarkerVcount(), 2);
    gate->AddVerticalMarker(true);
    ASSERT_EQ(impulse.MarkerVcount(), 3);
    impulse.SelectedMarker = 2;
    gate->DeleteMarker(true);
    EXPECT_EQ(impulse.MarkerVcount(), 2);

    // Another view hides the gate; coming back rebuilds it from the curves.
    page->Setview(3);
    EXPECT_FALSE(gate->isVisibleTo(page));
    page->Setview(9);
    EXPECT_EQ(page->Gating, gate);
    EXPECT_EQ(gate->SmithChart1->CurveCount(), 1);
}

// A two-port with noise data (amp.s2p): the Gate view transforms its four
// S-parameters and leaves the noise data's Gopt out, as Functions > Group
// Delay does; before, |Gopt| at its 9 frequencies got an impulse response
// and a gated response of its own.
TEST(GateView, TransformsTheSparametersOnly)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    ASSERT_NE(page->Smith()->FindcurveX("Gopt"), nullptr);
    page->Setview(9);
    ASSERT_NE(page->Gating, nullptr);
    const auto legends = [](const TChartModel &chart) {
        QStringList l;
        for (int k = 0; k < chart.CurveCount(); ++k)
            l << chart.CurveAt(k)->Legend;
        return l;
    };
    const QStringList sparameters{"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"};
    EXPECT_EQ(legends(*page->Gating->SmithChart1), sparameters);
    EXPECT_EQ(legends(*page->Gating->ImpulseChart), sparameters);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// The Gate view of the 30 mm air line of 75 ohms opened as a user opens
// its file: wide open it shows the data (from -infinity to -8.3 dB), not a
// flat -14 dB; the gate moved to either side of 0 keeps the reflection at
// the port whole, as scikit-rf's gate does.
TEST(GateView, AGateAroundZeroKeepsTheReflectionAtThePort)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const TdrReference ref;
    OpenDataFile(TdrFixture("line75.s2p"));
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    page->Setview(9);
    TGatingFrame *gate = page->Gating;
    ASSERT_NE(gate, nullptr);
    TXYchart &impulse = *gate->ImpulseChart;
    const TVectCurve &s11 = *page->Smith()->FindcurveX("S[1,1]");
    const TVectCurve &gated = *gate->SmithChart1->FindcurveX("S[1,1]");
    double lowest = 0, highest = -1e9;
    for (const Tvectorpoint &p : gated.points) {
        if (p.Frequency <= 0)
            continue;
        EXPECT_LT(CMag(p.Data - s11.Value(p.Frequency, -1).Data), 1e-12) << p.Frequency;
        lowest = std::min(lowest, 20 * std::log10(CMag(p.Data)));
        highest = std::max(highest, 20 * std::log10(CMag(p.Data)));
    }
    EXPECT_LT(lowest, -30);
    EXPECT_NEAR(highest, -8.3, 0.1);

    const TdrReference::Gate &port = ref.Gates[1];
    ASSERT_LT(port.Start, 0);
    TVmarker m0 = impulse.GetVmarker(0), m1 = impulse.GetVmarker(1);
    m0.Value = port.Start;
    m1.Value = port.Stop;
    impulse.setVmarker(0, m0);
    impulse.setVmarker(1, m1);
    gate->Gate();
    for (std::size_t k = 0; k < ref.Freq.size(); k += 10) {
        const double f = ref.Freq[k] * 1e-9;
        if (f < 1 || f > 9)
            continue;
        EXPECT_NEAR(CMag(gated.Value(f, -1).Data), CMag(port.S11[k]), 0.02) << f;
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST(EyeDiagramDialog, AThroughFromTheMenuGivesItsEyeAndTheScopeItsTraces)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    ASSERT_NE(ImportDataFile(Example("load.s1p")), nullptr);

    TEyeDiagramForm dialog;
    dialog.FormActivate();
    ASSERT_EQ(dialog.Sources->count(), 1) << "a one-port has no path";
    EXPECT_EQ(dialog.Sources->itemText(0), "amp");
    EXPECT_EQ(dialog.NoPorts->text(), "2");
    EXPECT_TRUE(dialog.MaxFreq->text().endsWith("GHz"));

    // An ideal 20 GHz through, offered beside the project's data files.
    struct TWithThru : TChartPageHost {
        TChartPageHost &project = ChartPageHost();
        std::vector<TEyeSource> EyeSources() override
        {
            std::vector<TEyeSource> s = project.EyeSources();
            TEyeSource thru{"thru", 2, {}, [](double) {
                                TCmatrix m(2);
                                m(1, 0) = m(0, 1) = Tcomplex{1, 0};
                                return m;
                            }};
            for (int i = 1; i <= 200; ++i)
                thru.Frequencies.push_back(i * 1e8);
            s.push_back(thru);
            return s;
        }
    };
    auto withThru = std::make_unique<TWithThru>();
    auto thruScope = std::make_unique<TChartPageHostScope>(withThru.get());
    dialog.FormActivate();
    dialog.Sources->setCurrentIndex(1);
    EXPECT_EQ(dialog.ActFreq->text(), "40 GHz");
    EXPECT_EQ(dialog.Risetime->text(), "25.00");
    EXPECT_EQ(dialog.RTunitslbl->text(), "pS");

    TChartFrame *eye = dialog.OKbuttonClick();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->Caption, "Eye Diagram");
    const Tcurve &traces = *eye->XY()->Getcurve(0);
    EXPECT_EQ(traces.Legend, "thru.eye[2,1]");
    ASSERT_EQ(traces.SegmentCount(), 499);
    EXPECT_EQ(eye->XY()->XUnits, "pS");
    EXPECT_FALSE(eye->XY()->ShowOptions().contains(SOSegnames));
    for (int k = 0; k < traces.SegmentCount(); k += 50)
        EXPECT_EQ(traces.SegPointCount(k), 16);

    dialog.Scope->setChecked(true);
    TChartFrame *scopePage = dialog.OKbuttonClick();
    ASSERT_NE(scopePage, nullptr);
    ASSERT_EQ(scopePage->XY()->CurveCount(), 2);
    EXPECT_EQ(scopePage->XY()->Getcurve(0)->Legend, "Data_in");
    EXPECT_EQ(scopePage->XY()->Getcurve(1)->Legend, "Data_out");
    EXPECT_EQ(scopePage->XY()->Getcurve(0)->Points.count(), 1000 * 8);
    EXPECT_GE(scopePage->XY()->Getcurve(1)->Points.count(), 1000 * 8);

    // A symbol rate above the sample rate is refused with the reason.
    dialog.SymRate->SetValue(50);
    const int pages = form.Pages()->count();
    EXPECT_EQ(dialog.OKbuttonClick(), nullptr);
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.back().contains("sample rate")) << prompt.shown.back().toStdString();
    EXPECT_EQ(form.Pages()->count(), pages);

    // The menu's dialog draws the project's own data file.
    thruScope.reset();
    TModalHookScope hook([](QDialog &d) { Press(d, "Start"); });
    form.Action("Signal Integrity/Eye Diagrams")->trigger();
    EXPECT_EQ(Active()->XY()->Getcurve(0)->Legend, "amp.eye[2,1]");
}

// The scope's Data_out stands at Data_in's time plus the path's delay, and
// runs past the pattern's end by at least that delay. Before, the impulse
// response was used turned half its length on: an ideal 1 ns line showed
// 26.65 ns late, the coupler's 1 -> 3 path 102.8 ns, and the response to
// the last bits was cut off with the pattern.
TEST(EyeDiagramDialog, TheScopeShowsTheReceivedSignalAtThePathsDelay)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // An ideal 1 ns line from 0 to 10 GHz, as a user would write it.
    QTemporaryDir dir;
    const QString line = dir.filePath("line1ns.s2p");
    {
        QFile f(line);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        out << "# GHZ S MA R 50\n";
        for (int k = 0; k <= 200; ++k) {
            const double ghz = 0.05 * k;
            const double deg = std::remainder(-360.0 * ghz, 360.0);
            out << ghz << " 0 0 1 " << deg << " 1 " << deg << " 0 0\n";
        }
    }
    ASSERT_NE(ImportDataFile(line), nullptr);
    ASSERT_NE(ImportDataFile(Example("coupler.s4p")), nullptr);

    struct TCase {
        const char *source;
        int from, to, resolution;
        double delay; // seconds
        bool replica; // Data_out is Data_in delayed
    };
    // The coupler's S31 group delay at its 2 GHz centre, by scikit-rf: 0.30 ns.
    for (const TCase &c : {TCase{"line1ns", 1, 2, 1, 1e-9, true}, TCase{"coupler", 1, 3, 4, 0.30e-9, false}}) {
        SCOPED_TRACE(c.source);
        bool started = false;
        TModalHookScope hook([&](QDialog &d) {
            auto &eye = dynamic_cast<TEyeDiagramForm &>(d);
            eye.Sources->setCurrentIndex(eye.Sources->findText(c.source));
            eye.FromNode->setValue(c.from);
            eye.ToNode->setValue(c.to);
            eye.ResFactor->setValue(c.resolution);
            eye.Scope->setChecked(true);
            started = true;
            Press(d, "Start");
        });
        form.Action("Signal Integrity/Eye Diagrams")->trigger();
        ASSERT_TRUE(started);
        TChartFrame *page = Active();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->XY()->CurveCount(), 2);
        const Tfpointarray &in = page->XY()->Getcurve(0)->Points.Points();
        const Tfpointarray &out = page->XY()->Getcurve(1)->Points.Points();
        ASSERT_GT(in.size(), 100u);
        // Times in the page's unit: its factor from the sample spacing.
        const double dt = in[1].x - in[0].x;
        const double unit = page->XY()->XUnits == "pS" ? 1e-12 : 1e-9;
        ASSERT_TRUE(page->XY()->XUnits == "pS" || page->XY()->XUnits == "nS") << page->XY()->XUnits.toStdString();
        EXPECT_DOUBLE_EQ(out[0].x, 0) << "the received signal starts with the sent one";
        // The lag at which the received signal best matches the sent one.
        int best = 0;
        double most = -1e300;
        for (int lag = -100; lag <= 1000; ++lag) {
            double sum = 0;
            for (std::size_t i = 0; i < in.size(); ++i)
                if (const long long j = (long long)i + lag; j >= 0 && j < (long long)out.size())
                    sum += in[i].y * out[std::size_t(j)].y;
            if (sum > most) {
                most = sum;
                best = lag;
            }
        }
        EXPECT_NEAR(best * dt * unit, c.delay, dt * unit) << "late by " << best * dt * unit;
        // It runs on past the pattern for the response to its last bits.
        EXPECT_GE(out.back().x, in.back().x + c.delay / unit - dt);
        if (c.replica) {
            std::size_t off = 0;
            for (std::size_t i = 0; i + std::size_t(best) < out.size() && i < in.size(); ++i)
                off += std::fabs(out[i + std::size_t(best)].y - in[i].y) > 0.1;
            EXPECT_EQ(off, 0u) << "samples of Data_out not Data_in's, delayed";
        }
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// Reopened from the menu, Eye Diagrams keeps the path and the source the
// user chose (it came back with To Port 2 and drew another path without a
// word), and first offers the file of the page in front; Mixed Mode keeps its
// chart type.
TEST(EyeDiagramDialog, ReopenedTheDialogsKeepWhatWasChosen)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    ASSERT_NE(ImportDataFile(Example("coupler.s4p")), nullptr);
    OpenDataFile(Example("coupler.s4p")); // its page in front
    ASSERT_NE(Active(), nullptr);
    int shown = 0;
    {
        TModalHookScope hook([&](QDialog &d) {
            auto &eye = dynamic_cast<TEyeDiagramForm &>(d);
            ++shown;
            if (shown == 1) {
                EXPECT_EQ(eye.Sources->currentText(), "coupler") << "the file on screen";
                eye.FromNode->setValue(3);
                eye.ToNode->setValue(4);
                eye.Scope->setChecked(true);
            } else {
                EXPECT_EQ(eye.Sources->currentText(), "coupler");
                EXPECT_EQ(eye.FromNode->value(), 3);
                EXPECT_EQ(eye.ToNode->value(), 4);
                EXPECT_TRUE(eye.Scope->isChecked());
                if (shown == 2)
                    eye.Sources->setCurrentIndex(eye.Sources->findText("amp"));
            }
            d.reject();
        });
        form.Action("Signal Integrity/Eye Diagrams")->trigger();
        form.Action("Signal Integrity/Eye Diagrams")->trigger();
        TModalHookScope again([&](QDialog &d) {
            auto &eye = dynamic_cast<TEyeDiagramForm &>(d);
            EXPECT_EQ(eye.Sources->currentText(), "amp") << "the source chosen last, the page in front unchanged";
            d.reject();
        });
        form.Action("Signal Integrity/Eye Diagrams")->trigger();
    }
    EXPECT_EQ(shown, 2);

    int mixed = 0;
    TModalHookScope hook([&](QDialog &d) {
        auto &m = dynamic_cast<TMixedModeForm &>(d);
        if (mixed++ == 0)
            m.ChartType->setCurrentIndex(3); // Smith
        else
            EXPECT_EQ(m.ChartType->currentIndex(), 3);
        d.reject();
    });
    form.Action("Signal Integrity/Mixed Mode")->trigger();
    form.Action("Signal Integrity/Mixed Mode")->trigger();
    EXPECT_EQ(mixed, 2);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST(EyeDiagramDialog, ASchematicIsSolvedOverTheProjectFrequencies)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Two ports joined by a series inductor of 1 pH: a through up to 20 GHz.
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Thru"));
    ASSERT_NE(page, nullptr);
    auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    schem::Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *l = page->Addcomponent("IND", 0, 20, 0);
    l->Circuit->Properties->getitems(0)->SetAbsValue(1e-12);
    schem::Tsymbol *p2 = page->Addcomponent("PORT", 0, 60, 0);
    page->Diagram().Newconnection(pin(p1, 0), pin(l, 0));
    page->Diagram().Newconnection(pin(l, 1), pin(p2, 0));
    TSweep &sweep = *form.Project().ProjectSweep();
    sweep.start = 0.1;
    sweep.stop = 20;
    sweep.step = 0.1;

    TEyeDiagramForm dialog;
    dialog.FormActivate();
    ASSERT_GE(dialog.Sources->count(), 1);
    EXPECT_EQ(dialog.Sources->itemText(0), "Thru");
    EXPECT_EQ(dialog.NoPorts->text(), "2");
    EXPECT_EQ(dialog.NoPoints->text(), QString::number(sweep.count()));
    TChartFrame *eye = dialog.OKbuttonClick();
    ASSERT_NE(eye, nullptr) << prompt.shown.join("\n").toStdString();
    const Tcurve &traces = *eye->XY()->Getcurve(0);
    EXPECT_EQ(traces.Legend, "Thru.eye[2,1]");
    ASSERT_GT(traces.SegmentCount(), 400);
    // The levels of the pattern come through.
    double low = 0, high = 0;
    for (int k = 0; k < traces.SegmentCount(); ++k)
        for (int j = 0; j < traces.SegPointCount(k); ++j) {
            low = std::min(low, traces.GetSegPoint(k, j).y);
            high = std::max(high, traces.GetSegPoint(k, j).y);
        }
    EXPECT_NEAR(low, -1, 0.15);
    EXPECT_NEAR(high, 1, 0.15);
}

TEST(WindowPlotter, CommandsDrawTheirPages)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TWindowPlotForm dialog;
    dialog.Points->setValue(3);
    TChartFrame *hann = dialog.OKbuttonClick();
    ASSERT_NE(hann, nullptr);
    EXPECT_EQ(hann->Caption, "WindowPlot");
    const Tcurve &w = *hann->XY()->Getcurve(0);
    EXPECT_EQ(w.Legend, "Hann");
    ASSERT_EQ(w.Points.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(w.GetPoint(i).y, i == 1 ? 1 : 0, 1e-12);

    dialog.Points->setValue(100);
    dialog.Frequency->setChecked(true);
    EXPECT_EQ(dialog.OKbuttonClick()->XY()->Getcurve(0)->Points.count(), 50);
    EXPECT_EQ(dialog.SquareClick()->Caption, "WindowPlotSquare");

    // The impulse pair does not fit in 20 points: refused, no page.
    dialog.Points->setValue(20);
    const int pages = form.Pages()->count();
    EXPECT_EQ(dialog.ImpulseBtnClick(), nullptr);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains("at least 21 points"));
    EXPECT_EQ(form.Pages()->count(), pages);

    // From the Tools menu, Sine closes the dialog on its page.
    TModalHookScope hook([](QDialog &d) { Press(d, "Sine"); });
    form.Action("Tools/Window Plot")->trigger();
    EXPECT_EQ(Active()->XY()->Getcurve(0)->Legend, "Sine");
    EXPECT_EQ(Active()->XY()->CurveCount(), 3);
}
