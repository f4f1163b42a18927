// The Smith chart under the mouse and keys, driven by QTest on the offscreen
// platform: markers, the frozen point, Alt edits in the chart type's
// quantity, the curve shift with its question, the zoom box, pans, the wheel.
#include "charts/SmithChart.h"

#include "platform/UserPrompt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 640 x 520 Smith chart on the screen with the curve S11 through
// Γ = -0.5, 0.2 + 0.3j and 0.5 - 0.4j at 1, 2 and 3 GHz.
struct TShownSmith {
    TSmithChart chart;
    explicit TShownSmith(Tcharttype type = Zsmith)
    {
        chart.resize(640, 520);
        const int c = chart.Addcurve(QStringLiteral("S11"), QString());
        chart.Addpoint(c, 1, -0.5, 0);
        chart.Addpoint(c, 2, 0.2, 0.3);
        chart.Addpoint(c, 3, 0.5, -0.4);
        chart.SetXmin(1);
        chart.SetXmax(3);
        chart.SetChartType(type);
        chart.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.repaint();
    }
    // The pixel of a reflection (circular types) or of (frequency, value) on the left scale.
    QPoint At(double x, double y) const
    {
        int X = 0, Y = 0;
        chart.Map.ValueToPixel(false, x, y, X, Y);
        return {X, Y};
    }
    Tvectorpoint P(int i) const { return chart.GetPoint(0, i); }
};

void Move(QWidget &w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, buttons, mods);
    QApplication::sendEvent(&w, &e);
}

void Drag(QWidget &w, Qt::MouseButton b, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(&w, b, mods, from);
    Move(w, (from + to) / 2, b, mods);
    Move(w, to, b, mods);
    QTest::mouseRelease(&w, b, mods, to);
}

bool Same(const TVectCurve &a, const TVectCurve &b)
{
    auto same = [](const TvectorpointArray &x, const TvectorpointArray &y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].Frequency != y[i].Frequency || !(x[i].Data == y[i].Data))
                return false;
        return true;
    };
    if (!same(a.points, b.points) || a.FSegments.size() != b.FSegments.size() || a.Xshift != b.Xshift ||
        a.Yshift != b.Yshift)
        return false;
    for (std::size_t s = 0; s < a.FSegments.size(); ++s)
        if (!same(a.FSegments[s].Values, b.FSegments[s].Values))
            return false;
    return true;
}

} // namespace

TEST(SmithChartMouse, MarkersByClickAndTheFrozenPoint)
{
    TShownSmith t;
    TSmithChart &chart = t.chart;
    QTest::mouseClick(&chart, Qt::LeftButton, {}, t.At(0.2, 0.3) + QPoint(-6, 8));
    ASSERT_EQ(chart.MarkerCount(), 1);
    EXPECT_EQ(chart.GetMarker(0)->Findex, 1);
    QTest::keyClick(&chart, Qt::Key_Delete);
    EXPECT_EQ(chart.MarkerCount(), 0);
    EXPECT_EQ(chart.CurveCount(), 1); // the marker went, not the curve
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart.MarkerCount(), 1);

    Tvectorpoint read;
    chart.OnPointChanged = [&](TChartModel *, const Tvectorpoint &S, const QString &, const QString &,
                               const QString &) { read = S; };
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, t.At(-0.5, 0));
    EXPECT_TRUE(chart.Freeze);
    EXPECT_EQ(chart.MarkerCount(), 1); // freezing sets no marker
    Move(chart, t.At(0.5, -0.4));
    EXPECT_NEAR(read.Data.r, 1.0, 1e-12);
    EXPECT_NEAR(read.Data.i, -0.4, 1e-12);
    EXPECT_EQ(read.Frequency, 2);
    // Away from points: the pointer's position minus the frozen point.
    Move(chart, t.At(0, 0));
    EXPECT_NEAR(read.Data.r, 0.5, 0.01);
    EXPECT_NEAR(read.Data.i, 0, 0.01);
    QTest::mouseClick(&chart, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, t.At(0, 0));
    EXPECT_FALSE(chart.Freeze);
}

TEST(SmithChartMouse, AltDragOnLogMagChangesOnlyTheDbValue)
{
    TShownSmith t(Logmag);
    TSmithChart &chart = t.chart;
    chart.SetLYmin(-20);
    chart.SetLYmax(0);
    chart.repaint();
    const Tvectorpoint before = t.P(1);
    const QPoint from = t.At(2, CdB(before.Data));
    Drag(chart, Qt::LeftButton, from, t.At(2, -12), Qt::AltModifier);
    const Tvectorpoint after = t.P(1);
    EXPECT_NEAR(CdB(after.Data), -12, 0.1);
    EXPECT_NEAR(CAngle(after.Data), CAngle(before.Data), 1e-9);
    EXPECT_EQ(after.Frequency, before.Frequency);
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.P(1).Data, before.Data);
}

TEST(SmithChartMouse, CurveShiftAsksAndNoRestoresTheCurveExactly)
{
    TShownSmith t;
    TSmithChart &chart = t.chart;
    TVectCurve *curve = chart.GetCurve(0);
    const int seg = curve->AddSegment(QStringLiteral("bias 2"));
    chart.AddSegPoint(0, seg, 1, Tcomplex(-0.2, -0.2));
    chart.AddMarker(0, -1, 2, false);
    const auto kept = curve->Clone();
    const int markers = chart.MarkerCount();
    const int steps = chart.UndoBuffer()->Count();

    TScriptedPrompt no;
    TPromptScope scope(&no);
    no.answers.push_back(pbNo);
    chart.repaint();
    // The curve shows its segment: the shift starts on the segment's point.
    const QPoint from = t.At(-0.2, -0.2);
    QTest::mousePress(&chart, Qt::RightButton, Qt::AltModifier, from);
    Move(chart, from + QPoint(30, -20), Qt::RightButton, Qt::AltModifier);
    EXPECT_NE(curve->Xshift, 0); // drawn moved meanwhile
    QTest::mouseRelease(&chart, Qt::RightButton, Qt::AltModifier, from + QPoint(30, -20));
    ASSERT_EQ(no.asked, QStringList{QStringLiteral("Accept Changes ?")});
    EXPECT_TRUE(Same(*curve, *kept));
    EXPECT_EQ(chart.MarkerCount(), markers);
    EXPECT_EQ(chart.UndoBuffer()->Count(), steps);

    // Escape during the shift: back at once, and no question at the release.
    QTest::mousePress(&chart, Qt::RightButton, Qt::AltModifier, from);
    Move(chart, from + QPoint(15, 15), Qt::RightButton, Qt::AltModifier);
    QTest::keyClick(&chart, Qt::Key_Escape);
    QTest::mouseRelease(&chart, Qt::RightButton, Qt::AltModifier, from + QPoint(15, 15));
    EXPECT_EQ(no.asked.size(), 1);
    EXPECT_TRUE(Same(*curve, *kept));

    // Yes moves every point, the segment's too, by the drag; one step undoes it.
    no.answers.push_back(pbYes);
    const double s = std::abs(chart.Map.w);
    Drag(chart, Qt::RightButton, from, from + QPoint(30, -20), Qt::AltModifier);
    EXPECT_NEAR(chart.GetPoint(0, 0).Data.r, -0.5 + 30 / s, 1e-12);
    EXPECT_NEAR(chart.GetPoint(0, 0).Data.i, 20 / s, 1e-12);
    EXPECT_NEAR(curve->FSegments[0].Values[0].Data.r, -0.2 + 30 / s, 1e-12);
    EXPECT_EQ(curve->Xshift, 0);
    chart.undo();
    EXPECT_TRUE(Same(*curve, *kept));
}

TEST(SmithChartMouse, ZoomBoxPansAndDoubleClick)
{
    TShownSmith t;
    TSmithChart &chart = t.chart;
    int code = 0;
    chart.OnDblclick = [&](TChartModel *, int item) { code = item; };
    // A square box of side 1 (half the diameter) centred on 0.25 + 0.25j.
    Drag(chart, Qt::RightButton, t.At(-0.25, 0.75), t.At(0.75, -0.25));
    chart.repaint();
    EXPECT_NEAR(chart.Zoom(), 200, 2);
    const QPoint centre = t.At(0.25, 0.25);
    EXPECT_NEAR(centre.x(), (chart.Map.GraphLeftPos + chart.Map.GraphRightPos) / 2, 2);
    EXPECT_NEAR(centre.y(), (chart.Map.GraphTopPos + chart.Map.GraphBottomPos) / 2, 2);

    // A double click on the plot resets the view without an event.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, centre + QPoint(40, 40));
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, centre + QPoint(40, 40));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, centre + QPoint(40, 40));
    chart.repaint();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chart.Zoom(), 100);

    // Shift+drag pans the whole picture with the pointer, on the admittance chart too.
    for (Tcharttype type : {Zsmith, Ysmith}) {
        SCOPED_TRACE(type);
        chart.SetChartType(type);
        chart.repaint();
        const int cx = chart.Map.cx, cy = chart.Map.cy;
        Drag(chart, Qt::LeftButton, t.At(0, 0), t.At(0, 0) + QPoint(40, -30), Qt::ShiftModifier);
        chart.repaint();
        EXPECT_EQ(chart.Map.cx, cx + 40);
        EXPECT_EQ(chart.Map.cy, cy - 30);
        EXPECT_EQ(chart.MarkerCount(), 0);
        chart.Initgraph();
        // The same box on either chart centres the same reflection.
        Drag(chart, Qt::RightButton, t.At(-0.25, 0.75), t.At(0.75, -0.25));
        chart.repaint();
        EXPECT_NEAR(t.At(0.25, 0.25).x(), (chart.Map.GraphLeftPos + chart.Map.GraphRightPos) / 2, 2);
        chart.Initgraph();
    }
}

TEST(SmithChartMouse, WheelZoomsAboutThePointerAndKeepsAValidView)
{
    TShownSmith t;
    TSmithChart &chart = t.chart;
    const QPoint p = t.At(0.2, 0.3);
    auto wheel = [&](int delta) {
        QWheelEvent e(p, chart.mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &e);
        chart.repaint();
    };
    // What lies under the pointer stays there, to the pixel.
    double re = 0, im = 0;
    chart.PixelToValue(LeftScale, p.x(), p.y(), re, im);
    const QImage before = chart.DrawBmp().copy();
    wheel(120);
    EXPECT_GT(chart.Zoom(), 100);
    EXPECT_NE(chart.DrawBmp(), before); // the screen's picture shows the new view
    EXPECT_NEAR(t.At(re, im).x(), p.x(), 1);
    EXPECT_NEAR(t.At(re, im).y(), p.y(), 1);
    // Zooming in without end stops where the plane can still be drawn.
    for (int i = 0; i < 200; ++i)
        wheel(120);
    EXPECT_TRUE(std::isfinite(chart.Zoom()));
    EXPECT_LE(std::abs(chart.Map.w), 1e7);
    EXPECT_GT(std::abs(chart.Map.w), 1e6);
    chart.PixelToValue(LeftScale, p.x(), p.y(), re, im);
    wheel(-120);
    EXPECT_LT(std::abs(chart.Map.w), 1e7);
    EXPECT_NEAR(t.At(re, im).x(), p.x(), 1);
}

TEST(SmithChartMouse, PlacingAndDraggingATextOnTheReflectionPlane)
{
    TShownSmith t;
    TSmithChart &chart = t.chart;
    auto text = std::make_unique<TArbtext>();
    text->Text << QStringLiteral("load");
    chart.PlaceText(std::move(text));
    const QPoint at = t.At(-0.4, 0.5);
    Move(chart, at);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, at);
    ASSERT_EQ(chart.TextCount(), 1);
    TArbtext *placed = chart.GetText(0);
    EXPECT_NEAR(placed->Left, -0.4, 0.01); // placed at the pointer's reflection
    EXPECT_NEAR(placed->Top, 0.5, 0.01);
    chart.repaint();
    Drag(chart, Qt::LeftButton, at + QPoint(3, 3), at + QPoint(3, 3) + QPoint(50, 0));
    EXPECT_NEAR(placed->Left, -0.4 + 50.0 / std::abs(chart.Map.w), 0.01);
    EXPECT_NEAR(placed->Top, 0.5, 0.01);
    chart.undo();
    EXPECT_NEAR(placed->Left, -0.4, 0.01);
}

// The drags the two chart kinds share move an item in the Smith chart's own
// geometry: a marker's box by the pixels dragged over the radius (circular
// types) or over the plot (rectangular ones), a vertical marker to the
// pointer's frequency; Escape during a drag puts the item back.
TEST(SmithChartMouse, ItemDragsOnCircularAndRectangularTypes)
{
    for (Tcharttype type : {Zsmith, Logmag}) {
        SCOPED_TRACE(type);
        TShownSmith t(type);
        TSmithChart &chart = t.chart;
        const bool circular = type == Zsmith;
        chart.AddMarker(0, -1, 1, false);
        chart.repaint();
        auto *m = static_cast<Vectorchart::Tmarker *>(chart.MarkerItem(0));
        ASSERT_GT(m->Width, 0);
        const QPoint box(m->BoxLeft + m->Width / 2, m->BoxTop + m->Height / 2);
        const double x0 = circular ? m->xpos : m->lxpos, y0 = circular ? m->ypos : m->lypos;
        Drag(chart, Qt::LeftButton, box, box + QPoint(30, 20));
        const double sx = circular ? std::abs(chart.Map.w) : chart.Map.GraphWidth;
        const double sy = circular ? std::abs(chart.Map.w) : chart.Map.GraphHeight;
        EXPECT_NEAR((circular ? m->xpos : m->lxpos) - x0, 30 / sx, 1e-9);
        EXPECT_NEAR((circular ? m->ypos : m->lypos) - y0, -20 / sy, 1e-9);
        chart.undo();
        EXPECT_EQ(circular ? m->xpos : m->lxpos, x0);

        chart.repaint();
        QTest::mousePress(&chart, Qt::LeftButton, {}, box);
        Move(chart, box + QPoint(30, 20), Qt::LeftButton);
        QTest::keyClick(&chart, Qt::Key_Escape);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, box + QPoint(30, 20));
        EXPECT_EQ(circular ? m->xpos : m->lxpos, x0);
        EXPECT_EQ(circular ? m->ypos : m->lypos, y0);
        if (circular)
            continue;

        chart.AddVmarker(1.5);
        chart.repaint();
        const int y = (chart.Map.GraphTopPos + chart.Map.GraphBottomPos) / 2;
        Drag(chart, Qt::LeftButton, QPoint(t.At(1.5, 0).x(), y), QPoint(t.At(2.5, 0).x(), y));
        EXPECT_NEAR(chart.GetVmarker(0).Value, 2.5, 0.02);
        chart.undo();
        EXPECT_EQ(chart.GetVmarker(0).Value, 1.5);
    }
}
