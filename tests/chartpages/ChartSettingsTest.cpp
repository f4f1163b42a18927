/*
 * Drives the modal chart settings dialog on XY and Smith pages and checks what OK, Apply and
 * Cancel leave on the page. Most dialog tests follow one path: fill a page and clear its undo
 * history and change flags, run the dialog with a callback that works its controls, then compare
 * the page's look, its curves or its undo state with what is expected. The callback runs while the
 * dialog is open, so whatever concerns the open dialog is checked there and the lasting effect
 * after it returns. Two further tests need no dialog: the port rules that read curve legends, and
 * the repaint after a curve is deleted by name.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartLook.h"
#include "chartpages/ChartSettings.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"
#include "ui/FloatEdit.h"
#include "ui/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <QTableWidget>
#include <QTest>

namespace {

// An XY page with the four S-parameter curves and a curve of another kind.
void FillXY(TChartFrame &page, const QStringList &names)
{
    // Point values tell the curves apart: curve 0 runs 0, 1, 2, 3, 4 and curve 1 runs 0, 2, 4, 6,
    // 8.
    TXYchart &c = *page.XY();
    for (const QString &n : names) {
        const int k = c.Addcurve(n);
        for (int i = 0; i < 5; ++i)
            c.Addpoint(k, i, i * (k + 1));
    }
    // Adding curves and points must not count as a change: the tests read canundo() and
    // IsModified() as the effect of the dialog alone.
    c.UndoBuffer()->Clear();
    c.DataChanged = false;
    page.DataChanged = false;
}

void FillSmith(TChartFrame &page, const QStringList &names)
{
    TSmithChart &c = *page.Smith();
    for (const QString &n : names) {
        // Frequencies run from 1 to 5 GHz; the imaginary part is the same along a curve and
        // differs between curves, so the last point of curve 2 is 0.4, -0.2.
        const int k = c.Addcurve(n, "GHz");
        for (int i = 0; i < 5; ++i)
            c.Addpoint(k, i + 1, 0.1 * i, -0.1 * k);
    }
    c.UndoBuffer()->Clear();
    c.DataChanged = false;
    page.DataChanged = false;
}

TChartLook Look(const TChartFrame &page)
{
    // XY() is null on a Smith page, which is how the chart to read is chosen.
    return page.XY() ? ReadChartLook(*page.XY()) : ReadChartLook(*page.Smith());
}

std::vector<bool> Enabled(const TChartFrame &page)
{
    std::vector<bool> r;
    // Flags come in curve order, so a moved or deleted curve shifts the ones behind it.
    for (int k = 0; k < page.Curvecount(); ++k)
        r.push_back(page.Model().CurveAt(k)->Enabled);
    return r;
}

// Runs the settings dialog on the page; `drive` works the dialog as shown.
int RunSettings(TChartFrame &page, int tab, const std::function<void(TChartForm &)> &drive, int curve = 0)
{
    // The hook has to be in place before execute(), which returns only once the dialog is done.
    // The cast passes over dialogs of other types, so drive sees the settings form only.
    TModalHookScope hook([&](QDialog &d) {
        if (auto *f = dynamic_cast<TChartForm *>(&d))
            drive(*f);
    });
    TChartForm form;
    return form.execute(&page, tab, curve);
}

void Press(TChartForm &f, const char *caption)
{
    // Captions may hold an '&' for the keyboard shortcut; it is removed from a copy of the text,
    // so "&OK" matches "OK" and the button keeps its caption.
    for (QPushButton *b : f.findChildren<QPushButton *>())
        if (b->text().remove('&') == QLatin1String(caption)) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

} // namespace

TEST(ChartLook, PortRulesReadBothLegendFormsAndLeaveOtherCurves)
{
    struct Row {
        const char *legend;
        int trans, isol, reflect;
    };
    // 1 means the rule enables the curve, 0 that it disables it and -1 that it leaves the flag
    // alone. The first port above the second is Trans, below it Isol, equal to it Reflect: S31
    // gives 1, 0, 0 and S[10,12] gives 0, 1, 0.
    const Row rows[] = {
        {"S11", 0, 0, 1},     {"S21", 1, 0, 0},       {"S12", 0, 1, 0},  {"S22", 0, 0, 1},
        {"s31", 1, 0, 0},     {"S[2,1]", 1, 0, 0},    {"S[10,12]", 0, 1, 0},
        // Curves the program itself names with an S but no ports keep their flag.
        {"Gain", -1, -1, -1}, {"Snap", -1, -1, -1},   {"Sigma+", -1, -1, -1}, {"S", -1, -1, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.legend);
        EXPECT_EQ(PortRuleState(r.legend, TPortRule::Trans), r.trans);
        EXPECT_EQ(PortRuleState(r.legend, TPortRule::Isol), r.isol);
        EXPECT_EQ(PortRuleState(r.legend, TPortRule::Reflect), r.reflect);
    }
}

TEST(ChartSettings, TransEnablesOnlyForwardTransmissionAndOkIsOneUndoStep)
{
    for (TgraphType kind : {gtXY, gtSmith}) {
        SCOPED_TRACE(kind == gtXY ? "XY" : "Smith");
        TChartFrame page(nullptr, "p", kind);
        const QStringList names{"S11", "S21", "S12", "S22", "Snap"};
        kind == gtXY ? FillXY(page, names) : FillSmith(page, names);
        // "Snap" starts disabled, so a rule that wrongly enabled every curve without ports would
        // show in the flags.
        page.Model().EnableCurve(4, false);
        const int result = RunSettings(page, TChartForm::tabCurves, [](TChartForm &f) {
            f.PortRuleClick(TPortRule::Trans);
            Press(f, "OK");
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(Enabled(page), (std::vector<bool>{false, true, false, false, false}));
        EXPECT_TRUE(page.IsModified());
        page.Model().undo();
        EXPECT_EQ(Enabled(page), (std::vector<bool>{true, true, true, true, false}));
        // One undo must use up the history: the rule's changes to three curves count as a single
        // step.
        EXPECT_FALSE(page.Model().canundo());
        page.Model().Redo();
        EXPECT_EQ(Enabled(page), (std::vector<bool>{false, true, false, false, false}));
    }
}

TEST(ChartSettings, CancelLeavesTheChartExactlyAsItWas)
{
    for (TgraphType kind : {gtXY, gtSmith}) {
        SCOPED_TRACE(kind == gtXY ? "XY" : "Smith");
        TChartFrame page(nullptr, "p", kind);
        kind == gtXY ? FillXY(page, {"a", "b", "c"}) : FillSmith(page, {"a", "b", "c"});
        const TChartLook before = Look(page);
        const int result = RunSettings(page, TChartForm::tabColours, [](TChartForm &f) {
            f.TraceWidth->setValue(5);
            f.Titles[0]->setText("Changed");
            f.Scale[0]->setText("42");
            f.AllEnabled(false);
            f.Curves->setCurrentCell(0, 0);
            // Apply puts the edits on the page before the dialog closes, so Cancel has to take
            // back applied changes as well as the move and the deletion that follow.
            EXPECT_TRUE(f.ApplyClick());
            f.MoveClick(1);
            f.Curves->setCurrentCell(2, 0);
            f.DeleteClick();
            Press(f, "Cancel");
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(Look(page) == before);
        EXPECT_EQ(page.Curvecount(), 3);
        EXPECT_FALSE(page.Model().canundo());
        // Redo must be empty too: rolling back by plain undo would leave the cancelled edits
        // within reach of Redo.
        EXPECT_FALSE(page.Model().canredo());
        EXPECT_FALSE(page.IsModified());
    }
}

TEST(ChartSettings, ChangingOnlyTheTraceWidthKeepsEverythingElse)
{
    TChartFrame page(nullptr, "p", gtXY);
    FillXY(page, {"a", "b"});
    // Set on the chart directly, to show that OK does not reset a value this test never edits in
    // the dialog.
    page.XY()->markerDigits = 5;
    TChartLook expected = Look(page);
    expected.LineWidth = 4;
    RunSettings(page, TChartForm::tabColours, [](TChartForm &f) {
        EXPECT_FALSE(f.ApplyButton->isEnabled());
        f.TraceWidth->setValue(4);
        EXPECT_TRUE(f.ApplyButton->isEnabled());
        Press(f, "OK");
    });
    EXPECT_TRUE(Look(page) == expected);
    EXPECT_EQ(page.XY()->markerDigits, 5);
}

TEST(ChartSettings, ARightScaleShowsTheRightAxis)
{
    for (TgraphType kind : {gtXY, gtSmith}) {
        SCOPED_TRACE(kind == gtXY ? "XY" : "Smith");
        TChartFrame page(nullptr, "p", kind);
        kind == gtXY ? FillXY(page, {"a", "b"}) : FillSmith(page, {"a", "b"});
        RunSettings(page, TChartForm::tabCurves, [](TChartForm &f) {
            EXPECT_FALSE(f.RightVisible->isChecked());
            auto *scale = qobject_cast<QComboBox *>(f.Curves->cellWidget(1, TChartForm::colScale));
            ASSERT_NE(scale, nullptr);
            scale->setCurrentIndex(1);
            // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the
            // signal is emitted by hand.
            emit scale->activated(1);
            Press(f, "OK");
        });
        const TChartLook look = Look(page);
        EXPECT_TRUE(look.ShowRightAxis);
        EXPECT_EQ(look.Curves[1].scale, 1);
        EXPECT_EQ(look.Curves[0].scale, 0);
    }
}

TEST(ChartSettings, ABadScaleKeepsTheDialogOpenAndChangesNothing)
{
    // Scale fields: 0 Left Max, 1 Left Min, 2 Right Max, 3 Right Min, 4 X Min, 5 X Max.
    struct Case {
        const char *name;
        // Pairs of scale field index and text to type; the other fields keep what the dialog put
        // there.
        std::vector<std::pair<int, const char *>> fields;
        const char *message;
    };
    const Case cases[] = {
        {"not a number", {{5, "1O0"}}, "'1O0' is not a valid floating point value"},
        {"Left Max below Left Min", {{0, "-50"}, {1, "-40"}}, "Left Max (-50) must be above Left Min (-40)."},
        {"Right Max equal to Right Min", {{2, "3"}, {3, "3"}}, "Right Max (3) must be above Right Min (3)."},
        {"X Max below X Min", {{4, "2"}, {5, "1"}}, "X Max (1) must be above X Min (2)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TChartFrame page(nullptr, "p", gtXY);
        FillXY(page, {"a"});
        const TChartLook before = Look(page);
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        bool stillOpen = false;
        RunSettings(page, TChartForm::tabScales, [&](TChartForm &f) {
            // A valid edit beside the bad scale: the unchanged look below proves that OK applies
            // nothing at all when one field is refused.
            f.TraceWidth->setValue(3);
            for (const auto &[field, text] : c.fields)
                f.Scale[field]->setText(QString::fromLatin1(text));
            Press(f, "OK");
            // Read inside the callback, because the form no longer exists once RunSettings
            // returns.
            stillOpen = f.isVisible() && f.result() != QDialog::Accepted;
        });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_EQ(prompt.shown[0], c.message);
        EXPECT_TRUE(Look(page) == before);
    }
    // Under a log Y the right scale is not the page's: its fields are not checked.
    TChartFrame page(nullptr, "p", gtXY);
    FillXY(page, {"a"});
    RunSettings(page, TChartForm::tabScales, [&](TChartForm &f) {
        f.LogY->setChecked(true);
        f.Scale[0]->setText("100");
        f.Scale[1]->setText("1");
        // Right Max 1 below Right Min 2 would be refused on a linear page; the left pair, 100
        // above 1, is valid.
        f.Scale[2]->setText("1");
        f.Scale[3]->setText("2");
        Press(f, "OK");
    });
    EXPECT_TRUE(Look(page).LogY);
}

// A curve deleted by name (a measurement deleted from the project tree)
// leaves the page as shown at once: the chart asks to be painted again.
TEST(ChartFrame, ACurveDeletedByNameLeavesThePageAtOnce)
{
    TChartFrame page(nullptr, "p", gtXY);
    FillXY(page, {"a", "b"});
    page.resize(500, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    struct TPaints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Adds one for each paint event; returning false lets the event go on to the chart,
            // which still paints.
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    page.Control().installEventFilter(&paints);
    // Whatever showing the page asked for is painted first.
    do {
        // The count restarts on each round, so the loop ends on a round without paints and leaves
        // zero for the deletion to add to.
        paints.count = 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    } while (paints.count > 0);
    page.Deletecurve("a");
    EXPECT_EQ(page.Curvecount(), 1);
    // A repaint request is normally queued, so the event loop has to run before the count can
    // rise.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

TEST(ChartSettings, MovesStopAtTheEndsAndLogYLocksTheRightScale)
{
    TChartFrame page(nullptr, "p", gtXY);
    FillXY(page, {"a", "b", "c"});
    RunSettings(page, TChartForm::tabCurves, [&](TChartForm &f) {
        f.Curves->setCurrentCell(0, 0);
        // Moving the first curve up and the last one down must do nothing, not even leave an undo
        // step.
        f.MoveClick(-1);
        f.Curves->setCurrentCell(2, 0);
        f.MoveClick(1);
        EXPECT_FALSE(page.Model().canundo());
        f.MoveClick(-1);
        // The selection follows the moved curve: "c" goes from row 2 to row 1 and stays current.
        EXPECT_EQ(f.Curves->currentRow(), 1);
        EXPECT_EQ(f.Curves->item(1, 0)->text(), "c");
        f.LogY->setChecked(true);
        EXPECT_FALSE(f.Scale[2]->isEnabled());
        EXPECT_FALSE(f.Scale[3]->isEnabled());
        // Log Y is switched back off, so OK keeps a linear page and the single undo below concerns
        // the move.
        f.LogY->setChecked(false);
        EXPECT_TRUE(f.Scale[2]->isEnabled());
        Press(f, "OK");
    });
    EXPECT_EQ(page.XY()->Getcurve(1)->Legend, "c");
    EXPECT_EQ(page.XY()->Getcurve(2)->Legend, "b");
    page.Model().undo();
    EXPECT_EQ(page.XY()->Getcurve(1)->Legend, "b");
}

TEST(ChartSettings, OpensOnTheTabAndCurveAsked)
{
    TChartFrame page(nullptr, "amp", gtSmith);
    FillSmith(page, {"S11", "S21"});
    // Curve 7 is asked for on a page with two curves; the dialog settles on the last one, row 1.
    RunSettings(
        page, TChartForm::tabTitles,
        [](TChartForm &f) {
            EXPECT_EQ(f.Tabs->currentIndex(), TChartForm::tabTitles);
            EXPECT_EQ(f.windowTitle(), "Chart Settings - amp");
            EXPECT_EQ(f.Curves->currentRow(), 1);
            EXPECT_FALSE(f.LogY->isVisibleTo(&f));
        },
        7);
}
