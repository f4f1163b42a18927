/*
 * Drives the chart pages' dialogs and checks what each leaves in the chart. Some tests fill a form
 * and call its click methods directly; others call Execute with a modal hook installed, whose
 * lambda plays the user while the dialog is open. A scripted prompt collects error messages and
 * supplies answers, and must be in scope before the click that needs it. The rules tested are that
 * refused or cancelled input writes nothing and that an accepted edit can be undone in one step.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/CurveEdit.h"
#include "chartpages/EditText.h"
#include "chartpages/Indexing.h"
#include "chartpages/MarkerProps.h"
#include "chartpages/TrendLine.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "ui/XYgrid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The returned index is the one Addcurve gave, so callers can pass it straight to Getcurve.
int AddXY(TXYchart &c, const QString &name, const std::vector<Tfpoint> &pts)
{
    const int k = c.Addcurve(name);
    for (const Tfpoint &p : pts)
        c.Addpoint(k, p.x, p.y);
    return k;
}

} // namespace

TEST(MarkerProps, XValueOkClampsAndBadTextChangesNothing)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    AddXY(c, "a", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    // Point index 3 of the x values 1 to 5 is x = 4, which is why the field reads 4 and an
    // unchanged OK leaves Findex at 3.
    XYchart::Tmarker *m = c.AddMarker(0, 3, -1, false);
    TMarkerPropsForm form;
    form.Fill(m);
    EXPECT_EQ(form.XValue->text(), "4");
    EXPECT_FALSE(form.ShowSeg->isVisibleTo(&form));
    EXPECT_TRUE(form.OkClick());
    EXPECT_EQ(m->Findex, 3);

    // Bad text: an error, the dialog stays and even the boxes are not written.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.Fill(m);
    const int steps = c.UndoBuffer()->Count();
    // The box is flipped so that a partial write would show: after the refused OK the marker must
    // still differ from it.
    form.ShowCurve->setChecked(!m->ShowCurve);
    form.XValue->setText("4,5x");
    EXPECT_FALSE(form.OkClick());
    EXPECT_EQ(prompt.shown, QStringList{"'4,5x' is not a valid floating point value"});
    EXPECT_EQ(m->Findex, 3);
    EXPECT_NE(m->ShowCurve, form.ShowCurve->isChecked());
    EXPECT_EQ(c.UndoBuffer()->Count(), steps);

    // Beyond the curve: a free position at exactly its highest X, as one undo step.
    form.XValue->setText("99");
    EXPECT_TRUE(form.OkClick());
    EXPECT_EQ(m->Findex, -1);
    EXPECT_EQ(m->Freq, 5);
    c.undo();
    EXPECT_EQ(m->Findex, 3);
}

TEST(MarkerProps, VerticalMarkerReadsEveryFieldFirst)
{
    TVmarker v;
    v.Value = 2;
    v.Width = 1;
    v.color = 0x0000FF;
    TMarkerVpropsForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // The hook has to exist before Execute is called. Its first OK is refused over the unreadable
    // width and leaves the dialog open, so the same visit can correct the field and press OK
    // again.
    TModalHookScope hook([&](QDialog &) {
        form.Colour->setCurrentIndex(0);
        form.Width->setText("wide");
        EXPECT_FALSE(form.OkClick());
        form.Width->setText("-2");
        form.Indication->button(3)->setChecked(true);
        EXPECT_TRUE(form.OkClick());
    });
    const TVmarker before = v;
    TVmarker copy = v;
    form.Execute(copy);
    EXPECT_EQ(prompt.shown.size(), 1);
    // The typed width of -2 is raised to 0, while Value, which the hook never touched, keeps its
    // 2.
    EXPECT_EQ(copy.Width, 0);
    EXPECT_EQ(copy.ReadoutType, 3);
    EXPECT_EQ(copy.Value, before.Value);
}

TEST(EditText, FontAndTextApplyOnlyOnOk)
{
    TChartFrame page(nullptr, "x", gtXY);
    TChartModel &chart = page.Model();
    auto t = std::make_unique<TArbtext>();
    t->Text = QStringList{"first"};
    TArbtext *text = chart.AddText(std::move(t));
    // Adding the text is not part of what is tested; with the buffer emptied, the undo at the end
    // can only take back the dialog's own change.
    chart.UndoBuffer()->Clear();
    QFont big = text->Font;
    big.setPointSize(text->Font.pointSize() + 7);
    TEditTextForm form;
    const QFont original = text->Font;
    // Cancel runs first. The second pass then expects the memo to show "first" again, which proves
    // that the cancelled text was not written.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TModalHookScope hook([&](QDialog &d) {
            EXPECT_EQ(form.Memo->toPlainText(), "first");
            form.SetMemoFont(big);
            form.Memo->setPlainText("one\ntwo");
            ok ? d.accept() : d.reject();
        });
        form.Execute(text, &chart);
    }
    EXPECT_EQ(text->Text, (QStringList{"one", "two"}));
    EXPECT_EQ(text->Font.pointSize(), big.pointSize());
    // A single undo must bring back both the text and the font.
    chart.undo();
    EXPECT_EQ(text->Text, QStringList{"first"});
    EXPECT_EQ(text->Font, original);
}

TEST(EditText, CommentsChangeOnlyWhenTyped)
{
    TChartFrame page(nullptr, "x", gtXY);
    page.XY()->Comments = QStringList{"! made by hand"};
    TCommentsForm form;
    {
        // The first visit accepts without typing, and the page must still count as unmodified.
        TModalHookScope hook([](QDialog &d) { d.accept(); });
        form.Execute(&page);
    }
    EXPECT_FALSE(page.IsModified());
    {
        TModalHookScope hook([&](QDialog &d) {
            form.Memo->appendPlainText("second");
            d.accept();
        });
        form.Execute(&page);
    }
    EXPECT_EQ(page.XY()->Comments, (QStringList{"! made by hand", "second"}));
    EXPECT_TRUE(page.IsModified());
}

TEST(CurveEdit, BadCellsKeepTheCurveAndGoodOnesAreOneUndoStep)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    const int k = AddXY(c, "a", {{1, 10}, {2, 20}});
    Tcurve *curve = c.Getcurve(k);
    curve->Segments.push_back({"s1", {{0, 0}}});
    c.UndoBuffer()->Clear();
    TCurveEditForm form;
    form.Data = curve;
    form.CopyData(*curve);
    // Two points give three rows because row 0 is the heading; value row r holds point r - 1.
    EXPECT_EQ(form.DataValues->RowCount(), 3);
    EXPECT_TRUE(form.OkClick()); // nothing typed: nothing written
    EXPECT_FALSE(c.canundo());

    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Cells are addressed as column, then row: column 1 of row 2 is the y of the second point,
    // currently 20.
    form.DataValues->SetCells(1, 2, "2O");
    // The cell is filled from code, so the test sets the changed flag itself before pressing OK.
    form.changed = true;
    EXPECT_FALSE(form.OkClick());
    EXPECT_EQ(prompt.shown, QStringList{"Row 2: '2O' is not a valid floating point value"});
    EXPECT_EQ(curve->Points.get(1).y, 20);

    // Segments go only when the user agrees.
    form.DataValues->SetCells(1, 2, "25");
    prompt.answers = {pbNo};
    EXPECT_FALSE(form.OkClick());
    EXPECT_EQ(curve->SegmentCount(), 1);
    // Yes drops the segment and writes the 25 together, so one undo restores both and leaves
    // nothing more to undo.
    prompt.answers = {pbYes};
    ASSERT_TRUE(form.OkClick());
    EXPECT_EQ(curve->SegmentCount(), 0);
    EXPECT_EQ(curve->Points.get(1).y, 25);
    c.undo();
    EXPECT_EQ(curve->SegmentCount(), 1);
    EXPECT_EQ(curve->Points.get(1).y, 20);
    EXPECT_FALSE(c.canundo());

    // The only value row deleted: the curve keeps no points.
    curve->Segments.clear();
    form.CopyData(*curve);
    // The undo left two points, so there are two value rows. The cursor goes to the first, and two
    // deletions empty the table.
    form.DataValues->SetCurrentCell(0, 1);
    form.DeleteRowClick();
    form.DeleteRowClick();
    ASSERT_TRUE(form.OkClick());
    EXPECT_EQ(curve->Points.count(), 0);
}

TEST(TrendLine, EquationAndPlottedCurve)
{
    // Coefficients run from the constant upwards. A negative one brings its own minus sign in
    // place of the plus, so 2 followed by -0.25 reads 2*X-0.25*X^2.
    EXPECT_EQ(TrendEquation({1, 2}), "1+2*X");
    EXPECT_EQ(TrendEquation({1.5, 2, -0.25}), "1.5+2*X-0.25*X^2");
    EXPECT_EQ(TrendEquation({-1, -3, 0.5, 2}), "-1-3*X+0.5*X^2+2*X^3");

    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    const int k = AddXY(c, "gain", {{0, 1}, {1, 3}, {2, 5}});
    TTrendLineForm form;
    TModalHookScope hook([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Trend line - gain");
        // A failed ASSERT leaves only this lambda, not the test, which goes on once execute
        // returns.
        ASSERT_TRUE(form.ComputeClick());
        EXPECT_EQ(form.Equation->text(), "1+2*X");
        EXPECT_TRUE(form.PlotClick());
    });
    form.execute(&c, c.Getcurve(k));
    // The hook plots on both visits; the second finds TL_gain taken, so its curve gets the suffix
    // (1).
    form.execute(&c, c.Getcurve(k));
    ASSERT_EQ(c.CurveCount(), 3);
    const Tcurve *tl = c.Getcurve(1);
    EXPECT_EQ(tl->Legend, "TL_gain");
    EXPECT_EQ(c.Getcurve(2)->Legend, "TL_gain(1)");
    EXPECT_EQ(tl->Info, "1+2*X");
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(tl->Points.get(i).y, 1 + 2 * i, 1e-12);
}

TEST(TrendLine, OnePointIsRefusedWithoutACurve)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    const int k = AddXY(c, "one", {{1, 1}});
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TTrendLineForm form;
    TModalHookScope hook([&](QDialog &) { EXPECT_FALSE(form.PlotClick()); });
    form.execute(&c, c.Getcurve(k));
    EXPECT_EQ(prompt.shown, QStringList{"PolyFit called with less than two points"});
    EXPECT_EQ(c.CurveCount(), 1);
}

TEST(Indexing, SmithIndexIsClampedAndClosingRestoresNormalDisplay)
{
    TChartFrame page(nullptr, "s", gtSmith);
    TSmithChart &c = *page.Smith();
    // Indexing is refused while the chart has no curve, and again below while its curve has no
    // segments.
    EXPECT_FALSE(IndexChoice(c, 1, 3).pass);
    const int k = c.Addcurve("S21", "GHz");
    c.XUnits = "GHz";
    EXPECT_FALSE(IndexChoice(c, 1, 3).pass);
    TVectCurve *v = c.GetCurve(k);
    for (int s = 0; s < 3; ++s) {
        const int seg = v->AddSegment(s, "W=" + QString::number(s));
        for (int i = 0; i < 4; ++i)
            v->AddSegmentPoint(seg, MakeVectorPoint(1 + i, Tcomplex(0.1 * s, 0), 0));
    }
    struct Row {
        int mode, value, index;
        const char *label;
    };
    // Mode 1 picks one of three segments, so -1 becomes 0 and 9 becomes 2. Mode 2 picks one of
    // four frequencies, so 9 becomes 3, labelled 4 GHz.
    const Row rows[] = {{1, -1, 0, "W=0"}, {1, 2, 2, "W=2"}, {1, 9, 2, "W=2"}, {2, 9, 3, "4 GHz"}, {2, 1, 1, "2 GHz"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        const TIndexChoice ch = IndexChoice(c, r.mode, r.value);
        EXPECT_TRUE(ch.pass);
        EXPECT_EQ(ch.index, r.index);
        EXPECT_EQ(ch.label, r.label);
    }
    TIndexform form;
    TModalHookScope hook([&](QDialog &d) {
        EXPECT_EQ(c.IndexMode(), 1);
        // Typing 7 must correct both the chart's index and the spin box itself to 2, the last
        // segment.
        form.IndexNumber->setValue(7);
        EXPECT_EQ(c.CurveIndex(), 2);
        EXPECT_EQ(form.IndexNumber->value(), 2);
        d.reject();
    });
    form.Execute(c);
    EXPECT_EQ(c.IndexMode(), -1);
}

TEST(Indexing, XYIndexPassesUnclamped)
{
    TChartFrame page(nullptr, "x", gtXY);
    TXYchart &c = *page.XY();
    const int k = AddXY(c, "a", {{0, 0}});
    EXPECT_FALSE(IndexChoice(c, 1, 5).pass);
    c.Getcurve(k)->Segments.push_back({"s", {{0, 0}}});
    // With a single segment, index 5 still passes as it is and carries no label, unlike on a Smith
    // chart.
    const TIndexChoice ch = IndexChoice(c, 1, 5);
    EXPECT_TRUE(ch.pass);
    EXPECT_EQ(ch.index, 5);
    EXPECT_FALSE(ch.labelled);
}
