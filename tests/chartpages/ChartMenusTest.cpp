/*
 * Drives the popup menus of the chart pages and the dialogs they open, and checks the outcome on
 * the chart itself. A test builds a TChartFrame, fills its XY or Smith chart, then calls click
 * handlers or triggers actions on the page's TChartMenus. The handlers work on chart state that
 * has to be set first: CPCurve for the curve commands, SelectedMarker with SelMarkertype for the
 * marker commands. Items are enabled according to the chart when a menu is about to open, so the
 * tests run that step by hand. A TModalHookScope or TPromptScope must be in place before the click
 * whose dialog or prompt it answers.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartCommands.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/CurveEdit.h"
#include "chartpages/Limits.h"
#include "chartpages/MarkerProps.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "common/CutTexts.h"
#include "numeric/Complex.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "ui/XYgrid.h"

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <cmath>

namespace {

// Finds the menus among the page's Qt children. Throwing on a missing object fails the one test
// with a message, where a null reference would bring down the whole run.
TChartMenus &Menus(TChartFrame &page)
{
    auto *m = page.findChild<TChartMenus *>();
    if (!m)
        throw std::runtime_error("the page has no menus");
    return *m;
}

// Uses the index of each value as its X, so {1, 5, 3} becomes (0,1), (1,5), (2,3) and a point's
// index and its X are interchangeable in the tests. Returns the index of the new curve.
int AddXY(TXYchart &c, const QString &name, const std::vector<double> &y)
{
    const int k = c.Addcurve(name);
    for (std::size_t i = 0; i < y.size(); ++i)
        c.Addpoint(k, double(i), y[i]);
    return k;
}

QStringList Legends(const TChartModel &m)
{
    QStringList r;
    for (int k = 0; k < m.CurveCount(); ++k)
        r << m.CurveAt(k)->Legend;
    return r;
}

} // namespace

TEST(ChartMenus, PagesHandTheirMenusToTheChart)
{
    TChartFrame xy(nullptr, "x", gtXY), smith(nullptr, "s", gtSmith);
    // Compares pointers: the chart has to hold the very menu object that the page's TChartMenus
    // holds, not an equal one.
    EXPECT_EQ(xy.XY()->ChartMenu, Menus(xy).ChartMenu);
    EXPECT_EQ(xy.XY()->PopupMenu->objectName(), "XYpopup");
    EXPECT_EQ(smith.Smith()->PopupMenu->objectName(), "SmithPopup");
    EXPECT_EQ(smith.Smith()->MarkerMenu, Menus(smith).MarkerMenu);
    QStringList items;
    for (QAction *a : Menus(xy).ChartMenu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items.mid(0, 3), (QStringList{"Chart Properties", "Apply Style", "Merge File"}));
    // The vertical marker needs a chart with an X axis: not the circular views.
    Menus(smith).ChartPopupPopup();
    EXPECT_FALSE(Menus(smith).ChartMenu->findChild<QAction *>("AddVmarker")->isEnabled());
    smith.Smith()->SetChartType(Logmag);
    // The enabled state is worked out when the popup handler runs, so it has to run again after
    // the change of chart type before the item can be checked.
    Menus(smith).ChartPopupPopup();
    EXPECT_TRUE(Menus(smith).ChartMenu->findChild<QAction *>("AddVmarker")->isEnabled());

    // Statistics: XY pages only, acting on the page whose menu it is, not the active one.
    EXPECT_FALSE(Menus(smith).ChartMenu->findChild<QMenu *>("Statistics")->isEnabled());
    auto *statistics = Menus(xy).ChartMenu->findChild<QMenu *>("Statistics");
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(statistics->isEnabled());
    QStringList kinds;
    for (QAction *a : statistics->actions())
        kinds << a->text();
    EXPECT_EQ(kinds, (QStringList{"Min-max", "Mean", "Standard deviation", "N sigma", "Distribution"}));
    AddXY(*xy.XY(), "a", {1, 2, 3});
    AddXY(*xy.XY(), "b", {3, 4, 5});
    // Action 1 is "Mean" in the list checked above. It adds one curve to the two just made, which
    // gives 3.
    statistics->actions()[1]->trigger();
    EXPECT_EQ(xy.XY()->CurveCount(), 3);
}

TEST(ChartMenus, PeakAndMinimumFindTheEarliestPointInTheXScale)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "a", {1, 5, 3, 5, 2});
    c.SetXmin(0);
    c.SetXmax(4);
    // The largest value, 5, stands at indexes 1 and 3, and the earlier one wins.
    EXPECT_EQ(XYExtremeIndex(c, 0, true), 1);
    EXPECT_EQ(XYExtremeIndex(c, 0, false), 0);
    // Moving the lower end to 1 leaves out point 0 with its value of 1, so the minimum becomes the
    // 2 at index 4.
    c.SetXmin(1);
    EXPECT_EQ(XYExtremeIndex(c, 0, false), 4);
    // No point lies between 10 and 20. The search then falls back to index 0, so a caller can't
    // tell this from a real find at the first point.
    c.SetXmin(10);
    c.SetXmax(20);
    EXPECT_EQ(XYExtremeIndex(c, 0, true), 0);
    c.SetXmin(0);
    c.SetXmax(4);
    c.CPCurve = 0;
    // One handler serves both searches, and the name passed in decides between peak and minimum.
    // Each call adds a marker, so the minimum is read from marker 1 below.
    Menus(page).XYPeakFindClick("XY&PeakFind");
    ASSERT_EQ(c.MarkerCount(), 1);
    EXPECT_EQ(c.MarkerItem(0)->Findex, 1);
    EXPECT_FALSE(c.MarkerItem(0)->IsDelta);
    Menus(page).XYPeakFindClick("XYMinFind");
    EXPECT_EQ(c.GetMarker(1)->Findex, 0);
}

TEST(ChartMenus, SmithPeakUsesTheQuantityOfTheView)
{
    TChartFrame page(nullptr, "s", gtSmith);
    TSmithChart &c = *page.Smith();
    const int k = c.Addcurve("S11", "GHz");
    // Magnitudes 0.2, 0.9, 0.5; the imaginary part is largest at the last point.
    c.Addpoint(k, 1, 0.2, 0.0);
    c.Addpoint(k, 2, 0.9, 0.0);
    c.Addpoint(k, 3, 0.0, 0.5);
    c.SetXmin(0);
    c.SetXmax(5);
    c.SetChartType(Logmag);
    EXPECT_EQ(SmithExtremeIndex(c, 0, -1, true), 1);
    EXPECT_EQ(SmithExtremeIndex(c, 0, -1, false), 0);
    // The same three points now rank by their imaginary parts 0, 0 and 0.5. Index 2 wins although
    // its magnitude of 0.5 is below the 0.9 at index 1.
    c.SetChartType(GridV);
    EXPECT_EQ(SmithExtremeIndex(c, 0, -1, true), 2);
}

TEST(ChartMenus, LineWidthAndSmithSmoothing)
{
    TChartFrame page(nullptr, "s", gtSmith);
    TSmithChart &c = *page.Smith();
    const int k = c.Addcurve("S21", "GHz");
    for (double a : {179.0, -179.0, 179.0})
        c.Addpoint(k, 1, CPolar(1.0, a * M_PI / 180));
    c.CPCurve = k;
    Menus(page).ThinClick();
    EXPECT_EQ(c.GetCurve(k)->Linewidth, 1);
    // From a width of 1, two steps up give 3 and one step down gives 2.
    Menus(page).ThickenClick();
    Menus(page).ThickenClick();
    Menus(page).ThinClick();
    EXPECT_EQ(c.GetCurve(k)->Linewidth, 2);
    Menus(page).Smooth2Click();
    const Tcomplex mid = c.GetCurve(k)->points[1].Data;
    // The phases 179, -179, 179 cross the ±180 seam. Unwrapped they are 179, 181, 179 with a mean
    // of 179.667, the same angle as -179 - 4/3 = -180.333. Averaging the raw numbers would give
    // 59.667 and point the wrong way.
    const Tcomplex expected = CPolar(1.0, (-179.0 - 4.0 / 3.0) * M_PI / 180);
    EXPECT_NEAR(mid.r, expected.r, 1e-9);
    EXPECT_NEAR(mid.i, expected.i, 1e-9);
    // Smoothing works on magnitude and phase. An average of the real and imaginary parts would
    // pull points of differing phase inside the unit circle.
    EXPECT_NEAR(CMag(c.GetCurve(k)->points[0].Data), 1, 1e-12);
}

TEST(ChartMenus, ExplodeMakesOneCurvePerSegmentAsOneUndoStep)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "other", {1, 2});
    const int k = c.Addcurve("swept", RightScale);
    Tcurve *swept = c.Getcurve(k);
    for (const char *name : {"L=1", "L=2", "L=3"})
        swept->Segments.push_back({name, {{0, 1}, {1, 2}, {2, 3}}});
    c.CPCurve = k;
    Menus(page).ExplodeCurveClick();
    // The three segments take the place of the swept curve, each under its segment's name, while
    // the unrelated curve keeps index 0.
    EXPECT_EQ(Legends(c), (QStringList{"other", "L=1", "L=2", "L=3"}));
    EXPECT_EQ(c.Getcurve(2)->YScale, RightScale);
    EXPECT_EQ(c.Getcurve(3)->Points.count(), 3);
    // A single undo has to bring back the swept curve with its three segments. If each new curve
    // were its own step, some of them would still be here.
    c.undo();
    EXPECT_EQ(Legends(c), (QStringList{"other", "swept"}));
    EXPECT_EQ(c.Getcurve(1)->SegmentCount(), 3);
}

// Group Selected over a plain curve and a swept one (a curve of segments):
// the group carries every segment with its points, and a marker on it reads
// them; with fewer than two curves selected the item is not offered.
TEST(ChartMenus, GroupSelectedCarriesTheSegmentsOfASweptCurve)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    // One decimal, so that the readout at the end of the test is the text "8.0".
    c.markerDigits = 1;
    AddXY(c, "plain", {1, 2, 3});
    Tcurve *swept = c.Getcurve(c.Addcurve("swept"));
    swept->Segments.push_back({"L=1", {{0, 4}, {1, 5}, {2, 6}}});
    swept->Segments.push_back({"L=2", {{0, 7}, {1, 8}}});
    QMenu *menu = Menus(page).ChartMenu;
    QAction *group = menu->findChild<QAction *>("GroupSelected");
    ASSERT_NE(group, nullptr);
    c.Getcurve(0)->Selected = true;
    // Sends the signal that Qt sends before showing a menu, which updates the items without
    // opening a window.
    emit menu->aboutToShow();
    EXPECT_FALSE(group->isEnabled());
    swept->Selected = true;
    emit menu->aboutToShow();
    ASSERT_TRUE(group->isEnabled());
    group->trigger();

    EXPECT_EQ(Legends(c), QStringList{"Curve1"});
    const Tcurve &g = *c.Getcurve(0);
    ASSERT_EQ(g.SegmentCount(), 3);
    const QStringList names{g.Segments[0].Name, g.Segments[1].Name, g.Segments[2].Name};
    // A plain curve becomes one segment under its own legend. Segments of a swept curve get that
    // curve's legend in front, so equal segment names from different curves stay distinguishable.
    EXPECT_EQ(names, (QStringList{"plain", "swept: L=1", "swept: L=2"}));
    const auto ys = [&g](int seg) {
        std::vector<double> y;
        for (const Tfpoint &p : g.Segments[std::size_t(seg)].data)
            y.push_back(p.y);
        return y;
    };
    EXPECT_EQ(ys(0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(ys(1), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(ys(2), (std::vector<double>{7, 8}));
    // Curve 0, point 1, segment 2: the second point of "swept: L=2", whose Y is 8.
    auto *marker = c.AddMarker(0, 1, 2, false);
    EXPECT_EQ(c.MarkerReadout(*marker).last(), "8.0");
}

TEST(ChartMenus, LimitLinesAreListedAfreshAtEachOpening)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "a", {1, 2, 3});
    c.CPCurve = 0;
    TChartMenus &m = Menus(page);
    // The limits belong to the project and not to the page, so the list outlives a test. It is
    // emptied here for a known start and again at the end.
    ProjectLimits().Clear();
    m.XYpopupPopup();
    EXPECT_FALSE(m.LimitMenu->isEnabled());
    ProjectLimits().Add(std::make_unique<TLimit>("Mask"));
    ProjectLimits().Add(std::make_unique<TLimit>("Spur", 1));
    m.XYpopupPopup();
    ASSERT_EQ(m.LimitMenu->actions().size(), 2);
    EXPECT_EQ(m.LimitMenu->actions()[1]->text(), "Spur");
    // The object name carries the position in the list, counted from 0, so the second limit is
    // LL1.
    EXPECT_EQ(m.LimitMenu->actions()[1]->objectName(), "LL1");
    EXPECT_FALSE(m.CurveMenu->findChild<QAction *>("RemoveLimit")->isEnabled());
    m.LimitMenu->actions()[0]->trigger();
    ASSERT_NE(c.Getcurve(0)->Limit, nullptr);
    EXPECT_TRUE(page.IsModified());
    m.XYpopupPopup();
    EXPECT_TRUE(m.CurveMenu->findChild<QAction *>("RemoveLimit")->isEnabled());
    m.RemoveLimitClick();
    EXPECT_EQ(c.Getcurve(0)->Limit, nullptr);
    ProjectLimits().Clear();
}

TEST(ChartMenus, DoubleClicksOpenTheSettingsOnTheirTab)
{
    TChartFrame page(nullptr, "x", gtXY);
    AddXY(*page.XY(), "a", {1, 2});
    // Four items are double-clicked but three tabs are expected: one item opens no settings form,
    // and the cast in the hook passes over any other dialog.
    std::vector<int> tabs;
    TModalHookScope hook([&](QDialog &d) {
        if (auto *f = dynamic_cast<TChartForm *>(&d))
            tabs.push_back(f->Tabs->currentIndex());
    });
    for (int item : {1, 2, 3, 7})
        page.Model().OnDblclick(&page.Model(), item);
    EXPECT_EQ(tabs, (std::vector<int>{TChartForm::tabTitles, TChartForm::tabScales, TChartForm::tabCurves}));
}

TEST(ChartMenus, AddCurveStartsAFlatLineInTheMiddleOfTheScales)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    c.SetXmin(1);
    c.SetXmax(3);
    c.SetLYmin(-40);
    c.SetLYmax(0);
    c.XTitle = "Freq";
    c.LeftTitle = "Gain";
    TModalHookScope hook([&](QDialog &d) {
        auto *f = dynamic_cast<TCurveEditForm *>(&d);
        // A failed ASSERT inside the hook leaves only the lambda; the test body carries on after
        // the click.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->DataValues->Leftcaption(), "Freq");
        EXPECT_EQ(f->DataValues->Rightcaption(), "Gain");
        EXPECT_EQ(f->DataValues->getvalues(0, 2), 3);
        // The new line is level at the middle of the left scale, (-40 + 0) / 2 = -20, and its
        // second point lies at the upper X limit, 3.
        EXPECT_EQ(f->DataValues->getvalues(1, 2), -20);
        f->Legend->setText("Mask");
        // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand
        // to let the form see an edit.
        emit f->Legend->textEdited("Mask");
        ASSERT_TRUE(f->OkClick());
        f->accept();
    });
    Menus(page).AddCurveClick();
    ASSERT_EQ(c.CurveCount(), 1);
    EXPECT_EQ(c.Getcurve(0)->Legend, "Mask");
    EXPECT_EQ(c.Getcurve(0)->Points.count(), 2);
}

TEST(ChartMenus, VerticalMarkerPropertiesReplaceTheMarker)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "a", {1, 2, 3});
    c.SetXmin(0);
    c.SetXmax(2);
    Menus(page).AddVmarkerClick();
    ASSERT_EQ(c.MarkerVcount(), 1);
    // A new vertical marker starts in the middle of the X scale, (0 + 2) / 2 = 1.
    EXPECT_EQ(c.GetVmarker(0).Value, 1);
    c.SelectedMarker = 0;
    // Type 1 makes SelectedMarker an index into the vertical markers; the markers on curves use
    // type 0.
    c.SelMarkertype = 1;
    TModalHookScope hook([&](QDialog &d) {
        auto *f = dynamic_cast<TMarkerVpropsForm *>(&d);
        ASSERT_NE(f, nullptr);
        // A negative width is accepted by OK and stored as 0.
        f->Width->setText("-2");
        f->Indication->button(3)->setChecked(true);
        ASSERT_TRUE(f->OkClick());
        f->accept();
    });
    Menus(page).MarkerPropertiesClick();
    EXPECT_EQ(c.GetVmarker(0).Width, 0);
    EXPECT_EQ(c.GetVmarker(0).ReadoutType, 3);
    c.undo();
    EXPECT_EQ(c.GetVmarker(0).ReadoutType, 0);
    Menus(page).DeleteMarkerClick();
    EXPECT_EQ(c.MarkerVcount(), 0);
}

TEST(ChartMenus, MarkerPropertiesShowEveryTextWholeAndCancelChangesNothing)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "S21 of the second amplifier stage", {1, 2, 3});
    c.AddMarker(0, 1, -1, false);
    c.SelectedMarker = 0;
    c.SelMarkertype = 0;
    // Proves that the dialog came up. Without it the checks for an unchanged marker would also
    // pass if nothing had opened.
    bool shown = false;
    TModalHookScope hook([&](QDialog &d) {
        auto *f = dynamic_cast<TMarkerPropsForm *>(&d);
        ASSERT_NE(f, nullptr);
        shown = true;
        // Wide enough for its title beside a title bar's buttons.
        QFont bold = d.font();
        bold.setBold(true);
        EXPECT_GE(d.width(), QFontMetrics(bold).horizontalAdvance("Marker properties") + 100);
        EXPECT_EQ(CutTexts(d), QStringList());
        EXPECT_EQ(f->CurveName->text(), "S21 of the second amplifier stage");
        // The curve has no segments: the segment's field is there, empty.
        EXPECT_TRUE(f->SegmentName->isVisibleTo(&d));
        EXPECT_EQ(f->SegmentName->text(), "");
        // Both edits would show if they were kept: the marker would turn into a delta marker and
        // move from point 1 to the point at X = 2.
        f->Delta->setChecked(true);
        f->XValue->setText("2");
        auto *box = d.findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button(QDialogButtonBox::Cancel), nullptr);
        box->button(QDialogButtonBox::Cancel)->click();
    });
    Menus(page).MarkerPropertiesClick();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(c.MarkerItem(0)->IsDelta);
    EXPECT_EQ(c.MarkerItem(0)->Findex, 1);
}

TEST(ChartMenus, MergeFileAddsTheFileOrSaysWhyNot)
{
    const QString amp = QString(TRELLIN_EXAMPLES) + "/amp.s2p";
    TChartFrame page(nullptr, "amp", gtSmith);
    page.OpenFile(amp);
    const int before = page.Curvecount();
    // With no file names set, the prompt answers as if the user had cancelled, which must leave
    // the page unmodified and show no message.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Menus(page).MergeFile1Click(); // cancelled: no file name
    EXPECT_EQ(page.Curvecount(), before);
    EXPECT_FALSE(page.IsModified());

    prompt.fileNames = {QString(TRELLIN_EXAMPLES) + "/missing.s2p"};
    Menus(page).MergeFile1Click();
    // The count also covers the cancelled attempt before: the missing file gives the one message
    // so far.
    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(page.Curvecount(), before);

    prompt.fileNames = {amp};
    Menus(page).MergeFile1Click();
    // Merging the file that is already open doubles the curves, so curves that match existing ones
    // are added and not dropped.
    EXPECT_EQ(page.Curvecount(), 2 * before);
    EXPECT_TRUE(page.IsModified());
}
