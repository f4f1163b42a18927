// The XY chart under the mouse and keys, driven by QTest on the offscreen
// platform: markers by click, Delete and undo, pans in the axis zones, the
// zoom box, the wheel, double clicks, editing a point and taking a gesture
// back with Escape.
#include "charts/XYchart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A 640 x 480 chart on the screen with one curve y = x at x = 1 .. 9 on
// X 0 .. 10, Y 0 .. 10.
struct TShownChart {
    TXYchart chart;
    TShownChart()
    {
        chart.resize(640, 480);
        const int c = chart.Addcurve(QStringLiteral("Gain"));
        // Points start at x = 1, so the point at x has index x - 1; the tests below expect index 4
        // for x = 5.
        for (int i = 1; i <= 9; ++i)
            chart.Addpoint(c, i, i);
        chart.SetXmin(0);
        chart.SetXmax(10);
        chart.SetLYmin(0);
        chart.SetLYmax(10);
        chart.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chart));
        // Paints at once, so that the layout exists before a test asks for a pixel position.
        chart.repaint();
    }
    // Converts with the view of the moment: after a zoom or pan the same values give another
    // pixel, so positions kept from before may no longer fit.
    QPoint At(double x, double y) const
    {
        int px = 0, py = 0;
        chart.ValueToPixel(x, y, LeftScale, px, py);
        return {px, py};
    }
    const TXYscaleEngine &s() const { return chart.Scales(); }
};

// A move with the given buttons held (QTest's own move does not carry modifiers).
void Move(QWidget &w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = {})
{
    // A move has no button of its own; the held ones go in the buttons argument. sendEvent
    // delivers directly, so the handler has run when this returns.
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, buttons, mods);
    QApplication::sendEvent(&w, &e);
}

void Wheel(QWidget &w, QPoint p, int delta, Qt::KeyboardModifiers mods = {})
{
    // The delta is the vertical angle in eighths of a degree, 120 for one notch of a usual wheel.
    QWheelEvent e(p, w.mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

// A double click as the platform delivers it: press, release, double-click press, release.
void DoubleClick(QWidget &w, QPoint p)
{
    QTest::mouseClick(&w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, p);
}

void Drag(QWidget &w, Qt::MouseButton b, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(&w, b, mods, from);
    // The stop half way gives the gesture two moves. A handler that added the whole distance from
    // the press at each move would end a 10 pixel drag at 5 + 10 = 15.
    Move(w, (from + to) / 2, b, mods);
    Move(w, to, b, mods);
    QTest::mouseRelease(&w, b, mods, to);
}

} // namespace

TEST(XYchartMouse, ClickSetsAndRemovesMarkersWithUndo)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    const QPoint p5 = t.At(5, 5);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, p5 + QPoint(10, 0)); // beyond 9 pixels
    EXPECT_EQ(chart.MarkerCount(), 0);
    // The reach counts per axis: (9, -9) is about 12.7 pixels away and still hits, while 10 pixels
    // along x alone missed.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, p5 + QPoint(9, -9));
    ASSERT_EQ(chart.MarkerCount(), 1);
    EXPECT_EQ(chart.GetMarker(0)->Findex, 4);
    chart.repaint();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, p5); // on its point: removed
    EXPECT_EQ(chart.MarkerCount(), 0);
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart.MarkerCount(), 1);

    QTest::mouseClick(&chart, Qt::LeftButton, {}, t.At(7, 7));
    ASSERT_EQ(chart.MarkerCount(), 2);
    QTest::keyClick(&chart, Qt::Key_Delete); // the marker just set is the selected one
    ASSERT_EQ(chart.MarkerCount(), 1);
    EXPECT_EQ(chart.GetMarker(0)->Findex, 4);
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(chart.MarkerCount(), 2);
    // Undo has to put the deleted marker back in its old place in the list, not just restore the
    // count.
    EXPECT_EQ(chart.GetMarker(1)->Findex, 6);
}

TEST(XYchartMouse, MarkerBoxDragIsOneStepAndEscapeTakesItBack)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    QTest::mouseClick(&chart, Qt::LeftButton, {}, t.At(5, 5));
    chart.repaint();
    // The box position is read after a repaint, which places it. The pointer is used across the
    // undo below, so undo must restore this marker in place.
    const auto *m = chart.GetMarker(0);
    const QPoint box(m->BoxLeft + 5, m->BoxTop + 5);
    const double x0 = m->xpos, y0 = m->ypos;
    const int steps = chart.UndoBuffer()->Count();

    Drag(chart, Qt::LeftButton, box, box + QPoint(60, 40));
    // xpos and ypos are fractions of the plot size, with ypos growing upwards. On a plot 500
    // pixels wide, 60 pixels to the right add 0.12; moving down lowers ypos.
    EXPECT_NEAR(m->xpos, x0 + 60.0 / t.s().GraphWidth, 1e-12);
    EXPECT_NEAR(m->ypos, y0 - 40.0 / t.s().GraphHeight, 1e-12);
    EXPECT_EQ(chart.UndoBuffer()->Count(), steps + 1);
    chart.undo();
    EXPECT_DOUBLE_EQ(m->xpos, x0);

    // Brings the drawn box back to where it was before the drag, so that the next press at the old
    // position hits it.
    chart.repaint();
    QTest::mousePress(&chart, Qt::LeftButton, {}, box);
    Move(chart, box + QPoint(30, 30), Qt::LeftButton);
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(m->xpos, x0);
    EXPECT_DOUBLE_EQ(m->ypos, y0);
    Move(chart, box + QPoint(50, 50), Qt::LeftButton); // nothing until the release
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, box + QPoint(50, 50));
    EXPECT_DOUBLE_EQ(m->xpos, x0);
    // The undo above had left a step to redo. Nothing may remain here, neither that step nor the
    // move Escape took back.
    EXPECT_FALSE(chart.canredo());
    // A press on the box without a move leaves no step behind.
    const int before = chart.UndoBuffer()->Count();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, box);
    EXPECT_EQ(chart.UndoBuffer()->Count(), before);
}

TEST(XYchartMouse, AxisZoneDragsPanAndZoom)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    const int midY = (t.s().GraphTopPos + t.s().GraphBottomPos) / 2;
    const QPoint leftZone(t.s().GraphLeftPos - 10, midY);
    Drag(chart, Qt::LeftButton, leftZone, leftZone + QPoint(0, 10));
    // The plot follows the pointer: 10 pixels down raise both limits by 10 pixels' worth of the 10
    // unit range, 0.25 on a plot 400 pixels high.
    EXPECT_NEAR(t.s().Ymin, 10.0 * 10 / t.s().GraphHeight, 1e-9);
    EXPECT_NEAR(t.s().Ymax - t.s().Ymin, 10, 1e-9);

    const QPoint xZone((t.s().GraphLeftPos + t.s().GraphRightPos) / 2, t.s().GraphBottomPos + 5);
    Drag(chart, Qt::RightButton, xZone, xZone + QPoint(-50, 0));
    EXPECT_DOUBLE_EQ(t.s().Zoom, 150);

    // Escape during a pan returns to the view held at the press.
    const double held = t.s().Ymin;
    QTest::mousePress(&chart, Qt::LeftButton, {}, leftZone);
    Move(chart, leftZone + QPoint(0, 40), Qt::LeftButton);
    // Proves that the pan was under way; without it the check after Escape would also pass if the
    // drag did nothing.
    EXPECT_NE(t.s().LYpan, t.s().HoldLYPan);
    QTest::keyClick(&chart, Qt::Key_Escape);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, leftZone + QPoint(0, 40));
    chart.repaint();
    EXPECT_DOUBLE_EQ(t.s().Ymin, held);
}

TEST(XYchartMouse, RightDragZoomBoxAndDoubleClicks)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    int code = 0;
    chart.OnDblclick = [&](TChartModel *, int item) { code = item; };
    Drag(chart, Qt::RightButton, t.At(2, 8), t.At(6, 4));
    chart.repaint();
    // The corners are whole pixels, so the limits match the values only to within the tolerance.
    EXPECT_NEAR(t.s().XXmin, 2, 0.05);
    EXPECT_NEAR(t.s().XXmax, 6, 0.05);
    EXPECT_NEAR(t.s().Ymin, 4, 0.05);
    EXPECT_NEAR(t.s().Ymax, 8, 0.05);
    EXPECT_EQ(chart.Drawmode(), TXYchart::dXnone);

    QTest::mouseClick(&chart, Qt::LeftButton, {}, t.At(5, 5));
    chart.repaint();
    const auto *m = chart.GetMarker(0);
    const QPoint box(m->BoxLeft + 4, m->BoxTop + 4);
    DoubleClick(chart, box);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(chart.SelectedMarker, 0);

    // The view is already 2 .. 6 by 4 .. 8, so this box spans the visible plot and the chart is
    // still zoomed when the double click comes.
    Drag(chart, Qt::RightButton, t.At(2, 8), t.At(6, 4));
    chart.repaint();
    code = 0;
    DoubleClick(chart, t.At(3, 7.5)); // empty plot: no event, view reset
    chart.repaint();
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(t.s().XXmin, 0);
    EXPECT_DOUBLE_EQ(t.s().XXmax, 10);
    // The double click begins with an ordinary click, which must not set a marker here, far from
    // the curve.
    EXPECT_EQ(chart.MarkerCount(), 1);
}

TEST(XYchartMouse, WheelZoomsAboutThePointerAndShiftWheelPans)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    const QPoint p = t.At(3, 7);
    Wheel(chart, p, 120);
    chart.repaint();
    // The range must have shrunk first, or the value under the pointer would stay put trivially.
    EXPECT_LT(t.s().XXmax - t.s().XXmin, 10);
    double x = 0, y = 0;
    chart.PixelToValue(p.x(), p.y(), LeftScale, x, y);
    EXPECT_NEAR(x, 3, 0.05);
    EXPECT_NEAR(y, 7, 0.05);

    chart.Initgraph();
    chart.repaint();
    // One notch is 6 pixels' worth of pan on both axes; notches go on from each other.
    Wheel(chart, p, 120, Qt::ShiftModifier);
    // The picture moves right and down, so XXmin falls while Ymin rises. On a plot 500 pixels wide
    // a notch is 0.12, and the second one brings XXmin to -0.24.
    EXPECT_NEAR(t.s().XXmin, -6.0 * 10 / t.s().GraphWidth, 1e-9);
    EXPECT_NEAR(t.s().Ymin, 6.0 * 10 / t.s().GraphHeight, 1e-9);
    Wheel(chart, p, 120, Qt::ShiftModifier);
    EXPECT_NEAR(t.s().XXmin, -12.0 * 10 / t.s().GraphWidth, 1e-9);
}

TEST(XYchartMouse, AltDragEditsAPointOfAnEditableChart)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    const QPoint p = t.At(4, 4);
    Drag(chart, Qt::LeftButton, p, t.At(4, 6), Qt::AltModifier);
    EXPECT_EQ(chart.Getcurve(0)->Points.get(3).y, 4); // not editable

    chart.Editable = true;
    double reported = 0;
    chart.OnPointChanged = [&](TChartModel *, double, double y, const QString &, const QString &, const QString &) {
        reported = y;
    };
    Drag(chart, Qt::LeftButton, p, t.At(4, 6), Qt::AltModifier);
    EXPECT_NEAR(chart.Getcurve(0)->Points.get(3).y, 6, 0.05);
    // x must be exactly 4, so it is kept from the point; y is read from the pointer's pixel and is
    // only close to 6.
    EXPECT_EQ(chart.Getcurve(0)->Points.get(3).x, 4);
    EXPECT_NEAR(reported, 6, 0.05);
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart.Getcurve(0)->Points.get(3).y, 4);
}

TEST(XYchartMouse, FrozenPointMakesReadoutsDifferences)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    double rx = 0, ry = 0;
    chart.OnPointChanged = [&](TChartModel *, double x, double y, const QString &, const QString &,
                               const QString &) {
        rx = x;
        ry = y;
    };
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, t.At(2, 2));
    EXPECT_TRUE(chart.Freeze);
    Move(chart, t.At(6, 6));
    // The readout is the point under the pointer less the frozen one, 6 - 2 = 4 on both axes.
    EXPECT_DOUBLE_EQ(rx, 4);
    EXPECT_DOUBLE_EQ(ry, 4);
    QTest::mouseClick(&chart, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, t.At(6, 6));
    EXPECT_FALSE(chart.Freeze);
}

TEST(XYchartMouse, PlacingATextAndDraggingAVerticalMarker)
{
    TShownChart t;
    TXYchart &chart = t.chart;
    auto text = std::make_unique<TArbtext>();
    text->Text << QStringLiteral("note");
    chart.PlaceText(std::move(text));
    EXPECT_EQ(chart.Drawmode(), TXYchart::dxplacingText);
    // 20 pixels off the curve point at (5, 5), beyond the 9 pixel reach in which a click sets a
    // marker.
    const QPoint at = t.At(5, 5) + QPoint(20, 20);
    Move(chart, at);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, at);
    ASSERT_EQ(chart.TextCount(), 1);
    chart.repaint();
    // The text lands where it was clicked (its box is 2 pixels round the text).
    EXPECT_NEAR(chart.GetText(0)->Lpl, at.x(), 1);
    EXPECT_NEAR(chart.GetText(0)->Lpt, at.y(), 1);
    chart.undo();
    EXPECT_EQ(chart.TextCount(), 0);

    chart.AddVmarker(3);
    chart.repaint();
    double moved = 0;
    chart.OnMarkerMove = [&](const TVmarker &m) { moved = m.Value; };
    // Half height is y = 5, well away from the curve's point (3, 3), so the press takes hold of
    // the marker line and not of the curve.
    const int y = (t.s().GraphTopPos + t.s().GraphBottomPos) / 2;
    Drag(chart, Qt::LeftButton, QPoint(t.At(3, 0).x(), y), QPoint(t.At(6, 0).x(), y));
    EXPECT_NEAR(chart.GetVmarker(0).Value, 6, 0.05);
    EXPECT_NEAR(moved, 6, 0.05);
    chart.undo();
    EXPECT_EQ(chart.GetVmarker(0).Value, 3);
}
