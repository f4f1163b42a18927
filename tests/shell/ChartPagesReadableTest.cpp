// Chart pages read as a user reads them, however a page was made: new,
// read back from a project, or switched to another view. Every axis says
// what it shows, markers and the pointer read in the axis' units, and the
// marker boxes stand whole and apart inside the plot, on screen and on paper.
#include "chartfiles/CsvFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/NormaliseForm.h"
#include "chartpages/NumTable.h"
#include "chartpages/TDRForm.h"
#include "charts/AxisFormat.h"
#include "charts/ChartPicture.h"
#include "charts/PointerRules.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "common/MarkerBoxChecks.h"
#include "common/PdfReadBack.h"
#include "common/QtPrint.h"
#include "data/FilingOptions.h"
#include "measurements/MeasureForm.h"
#include "platform/UserPrompt.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES "/") + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

TChartFrame *Chart(TMainForm &form, const QString &name)
{
    return qobject_cast<TChartFrame *>(form.Project().FindChart(name));
}

void SaveClearLoad(TMainForm &form, const QString &fn)
{
    form.ProjectFile().SaveConfig(fn);
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.Project().Charts().isEmpty());
    form.ProjectFile().LoadConfig(fn);
}

// The page brought to the front by a click on its tab in the main window.
void Front(TChartFrame &page)
{
    auto *main = qobject_cast<TMainForm *>(page.window());
    ASSERT_NE(main, nullptr);
    QTabBar *bar = main->Pages()->tabBar();
    for (int i = 0; i < main->Pages()->count(); ++i)
        if (main->Pages()->widget(i)->isAncestorOf(&page))
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.isVisible());
}

// A click on a view's tab, as a user changes the view.
void ClickTab(TChartFrame &page, int view)
{
    Front(page);
    const std::vector<int> edges = page.GraphTabs->TabEdges();
    ASSERT_LT(std::size_t(view) + 1, edges.size());
    QTest::mouseClick(page.GraphTabs, Qt::LeftButton, {},
                      QPoint((edges[std::size_t(view)] + edges[std::size_t(view) + 1]) / 2,
                             page.GraphTabs->height() / 2));
    ASSERT_EQ(page.view(), view);
    QCoreApplication::processEvents();
}

// What an axis shows: its title and its units as the screen spells them.
struct TAxis {
    QString Title, Units;
    bool operator==(const TAxis &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TAxis &a)
{
    return os << '"' << a.Title.toStdString() << "\" (" << a.Units.toStdString() << ")";
}

TAxis XAxis(const TSmithChart &c) { return {c.XTitle(), ScreenUnits(c.XUnits)}; }
TAxis LeftAxis(const TSmithChart &c) { return {c.LeftTitle(), ScreenUnits(c.LeftUnits)}; }
TAxis XAxis(const TXYchart &c) { return {c.XTitle, ScreenUnits(c.XUnits)}; }
TAxis LeftAxis(const TXYchart &c) { return {c.LeftTitle, ScreenUnits(c.LeftUnits)}; }

// A marker at X value x on a curve reads its X in the X axis' units and its
// value in the value axis' units; it is taken off again.
template <typename Chart> void ExpectMarkerUnits(Chart &chart, int curve, double x, const TAxis &xAxis, const TAxis &value)
{
    const int before = chart.MarkerCount();
    chart.AddMarkerAt(curve, x);
    ASSERT_EQ(chart.MarkerCount(), before + 1);
    const QStringList lines = chart.MarkerReadout(*chart.GetMarker(before));
    ASSERT_GE(lines.size(), 2);
    SCOPED_TRACE(lines.join(" | ").toStdString());
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(xAxis.Units));
    EXPECT_FALSE(lines[lines.size() - 2].contains(xAxis.Title.trimmed())) << "the axis' title is no unit";
    if (value.Units.isEmpty())
        EXPECT_TRUE(lines.back().back().isDigit());
    else
        EXPECT_TRUE(lines.back().endsWith(value.Units));
    chart.FreeMarker(before);
}

// The pointer on a point of the chart: the status bar's X readout.
QString PointerReadout(TMainForm &form, QWidget &chart, QPoint p)
{
    chart.repaint();
    QMouseEvent e(QEvent::MouseMove, p, chart.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &e);
    return form.StatusText(3);
}

// The main window shown, as a user has it, with the prompts scripted.
struct TShownForm {
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TShownForm()
    {
        form.resize(1300, 900);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

// The measurement dialog as a user fills it for a kind of amp over its
// frequencies, from port to port, in dB or not, with a complex modifier
// (-1: as it comes).
TModalHook ChooseKind(TmeasureGroup group, const char *kind, int from, int to, bool dB, int modifier = -1)
{
    return [=](QDialog &d) {
        auto &f = dynamic_cast<TMeasureForm &>(d);
        f.GroupList->setCurrentRow(group);
        f.SubList->setCurrentItem(f.SubList->findItems(QString::fromLatin1(kind), Qt::MatchExactly).value(0));
        f.Sources->setCurrentIndex(f.Sources->findText("amp"));
        f.SourcesChange();
        f.Xsweeps->setCurrentIndex(f.Xsweeps->findText("amp.Freq"));
        if (modifier >= 0)
            f.ModifierItems->button(modifier)->click();
        f.DbCheckBox->setChecked(dB);
        f.ToNode->setValue(to);
        f.FromNode->setValue(from);
        f.OKbuttonClick();
    };
}

// The measurement dialog as a user fills it for S21 of amp in dB.
const TModalHook ChooseS21 = ChooseKind(MG_Port, "S", 1, 2, true);

} // namespace

// A Smith page on each of its rectangular views, made new, read back from
// a project and switched to from another view: the value axis' title and
// units are the view's, a marker reads in them, and X reads in GHz.
TEST(ChartPagesReadable, EveryViewOfASmithPageSaysWhatItShowsHoweverItWasMade)
{
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    const struct {
        int view;
        TAxis left;
    } views[] = {{3, {"|S|", "dB"}}, {4, {"|S|", ""}}, {6, {"Phase", "deg"}}, {7, {"R/Z0", ""}}, {8, {"X/Z0", ""}}};
    const TAxis freq{"Freq ", "GHz"};
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        OpenDataFile(Example("amp.s2p"));
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page->Smith());
        const auto check = [&](const char *how) {
            SCOPED_TRACE(how);
            TSmithChart &smith = *page->Smith();
            EXPECT_EQ(page->view(), v.view);
            EXPECT_EQ(XAxis(smith), freq);
            EXPECT_EQ(LeftAxis(smith), v.left);
            ExpectMarkerUnits(smith, smith.Findcurve("S[2,1]"), 2, freq, v.left);
        };
        ClickTab(*page, v.view);
        check("made new");
        SaveClearLoad(form, dir.filePath("views.cfg"));
        page = Chart(form, "amp");
        ASSERT_TRUE(page && page->Smith());
        check("read back from the project");
        ClickTab(*page, 3);
        ClickTab(*page, v.view);
        check("switched to from Log Mag");
        form.ProjectFile().ClearProject();
    }
}

// The Gate view: the gated response reads its frequencies in the page's
// units (not in its X title), the impulse its times; made new and read back.
TEST(ChartPagesReadable, TheGateViewReadsInItsAxesUnits)
{
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    ClickTab(*page, 9);
    for (const char *how : {"made new", "read back from the project"}) {
        SCOPED_TRACE(how);
        ASSERT_NE(page->Gating, nullptr);
        TSmithChart &gated = *page->Gating->SmithChart1;
        const TAxis freq{"Freq ", "GHz"};
        EXPECT_EQ(XAxis(gated), freq);
        EXPECT_EQ(LeftAxis(gated), TAxis({"|S|", "dB"}));
        const int s21 = gated.Findcurve("S[2,1]");
        ASSERT_GE(s21, 0);
        ExpectMarkerUnits(gated, s21, 2.45, freq, {"|S|", "dB"});
        // The pointer on a point of the gated S21.
        QCoreApplication::processEvents();
        gated.repaint();
        const Tvectorpoint p = gated.GetPoint(s21, 10);
        int X = 0, Y = 0;
        gated.ValueToPixel(LeftScale, gated.GetDataValue(p.Data), p.Frequency, X, Y);
        const QString at = PointerReadout(form, gated, QPoint(X, Y));
        EXPECT_TRUE(at.endsWith("GHz")) << at.toStdString();
        EXPECT_FALSE(at.endsWith("Freq")) << at.toStdString();

        TXYchart &impulse = *page->Gating->ImpulseChart;
        EXPECT_EQ(XAxis(impulse), TAxis({"Time ", "ns"}));
        EXPECT_EQ(impulse.LeftTitle, "Amplitude");

        SaveClearLoad(form, dir.filePath("gate.cfg"));
        page = Chart(form, "amp");
        ASSERT_TRUE(page && page->Smith());
        ASSERT_EQ(page->view(), 9);
    }
}

// A new grid chart whose first curve is a measurement added by the user:
// X reads "Freq (GHz)" as every command's page does, and the value axis
// names the measurement's quantity and unit; also when read back.
TEST(ChartPagesReadable, ANewGridChartTakesItsAxesFromItsFirstMeasurement)
{
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    QAction *grid = form.Action("New/Grid Chart");
    ASSERT_NE(grid, nullptr);
    grid->trigger();
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->XY());
    const QString name = page->Caption;
    {
        TModalHookScope hook(ChooseS21);
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    for (const char *how : {"made new", "read back from the project"}) {
        SCOPED_TRACE(how);
        TXYchart &xy = *page->XY();
        const TAxis freq{"Freq ", "GHz"};
        EXPECT_EQ(XAxis(xy), freq);
        EXPECT_EQ(LeftAxis(xy), TAxis({"|S[2,1]|", "dB"}));
        ExpectMarkerUnits(xy, 0, 2, freq, {"|S[2,1]|", "dB"});
        SaveClearLoad(form, dir.filePath("grid.cfg"));
        page = Chart(form, name);
        ASSERT_TRUE(page && page->XY());
    }
}

namespace {

// A chart of a page as a test reaches it: its control and model, and the
// markers it adds where a user clicks.
struct TMarkedChart {
    const char *name;
    std::function<TChartControl *()> chart;
    // Curves marked at one X value, and the X value (NaN: the middle of the X axis).
    std::vector<QString> curves;
    double x;
};

// Markers on each named curve at x; how many were placed.
int PlaceMarkers(TChartControl &control, const std::vector<QString> &curves, double x)
{
    TChartModel &model = control.ChartModel();
    int placed = 0;
    for (const QString &name : curves) {
        const int k = model.FindCurveByName(name);
        EXPECT_GE(k, 0) << name.toStdString();
        if (k < 0)
            continue;
        control.AddMarkerAt(k, x);
        ++placed;
    }
    return placed;
}

// A sheet of paper at 300 dots an inch, as printing draws the chart on it.
void DrawOnSheet(TChartControl &control)
{
    QImage sheet(3300, 2400, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    DrawChart(control, p, sheet.width(), sheet.height(), QMargins(150, 150, 150, 150));
}

// The boxes the last pass drew: as many as markers, readable.
void ExpectBoxesReadable(TChartModel &model, int markers, const char *surface)
{
    SCOPED_TRACE(surface);
    EXPECT_EQ(int(model.MarkerBoxesPlaced.size()), markers) << "every marker drawn";
    ExpectReadableBoxes(model.MarkerBoxesIn, model.MarkerBoxesPlaced);
    ExpectBoxesOffTheCurves(model.MarkerBoxesIn, model.MarkerBoxesPlaced, false);
    for (int i = 0; i < model.MarkerCount(); ++i)
        EXPECT_GT(model.MarkerItem(i)->Width, 0) << "marker " << i << " has its box";
}

} // namespace

// Two and more markers at one frequency, on every page kind and view: on
// the screen and on a printed sheet each box stands whole inside the plot,
// apart from the others, clear of every marked point, with no two leaders
// crossing.
TEST(ChartPagesReadable, MarkerBoxesStandWholeAndApartOnEveryPageKindAndView)
{
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_TRUE(amp && amp->Smith());
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
    TChartFrame *ntwk = Active();
    ASSERT_TRUE(ntwk && ntwk->Smith());
    amp->SetActive();
    form.Action("Functions/Power Gain")->trigger();
    TChartFrame *gain = Active();
    amp->SetActive();
    form.Action("Functions/Log Mag")->trigger();
    TChartFrame *logMag = Active();
    ASSERT_TRUE(gain && gain->XY() && logMag && logMag->XY());

    const std::vector<QString> all{"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"};
    const auto view = [](TChartFrame *page, int v) {
        return [page, v]() -> TChartControl * {
            ClickTab(*page, v);
            return v == 9 ? static_cast<TChartControl *>(page->Gating->SmithChart1) : page->Smith();
        };
    };
    const TMarkedChart rows[] = {
        {"Smith", view(amp, 0), all, 2},
        {"Admittance", view(amp, 1), all, 2},
        {"Polar", view(amp, 2), all, 2},
        {"Log Mag", view(amp, 3), all, 2},
        {"Lin Mag", view(amp, 4), all, 2},
        {"Phase", view(amp, 6), all, 2},
        {"R", view(amp, 7), all, 2},
        {"X", view(amp, 8), all, 2},
        // A reciprocal line: S21 and S12 lie on one point, near 0 dB.
        {"Gated response", view(ntwk, 9), {"S[2,1]", "S[1,2]", "S[1,1]"}, 5},
        {"Impulse response",
         [ntwk]() -> TChartControl * {
             ClickTab(*ntwk, 9);
             return ntwk->Gating->ImpulseChart;
         },
         {"S[1,1]", "S[2,2]"},
         std::nan("")}, // the middle of the times shown
        {"Power Gain", [gain] { Front(*gain); return &gain->Control(); }, {"Gtumax", "Gmsg", "Gtm"}, 4},
        {"Functions Log Mag", [logMag] { Front(*logMag); return &logMag->Control(); }, all, 2},
    };
    for (const TMarkedChart &row : rows) {
        SCOPED_TRACE(row.name);
        TChartControl *control = row.chart();
        ASSERT_NE(control, nullptr);
        TChartModel &model = control->ChartModel();
        while (model.MarkerCount() > 0)
            model.FreeMarker(0);
        const double x = std::isnan(row.x) ? (control->AxisMin(TChartAxis::X) + control->AxisMax(TChartAxis::X)) / 2 : row.x;
        int markers = PlaceMarkers(*control, row.curves, x);
        // And one at the top of the first curve's values in view.
        const int first = model.FindCurveByName(row.curves[0]);
        double top = 0, topX = x;
        bool any = false;
        const TChartCurve &c = *model.CurveAt(first);
        const auto *smith = dynamic_cast<const TSmithChart *>(control);
        for (int i = 0; i < c.SampleCount(); ++i) {
            const TChartCurve::TSample s = c.Sample(i);
            // Upwards: the value a rectangular view shows, the imaginary part on the plane.
            const double v = !smith                          ? s.re
                             : IsCircularType(smith->ChartType()) ? s.im
                                                              : smith->GetDataValue(Tcomplex{s.re, s.im});
            if (std::isfinite(v) && (!any || v > top)) {
                top = v;
                topX = s.x;
                any = true;
            }
        }
        control->AddMarkerAt(first, topX);
        ++markers;
        QCoreApplication::processEvents();
        control->repaint();
        ASSERT_TRUE(control->isVisible());
        ExpectBoxesReadable(model, markers, "screen");
        DrawOnSheet(*control);
        ExpectBoxesReadable(model, markers, "paper");
        control->repaint();
    }
}

// A Log Mag page printed with two markers at one frequency: on the sheet,
// as a reader sees it, both boxes' lines are there, whole and apart.
TEST(ChartPagesReadable, APrintedLogMagPageShowsBothMarkersAtOneFrequencyWhole)
{
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    form.Action("Functions/Log Mag")->trigger();
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->XY());
    TXYchart &xy = *page->XY();
    xy.AddMarkerAt(xy.FindcurveIndex("S[1,1]"), 2);
    xy.AddMarkerAt(xy.FindcurveIndex("S[2,2]"), 2);
    ASSERT_EQ(xy.MarkerCount(), 2);
    QStringList lines[2];
    for (int i = 0; i < 2; ++i)
        lines[i] = xy.MarkerReadout(*xy.GetMarker(i));
    ASSERT_EQ(lines[0][0], lines[1][0]) << "one frequency";

    const QString file = dir.filePath("markers.pdf");
    {
        TModalHookScope hook([&](QDialog &d) {
            auto *dialog = qobject_cast<QPrintDialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            QPrinter &printer = *dialog->printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setResolution(600);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                              QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
            d.done(QDialog::Accepted);
        });
        form.Action("File/Print")->trigger();
    }
    // The sheet's pass, as the chart keeps it until the screen paints again.
    ExpectBoxesReadable(xy, 2, "the printed sheet's pass");

    const TPdfDocument pdf = ReadPdf(file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    // The frequency line twice, each value once, each box's lines one above
    // the other; no word of one box touches a word of the other.
    const std::vector<TPdfWord> freqs = pdf.Find(0, lines[0][0]);
    ASSERT_EQ(freqs.size(), 2u) << lines[0][0].toStdString();
    std::vector<QRectF> boxes;
    for (int i = 0; i < 2; ++i) {
        const std::vector<TPdfWord> value = pdf.Find(0, lines[i][1]);
        ASSERT_EQ(value.size(), 1u) << lines[i][1].toStdString();
        // Its frequency: the one of the two just above it.
        const TPdfWord *above = nullptr;
        for (const TPdfWord &f : freqs)
            if (std::abs(f.Box.left() - value[0].Box.left()) < 2 && f.Box.bottom() <= value[0].Box.top() + 1)
                above = &f;
        ASSERT_NE(above, nullptr) << "the box of " << lines[i][1].toStdString() << " holds its frequency";
        boxes.push_back(above->Box | value[0].Box);
    }
    EXPECT_FALSE(boxes[0].intersects(boxes[1]));
}

// A marker's box keeps off the curves where the plot has room, on the
// screen and on a printed sheet: the box of S22 at 8 GHz on the Smith chart
// lay on S22 from 3 to 7 GHz, and on a printed Log Mag page its "-5.12dB"
// box lay on S11 and Gopt while a band of the plot was empty.
TEST(ChartPagesReadable, MarkerBoxesKeepOffTheCurvesWhereThePlotHasRoom)
{
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_TRUE(amp && amp->Smith());
    form.Action("Functions/Log Mag")->trigger();
    TChartFrame *logMag = Active();
    ASSERT_TRUE(logMag && logMag->XY());
    const struct {
        const char *name;
        TChartFrame *page;
        bool othersToo; // the plot has room off every curve
    } rows[] = {{"Smith", amp, false}, {"Log Mag", logMag, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Front(*row.page);
        TChartControl &control = row.page->Control();
        TChartModel &model = control.ChartModel();
        const int s22 = model.FindCurveByName("S[2,2]");
        ASSERT_GE(s22, 0);
        control.AddMarkerAt(s22, 8);
        QCoreApplication::processEvents();
        control.repaint();
        ASSERT_EQ(model.MarkerBoxesPlaced.size(), 1u);
        EXPECT_FALSE(model.MarkerBoxesIn.Traces.empty());
        ExpectBoxesOffTheCurves(model.MarkerBoxesIn, model.MarkerBoxesPlaced, row.othersToo);
        DrawOnSheet(control);
        ASSERT_EQ(model.MarkerBoxesPlaced.size(), 1u);
        ExpectBoxesOffTheCurves(model.MarkerBoxesIn, model.MarkerBoxesPlaced, row.othersToo);
    }
}

// Every readout carries its own curve's quantity and unit: Z (Imag) added to
// a grid chart whose first curve is S21 in dB reads in ohms (it read
// "-39.789dB"), and a group delay measured on a Smith page reads its
// frequency in GHz and its value in ps in the status bar and on its marker
// (it read "Freq 10.0000ps").
TEST(ChartPagesReadable, EveryReadoutCarriesItsOwnCurvesUnit)
{
    TShownForm shown;
    TMainForm &form = shown.form;
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    form.Action("New/Grid Chart")->trigger();
    TChartFrame *grid = Active();
    ASSERT_TRUE(grid && grid->XY());
    const auto add = [&](TChartFrame *page, TmeasureGroup group, const char *kind, int modifier, int from, int to) {
        TModalHookScope hook(ChooseKind(group, kind, from, to, false, modifier));
        return form.AddMeasureClick(page);
    };
    {
        TModalHookScope hook(ChooseS21);
        ASSERT_NE(form.AddMeasureClick(grid), nullptr);
    }
    ASSERT_NE(add(grid, MG_Port, "Z", CM_im, 1, 1), nullptr);
    TXYchart &xy = *grid->XY();
    EXPECT_EQ(ScreenUnits(xy.LeftUnits), "dB") << "the axis is the first curve's";
    const int z = xy.CurveCount() - 1;
    xy.markerDigits = 2;
    const QStringList zAt10 = xy.MarkerReadout(*xy.AddMarker(z, 9, -1, false));
    EXPECT_TRUE(zAt10.last().endsWith("Ohm")) << zAt10.join(" | ").toStdString();
    QCoreApplication::processEvents();
    xy.repaint();
    int X = 0, Y = 0;
    const Tfpoint p = xy.Getcurve(z)->GetPoint(9);
    xy.ValueToPixel(p.x, p.y, LeftScale, X, Y);
    PointerReadout(form, xy, QPoint(X, Y));
    EXPECT_TRUE(form.StatusText(4).endsWith("Ohm")) << form.StatusText(4).toStdString();

    // A group delay on a Smith page.
    form.Action("New/Vector Chart")->trigger();
    TChartFrame *smith = Active();
    ASSERT_TRUE(smith && smith->Smith());
    ASSERT_NE(add(smith, MG_Lin, "GD", -1, 1, 2), nullptr);
    TSmithChart &chart = *smith->Smith();
    chart.markerDigits = 2;
    const QStringList gdAt10 = chart.MarkerReadout(*chart.AddMarker(0, -1, 9, false));
    EXPECT_EQ(gdAt10, (QStringList{"10.00GHz", "12.78ps"}));
    // On the Log Mag view it is drawn as itself against the right axis, which
    // names it and its unit; the pointer on its point reads the same.
    ClickTab(*smith, 3);
    EXPECT_EQ(LeftAxis(chart), TAxis({"|S|", "dB"}));
    EXPECT_TRUE(chart.ShowRightAxis());
    EXPECT_EQ(TAxis({chart.RightTitle(), ScreenUnits(chart.RightUnits)}), TAxis({"amp.GD[2,1] ", "ps"}));
    const TVectCurve &gd = *chart.GetCurve(0);
    const Tvectorpoint q = chart.GetPoint(0, 9);
    EXPECT_EQ(chart.CurveValue(gd, q.Data), q.Data.r);
    chart.ValueToPixel(RightScale, chart.CurveValue(gd, q.Data), q.Frequency, X, Y);
    EXPECT_TRUE(PointerReadout(form, chart, QPoint(X, Y)).endsWith("GHz")) << form.StatusText(3).toStdString();
    EXPECT_TRUE(form.StatusText(4).endsWith("ps")) << form.StatusText(4).toStdString();
    double lo = 0, hi = 0;
    ASSERT_TRUE(chart.AxisDataRange(TChartAxis::Right, lo, hi));
    EXPECT_LE(chart.AxisMin(TChartAxis::Right), lo);
    EXPECT_GE(chart.AxisMax(TChartAxis::Right), hi) << "the right axis holds the delays";
}

// A gain or noise figure measured with the dB box unticked is a ratio: every
// label of it says so, as the dB box says: the legend, the value axis, a
// marker, the pointer's readout, the CSV table's column and the unit the
// page saves; ticked, each says "dB". GU of amp.s2p at 2 GHz is the formula's
// |S21|^2 / ((1 - |S11|^2)(1 - |S22|^2)) = 1448.8036 (python3), 31.6101 dB.
TEST(ChartPagesReadable, AGainReadsAsTheDecibelBoxSays)
{
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    const struct {
        TmeasureGroup group;
        const char *kind;
        bool dB;
        double at2GHz; // NaN: not compared
    } rows[] = {
        {MG_Gain, "GU", false, 1448.8036240768774}, {MG_Gain, "GU", true, 31.610095236634162},
        {MG_Gain, "GTM", false, NAN},               {MG_Gain, "GMSG", false, NAN},
        {MG_Gain, "GMSG", true, NAN},               {MG_Noise, "NF", false, NAN},
        {MG_Noise, "NF", true, NAN},
    };
    for (const auto &row : rows) {
        const QString unit = row.dB ? "dB" : "";
        SCOPED_TRACE(std::string(row.kind) + (row.dB ? " in dB" : " as a ratio"));
        form.Action("New/Grid Chart")->trigger();
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page->XY());
        const QString name = page->Caption;
        {
            TModalHookScope hook(ChooseKind(row.group, row.kind, 1, 2, row.dB));
            ASSERT_NE(form.AddMeasureClick(page), nullptr);
        }
        const QString legend = QStringLiteral("amp.%1%2[2,1]").arg(row.dB ? "DB." : "", row.kind);
        for (const char *how : {"made new", "read back from the project"}) {
            SCOPED_TRACE(how);
            TXYchart &xy = *page->XY();
            ASSERT_EQ(xy.CurveCount(), 1);
            const Tcurve &curve = *xy.Getcurve(0);
            EXPECT_EQ(curve.Legend, legend);
            EXPECT_EQ(xy.CurveUnits(curve), unit);
            EXPECT_EQ(ScreenUnits(xy.LeftUnits), unit);
            if (!std::isnan(row.at2GHz)) {
                EXPECT_NEAR(curve.GetValue(2), row.at2GHz, 1e-9 * std::fabs(row.at2GHz));
            }
            ExpectMarkerUnits(xy, 0, 2, {"Freq ", "GHz"}, {LeftAxis(xy).Title, unit});
            // The pointer on the point at 2 GHz.
            QCoreApplication::processEvents();
            xy.repaint();
            int X = 0, Y = 0;
            xy.ValueToPixel(2, curve.GetValue(2), LeftScale, X, Y);
            PointerReadout(form, xy, QPoint(X, Y));
            const QString value = form.StatusText(4).trimmed();
            ASSERT_FALSE(value.isEmpty());
            EXPECT_TRUE(row.dB ? value.endsWith("dB") : value.back().isDigit()) << value.toStdString();
            // The table's column names the unit or none.
            QString written;
            const QString csv = dir.filePath("gain.csv");
            SaveCsvFile(csv, xy, written);
            QFile table(csv);
            ASSERT_TRUE(table.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(table.readAll());
            const QString column = row.dB ? legend + " (dB)" : legend;
            EXPECT_TRUE(text.contains("\"" + column + "\"")) << text.left(300).toStdString();
            EXPECT_EQ(text.contains("(dB)"), row.dB) << text.left(300).toStdString();
            // The unit the project keeps for the curve.
            const QString cfg = dir.filePath("gain.cfg");
            SaveClearLoad(form, cfg);
            QFile project(cfg);
            ASSERT_TRUE(project.open(QIODevice::ReadOnly));
            const QRegularExpression line("CURVE=\"" + QRegularExpression::escape(legend) +
                                          "\",.*,\"([^\"]*)\",\"[^\"]*\"\\r?$",
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(project.readAll()));
            ASSERT_TRUE(m.hasMatch());
            EXPECT_EQ(m.captured(1), unit);
            page = Chart(form, name);
            ASSERT_TRUE(page && page->XY());
            Front(*page);
        }
        form.ProjectFile().ClearProject();
        ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
    }
}

// A group delay measured on amp.s2p's own Smith page is a real quantity in
// ps: every Function, view and export of the page that transforms
// reflections and transmissions leaves it out and says so; the Log Mag view
// draws it as itself against the right axis.
TEST(ChartPagesReadable, EveryToolOfASmithPageTakesOnlyTheCurvesItCanTransform)
{
    struct TKeep {
        TFilingOptions options = FilingOptions();
        ~TKeep() { FilingOptions() = options; }
    } keep;
    QTemporaryDir dir;
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_TRUE(amp && amp->Smith());
    {
        TModalHookScope hook([](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.ImportButton->click();
            f.GroupList->setCurrentRow(MG_Lin);
            f.SubList->setCurrentItem(f.SubList->findItems("GD", Qt::MatchExactly).value(0));
            f.FromNode->setValue(1);
            f.ToNode->setValue(2);
            f.OKbuttonClick();
        });
        ASSERT_NE(form.AddMeasureClick(amp), nullptr);
    }
    TSmithChart &smith = *amp->Smith();
    const int gd = smith.Findcurve("amp.GD[2,1]");
    ASSERT_GE(gd, 0);
    const QString said = "leaves out amp.GD[2,1] (a real quantity in ps)";
    const auto saidOnce = [&](const QString &tool) {
        const QStringList lines = form.MessageLines(0).filter(tool + " " + said);
        EXPECT_EQ(lines.size(), 1) << tool.toStdString() << "\n" << form.MessageLines(0).join('\n').toStdString();
    };

    // The Functions charts.
    for (const char *item : {"Log Mag", "Phase", "Phase (Unwrap)", "R-X grid ", "U-V grid"}) {
        SCOPED_TRACE(item);
        Front(*amp);
        form.Action(QStringLiteral("Functions/") + QLatin1String(item))->trigger();
        TChartFrame *chart = Active();
        ASSERT_TRUE(chart && chart != amp && chart->XY());
        ASSERT_GT(chart->XY()->CurveCount(), 0);
        for (int k = 0; k < chart->XY()->CurveCount(); ++k)
            EXPECT_FALSE(chart->XY()->Getcurve(k)->Legend.startsWith("amp.GD"));
        saidOnce(QString::fromLatin1(item).trimmed());
    }
    // The views: the reflection plane leaves it out and its legend says so;
    // Log Mag draws the delay itself.
    for (int view : {0, 1, 2}) {
        SCOPED_TRACE(view);
        ClickTab(*amp, view);
        EXPECT_FALSE(CurveDrawn(smith, *smith.GetCurve(gd)));
        EXPECT_EQ(smith.LegendEntry(*smith.GetCurve(gd)), "amp.GD[2,1] (not in this view)");
        EXPECT_TRUE(CurveDrawn(smith, *smith.GetCurve(smith.Findcurve("S[2,1]"))));
    }
    ClickTab(*amp, 3);
    EXPECT_TRUE(CurveDrawn(smith, *smith.GetCurve(gd)));
    EXPECT_EQ(smith.LegendEntry(*smith.GetCurve(gd)), "amp.GD[2,1]");
    ClickTab(*amp, 5);
    for (int c = 0; c < amp->NumTable->columnCount(); ++c)
        EXPECT_FALSE(amp->NumTable->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().contains("GD"));
    saidOnce("The Tabular view");
    ClickTab(*amp, 3);

    // The table written: the S-parameters, and a word on the delay.
    FilingOptions().CSVformat = 0;
    Front(*amp);
    shown.prompt.fileNames = {dir.filePath("amp.csv")};
    form.Action("File/Save As")->trigger();
    QFile csv(dir.filePath("amp.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("\"S[2,1](mag)\"")) << text.left(300).toStdString();
    EXPECT_FALSE(text.contains("GD")) << text.left(300).toStdString();
    EXPECT_TRUE(shown.prompt.shown.join('\n').contains("amp.GD[2,1] (a real quantity in ps)"))
        << shown.prompt.shown.join('\n').toStdString();

    // Re-Normalise changes the reflections' reference, not the delay.
    const std::vector<double> delays = [&] {
        std::vector<double> v;
        for (const Tvectorpoint &p : smith.GetCurve(gd)->points)
            v.push_back(p.Data.r);
        return v;
    }();
    {
        TModalHookScope hook([](QDialog &d) {
            auto *f = dynamic_cast<TNormalise *>(&d);
            ASSERT_NE(f, nullptr);
            f->NewImp->SetValue(75);
            ASSERT_TRUE(f->StartButtonClick());
            f->accept();
        });
        Front(*amp);
        form.Action("Tools/Re-Normalise")->trigger();
    }
    EXPECT_EQ(smith.Impedance, 75);
    for (std::size_t i = 0; i < delays.size(); ++i)
        EXPECT_EQ(smith.GetCurve(gd)->points[i].Data.r, delays[i]) << i;
    saidOnce("Re-Normalise");
}

// A fitted axis stays within what its quantity can be and fits the band
// the data were measured over: |S| opens at 0 (it opened at -1), a VSWR at
// 1 (from -100), a phase within a turn, on the Smith page's views, the
// Functions chart and a measurement alike; the Gate view's gated response
// is fitted to its measured band, not to S12 carried on below the file's
// first frequency (-120 dB).
TEST(ChartPagesReadable, AFittedAxisStaysWithinWhatItsQuantityCanBe)
{
    TShownForm shown;
    TMainForm &form = shown.form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_TRUE(amp && amp->Smith());
    const auto range = [](TChartControl &c) {
        double lo = 0, hi = 0;
        EXPECT_TRUE(c.AxisDataRange(TChartAxis::Left, lo, hi));
        return std::pair{lo, hi};
    };
    const auto fits = [&](TChartControl &c, double least, double most) {
        const auto [lo, hi] = range(c);
        const double a = c.AxisMin(TChartAxis::Left), b = c.AxisMax(TChartAxis::Left);
        EXPECT_LE(a, lo);
        EXPECT_GE(b, hi);
        EXPECT_GE(a, least) << a << " .. " << b << " for " << lo << " .. " << hi;
        EXPECT_LE(b, most) << a << " .. " << b << " for " << lo << " .. " << hi;
    };
    {
        SCOPED_TRACE("Lin Mag view");
        ClickTab(*amp, 4);
        fits(*amp->Smith(), 0, HUGE_VAL);
        EXPECT_EQ(amp->Smith()->LYmin(), 0);
    }
    {
        SCOPED_TRACE("Phase view");
        ClickTab(*amp, 6);
        fits(*amp->Smith(), -180, 180);
    }
    {
        SCOPED_TRACE("Functions > VSWR");
        amp->SetActive();
        form.Action("Functions/VSWR")->trigger();
        TChartFrame *vswr = Active();
        ASSERT_TRUE(vswr && vswr->XY());
        FitAxisToCurves(vswr->Control(), TChartAxis::Left);
        fits(vswr->Control(), 1, HUGE_VAL);
        EXPECT_EQ(vswr->XY()->LYmin(), 1);
    }
    {
        SCOPED_TRACE("a VSWR measurement");
        ASSERT_NE(ImportDataFile(Example("amp.s2p")), nullptr);
        form.Action("New/Grid Chart")->trigger();
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page->XY());
        TModalHookScope choose(ChooseKind(MG_Lin, "VSWR", 1, 1, false));
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
        FitAxisToCurves(page->Control(), TChartAxis::Left);
        fits(page->Control(), 1, HUGE_VAL);
    }
    {
        SCOPED_TRACE("Gate view");
        ClickTab(*amp, 9);
        ASSERT_NE(amp->Gating, nullptr);
        TSmithChart &gated = *amp->Gating->SmithChart1;
        double lowest = HUGE_VAL;
        for (int k = 0; k < gated.CurveCount(); ++k)
            for (const Tvectorpoint &p : gated.GetCurve(k)->points) {
                EXPECT_GE(p.Frequency, 1) << "no point below the file's first frequency";
                lowest = std::min(lowest, gated.GetDataValue(p.Data));
            }
        EXPECT_GT(lowest, -40);
        fits(gated, lowest - 20, HUGE_VAL);
    }
}

// A reciprocal line's gated response (its S21 and S12 near 0 dB) opens
// clear of the top of the frame, its symbols whole, and stays so when the
// gate takes part of the impulse away.
TEST(ChartPagesReadable, AGatedResponseNearZeroDecibelsOpensClearOfTheFrame)
{
    TShownForm shown;
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    ClickTab(*page, 9);
    ASSERT_NE(page->Gating, nullptr);
    TSmithChart &gated = *page->Gating->SmithChart1;
    const auto expectClear = [&gated](const char *when) {
        SCOPED_TRACE(when);
        gated.repaint();
        double lo = 1e300, hi = -1e300;
        for (int k = 0; k < gated.CurveCount(); ++k)
            for (const Tvectorpoint &p : gated.GetCurve(k)->points) {
                lo = std::min(lo, gated.GetDataValue(p.Data));
                hi = std::max(hi, gated.GetDataValue(p.Data));
            }
        ASSERT_LE(lo, hi);
        const double top = gated.LYmax(), bottom = gated.LYmin();
        // Two hundredths of the scale at least between a curve and the frame.
        EXPECT_LT(hi, top - 0.02 * (top - bottom)) << lo << " .. " << hi << " on " << bottom << " .. " << top;
        EXPECT_GT(lo, bottom + 0.02 * (top - bottom)) << lo << " .. " << hi << " on " << bottom << " .. " << top;
    };
    expectClear("first shown");
    // The gate closed to a tenth of the impulse: the response falls.
    TXYchart &impulse = *page->Gating->ImpulseChart;
    TVmarker stop = impulse.GetVmarker(1);
    stop.Value = impulse.GetVmarker(0).Value + (stop.Value - impulse.GetVmarker(0).Value) / 10;
    impulse.setVmarker(1, stop);
    page->Gating->Gate();
    expectClear("gated narrowly");
}

// A TDR page opens on the first fifth of its range, where a 30 mm line
// shows its length, not as a spike at the start of the whole range; where
// the profile still changes beyond that fifth, on as many fifths as hold
// it. From the Functions menu and from the TDR analyser alike.
TEST(ChartPagesReadable, ATdrPageOpensOnAFifthOfItsRangeUnlessTheProfileGoesOn)
{
    TShownForm shown;
    TMainForm &form = shown.form;
    TheOptionsForm()->Eeff->SetValue(1);
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/analysis/line75.s2p"));
    TChartFrame *line = Active();
    ASSERT_TRUE(line && line->Smith());
    const auto analyser = [&form](double range) {
        TModalHookScope hook([range](QDialog &d) {
            auto *tdr = qobject_cast<TTDRform *>(&d);
            ASSERT_NE(tdr, nullptr);
            tdr->VRange->SetValue(range);
            tdr->VRangeChange();
            tdr->CurveList->item(0)->setSelected(true);
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == "Start")
                    b->click();
        });
        form.Action("Signal Integrity/TDR Analyser")->trigger();
    };
    const struct {
        const char *how;
        double range;
        std::function<void()> make;
    } rows[] = {
        {"Functions, 1000 mm", 1000, [&form] { form.Action("Functions/TDR")->trigger(); }},
        {"Functions, 100 mm", 100, [&form] { form.Action("Functions/TDR")->trigger(); }},
        {"TDR analyser, 1000 mm", 1000, [&] { analyser(1000); }},
        {"TDR analyser, 100 mm", 100, [&] { analyser(100); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.how);
        TheOptionsForm()->VRange->SetValue(row.range);
        line->SetActive();
        row.make();
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page != line && page->XY() && page->TDRflag);
        const TXYchart &xy = *page->XY();
        const double fifth = row.range / 5, xmax = xy.Xmax();
        EXPECT_EQ(xy.Xmin(), 0);
        EXPECT_NEAR(std::remainder(xmax, fifth), 0, 1e-9) << xmax << " in fifths of " << row.range;
        EXPECT_LE(xmax, row.range + 1e-9);
        EXPECT_GT(xmax, 30) << "the line's far end is in view";
        if (row.range == 1000) {
            EXPECT_DOUBLE_EQ(xmax, 200);
        }
        // Beyond the view the profile no longer changes: within 5 % of its
        // span of its end value.
        const Tcurve &z = *xy.Getcurve(0);
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < z.Points.count(); ++i) {
            lo = std::min(lo, z.GetPoint(i).y);
            hi = std::max(hi, z.GetPoint(i).y);
        }
        EXPECT_GT(hi - lo, 10) << "the 75 ohm line shows";
        const double end = z.GetPoint(z.Points.count() - 1).y;
        for (int i = 0; i < z.Points.count(); ++i)
            if (z.GetPoint(i).x > xmax) {
                ASSERT_LE(std::fabs(z.GetPoint(i).y - end), 0.05 * (hi - lo)) << "at " << z.GetPoint(i).x << " mm";
            }
    }
}
