// The common chart model through its XY and Smith rules: names, colours,
// markers, texts, vertical markers, selection, events, and every edit's undo.
#include "charts/ChartUndo.h"
#include "charts/SmithChartModel.h"
#include "charts/XYchartModel.h"
#include "numeric/Errors.h"
#include "ui/ChartColors.h"

#include <gtest/gtest.h>

namespace {
// A model with a drawing pass: fixed visible ranges for the marker boxes.
class XYWithView : public TXYchartModel {
public:
    // The marker box tests measure against this window, so a band of 5 % is 5 units wide on either
    // axis.
    double xmin = 0, xmax = 100, ymin = 0, ymax = 100;
    int repaints = 0;
    void Repaint() override { ++repaints; }

protected:
    // Ignores which scale is asked for, so curves on either Y axis see the same window.
    bool VisibleRanges(TYscale, double &a, double &b, double &c, double &d) const override
    {
        a = xmin;
        b = xmax;
        c = ymin;
        d = ymax;
        return true;
    }
};

class SmithWithView : public TSmithChartModel {
public:
    // GetChartType reads this on each call, so a test can switch the chart type just by assigning
    // it before it adds a marker.
    Tcharttype type = Zsmith;

protected:
    Tcharttype GetChartType() const override { return type; }
    // The Y range suits a magnitude in dB: 0 dB lies exactly on the top edge.
    bool VisibleRanges(double &a, double &b, double &c, double &d) const override
    {
        a = 0;
        b = 100;
        c = -40;
        d = 0;
        return true;
    }
};
} // namespace

TEST(ChartNames, SmithFoldsCaseAndNumbersInParentheses)
{
    TSmithChartModel s;
    s.Addcurve("S21", "");
    s.Addcurve("S21", "");
    s.Addcurve("s21", "");
    // A taken name gets the first free number. The third curve asks for "s21": that matches S21
    // once case is folded, "s21(1)" matches S21(1), so it becomes "s21(2)" and keeps the case it
    // was given.
    EXPECT_EQ(s.GetCurve(1)->Legend, "S21(1)");
    EXPECT_EQ(s.GetCurve(2)->Legend, "s21(2)");
    EXPECT_EQ(s.Findcurve("s21(1)"), 1);
}

TEST(ChartNames, XYComparesExactly)
{
    TXYchartModel x;
    x.Addcurve("S21");
    x.Addcurve("s21");
    x.Addcurve("S21");
    // With an exact comparison "s21" is still free after "S21", so only the third curve collides
    // and takes the number 1.
    EXPECT_EQ(x.Getcurve(1)->Legend, "s21");
    EXPECT_EQ(x.Getcurve(2)->Legend, "S21(1)");
    EXPECT_EQ(x.Findcurve("s21"), x.Getcurve(1));
    EXPECT_EQ(x.FindcurveIndex("S21(1)"), 2);
}

TEST(ChartNames, XYNewcurveStopsAtOneHundred)
{
    TXYchartModel x;
    x.Newcurve("X");
    // Fills X(1) to X(100), so that with the plain X every name Newcurve may try is taken. The
    // next request ends on X(100) again: legends made this way need not be unique.
    for (int i = 1; i <= 100; ++i)
        x.Newcurve("X(" + QString::number(i) + ")");
    EXPECT_EQ(x.Newcurve("X")->Legend, "X(100)");
    EXPECT_EQ(x.UndoBuffer()->Count(), 0); // Newcurve records nothing
}

TEST(ChartNames, XYCopyOfACurveObjectGetsAnUnderscoreSuffix)
{
    TXYchartModel x;
    x.Addcurve("Gain");
    // The source has no parent chart and a symbol of its own. The chart adds a copy and sets
    // parent, enabled state, symbol and legend on that copy, while the source must keep its own
    // values.
    Tcurve src(nullptr, "Gain");
    src.MarkerType = Pdiamond;
    Tcurve *added = x.Addcurve(src);
    EXPECT_EQ(added->Legend, "Gain_1");
    EXPECT_EQ(added->Fparent, &x);
    EXPECT_TRUE(added->Enabled);
    EXPECT_EQ(added->MarkerType, Psquare); // the symbol after the last curve's
    EXPECT_EQ(src.MarkerType, Pdiamond);
    EXPECT_FALSE(src.Enabled);
}

TEST(ChartColours, CyclesOfBothCharts)
{
    // The two charts walk different colour cycles. After blue the XY chart goes to black and the
    // Smith chart to maroon; after yellow the XY chart is back at red, while the Smith chart
    // passes through black first.
    EXPECT_EQ(TXYchartModel::GetnextColor(clBlue), clBlack);
    EXPECT_EQ(TSmithChartModel::GetNextColor(clBlue), clMaroon);
    EXPECT_EQ(TXYchartModel::GetnextColor(clYellow), clRed);
    EXPECT_EQ(TSmithChartModel::GetNextColor(clYellow), clBlack);
    EXPECT_EQ(TSmithChartModel::GetNextColor(clBlack), clRed);
    EXPECT_EQ(TXYchartModel::GetnextColor(clWhite), clRed);

    TXYchartModel x;
    x.Addcurve("a");
    x.Addcurve("b");
    x.Addcurve("c");
    EXPECT_EQ(x.Getcurve(0)->Color, clRed);
    EXPECT_EQ(x.Getcurve(1)->Color, clLime);
    EXPECT_EQ(x.Getcurve(2)->Color, clFuchsia);
    EXPECT_EQ(x.Getcurve(2)->MarkerType, Pdiamond);
}

TEST(VerticalMarkers, ColourTableAndReadouts)
{
    TXYchartModel x;
    // Fifteen markers in all run past the end of the 13-colour table: index 12 takes its last
    // entry, aqua, index 13 starts again at red and index 14 takes the second, green.
    for (int i = 0; i < 14; ++i)
        x.AddVmarker(double(i));
    x.AddVmarker(14.0);
    EXPECT_EQ(x.GetVmarker(12).color, clAqua);
    EXPECT_EQ(x.GetVmarker(13).color, clRed);
    EXPECT_EQ(x.GetVmarker(14).color, clGreen); // 14 mod 13
    EXPECT_EQ(x.GetVmarker(14).Fno, 14);
    EXPECT_TRUE(x.GetVmarker(0).EnableReadouts);
    TSmithChartModel s;
    s.AddVmarker(1.0);
    EXPECT_FALSE(s.GetVmarker(0).EnableReadouts);
    // The count is one past the last index. Deleting there is silently ignored, while reading
    // there throws.
    x.DeleteVMarker(x.MarkerVcount());
    EXPECT_EQ(x.MarkerVcount(), 15);
    EXPECT_THROW(x.GetVmarker(15), ERangeError);
}

TEST(VerticalMarkers, MoveThenAddUndoneTwice)
{
    TXYchartModel x;
    x.AddVmarker(1.0);
    // This is a copy, so the edits below do not touch the chart until UpdateVMarker stores them
    // and records the step.
    TVmarker moved = x.GetVmarker(0);
    moved.Value = 5;
    moved.color = clBlack;
    moved.Width = 3;
    x.UpdateVMarker(0, moved);
    x.AddVmarker(7.0);
    // Undo runs backwards: the first call takes out the marker at 7, the second reverses the move
    // of marker 0.
    x.undo();
    x.undo();
    ASSERT_EQ(x.MarkerVcount(), 1);
    EXPECT_EQ(x.GetVmarker(0).Value, 1);
    EXPECT_EQ(x.GetVmarker(0).color, clRed);
    EXPECT_EQ(x.GetVmarker(0).Width, 3); // a move restores position and colour only
    // A single redo brings back the move alone; the marker at 7 would need a second one.
    x.Redo();
    EXPECT_EQ(x.GetVmarker(0).Value, 5);
}

TEST(PointMarkers, BoxOffsetsKeepTheBoxInsideThePlot)
{
    XYWithView x;
    x.Addcurve("c");
    x.Getcurve(0)->AddPoint(2, 50);   // within 5 % of the left edge
    x.Getcurve(0)->AddPoint(50, 95);  // near the top
    x.Getcurve(0)->AddPoint(50, 50);
    struct Row {
        int point;
        double xpos, ypos;
    };
    // The usual offsets are -0.05 across and 0.15 up. At x = 2 the box would cross the left edge,
    // so the first sign flips to 0.05; at y = 95 it would cross the top, so the vertical offset
    // becomes -0.1.
    for (const Row &r : {Row{0, 0.05, 0.15}, Row{1, -0.05, -0.1}, Row{2, -0.05, 0.15}}) {
        SCOPED_TRACE(r.point);
        auto *m = x.AddMarker(0, r.point, -1, false);
        EXPECT_EQ(m->xpos, r.xpos);
        EXPECT_EQ(m->ypos, r.ypos);
        EXPECT_EQ(m->Curve, x.Getcurve(0));
    }

    SmithWithView s;
    s.type = Logmag;
    s.Addcurve("S11", "");
    // A reflection of 1 + 0i has magnitude 1, which is 0 dB. Frequency 1 in a range of 0 to 100 is
    // also close to the left edge, so both offsets leave their usual values.
    s.GetCurve(0)->AddPoint(1, 1, 0, 0); // 0 dB: at the top of -40..0
    auto *m = s.AddMarker(0, -1, 0, false);
    EXPECT_EQ(m->lxpos, 0.05);
    EXPECT_EQ(m->lypos, -0.1);
    EXPECT_EQ(m->charttype, Logmag);
}

TEST(PointMarkers, XYRecordsOnlyMarkersOnAPoint)
{
    TXYchartModel x;
    x.Addcurve("c");
    // Taken after Addcurve, whose own record must not count in the comparison below.
    const int before = x.UndoBuffer()->Count();
    x.AddMarkerX(0, 3.5);
    EXPECT_EQ(x.UndoBuffer()->Count(), before);
    EXPECT_EQ(x.GetMarker(0)->Freq, 3.5);
    x.DeleteMarker(x.MarkerCount());
    EXPECT_EQ(x.MarkerCount(), 1);
    EXPECT_THROW(x.GetMarker(1), ERangeError);
}

TEST(ChartUndo, DeletingACurveWithTwoMarkersIsOneStep)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.Addcurve("b");
    x.Addcurve("c");
    for (int i = 0; i < 3; ++i)
        x.Getcurve(1)->AddPoint(i, i);
    // Two markers sit on the curve to be deleted and one on its neighbour, which has to survive.
    x.AddMarker(1, 0, -1, false);
    x.AddMarker(1, 2, -1, false);
    x.AddMarker(2, -1, -1, false);
    // Kept to show that undo returns the same object and not a copy, since markers refer to their
    // curve by pointer.
    Tcurve *b = x.Getcurve(1);

    x.DeleteCurve(1);
    EXPECT_EQ(x.CurveCount(), 2);
    EXPECT_EQ(x.MarkerCount(), 1);
    // Begin, the curve, two markers, End: each delete record owns its item while it is out.
    TUndoBuffer *buf = x.UndoBuffer();
    // Counting back from End at last: the markers are at last - 1 and last - 2, the curve at last
    // - 3 and Begin at last - 4.
    const int last = buf->Count() - 1;
    ASSERT_NE(dynamic_cast<TEndCompoundUndo *>(buf->Item(last)), nullptr);
    auto *curveRec = dynamic_cast<TDeleteCurveUndo *>(buf->Item(last - 3));
    auto *markerRec = dynamic_cast<TDeleteMarkerUndo *>(buf->Item(last - 1));
    ASSERT_NE(curveRec, nullptr);
    ASSERT_NE(markerRec, nullptr);
    EXPECT_TRUE(curveRec->Frelease());
    EXPECT_TRUE(markerRec->Frelease());
    x.undo();
    // Undo hands the curve and markers back to the chart. If a record kept its claim, both it and
    // the chart would free the same object.
    EXPECT_FALSE(curveRec->Frelease());
    EXPECT_FALSE(markerRec->Frelease());
    ASSERT_EQ(x.CurveCount(), 3);
    EXPECT_EQ(x.Getcurve(1), b);
    EXPECT_EQ(x.MarkerCount(), 3);
    x.Redo();
    EXPECT_EQ(x.CurveCount(), 2);
    EXPECT_EQ(x.MarkerCount(), 1);
    x.undo();
    EXPECT_EQ(x.Getcurve(1), b);
    // Checks that both markers are back on their points without fixing their order in the list.
    EXPECT_EQ(x.FindMarker(1, 0) >= 0 && x.FindMarker(1, 2) >= 0, true);
}

TEST(ChartUndo, DeleteUndoRedoDeleteAgainFreesNothingTwice)
{
    // Run under AddressSanitizer as well: no record may point at freed memory.
    TSmithChartModel s;
    s.Addcurve("S11", "");
    s.Addcurve("S21", "");
    s.GetCurve(0)->AddPoint(1, 0.5, 0, 0);
    s.AddMarker(0, -1, 0, false);
    TVectCurve *c = s.GetCurve(0);
    s.DeleteCurve(0);
    s.undo();
    s.Redo();
    // The pointer is still valid here because the redone delete record holds the curve. The call
    // must search the list and find nothing, not trust the pointer.
    s.DeleteCurve(c); // no longer in the chart: nothing happens
    EXPECT_EQ(s.CurveCount(), 1);
    // S21 moved down to index 0 when S11 left, so this second delete empties the chart.
    s.DeleteCurve(0);
    EXPECT_EQ(s.CurveCount(), 0);
    s.undo();
    s.undo();
    EXPECT_EQ(s.CurveCount(), 2);
    EXPECT_EQ(s.MarkerCount(), 1);
    // Both curves are out again, each held by its delete record, so the curve added next is the
    // only one in the chart.
    s.Redo();
    s.Redo();
    s.Addcurve("new", ""); // discards nothing owned twice
    EXPECT_EQ(s.CurveCount(), 1);
}

TEST(ChartUndo, UnrecordedFreeDropsTheHistoryThatPointsAtIt)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.Getcurve(0)->AddPoint(0, 0);
    x.AddMarker(0, 0, -1, false);
    ASSERT_TRUE(x.canundo());
    x.Clearmarkerlist(); // frees the marker the add record points at
    // The curve's own add record goes too: the history is dropped as a whole, not just the step
    // that refers to the freed marker.
    EXPECT_FALSE(x.canundo());
    x.undo();
    EXPECT_EQ(x.MarkerCount(), 0);

    x.Addcurve("b");
    x.Loading = true;
    // Index 1 is "b", as "a" was never taken out. Its add record points at the curve freed here,
    // so the history has to go again.
    x.DeleteCurve(1); // a reader's delete: freed, not recorded
    x.Loading = false;
    EXPECT_FALSE(x.canundo());
}

TEST(ChartUndo, AddedCurveUndoneAndDiscardedTakesItsMarkersAlong)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.Getcurve(0)->AddPoint(0, 0);
    x.Loading = true; // a reader's marker: not recorded
    auto *m = x.AddMarker(0, 0, -1, false);
    // The marker refers to the curve but has no record of its own, so undoing the curve is the one
    // step available.
    m->Curve = x.Getcurve(0);
    x.Loading = false;
    x.undo(); // the curve leaves; the record owns it
    EXPECT_EQ(x.CurveCount(), 0);
    // A new edit drops the steps that could be redone. Freeing curve "a" with its record must also
    // remove the marker, which would otherwise point at freed memory.
    x.Addcurve("b"); // discards the record and frees the curve
    EXPECT_EQ(x.MarkerCount(), 0);
}

TEST(ChartUndo, CurveEditAndTextsUndoAndRedo)
{
    TXYchartModel x;
    x.Addcurve("a");
    Tcurve *c = x.Getcurve(0);
    // BeginUpdate records the curve as it stands, so it must come before the change; AddPoint does
    // not record by itself.
    c->BeginUpdate();
    c->AddPoint(1, 1);
    x.undo();
    // Reading through the same pointer is valid because undo restores the contents of the curve in
    // place.
    EXPECT_EQ(c->PointCount(), 0);
    x.Redo();
    EXPECT_EQ(c->PointCount(), 1);

    auto t = std::make_unique<TArbtext>();
    t->Text << "note";
    x.AddText(std::move(t));
    auto *addRec = dynamic_cast<TAddTextUndo *>(x.UndoBuffer()->Current());
    ASSERT_NE(addRec, nullptr);
    x.DeleteText(0);
    EXPECT_EQ(x.TextCount(), 0);
    auto *delRec = dynamic_cast<TDeleteTextUndo *>(x.UndoBuffer()->Current());
    ASSERT_NE(delRec, nullptr);
    // Two records now refer to one text. The delete record alone owns it while it is out; if the
    // add record claimed it as well, it would be freed twice.
    EXPECT_TRUE(delRec->Frelease());
    EXPECT_FALSE(addRec->Frelease());
    x.undo();
    EXPECT_FALSE(delRec->Frelease());
    ASSERT_EQ(x.TextCount(), 1);
    EXPECT_EQ(x.GetText(0)->Text.value(0), "note");
    // This second undo reverses the adding itself, so the text leaves the chart again.
    x.undo();
    EXPECT_EQ(x.TextCount(), 0);
}

TEST(ChartUndo, MarkerAndTextMovesUndoAndRedoRepeatedly)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.Getcurve(0)->AddPoint(0, 0);
    auto *m = x.AddMarker(0, 0, -1, false);
    TArbtext *t = x.AddText(std::make_unique<TArbtext>());
    const double mx = m->xpos;
    // The record takes the position at the moment it is made, so it has to precede the assignment.
    x.UndoBuffer()->Record<TmoveMarkerUndo>(x, m);
    m->xpos = 0.4;
    x.UndoBuffer()->Record<TmoveTextUndo>(x, t);
    t->Left = 0.7;
    // Each undo must keep the value it replaces for the next redo, and the reverse. A record that
    // swapped only once would pass the first cycle and fail the second.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        x.undo();
        x.undo();
        EXPECT_EQ(m->xpos, mx);
        EXPECT_EQ(t->Left, 0);
        x.Redo();
        x.Redo();
        EXPECT_EQ(m->xpos, 0.4);
        EXPECT_EQ(t->Left, 0.7);
    }
}

TEST(ChartUndo, UndoingAPointEditKeepsTheCurvesLimitLine)
{
    TXYchartModel x;
    x.Addcurve("a");
    TXYlimit lim;
    Tcurve *c = x.Getcurve(0);
    // The limit line belongs to the test and the curve just points at it. Restoring the curve's
    // points must leave this pointer as it is.
    c->Limit = &lim;
    c->BeginUpdate();
    c->AddPoint(1, 1);
    x.undo();
    EXPECT_EQ(c->PointCount(), 0);
    EXPECT_EQ(c->Limit, &lim);
    x.Redo();
    EXPECT_EQ(c->Limit, &lim);
}

TEST(ChartUndo, ChartFreesACurveHeldByAnUndoneAddOnce)
{
    // Under AddressSanitizer a double free or a leak here fails the run.
    auto s = std::make_unique<TSmithChartModel>();
    s->Addcurve("a", "");
    s->AddMarker(0, -1, -1, false);
    auto *curveRec = dynamic_cast<TAddCurveUndo *>(s->UndoBuffer()->Item(0));
    auto *markerRec = dynamic_cast<TAddMarkerUndo *>(s->UndoBuffer()->Item(1));
    ASSERT_NE(curveRec, nullptr);
    ASSERT_NE(markerRec, nullptr);
    EXPECT_FALSE(curveRec->Frelease());
    // The marker was added last and so leaves first, then the curve. Each add record now owns its
    // item, the reverse of a delete record.
    s->undo();
    s->undo();
    EXPECT_EQ(s->CurveCount(), 0);
    EXPECT_TRUE(curveRec->Frelease());
    EXPECT_TRUE(markerRec->Frelease());
    // The curve and marker are reachable only through the records at this point, so the chart's
    // destruction must free them by way of its undo buffer. Both record pointers are invalid
    // afterwards.
    s.reset();
}

TEST(ChartUndo, LoadingRecordsNothingAndIgnoresBrackets)
{
    TSmithChartModel s;
    s.Loading = true;
    s.BeginCompound();
    s.Addcurve("a", "");
    s.AddVmarker(1.0);
    s.EndCompound();
    s.Loading = false;
    // Zero also shows that the brackets left no Begin or End record, which would have made an
    // empty step.
    EXPECT_EQ(s.UndoBuffer()->Count(), 0);
    EXPECT_FALSE(s.canundo());
}

TEST(ChartUndo, CompoundEditsUndoAsOneStep)
{
    TXYchartModel x;
    x.BeginCompound();
    x.Addcurve("a");
    x.Addcurve("b");
    x.AddVmarker(2.0);
    x.EndCompound();
    // One undo goes back through the whole bracket, both curves and the vertical marker, and one
    // redo repeats it.
    x.undo();
    EXPECT_EQ(x.CurveCount(), 0);
    EXPECT_EQ(x.MarkerVcount(), 0);
    x.Redo();
    EXPECT_EQ(x.CurveCount(), 2);
    EXPECT_EQ(x.MarkerVcount(), 1);
}

TEST(ChartEvents, KeysAndDataChanged)
{
    TSmithChartModel s;
    int notices = 0;
    std::vector<QChar> keys;
    s.OnKeypress = [&](TChartModel *sender, QChar k) {
        EXPECT_EQ(sender, &s);
        keys.push_back(k);
    };
    s.OnDataChanged = [&](TChartModel *) { ++notices; };
    s.KeyPress(QChar(26)); // nothing to undo: nothing happens, no event at all
    s.KeyPress(QChar(25));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(notices, 0);
    s.OnDataChanged = nullptr;
    s.Addcurve("a", "");
    // Character 26 undoes and 25 redoes. Both are used up by the chart and do not reach
    // OnKeypress, so only the 'q' is collected.
    s.KeyPress(QChar(26));
    EXPECT_EQ(s.CurveCount(), 0);
    s.KeyPress(QChar(25));
    EXPECT_EQ(s.CurveCount(), 1);
    s.KeyPress(QChar('q'));
    EXPECT_EQ(keys, std::vector<QChar>{QChar('q')});

    s.DataChanged = false;
    s.AddVmarker(1.0);
    // There is no point marker, so index 0 is out of range and the call does nothing.
    s.DeleteMarker(0);
    s.SetDataChanged();
    EXPECT_TRUE(s.DataChanged); // no handler: stays set
    s.OnDataChanged = [&](TChartModel *) { ++notices; };
    // With a handler set the Smith chart clears the flag once it has told of the change; the XY
    // chart below leaves it set.
    s.SetDataChanged();
    EXPECT_FALSE(s.DataChanged);
    EXPECT_EQ(notices, 1);

    TXYchartModel x;
    x.OnDataChanged = [&](TChartModel *) { ++notices; };
    x.SetDataChanged();
    EXPECT_TRUE(x.DataChanged);
}

// Inside a notice batch (nested too) changes mark the data changed and the
// handler hears of them once, at the outer batch's end; a batch without a
// change says nothing. Each chart kind leaves its flag as its own notice does.
TEST(ChartEvents, ANoticeBatchSendsOneNoticeAtItsEnd)
{
    TXYchartModel x;
    TSmithChartModel s;
    const struct {
        const char *kind;
        TChartModel &chart;
        bool changedAfterNotice;
    } charts[] = {{"XY", x, true}, {"Smith", s, false}};
    for (const auto &c : charts) {
        SCOPED_TRACE(c.kind);
        int notices = 0;
        c.chart.OnDataChanged = [&](TChartModel *) { ++notices; };
        {
            const TDataNoticeBatch quiet(c.chart);
        }
        EXPECT_EQ(notices, 0);
        {
            const TDataNoticeBatch outer(c.chart);
            c.chart.SetDataChanged();
            {
                const TDataNoticeBatch inner(c.chart);
                c.chart.SetDataChanged();
                // Three changes so far, one in the outer batch and two in the inner. They add up
                // to a single notice, and the end of the inner batch sends none.
                c.chart.SetDataChanged();
            }
            EXPECT_EQ(notices, 0);
            EXPECT_TRUE(c.chart.DataChanged);
        }
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(c.chart.DataChanged, c.changedAfterNotice);
        c.chart.SetDataChanged();
        EXPECT_EQ(notices, 2) << "after the batch each change is told again";
    }
}

TEST(ChartSelection, SelfirstSelNextAndSelectall)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.Addcurve("b");
    x.Addcurve("c");
    x.CPCurve = 1;
    // With nothing selected, the curve under the cursor stands in for the selection, and the walk
    // ends after it.
    EXPECT_EQ(x.Selfirst(), x.Getcurve(1));
    EXPECT_EQ(x.SelNext(), nullptr);
    // A disabled curve is passed over by Selectall, so "c" also survives DeleteSelected.
    x.EnableCurve(2, false);
    x.Selectall(true);
    EXPECT_EQ(x.Selcount(), 2);
    EXPECT_FALSE(x.Getcurve(2)->Selected);
    EXPECT_EQ(x.Selfirst(), x.Getcurve(0));
    EXPECT_EQ(x.SelNext(), x.Getcurve(1));
    EXPECT_EQ(x.SelNext(), nullptr);
    x.DeleteSelected();
    EXPECT_EQ(x.CurveCount(), 1);
    // One undo restores both deleted curves at their old places, so DeleteSelected counts as one
    // step.
    x.undo();
    EXPECT_EQ(x.CurveCount(), 3);
    EXPECT_EQ(x.Getcurve(0)->Legend, "a");

    TSmithChartModel s;
    s.Addcurve("a", "");
    s.CPCurve = 0;
    EXPECT_EQ(s.Selfirst(), nullptr); // no match under the cursor
    // The Smith chart needs CPMatch as well as an index in CPCurve before it falls back on the
    // curve under the cursor.
    s.CPMatch = true;
    EXPECT_EQ(s.Selfirst(), s.GetCurve(0));
}

TEST(ChartSelection, SelectCurveTogglesUnlessShiftIsHeld)
{
    TXYchartModel x;
    x.Addcurve("a");
    x.CPCurve = 0;
    x.SelectCurve(false);
    EXPECT_TRUE(x.Getcurve(0)->Selected);
    // The same call with the same argument reverses the first one.
    x.SelectCurve(false);
    EXPECT_FALSE(x.Getcurve(0)->Selected);
}

TEST(ChartCurveList, OutOfRangeAccess)
{
    TXYchartModel x;
    QString name = "z";
    TColor col = clRed;
    // For a missing curve the XY chart overwrites both outputs, with an empty name and white. The
    // Smith chart below leaves the colour as the caller set it.
    x.GetCurveInfo(0, name, col);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(col, clWhite);
    EXPECT_EQ(x.Getcurve(-1), nullptr);
    EXPECT_EQ(x.Pointcount(3), 0);
    EXPECT_FALSE(x.CurveEnabled(0));
    // Deleting from an empty chart is ignored, unlike SetCurve below, which throws on a bad index.
    x.DeleteCurve(0);

    TSmithChartModel s;
    col = clRed;
    s.GetCurveinfo(0, name, col);
    EXPECT_EQ(col, clRed);
    EXPECT_THROW(s.SetCurve(0, nullptr), ERangeError);
}

TEST(TArbtext, PixelBoxAndCopy)
{
    TArbtext t;
    t.Left = 0.25;
    t.Top = 0.5;
    // Left and Top are fractions of the drawing size: 0.25 * 400 = 100 and 0.5 * 300 = 150.
    t.Tographic(400, 300);
    EXPECT_EQ(t.Lpl, 100);
    EXPECT_EQ(t.Lpt, 150);
    // The right and bottom edges are set by hand to close the box. They count as inside: 120 hits,
    // 121 misses.
    t.Lpr = 120;
    t.Lpb = 160;
    EXPECT_TRUE(t.OverText(100, 150));
    EXPECT_TRUE(t.OverText(120, 160));
    EXPECT_FALSE(t.OverText(121, 160));
    t.Name = "n";
    t.Text << "line";
    // A clone takes the text and font but starts without a name and with its pixel box at zero.
    auto c = t.clone();
    EXPECT_TRUE(c->Name.isEmpty());
    EXPECT_EQ(c->Lpl, 0);
    EXPECT_EQ(c->Text, t.Text);
    EXPECT_EQ(c->Font.family().toLower(), "arial");
}
