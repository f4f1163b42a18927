// The chart page tools: circles moved with the sliders, status readouts, the
// table view, statistics across XY curves, the quick analysis charts and
// the TDR pages that follow their Smith page.
#include <gtest/gtest.h>

#include "analysis/LoadPullPlot.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/ChartStatistics.h"
#include "chartpages/NumTable.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "charts/SmithReadout.h"
#include "charts/XYchart.h"
#include "numeric/CircleMath.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "ui/FloatSpinEdit.h"
#include "shell/MainForm.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/OpenFiles.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

TChartFrame *Open(const char *example)
{
    OpenDataFile(Example(example));
    return Active();
}

// An XY page with curves given as (x, y) lists.
TChartFrame *XYPage(const QString &name, const std::vector<std::vector<std::pair<double, double>>> &curves)
{
    TChartFrame *page = AddChart(name, gtXY);
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const int k = page->XY()->Addcurve("c" + QString::number(c), LeftScale);
        for (auto [x, y] : curves[c])
            page->XY()->Addpoint(k, x, y);
    }
    return page;
}

QString CellAt(const TChartFrame &page, int r, int c) { return page.NumTable->Text(r, c); }
QString Caption(const TChartFrame &page, int c)
{
    return page.NumTable->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Clicks the view tab of that caption under the page's chart.
void ClickViewTab(TChartFrame &page, const QString &caption)
{
    const int i = int(page.GraphTabs->Tabs().indexOf(caption));
    ASSERT_GE(i, 0) << caption.toStdString();
    const std::vector<int> edges = page.GraphTabs->TabEdges();
    QTest::mouseClick(page.GraphTabs, Qt::LeftButton, {},
                      QPoint((edges[std::size_t(i)] + edges[std::size_t(i) + 1]) / 2, page.GraphTabs->height() / 2));
    ASSERT_EQ(page.GraphTabs->TabIndex(), i);
}

// The pixel of (frequency, value) on a scale, or of a reflection on the circular types.
QPoint At(const TSmithChart &smith, double x, double y, Tscale scale = LeftScale)
{
    int X = 0, Y = 0;
    smith.Map.ValueToPixel(scale == RightScale, x, y, X, Y);
    return {X, Y};
}

// The pointer moved over a widget with no button down.
void MoveTo(QWidget &w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The number at the head of a status text ("-2,03dB" in the user's locale).
double Leading(const QString &text)
{
    QString n;
    for (const QChar c : text) {
        if (!(c.isDigit() || c == u'-' || c == QLocale().decimalPoint()[0]))
            break;
        n += c;
    }
    bool ok = false;
    const double v = QLocale().toDouble(n, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

} // namespace

TEST(ChartCircles, SlidersSetTheGainAndNoiseCircles)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = Open("amp.s2p");
    ASSERT_NE(page, nullptr);
    TSmithChart &smith = *page->Smith();
    page->Setview(0);

    page->SetGainCircles(true);
    ASSERT_NE(page->ScrollBar1, nullptr);
    EXPECT_TRUE(page->ScrollBar3->isVisibleTo(page));
    EXPECT_EQ(page->ScrollBar1->maximum(), smith.GetCurve(0)->PointCount(-1) - 1);
    EXPECT_EQ(page->ScrollBar1->toolTip(), "Frequency");
    EXPECT_EQ(page->ScrollBar3->toolTip(), "Gain");
    page->ScrollBar1->setValue(4);
    page->ScrollBar3->setValue(500);
    ASSERT_NE(smith.FindCircle("Gain"), nullptr);
    EXPECT_EQ(smith.FindCircle("Gain")->Text, "0.00dB");
    EXPECT_EQ(smith.FindCircle("Gain")->color, clGreen);
    EXPECT_EQ(form.StatusText(2), "Stab");
    // The file's "GHZ" is shown in its SI spelling.
    EXPECT_EQ(smith.XUnits, "GHZ");
    EXPECT_EQ(form.StatusText(3), "Freq 5" + QLocale().decimalPoint() + "0000GHz");
    page->ScrollBar3->setValue(0);
    EXPECT_EQ(smith.FindCircle("Gain")->Text, "-25.00dB");
    // The 0 dB circle is the one the circle maths give for a gain ratio of 1.
    page->ScrollBar3->setValue(500);
    Tcomplex c;
    double r = 0;
    const auto at = [&](const char *n) { return smith.FindcurveX(n)->points[4].Data; };
    GainCircle(at("S[1,1]"), at("S[1,2]"), at("S[2,1]"), 1, at("S[2,2]"), c, r);
    EXPECT_NEAR(smith.FindCircle("Gain")->radius, r, 1e-12);

    page->SetNoiseCircles(true);
    page->ScrollBar3->setValue(150);
    ASSERT_NE(smith.FindCircle("NF"), nullptr);
    EXPECT_EQ(smith.FindCircle("NF")->Text, "1.50dB");
    EXPECT_EQ(smith.FindCircle("NF")->color, clMaroon);

    page->SetGainCircles(false);
    page->SetNoiseCircles(false);
    EXPECT_EQ(smith.FindCircle("Gain"), nullptr);
    EXPECT_EQ(smith.FindCircle("NF"), nullptr);

    page->SetStabCircles(true);
    EXPECT_TRUE(smith.ShowStabCircles);
    page->ScrollBar1->setValue(7);
    EXPECT_EQ(smith.StabPos, 7);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST(ChartCircles, OnePortDataAndNoNoiseRowsAreRefused)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = Open("load.s1p");
    ASSERT_NE(page, nullptr);
    page->Setview(0);
    page->SetStabCircles(true);
    page->SetGainCircles(true);
    EXPECT_FALSE(page->StabCircles());
    EXPECT_FALSE(page->GainCircles());
    EXPECT_EQ(prompt.shown, QStringList(2, "Function Requires 2-Port Data Set !"));
    EXPECT_FALSE(page->Smith()->ShowStabCircles);
    try {
        page->SetNoiseCircles(true);
        FAIL() << "no noise rows";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Function requires Noise Data Set !");
    }
    // The stability switch is ignored on a magnitude chart.
    TChartFrame *amp = Open("amp.s2p");
    amp->Setview(3);
    amp->SetStabCircles(true);
    EXPECT_FALSE(amp->StabCircles());
}

TEST(ChartCircles, NoiseRowsInterpolate)
{
    const auto g = [](double mag, double deg) {
        const double a = deg * std::numbers::pi / 180;
        return Tcomplex{mag * std::cos(a), mag * std::sin(a)};
    };
    const TnoiseDataList rows{{1, 1.1, 10, g(0.5, -170)}, {2, 1.3, 20, g(0.7, 170)}, {3, 1.5, 30, g(0.6, 100)}};
    const TnoiseData mid = InterpNoiseData(rows, 1.5);
    EXPECT_DOUBLE_EQ(mid.Fmin, 1.2);
    EXPECT_DOUBLE_EQ(mid.Rn, 15);
    EXPECT_NEAR(CMag(mid.Gopt), 0.6, 1e-12);
    EXPECT_NEAR(std::fabs(CAngle(mid.Gopt)), 180, 1e-9) << "across 180 degrees, not through 0";
    // The other way across 180 degrees as well.
    const TnoiseDataList back{{1, 1.1, 10, g(0.5, 170)}, {2, 1.3, 20, g(0.7, -170)}};
    EXPECT_NEAR(std::fabs(CAngle(InterpNoiseData(back, 1.5).Gopt)), 180, 1e-9) << "170 to -170 passes 180";
    EXPECT_NEAR(CAngle(InterpNoiseData(back, 1.25).Gopt), 175, 1e-9);
    EXPECT_NEAR(InterpNoiseData(rows, 2).Rn, 20, 1e-12) << "an inner row's own frequency";
    EXPECT_EQ(InterpNoiseData(rows, 0.5).Rn, 10);
    EXPECT_EQ(InterpNoiseData(rows, 9).Rn, 30);
    // One row is that row, not zeros; equal frequencies divide by nothing.
    EXPECT_EQ(InterpNoiseData({rows[1]}, 7).Rn, 20);
    const TnoiseData twin = InterpNoiseData({rows[0], {1, 1.2, 40, g(0.1, 0)}, rows[2]}, 1);
    EXPECT_TRUE(std::isfinite(twin.Rn));
    EXPECT_TRUE(std::isfinite(InterpNoiseData({{2, 1, 1, {}}, {2, 1, 3, {}}, {2, 1, 5, {}}}, 2).Rn));
}

TEST(ChartReadouts, StatusBarShowsTheChartTypesQuantity)
{
    const Tcomplex zero{0, 0}, half{0.5, 0};
    const QLocale loc;
    const QString d = loc.decimalPoint();
    EXPECT_EQ(StatusValueText(Zsmith, zero, false, 50, 3, 2), "50" + d + "000 + J0" + d + "000");
    EXPECT_EQ(StatusValueText(Zsmith, zero, true, 50, 3, 2), "1" + d + "000 + J0" + d + "000");
    EXPECT_EQ(StatusValueText(Ysmith, half, false, 50, 4, 2), "0" + d + "0067 + J0" + d + "0000");
    EXPECT_EQ(StatusValueText(Logmag, half, true, 50, 3, 2), "-6" + d + "02dB");
    EXPECT_EQ(StatusValueText(ct_phase, Tcomplex{0, -1}, true, 50, 1, 2), "-90" + d + "0 deg ");
    EXPECT_EQ(StatusValueText(Polar, Tcomplex{0.1, -0.2}, true, 50, 1, 2), "0" + d + "1 - J0" + d + "2");
    // A finite magnitude beyond fixed digits in exponent form; an open's
    // impedance (the largest finite value) as infinite.
    const QString huge = StatusValueText(LinMag, Tcomplex{1e308, 1e308}, true, 50, 3, 2);
    EXPECT_TRUE(huge.startsWith("1" + d + "41421356") && huge.endsWith("E308")) << huge.toStdString();
    EXPECT_EQ(StatusValueText(GridR, Tcomplex{1, 0}, true, 50, 3, 2), QString(QChar(0x221E)));

    // A point under the mouse reaches the status bar through the page.
    TMainForm form;
    TChartFrame *page = Open("amp.s2p");
    TSmithChart &smith = *page->Smith();
    form.Normalised = true;
    ASSERT_TRUE(smith.OnPointChanged);
    smith.OnPointChanged(&smith, MakeVectorPoint(2, zero, 0), QString(), QString(), "seg A");
    ASSERT_EQ(smith.XTitle(), "Freq ") << "the title a Touchstone page keeps";
    EXPECT_EQ(form.StatusText(3), "Freq 2" + d + "0000GHz") << "one space after the title";
    EXPECT_EQ(form.StatusText(4), "1" + d + "000 + J0" + d + "000");
    EXPECT_EQ(form.StatusText(6), "seg A");
}

// The R and X views draw the impedance normalised to the chart's reference
// (the axis says "R/Z0", "X/Z0"): a point of amp.s2p's S22 at 2 GHz reads as
// that quantity with "Normalised" on, and as ohms with it off, as the Z view
// reads; the reference values are the formula's, 50 (1 + G) / (1 - G).
TEST(ChartReadouts, TheRAndXViewsReadTheirNormalisedQuantity)
{
    TMainForm form;
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TChartFrame *page = Open("amp.s2p");
    ASSERT_TRUE(page && page->Smith());
    TSmithChart &smith = *page->Smith();
    // S22 at 2 GHz: 0.651943 at -13.892 degrees.
    const std::complex<long double> g = std::polar<long double>(0.651943L, -13.892L * std::numbers::pi_v<long double> / 180);
    const std::complex<long double> z = (1.0L + g) / (1.0L - g);
    const int digits = ShellServices().Settings().OtherRes;
    const QLocale loc;
    const struct {
        const char *view;
        long double value;
        const char *axis;
    } rows[] = {{" R ", z.real(), "R/Z0"}, {" X ", z.imag(), "X/Z0"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.view);
        ClickViewTab(*page, row.view);
        QCoreApplication::processEvents();
        smith.repaint();
        EXPECT_EQ(smith.LeftTitle(), row.axis);
        for (bool normalised : {true, false}) {
            SCOPED_TRACE(normalised ? "normalised" : "in ohms");
            form.Normalised = normalised;
            // S22's point at 3 GHz first, so that the one at 2 GHz reads anew.
            const TVectCurve &s22 = *smith.GetCurve(smith.Findcurve("S[2,2]"));
            MoveTo(smith, At(smith, 3, smith.CurveValue(s22, s22.points[2].Data)));
            MoveTo(smith, At(smith, 2, double(row.value)));
            ASSERT_TRUE(smith.CPMatch);
            ASSERT_EQ(smith.GetCurve(smith.CPCurve)->Legend, "S[2,2]");
            const QString want = normalised ? loc.toString(double(row.value), 'f', digits)
                                            : loc.toString(double(50 * row.value), 'f', digits) + " ohm";
            EXPECT_EQ(form.StatusText(4).trimmed(), want);
        }
    }
    EXPECT_NEAR(double(50 * z.real()), 180.49, 0.005) << "R as the issue's user worked it out";
}

// The pointer over the plot of a Smith page's rectangular views, away from
// the curves, reads the axis under it, as an XY page does; over the Smith
// plane it reads the plane's value and no frequency, and outside the
// circle nothing.
TEST(ChartReadouts, ThePointerAwayFromTheCurvesReadsTheAxisUnderIt)
{
    TMainForm form;
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    TSmithChart &smith = *page->Smith();
    const struct {
        const char *view;
        double y;
        const char *unit;
    } rows[] = {{"Log Mag", -2, "dB"}, {"Log Mag", -18, "dB"}, {"Log Mag", -10, "dB"},
                {"Lin Mag", 0.46, ""},  {"Phase", -99, " deg "},
                // Halfway up the axis, wherever the data put it.
                {" R ", NAN, ""},  {" X ", NAN, ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.view) + " " + std::to_string(row.y));
        ClickViewTab(*page, row.view);
        QCoreApplication::processEvents();
        smith.repaint();
        const double y = std::isnan(row.y) ? (smith.Map.Ymin + smith.Map.Ymax) / 2 : row.y;
        // Along the grid line from the left, the first place no curve is near.
        const int Y = At(smith, smith.Xmin(), y).y();
        const double pixel = std::fabs(At(smith, smith.Xmin(), y + 1).y() - Y);
        bool found = false;
        for (int X = At(smith, smith.Xmin(), y).x() + 5; !found && X < smith.width(); X += 7) {
            MoveTo(smith, QPoint(X, Y));
            found = !smith.CPMatch;
        }
        ASSERT_TRUE(found);
        const QString value = form.StatusText(4);
        EXPECT_TRUE(value.endsWith(row.unit)) << value.toStdString();
        // The grid line within a pixel's height.
        EXPECT_NEAR(Leading(value), y, 1.5 / pixel) << value.toStdString();
        EXPECT_TRUE(form.StatusText(3).startsWith(smith.XTitle())) << form.StatusText(3).toStdString();
    }
    // The Smith plane: the centre reads 50 ohms and no frequency; outside the circle, nothing.
    ClickViewTab(*page, "Zsmith");
    QCoreApplication::processEvents();
    smith.repaint();
    const QPoint centre = At(smith, 0, 0);
    const QPoint edge = At(smith, 1, 0);
    MoveTo(smith, centre + QPoint(0, 2));
    ASSERT_FALSE(smith.CPMatch);
    EXPECT_NEAR(Leading(form.StatusText(4)), form.Normalised ? 1 : 50, 0.1) << form.StatusText(4).toStdString();
    EXPECT_FALSE(form.StatusText(3).contains("Freq")) << form.StatusText(3).toStdString();
    const QPoint outside(edge.x() + 3 * (edge.x() - centre.x()) / 20, std::max(2, centre.y() - 3 * (edge.x() - centre.x()) / 4));
    if (outside.x() < smith.width() - 2) {
        MoveTo(smith, outside);
        ASSERT_FALSE(smith.CPMatch);
        EXPECT_TRUE(form.StatusText(3).isEmpty()) << form.StatusText(3).toStdString();
        EXPECT_TRUE(form.StatusText(4).isEmpty()) << form.StatusText(4).toStdString();
    }
}

// Markers belong to the view they were placed in: clicks on the same
// points in another view place that view's markers and never remove the
// ones the user cannot see there.
TEST(ChartMarkers, ClicksInAnotherViewLeaveTheMarkersItDoesNotShow)
{
    TMainForm form;
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TChartFrame *page = Open("amp.s2p");
    ASSERT_TRUE(page && page->Smith());
    TSmithChart &smith = *page->Smith();
    const int s21 = smith.IndexOfCurve(smith.FindcurveX("S[2,1]"));
    ASSERT_GE(s21, 0);
    const TVectCurve &curve = *smith.GetCurve(s21);
    // Clicks on S21 at 2, 5 and 8 GHz in the view shown.
    auto clickAt = [&](double f) {
        QCoreApplication::processEvents();
        smith.repaint();
        for (const Tvectorpoint &p : curve.points)
            if (std::fabs(p.Frequency - f) < 1e-9) {
                QTest::mouseClick(&smith, Qt::LeftButton, {},
                                  At(smith, p.Frequency, smith.GetDataValue(p.Data), curve.Scale));
                return;
            }
        ADD_FAILURE() << "no point at " << f;
    };
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < smith.MarkerCount(); ++i)
            n += smith.GetMarker(i)->charttype == smith.ChartType();
        return n;
    };
    ClickViewTab(*page, "Log Mag");
    for (double f : {2.0, 5.0, 8.0})
        clickAt(f);
    ASSERT_EQ(shown(), 3);
    ClickViewTab(*page, "Phase");
    EXPECT_EQ(shown(), 0);
    for (double f : {2.0, 5.0, 8.0})
        clickAt(f);
    EXPECT_EQ(shown(), 3); // the Phase view's own, drawn there
    ClickViewTab(*page, "Log Mag");
    EXPECT_EQ(shown(), 3);
    // A second click on a marked point takes off the marker it shows.
    clickAt(5);
    EXPECT_EQ(shown(), 2);
    ClickViewTab(*page, "Phase");
    EXPECT_EQ(shown(), 3);

    // A click away from every curve places nothing, and the status bar says why.
    const int markers = smith.MarkerCount();
    QPoint away;
    for (int X = smith.Map.GraphLeftPos + 5; away.isNull() && X < smith.Map.GraphRightPos; X += 7) {
        MoveTo(smith, QPoint(X, smith.Map.GraphTopPos + 5));
        if (!smith.CPMatch)
            away = QPoint(X, smith.Map.GraphTopPos + 5);
    }
    ASSERT_FALSE(away.isNull());
    QTest::mouseClick(&smith, Qt::LeftButton, {}, away);
    EXPECT_EQ(smith.MarkerCount(), markers);
    EXPECT_EQ(form.StatusText(2), "No marker: no point here");

    // With the left axis hidden no curve is drawn: a click where S21 was
    // takes off none of the markers now unseen, and says why.
    auto leftAxis = [&](bool on) {
        TModalHookScope hook([on](QDialog &d) {
            auto *f = dynamic_cast<TChartForm *>(&d);
            ASSERT_NE(f, nullptr);
            f->LeftVisible->setChecked(on);
            f->ApplyClick();
            d.accept();
        });
        QMenu *menu = page->findChild<TChartMenus *>()->ChartMenu;
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text().remove('&') == "Chart Properties")
                a->trigger();
    };
    leftAxis(false);
    ASSERT_FALSE(smith.ShowLeftAxis());
    clickAt(5);
    EXPECT_EQ(smith.MarkerCount(), markers);
    EXPECT_EQ(form.StatusText(2), "No marker: no point here");
    leftAxis(true);
    EXPECT_EQ(shown(), 3);

    // Delete takes off the selected marker only in the view that shows it.
    ClickViewTab(*page, "Log Mag");
    clickAt(5); // placed, and selected
    ASSERT_EQ(shown(), 3);
    ClickViewTab(*page, "Phase");
    QTest::keyClick(&smith, Qt::Key_Delete);
    EXPECT_EQ(smith.MarkerCount(), markers + 1);
    ClickViewTab(*page, "Log Mag");
    EXPECT_EQ(shown(), 3);
}

TEST(ChartReadouts, TheLoadPullSurfaceValueUnderThePointer)
{
    // Away from every contour point the status bar shows the surface's value
    // at the pointer, not "Pout 0.0000dBm" (the pointer has no frequency).
    TMainForm form;
    TChartFrame *page = AddChart("lp", gtSmith);
    TSmithChart &smith = *page->Smith();
    page->Setview(0);
    smith.SetXTitle("Pout");
    smith.XUnits = "dBm";
    TLoadPullPoints p; // output power rising with the load resistance
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            p.x.push_back(0.5 + 0.25 * i);
            p.y.push_back(-0.5 + 0.25 * j);
        }
    p.quantities = {{}};
    for (double x : p.x)
        p.quantities[0].push_back(20 + 10 * x);
    const TContourSegments contours = LoadPullContours(p, {28, 32}, "dBm");
    ASSERT_TRUE(contours.Surface);
    const int k = smith.Addcurve("Pout", "dBm");
    smith.GetCurve(k)->Spline = contours.Surface->Clone();
    const QString value = QLocale().toString(contours.Surface->Coperator(1, 0), 'f', form.OtherRes);
    ASSERT_EQ(value, QLocale().toString(30.0, 'f', form.OtherRes));
    // The chart reports the pointer at the centre (z = 1): target, then point.
    smith.OnTargetChanged(&smith, 0, 0, 0);
    smith.OnPointChanged(&smith, MakeVectorPoint(0, Tcomplex{0, 0}, 0), QString(), QString(), QString());
    EXPECT_EQ(form.StatusText(3), "Pout " + value + "dBm");
    EXPECT_EQ(form.StatusText(6), " Pout " + value + "dBm");
    // On a contour point the point's own level stays the readout.
    smith.OnPointChanged(&smith, MakeVectorPoint(28, Tcomplex{0, 0}, 0), "Pout", "dBm", "28 dBm");
    EXPECT_EQ(form.StatusText(3), "Pout 28" + QLocale().decimalPoint() + QString(form.FreqRes, u'0') + "dBm");
    EXPECT_EQ(form.StatusText(6), "28 dBm");
}

TEST(ChartTable, FormatsRoundTripAndFaultyCellsChangeNothing)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = Open("amp.s2p");
    TSmithChart &smith = *page->Smith();
    page->Deletecurve("Gopt"); // noise curve: other frequencies
    const QString legend = smith.GetCurve(0)->Legend;
    const TvectorpointArray before = smith.GetCurve(0)->points;

    page->SetNumformat(7);
    EXPECT_EQ(page->Numformat(), 3);
    page->SetNumformat(1);
    page->GraphTabs->SetTabIndex(5);
    ASSERT_EQ(page->view(), 5);
    EXPECT_EQ(page->NumTable->rowCount(), int(before.size()));
    EXPECT_EQ(page->NumTable->columnCount(), 2 * smith.CurveCount() + 1);
    EXPECT_EQ(Caption(*page, 0), "Freq (GHz)") << "named with its unit as every table";
    EXPECT_EQ(Caption(*page, 1), legend + "(dB)");
    EXPECT_EQ(Caption(*page, 2), legend + "(Ang)");
    EXPECT_NEAR(CellAt(*page, 0, 1).toDouble(), CdB(before[0].Data), 1e-12);

    // Written back unedited, in each format, the values come back.
    for (int format : {0, 1, 2, 3}) {
        SCOPED_TRACE(format);
        page->SetNumformat(format);
        page->CopyGridToChart();
        for (std::size_t p = 0; p < before.size(); ++p)
            EXPECT_NEAR(CMag(smith.GetCurve(0)->points[p].Data - before[p].Data), 0, 1e-12);
    }

    // One bad cell: an error, and no curve changed.
    page->SetNumformat(2);
    page->NumTable->SetText(3, 4, "1.2.3");
    page->NumTable->SetText(1, 1, "0.25");
    const Tcomplex kept01 = smith.GetCurve(0)->points[1].Data;
    const Tcomplex kept13 = smith.GetCurve(1)->points[3].Data;
    EXPECT_THROW(page->CopyGridToChart(), EConvertError);
    EXPECT_EQ(smith.GetCurve(0)->points[1].Data.r, kept01.r);
    // Leaving the table with it says why and stays on the table.
    page->GraphTabs->SetTabIndex(0);
    EXPECT_EQ(page->view(), 5);
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.back().contains("1.2.3"));
    // Mended, it is written back as one undo step.
    page->NumTable->SetText(3, 4, "0.5");
    page->GraphTabs->SetTabIndex(0);
    EXPECT_EQ(page->view(), 0);
    EXPECT_EQ(smith.GetCurve(0)->points[1].Data.r, 0.25);
    EXPECT_EQ(smith.GetCurve(1)->points[3].Data.i, 0.5);
    EXPECT_TRUE(page->IsModified());
    smith.undo();
    EXPECT_EQ(smith.GetCurve(0)->points[1].Data.r, kept01.r);
    EXPECT_EQ(smith.GetCurve(1)->points[3].Data.i, kept13.i);
}

TEST(ChartTable, ATwoPortWithNoiseShowsItsSParametersAndItsNoiseTable)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = Open("amp.s2p");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Smith()->CurveCount(), 5) << "four S curves and Gopt";
    page->SetNumformat(1);
    page->GraphTabs->SetTabIndex(5);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    ASSERT_EQ(page->view(), 5);

    // The network: 18 frequencies, two columns per S curve.
    const TNumTable &grid = *page->NumTable;
    ASSERT_EQ(grid.rowCount(), 18);
    ASSERT_EQ(grid.columnCount(), 9);
    EXPECT_EQ(Caption(*page, 1), "S[1,1](dB)");
    EXPECT_EQ(Caption(*page, 8), "S[2,2](Ang)");
    EXPECT_EQ(CellAt(*page, 0, 0), "1");
    EXPECT_NEAR(CellAt(*page, 0, 3).toDouble(), 20 * std::log10(4.949408), 1e-9);

    // The noise parameters: a table of their own, NFmin in dB and Rn in ohms.
    QTableWidget &noise = *page->NoiseGrid;
    EXPECT_TRUE(noise.isVisibleTo(page));
    ASSERT_EQ(noise.rowCount(), 9);
    ASSERT_EQ(noise.columnCount(), 5);
    EXPECT_EQ(noise.horizontalHeaderItem(1)->text(), "NFmin (dB)");
    EXPECT_EQ(noise.item(0, 0)->text(), "2");
    EXPECT_NEAR(noise.item(0, 1)->text().toDouble(), 0.37, 1e-9);
    EXPECT_NEAR(noise.item(0, 2)->text().toDouble(), 20 * std::log10(0.75), 1e-9);
    EXPECT_NEAR(noise.item(0, 3)->text().toDouble(), 34, 1e-9);
    EXPECT_NEAR(noise.item(0, 4)->text().toDouble(), 0.326 * 50, 1e-9);

    // Every cell is as wide as its text.
    for (QTableView *t : {static_cast<QTableView *>(page->NumGrid), static_cast<QTableView *>(&noise)})
        for (int c = 0; c < t->model()->columnCount(); ++c)
            for (int r = 0; r < t->model()->rowCount(); ++r) {
                const QFontMetrics fm(t->font());
                const QString text = t->model()->index(r, c).data().toString();
                EXPECT_GE(t->columnWidth(c), fm.horizontalAdvance(text)) << r << " " << c;
            }

    // Leaving the table writes the S curves back and leaves Gopt alone.
    const int gopt = page->Smith()->Findcurve("Gopt");
    const std::size_t goptPoints = page->Smith()->GetCurve(gopt)->points.size();
    page->GraphTabs->SetTabIndex(0);
    EXPECT_FALSE(page->NoiseGrid->isVisibleTo(page));
    EXPECT_EQ(page->Smith()->GetCurve(gopt)->points.size(), goptPoints);
    EXPECT_EQ(page->Smith()->GetCurve(0)->points.size(), 18u);
}

// The table shows what the file holds: amp.s2p's magnitudes and angles as
// the file writes them (0.015548, -28.52), not the 0.015547999999999998 and
// -28.519999999999996 that their way into the chart's complex form and back
// leaves; the noise table likewise (NFmin 0.37, not 0.36999999999999998).
TEST(ChartTable, CellsShowTheNumbersTheFileHolds)
{
    TMainForm form;
    TChartFrame *page = Open("amp.s2p");
    ASSERT_NE(page, nullptr);
    page->SetNumformat(0);
    ClickViewTab(*page, QStringLiteral("Tabular"));
    ASSERT_EQ(page->view(), 5);
    // The file's numbers, their trailing zeros dropped ("-28.520" is "-28.52").
    const auto plain = [](QString t) {
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        return t;
    };
    QFile file(Example("amp.s2p"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int row = 0, noiseRow = 0;
    QStringList last;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (line.startsWith(u'!'))
            continue;
        if (fields.size() == 9 && fields != last) { // a record (a repeated one is read once), in the table's column order
            last = fields;
            for (int c = 0; c < 9; ++c)
                EXPECT_EQ(CellAt(*page, row, c), plain(fields[c])) << "row " << row << ", column " << c;
            ++row;
        } else if (fields.size() == 5) { // noise: f, NFmin, |Gopt|, angle, rn
            const QTableWidget &noise = *page->NoiseGrid;
            EXPECT_EQ(noise.item(noiseRow, 0)->text(), plain(fields[0]));
            EXPECT_EQ(noise.item(noiseRow, 1)->text(), plain(fields[1]));
            EXPECT_EQ(noise.item(noiseRow, 2)->text(), plain(fields[2]));
            EXPECT_EQ(noise.item(noiseRow, 3)->text(), plain(fields[3]));
            ++noiseRow;
        }
    }
    EXPECT_EQ(row, 18);
    EXPECT_EQ(noiseRow, 9);
}

// A cell typed into through the table view is written back when another view
// is shown; every cell not typed into gives the chart its own value again,
// to the last bit, whatever the shown text rounds.
TEST(ChartTable, TypedCellsAreWrittenBackAndTheOthersExactly)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TChartFrame *page = Open("amp.s2p");
    ASSERT_NE(page, nullptr);
    page->Deletecurve("Gopt");
    TSmithChart &smith = *page->Smith();
    std::vector<TvectorpointArray> before;
    for (int k = 0; k < smith.CurveCount(); ++k)
        before.push_back(smith.GetCurve(k)->points);
    page->SetNumformat(1);
    ClickViewTab(*page, QStringLiteral("Tabular"));
    QTableView &view = *page->NumGrid;
    ASSERT_TRUE(view.isVisible());
    // Row 3's S[2,1] in dB: the user types -3 over it.
    const QModelIndex cell = page->NumTable->index(2, 3);
    view.setCurrentIndex(cell);
    view.setFocus();
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(&view, QStringLiteral("-"));
    auto *editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "typing opened the cell's editor";
    QTest::keyClicks(editor, QStringLiteral("3"));
    EXPECT_EQ(editor->text(), "-3");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text once the key has been handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->NumTable->Edited(); }));
    EXPECT_EQ(CellAt(*page, 2, 3), "-3");
    ClickViewTab(*page, QStringLiteral("Zsmith"));
    ASSERT_EQ(page->view(), 0);
    for (int k = 0; k < smith.CurveCount(); ++k)
        for (std::size_t p = 0; p < before[std::size_t(k)].size(); ++p) {
            const Tcomplex now = smith.GetCurve(k)->points[p].Data, was = before[std::size_t(k)][p].Data;
            if (k == 1 && p == 2) {
                EXPECT_NEAR(CdB(now), -3, 1e-12);
                EXPECT_NEAR(CAngle(now), CAngle(was), 1e-9);
            } else {
                EXPECT_EQ(now.r, was.r) << k << " " << p;
                EXPECT_EQ(now.i, was.i) << k << " " << p;
            }
            EXPECT_EQ(smith.GetCurve(k)->points[p].Frequency, before[std::size_t(k)][p].Frequency);
        }
}

// The table of a 16-port page of many points is a model over its curves:
// shown at once, its far cells worked out as they come into view, and left
// unedited it gives the chart back without a copy.
TEST(ChartTable, ABigPageShowsItsTableAtOnceAndLeavesItsCurvesAlone)
{
    TMainForm form;
    TChartFrame *page = AddChart("big", gtSmith);
    TSmithChart &smith = *page->Smith();
    constexpr int ports = 16, points = 3000;
    for (int i = 1; i <= ports; ++i)
        for (int j = 1; j <= ports; ++j) {
            const int k = smith.Addcurve("S[" + QString::number(i) + "," + QString::number(j) + "]", "GHz");
            for (int p = 0; p < points; ++p)
                smith.Addpoint(k, 1 + p * 0.001, 0.001 * i, 0.0001 * p);
        }
    const Tvectorpoint *storage = smith.GetCurve(255)->points.data();
    const bool modified = page->IsModified();
    page->SetNumformat(2);
    ClickViewTab(*page, QStringLiteral("Tabular"));
    ASSERT_EQ(page->view(), 5);
    EXPECT_EQ(page->NumTable->rowCount(), points);
    EXPECT_EQ(page->NumTable->columnCount(), 2 * ports * ports + 1);
    EXPECT_EQ(Caption(*page, 512), "S[16,16](V)");
    EXPECT_EQ(CellAt(*page, points - 1, 511), "0.016");
    EXPECT_EQ(CellAt(*page, points - 1, 512), "0.2999");
    EXPECT_EQ(CellAt(*page, points - 1, 0), "3.999");
    ClickViewTab(*page, QStringLiteral("Zsmith"));
    EXPECT_EQ(page->view(), 0);
    EXPECT_EQ(smith.GetCurve(255)->points.data(), storage) << "an unedited table writes nothing back";
    EXPECT_EQ(page->IsModified(), modified);
}

TEST(ChartTable, InsertAndDeleteRows)
{
    TMainForm form;
    TChartFrame *page = AddChart("grid", gtSmith);
    TSmithChart &smith = *page->Smith();
    const int k = smith.Addcurve("S[1,1]", "GHz");
    smith.Addpoint(k, 1, 0.2, 0.4);
    smith.Addpoint(k, 2, 0.4, 0.8);
    page->SetNumformat(2);
    page->GraphTabs->SetTabIndex(5);
    page->DeleteRow(1);
    EXPECT_EQ(page->NumTable->rowCount(), 2) << "two rows of data stay";
    page->InsertBefore(1);
    EXPECT_EQ(CellAt(*page, 0, 0), "0.5");
    EXPECT_EQ(CellAt(*page, 0, 1), "0.1");
    page->InsertBefore(3);
    EXPECT_EQ(CellAt(*page, 2, 0), "1.5");
    EXPECT_NEAR(CellAt(*page, 2, 2).toDouble(), 0.6, 1e-12);
    page->InsertAfter(page->NumTable->rowCount());
    EXPECT_EQ(page->NumTable->rowCount(), 5);
    EXPECT_TRUE(CellAt(*page, 4, 0).isEmpty()) << "a new last row stays empty";
    page->DeleteRow(5);
    page->InsertAfter(1);
    EXPECT_EQ(CellAt(*page, 1, 0), "0.75");
    page->GraphTabs->SetTabIndex(2);
    EXPECT_EQ(smith.GetCurve(0)->PointCount(-1), 5);

    // Curves of unequal length make no table.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const int other = smith.Addcurve("S[2,1]", "GHz");
    smith.Addpoint(other, 1, 0, 0);
    page->GraphTabs->SetTabIndex(5);
    EXPECT_EQ(prompt.shown, QStringList{"DataSet not consistent"});
    EXPECT_EQ(page->view(), 2);
    EXPECT_EQ(page->GraphTabs->TabIndex(), 2);
}

TEST(ChartStatistics, CurvesAcrossXYCurves)
{
    TMainForm form;
    TStatSettings s;
    s.SameAsFirst = false;
    s.Points = 4;
    // Two curves over 1-2 and 3-4: each position sees one of them.
    TChartFrame *page = XYPage("stats", {{{1, 10}, {2, 20}}, {{3, 30}, {4, 40}}});
    TXYchart &xy = *page->XY();
    StatMinMax(*page, s);
    ASSERT_EQ(xy.CurveCount(), 4);
    EXPECT_EQ(xy.Getcurve(2)->Legend, "Min");
    EXPECT_EQ(xy.Getcurve(3)->Legend, "Max");
    EXPECT_EQ(xy.Getcurve(2)->Points.count(), 4);
    EXPECT_EQ(xy.Getcurve(3)->Linewidth, 3);
    EXPECT_TRUE(xy.Getcurve(3)->Enabled);
    xy.undo();
    EXPECT_EQ(xy.CurveCount(), 2) << "one undo step";
    s.Points = 7; // 2.5 lies between the ranges
    StatMean(*page, s);
    EXPECT_EQ(xy.Getcurve(2)->Points.count(), 6) << "the position at 2.5 has no value";
    xy.DeleteCurve(2);

    // N sigma: the trimmed answer names the curves; 0 and text are refused.
    TChartFrame *two = XYPage("sigma", {{{0, 1}, {1, 1}}, {{0, 3}, {1, 5}}});
    s.Points = 2;
    StatNSigma(*two, s, " 3 ");
    EXPECT_EQ(two->XY()->Getcurve(2)->Legend, "3Sigma+");
    EXPECT_EQ(two->XY()->Getcurve(3)->Legend, "3Sigma-");
    double x = 0, y = 0;
    two->XY()->GetPoint(2, 1, x, y);
    EXPECT_DOUBLE_EQ(y, 3 + 3 * 2);
    try {
        StatNSigma(*two, s, "0");
        FAIL();
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Error - zero N value!");
    }
    EXPECT_THROW(StatNSigma(*two, s, "two"), EConvertError);
    EXPECT_EQ(two->XY()->CurveCount(), 4);
    s.Points = 1;
    EXPECT_THROW(StatSigma(*two, s), ERangeError) << "one position has no spacing";

    // Distribution: a position whose values are all equal adds no curve.
    s.Points = 2;
    s.Bins = 2;
    s.Normalise = false;
    TChartFrame *base = XYPage("dist", {{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}, {{0, 1}, {1, 5}}});
    StatDistribution(*base, s);
    TChartFrame *dist = Active();
    ASSERT_NE(dist, base);
    EXPECT_EQ(dist->Caption, "dist_Dist");
    ASSERT_EQ(dist->XY()->CurveCount(), 1);
    EXPECT_EQ(dist->XY()->Getcurve(0)->Legend, "1");
    EXPECT_EQ(dist->XY()->Getcurve(0)->Points.count(), 3);
    s.Bins = 0;
    EXPECT_THROW(StatDistribution(*base, s), ERangeError);
}

// Statistics are of the data curves only: a Mean after Min-max, or a
// standard deviation after a Mean, leaves the statistics curves already on
// the page out. Driven through the page's Statistics menu.
TEST(ChartStatistics, StatisticsCurvesAreNotTakenForData)
{
    TMainForm form;
    const std::vector<std::vector<std::pair<double, double>>> data = {
        {{0, -1}, {1, 2}, {2, 5}, {3, 4}, {4, 0}},
        {{0, 3}, {1, -2}, {2, 1}, {3, 7}, {4, 2}},
        {{0, 10}, {1, 6}, {2, -3}, {3, 0}, {4, 8}}};
    TChartFrame *page = XYPage("spread", data);
    TXYchart &xy = *page->XY();
    QMenu menu;
    FillStatisticsMenu(menu, page);
    const auto run = [&menu](const char *caption) {
        for (QAction *a : menu.actions())
            if (a->text() == QLatin1String(caption)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no command " << caption;
    };
    run("Min-max");
    run("Mean");
    run("Standard deviation");
    ASSERT_EQ(xy.CurveCount(), 3 + 2 + 1 + 2);
    const auto curve = [&xy](const char *legend) {
        const Tcurve *c = xy.Findcurve(legend);
        EXPECT_NE(c, nullptr) << legend;
        return c;
    };
    for (const char *legend : {"Min", "Max", "Mean", "Sigma+", "Sigma-"}) {
        ASSERT_NE(curve(legend), nullptr);
        EXPECT_TRUE(IsStatisticsCurve(*curve(legend))) << legend;
        ASSERT_EQ(curve(legend)->Points.count(), 5) << legend;
    }
    EXPECT_FALSE(IsStatisticsCurve(*xy.Getcurve(0)));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::vector<double> v;
        for (const auto &c : data)
            v.push_back(c[std::size_t(i)].second);
        const double mean = (v[0] + v[1] + v[2]) / 3;
        double ss = 0;
        for (double y : v)
            ss += (y - mean) * (y - mean);
        const double sd = std::sqrt(ss / 3);
        EXPECT_DOUBLE_EQ(curve("Min")->GetPoint(i).y, *std::min_element(v.begin(), v.end()));
        EXPECT_DOUBLE_EQ(curve("Max")->GetPoint(i).y, *std::max_element(v.begin(), v.end()));
        EXPECT_NEAR(curve("Mean")->GetPoint(i).y, mean, 1e-12);
        EXPECT_NEAR(curve("Sigma+")->GetPoint(i).y, mean + sd, 1e-12);
        EXPECT_NEAR(curve("Sigma-")->GetPoint(i).y, mean - sd, 1e-12);
    }
}

TEST(QuickCharts, PagesNamedAfterTheSourceWithTheirQuantities)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *amp = Open("amp.s2p");
    ASSERT_NE(amp, nullptr);
    amp->Smith()->SetTitle("/data/bench/amp.s2p");

    LogMagChart(*amp);
    TChartFrame *page = Active();
    EXPECT_EQ(page->Caption, "amp_Log Mag");
    ASSERT_EQ(page->XY()->CurveCount(), amp->Smith()->CurveCount());
    const TVectCurve *s21 = amp->Smith()->FindcurveX("S[2,1]");
    const Tcurve *db = page->XY()->Findcurve("S[2,1]");
    ASSERT_NE(db, nullptr);
    EXPECT_NEAR(db->GetPoint(3).y, CdB(s21->points[3].Data), 1e-12);
    EXPECT_EQ(db->Color, s21->Color);

    RXgridChart(*amp);
    EXPECT_EQ(Active()->Caption, "amp_R-X");
    EXPECT_NE(Active()->XY()->Findcurve("S[1,1]-X"), nullptr);
    EXPECT_EQ(Active()->XY()->Findcurve("S[1,1]-X")->YScale, RightScale);

    VSWRChart(*amp);
    TXYchart &vswr = *Active()->XY();
    EXPECT_EQ(vswr.CurveCount(), 2) << "reflections only";
    EXPECT_EQ(vswr.Findcurve("S[2,1]"), nullptr);

    StabilityChart(*amp);
    TXYchart &stab = *Active()->XY();
    ASSERT_EQ(stab.CurveCount(), 6);
    EXPECT_EQ(stab.Getcurve(0)->Legend, "K");
    EXPECT_EQ(stab.Getcurve(5)->Legend, "Mu2");
    EXPECT_EQ(stab.Getcurve(0)->Points.count(), amp->Smith()->GetCurve(0)->PointCount(-1));

    GroupDelayChart(*amp);
    EXPECT_FALSE(Active()->XY()->LeftUnits.isEmpty());
    // The S-parameters' delays; the noise data's Gopt curve is no path with a delay.
    ASSERT_NE(amp->Smith()->FindcurveX("Gopt"), nullptr);
    QStringList delays;
    for (int k = 0; k < Active()->XY()->CurveCount(); ++k)
        delays << Active()->XY()->Getcurve(k)->Legend;
    EXPECT_EQ(delays, (QStringList{"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}));

    PhaseUnwrapChart(*amp);
    const Tcurve *ph = Active()->XY()->Findcurve("S[1,1]");
    for (int p = 1; p < ph->Points.count(); ++p)
        EXPECT_LT(std::fabs(ph->GetPoint(p).y - ph->GetPoint(p - 1).y), 180);
    EXPECT_TRUE(prompt.shown.isEmpty());

    // A one-port set has no two-port charts, and an empty page no chart at all.
    const int pages = form.Pages()->count();
    TChartFrame *load = Open("load.s1p");
    try {
        StabilityChart(*load);
        FAIL();
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Invalid Data Set for Stability chart!");
    }
    EXPECT_THROW(PowerGainChart(*load), ETrellinError);
    EXPECT_EQ(form.Pages()->count(), pages + 1) << "no page left behind";
    TChartFrame *empty = AddChart("empty", gtSmith);
    LogMagChart(*empty);
    EXPECT_EQ(prompt.shown, QStringList{"No Data !"});
    EXPECT_EQ(Active(), empty);
}

namespace {

// What a Functions chart shows of each curve: the values inside the left
// scale's range, and those that have no value (gaps).
struct TInView {
    int outside = 0;
    int gaps = 0;
    double highest = -1e300;
};
TInView LeftScaleView(const TXYchart &xy, const Tcurve &c)
{
    TInView v;
    for (int p = 0; p < c.Points.count(); ++p) {
        const double y = c.GetPoint(p).y;
        if (!std::isfinite(y)) {
            ++v.gaps;
            continue;
        }
        v.highest = std::max(v.highest, y);
        if (y < xy.LYmin() || y > xy.LYmax())
            ++v.outside;
    }
    return v;
}

} // namespace

// An amplifier's Functions charts as the menu makes them: S21 (+5 .. +14
// dB) lies above the Log Mag chart's usual -50 .. 0 dB, and the page opens
// with it in view; the maximum available gain, which a two-port with K < 1
// does not have, is a gap in the Power Gain chart, not a curve at -174 dB.
TEST(QuickCharts, FunctionsChartsShowEveryCurveAndLeaveUndefinedGainsOut)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *amp = Open("amp.s2p");
    ASSERT_NE(amp, nullptr);

    form.Action("Functions/Log Mag")->trigger();
    const TXYchart &db = *Active()->XY();
    ASSERT_EQ(db.CurveCount(), amp->Smith()->CurveCount());
    for (int k = 0; k < db.CurveCount(); ++k) {
        SCOPED_TRACE(db.Getcurve(k)->Legend.toStdString());
        EXPECT_EQ(LeftScaleView(db, *db.Getcurve(k)).outside, 0);
    }
    EXPECT_GT(LeftScaleView(db, *db.Findcurve("S[2,1]")).highest, 10) << "the case holds a gain above 0 dB";

    amp->SetActive();
    form.Action("Functions/Power Gain")->trigger();
    const TXYchart &gain = *Active()->XY();
    ASSERT_EQ(gain.CurveCount(), 4);
    const int points = amp->Smith()->GetCurve(0)->PointCount(-1);
    for (int k = 0; k < gain.CurveCount(); ++k) {
        const Tcurve &c = *gain.Getcurve(k);
        SCOPED_TRACE(c.Legend.toStdString());
        const TInView v = LeftScaleView(gain, c);
        EXPECT_EQ(v.outside, 0);
        EXPECT_EQ(v.gaps, c.Legend == "Gamax" ? points : 0);
        if (c.Legend != "Gamax")
            EXPECT_GT(v.highest, 0);
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

namespace {

// The TDR settings of the options dialog: the range in mm, Eeff 1.
void SetTdrOptions(double range, bool autoscale = false)
{
    TheOptionsForm()->VRange->SetValue(range);
    TheOptionsForm()->Eeff->SetValue(1);
    TheOptionsForm()->Autoscale->setChecked(autoscale);
}

} // namespace

TEST(QuickCharts, TdrPageFollowsItsSliders)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    SetTdrOptions(100);
    TChartFrame *amp = Open("amp.s2p");
    TDRChart(*amp);
    TChartFrame *tdr = Active();
    ASSERT_TRUE(tdr->TDRflag);
    EXPECT_EQ(tdr->ParentChart.data(), amp);
    EXPECT_EQ(form.StatusText(4), QString::fromUtf8("BW 0–18 GHz")) << "the band the data give";
    EXPECT_EQ(form.StatusText(5), "Range 100 mm");
    TXYchart &xy = *tdr->XY();
    ASSERT_EQ(xy.CurveCount(), 2);
    EXPECT_EQ(xy.Getcurve(0)->Points.count(), 512);
    EXPECT_DOUBLE_EQ(xy.Getcurve(0)->GetPoint(511).x, 100);
    EXPECT_EQ(tdr->ScrollBar2->maximum(), 200);
    EXPECT_EQ(tdr->ScrollBar2->minimum(), 1) << "no range of 0 mm";
    EXPECT_EQ(tdr->ScrollBar1->toolTip(), "TDR Stop Freq");
    std::vector<double> made;
    for (int p = 0; p < 512; ++p)
        made.push_back(xy.Getcurve(0)->GetPoint(p).y);

    // The stop slider changes the profile; back where it was, it is the first one again.
    tdr->ScrollBar1->setValue(300);
    EXPECT_NEAR(tdr->Stop->Value(), 0.3 * 18, 1e-9);
    double moved = 0;
    for (int p = 0; p < 512; ++p)
        moved = std::max(moved, std::fabs(xy.Getcurve(0)->GetPoint(p).y - made[std::size_t(p)]));
    EXPECT_GT(moved, 0.1);
    tdr->ScrollBar1->setValue(1000);
    for (int p = 0; p < 512; p += 51)
        EXPECT_NEAR(xy.Getcurve(0)->GetPoint(p).y, made[std::size_t(p)], 1e-9);
    tdr->ScrollBar2->setValue(150);
    EXPECT_EQ(form.StatusText(5), "Range 150 mm");
    EXPECT_NEAR(xy.Getcurve(0)->GetPoint(511).x, 150, 1e-9);

    // Without its Smith page the TDR page keeps its curves and says why.
    const double last = xy.Getcurve(0)->GetPoint(10).y;
    form.DeleteChartPage(amp);
    tdr->ScrollBar1->setValue(500);
    EXPECT_FALSE(tdr->ScrollBar1->isVisibleTo(tdr));
    EXPECT_FALSE(form.StatusText(6).isEmpty());
    EXPECT_EQ(xy.Getcurve(0)->GetPoint(10).y, last);
}

namespace {

// The text of a file written into the folder; its name.
QString WriteFile(const QTemporaryDir &dir, const char *name, const QString &text)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return f.fileName();
}

// A matched line of delay tau ns ending in a mismatch that reflects gamma,
// as a one-port file in MHz from fromMHz to 10 GHz in steps of 100 MHz.
QString LineFile(const QTemporaryDir &dir, const char *name, double fromMHz, double gamma, double tau)
{
    QString text = "# MHZ S RI R 50\n";
    for (double f = fromMHz; f <= 10000 + 1e-9; f += 100) {
        const Tcomplex g = CPolar(gamma, -2 * std::numbers::pi * f * 1e-3 * tau);
        text += QString("%1 %2 %3\n").arg(f).arg(g.r, 0, 'g', 12).arg(g.i, 0, 'g', 12);
    }
    return WriteFile(dir, name, text);
}

std::vector<double> Profile(const Tcurve &c)
{
    std::vector<double> z;
    for (int p = 0; p < c.Points.count(); ++p)
        z.push_back(c.GetPoint(p).y);
    return z;
}

// Types a value into an edit as a person does: select, type, Enter.
void TypeInto(QLineEdit &e, const QString &text)
{
    e.setFocus();
    e.selectAll();
    QTest::keyClicks(&e, text);
    QTest::keyClick(&e, Qt::Key_Return);
}

} // namespace

// Data that cannot carry a profile (one frequency; a band whose data start
// at a third of it) get none and no page, with the reason, through
// Functions > TDR and the TDR analyser alike; a file with one such curve
// among good ones draws the good ones and names the other.
TEST(QuickCharts, TdrOfDataThatCannotCarryAProfileSaysSo)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    const struct {
        const char *name;
        QString file;
        const char *says;
    } rows[] = {
        {"one frequency", WriteFile(dir, "one.s1p", "# GHZ S MA R 50\n1 0.5 30\n"),
         "S[1,1] holds 1 frequency: a TDR profile needs a sweep of 3 or more"},
        {"load.s1p, 1 to 3 GHz", Example("load.s1p"),
         "S[1,1] starts at 1 GHz, too far from DC for a band up to 3 GHz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        prompt.shown.clear();
        OpenDataFile(row.file);
        TChartFrame *page = Active();
        ASSERT_NE(page, nullptr);
        const int pages = form.Pages()->count();
        form.Action("Functions/TDR")->trigger();
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(prompt.shown.first().contains(row.says)) << prompt.shown.first().toStdString();
        EXPECT_EQ(form.Pages()->count(), pages) << "no page drawn";
        EXPECT_EQ(Active(), page);

        TModalHookScope hook([](QDialog &d) {
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == "Start")
                    b->click();
        });
        form.Action("Signal Integrity/TDR Analyser")->trigger();
        ASSERT_EQ(prompt.shown.size(), 2);
        EXPECT_TRUE(prompt.shown.last().contains(row.says)) << prompt.shown.last().toStdString();
        EXPECT_EQ(form.Pages()->count(), pages);
    }
}

// The amplifier's input is near an open and its data start at 1 GHz: the
// profile is held to the open and short bounds (no +520 kilohms, no
// negative ohms), the status bar and the message list say why, and the
// fitted axis shows what the data can tell, S[2,2]'s profile not flattened.
TEST(QuickCharts, ANearOpenPortIsHeldToWhatTheDataCanTell)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    SetTdrOptions(1000, true);
    TChartFrame *amp = Open("amp.s2p");
    form.Action("Functions/TDR")->trigger();
    TChartFrame *tdr = Active();
    ASSERT_TRUE(tdr && tdr->TDRflag);
    TXYchart &xy = *tdr->XY();
    const Tcurve *s11 = xy.Findcurve("S[1,1]");
    const Tcurve *s22 = xy.Findcurve("S[2,2]");
    ASSERT_TRUE(s11 && s22);
    int held = 0;
    double lo = 1e300, hi = -1e300;
    for (double z : Profile(*s11)) {
        EXPECT_GE(z, TdrShortOhms);
        EXPECT_LE(z, TdrOpenOhms);
        held += z == TdrOpenOhms || z == TdrShortOhms;
    }
    EXPECT_GT(held, 0);
    for (const Tcurve *c : {s11, s22})
        for (double z : Profile(*c))
            if (z > TdrFitLowOhms && z < TdrFitHighOhms) {
                lo = std::min(lo, z);
                hi = std::max(hi, z);
            }
    EXPECT_LT(xy.LYmax(), TdrOpenOhms) << "the fit leaves the held values out";
    EXPECT_LE(xy.LYmin(), lo);
    EXPECT_GE(xy.LYmax(), hi);
    double lo22 = 1e300, hi22 = -1e300;
    for (double z : Profile(*s22)) {
        lo22 = std::min(lo22, z);
        hi22 = std::max(hi22, z);
    }
    EXPECT_GT(hi22 - lo22, (xy.LYmax() - xy.LYmin()) / 20) << "S[2,2] is not flattened onto 0";

    const QString word = form.StatusText(6);
    EXPECT_TRUE(word.contains("S[1,1]: the data start at 1 GHz, far above DC")) << word.toStdString();
    EXPECT_TRUE(word.contains("drawn at " + QLocale().toString(4950) + " ohms (open) or 0.505051 ohms (short)"))
        << word.toStdString();
    EXPECT_TRUE(form.MessageLines(0).join('\n').contains("far above DC"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    (void)amp;
}

// The band edges typed into Start and Stop (GHz, whatever the page's unit)
// move their bars and the profile; the status bar shows the band used in
// GHz and the range in mm; a start at or above the stop is refused.
TEST(QuickCharts, TdrBandEdgesAreTypedAndTheBandUsedIsShown)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    SetTdrOptions(2133.3333333);
    OpenDataFile(LineFile(dir, "line.s1p", 100, 0.2, 0.5));
    ASSERT_EQ(Active()->Smith()->XUnits.toUpper(), "MHZ");
    form.Action("Functions/TDR")->trigger();
    TChartFrame *tdr = Active();
    ASSERT_TRUE(tdr && tdr->TDRflag);
    EXPECT_EQ(form.StatusText(4), QString::fromUtf8("BW 0–10 GHz"));
    EXPECT_EQ(form.StatusText(5), "Range " + QLocale().toString(2133.33, 'f', 2) + " mm") << "whole, its unit too";
    const Tcurve &c = *tdr->XY()->Getcurve(0);
    const std::vector<double> made = Profile(c);

    TypeInto(*tdr->Stop, "5");
    EXPECT_EQ(tdr->ScrollBar1->value(), 500);
    EXPECT_DOUBLE_EQ(tdr->Stop->Value(), 5);
    EXPECT_NE(Profile(c), made);
    TypeInto(*tdr->Start, "0.5");
    EXPECT_EQ(tdr->ScrollBar3->value(), 50);
    EXPECT_EQ(form.StatusText(4), QString::fromUtf8("BW 0.5–5 GHz"));

    TypeInto(*tdr->Start, "7");
    EXPECT_EQ(tdr->ScrollBar3->value(), 50) << "the start stays below the stop";
    EXPECT_DOUBLE_EQ(tdr->Start->Value(), 0.5);
    EXPECT_TRUE(form.StatusText(6).contains("start must lie below its stop")) << form.StatusText(6).toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// A typed band edge keeps the distance range the page was made with
// (2133.33 mm, not the range bar's whole millimetres), also for later edges;
// a TDR page read back from the project takes typed edges at once, before
// any bar has moved.
TEST(QuickCharts, TdrBandEdgesKeepTheRangeAlsoOnAPageReadBack)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    const double range = 2133.3333333;
    SetTdrOptions(range);
    TChartFrame *amp = Open("amp.s2p");
    ASSERT_NE(amp, nullptr);
    form.Action("Functions/TDR")->trigger();
    TChartFrame *tdr = Active();
    ASSERT_TRUE(tdr && tdr->TDRflag);
    const QString name = tdr->Caption;
    const auto last = [](const TChartFrame &page) {
        const Tcurve &c = *page.XY()->Getcurve(0);
        return c.GetPoint(c.Points.count() - 1).x;
    };
    const auto step = [](const TChartFrame &page) { return page.XY()->Getcurve(0)->GetPoint(1).x; };
    EXPECT_DOUBLE_EQ(last(*tdr), range);
    // Edges on the bars' thousandths of amp.s2p's 18 GHz.
    for (const char *stop : {"13.5", "9"}) {
        SCOPED_TRACE(stop);
        TypeInto(*tdr->Stop, stop);
        EXPECT_EQ(tdr->ScrollBar1->value(), int(std::lround(QString(stop).toDouble() / 18 * 1000)));
        EXPECT_DOUBLE_EQ(last(*tdr), range);
        EXPECT_DOUBLE_EQ(step(*tdr), range / 511);
    }

    const QString cfg = dir.filePath("tdr.cfg");
    form.ProjectFile().SaveConfig(cfg);
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(cfg);
    tdr = qobject_cast<TChartFrame *>(form.Project().FindChart(name));
    ASSERT_TRUE(tdr && tdr->TDRflag);
    tdr->SetActive();
    EXPECT_DOUBLE_EQ(last(*tdr), range);
    const std::vector<double> before = Profile(*tdr->XY()->Getcurve(0));
    TypeInto(*tdr->Stop, "16.2");
    EXPECT_EQ(tdr->ScrollBar1->value(), 900) << form.StatusText(6).toStdString();
    EXPECT_NE(Profile(*tdr->XY()->Getcurve(0)), before) << "the typed stop reached the profile";
    EXPECT_EQ(form.StatusText(4), QString::fromUtf8("BW 0–16.2 GHz"));
    EXPECT_DOUBLE_EQ(last(*tdr), range);
    TypeInto(*tdr->Start, "1.8");
    EXPECT_EQ(tdr->ScrollBar3->value(), 100);
    EXPECT_EQ(form.StatusText(4), QString::fromUtf8("BW 1.8–16.2 GHz"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST(QuickCharts, FunctionsMenuRunsOnTheActiveSmithPage)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Open("load.s1p");
    QAction *stability = form.Action("Functions/Stability");
    ASSERT_NE(stability, nullptr);
    stability->trigger();
    EXPECT_EQ(prompt.shown, QStringList{"Invalid Data Set for Stability chart!"});
    EXPECT_TRUE(form.MessageLines(1).join("\n").contains("Invalid Data Set"));
    form.Action("Functions/Log Mag")->trigger();
    EXPECT_EQ(Active()->Caption, "load_Log Mag");
    form.Action("Tools/Gain Circles")->trigger();
    EXPECT_EQ(prompt.shown.size(), 1) << "Log Mag pages are XY: the circles ignore them";
}

// Each chart the Functions menu makes opens with its curves filling their
// scale and the scale saying what it shows: an amplifier's stability
// factors (0.3 .. 2.5) do not sit in the bottom of the 0 .. 5 preset.
TEST(QuickCharts, FunctionsChartsOpenOnScaleAndLabelled)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *amp = Open("amp.s2p");
    ASSERT_NE(amp, nullptr);
    const struct {
        const char *item;
        bool fills; // the preset gives way to the curves when they fill little of it
    } rows[] = {{"Stability", true}, {"Power Gain", true}, {"VSWR", true},  {"Group Delay", true},
                {"U-V grid", false}, {"R-X grid ", false}, {"Log Mag", false}, {"Phase", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        amp->SetActive();
        form.Action(QStringLiteral("Functions/") + QLatin1String(row.item))->trigger();
        ASSERT_NE(Active(), amp);
        const TXYchart &xy = *Active()->XY();
        EXPECT_FALSE(xy.LeftTitle.isEmpty());
        if (xy.ShowOptions().contains(SOraxis)) {
            EXPECT_FALSE((xy.RightTitle + xy.RightUnits).isEmpty());
        }
        double lo = 1e300, hi = -1e300;
        for (int k = 0; k < xy.CurveCount(); ++k) {
            const Tcurve &c = *xy.Getcurve(k);
            if (c.YScale != LeftScale)
                continue;
            EXPECT_EQ(LeftScaleView(xy, c).outside, 0) << c.Legend.toStdString();
            for (int p = 0; p < c.Points.count(); ++p)
                if (std::isfinite(c.GetPoint(p).y)) {
                    lo = std::min(lo, c.GetPoint(p).y);
                    hi = std::max(hi, c.GetPoint(p).y);
                }
        }
        if (row.fills) {
            EXPECT_GE((hi - lo) / (xy.LYmax() - xy.LYmin()), 0.5)
                << "curves " << lo << " .. " << hi << " on " << xy.LYmin() << " .. " << xy.LYmax();
        }
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}
