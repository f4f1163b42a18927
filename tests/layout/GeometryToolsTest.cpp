// The geometry page's measuring mode, the drag on a port's label that sets
// its wall's de-embedding, and the zoom box, driven with the mouse after
// the page's buttons.
#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "layout/GeometryPage.h"
#include "layout/LayoutMouse.h"
// The three editors' modes share their names; one file holds them all.
#include "schematic/DiagramTools.h"
#include "platform/UserPrompt.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TPage {
    TPage()
    {
        page.resize(700, 560);
        TGeometryModel &m = Model();
        strip = m.AddDrawItem(BoxItem(0, 6, 10, 2));
        auto port = std::make_unique<TEMport>();
        port->Polygon = strip;
        port->Segment = 3; // the left edge
        port->edge = em_left;
        port->Layer = 1;
        m.AddPort(std::move(port));
        m.UndoBuffer->Clear();
        page.show(); // the offscreen platform lays it out
        Edit().FitView();
        page.grab(); // items and labels know their pixels
    }
    void Press(const QString &button)
    {
        for (QAction *a : page.findChildren<QAction *>())
            if (a->text() == button)
                return a->trigger();
        FAIL() << "no button " << button.toStdString();
    }
    TgeometryEdit &Edit() { return *page.Editor(); }
    TGeometryModel &Model() { return page.Editor()->Model; }
    QPoint At(double x, double y) { return Edit().WorldToPixel({x, y}); }
    void Move(const QPoint &p, Qt::MouseButtons held = {})
    {
        QMouseEvent ev(QEvent::MouseMove, QPointF(p), QPointF(Edit().mapToGlobal(p)), Qt::NoButton, held, {});
        QApplication::sendEvent(&Edit(), &ev);
    }
    TGeometryFrame page{nullptr, QStringLiteral("Strip")};
    TPolyItem *strip = nullptr;
};

} // namespace

TEST(GeometryTools, MeasuringCatchesVerticesAndShowsTheDistance)
{
    TPage p;
    p.Press("Measure");
    TgeometryEdit &e = p.Edit();
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmMeasure);
    EXPECT_TRUE(e.MeasureLines().isEmpty());

    // Pressed a few pixels off the strip's top-left corner, moved near its top-right one.
    QTest::mousePress(&e, Qt::LeftButton, {}, p.At(0, 6) + QPoint(3, 2));
    p.Move(p.At(10, 6) + QPoint(-2, 3), Qt::LeftButton);
    QTest::mouseRelease(&e, Qt::LeftButton, {}, p.At(10, 6) + QPoint(-2, 3));
    EXPECT_EQ(e.MeasureLines(), (QStringList{"dX=10", "dY=0", "d =10"})) << "end minus start";
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmMeasure) << "the mode stays for the next measure";
    EXPECT_FALSE(e.grab().isNull());

    // Away from every vertex the pointer is taken as it lies, off the grid.
    const QPoint free = p.At(4, 2) + QPoint(3, 4);
    p.Move(free);
    const Tvertex end = e.PixelToWorld(free);
    const QLocale l;
    EXPECT_EQ(e.MeasureLines(), (QStringList{"dX=" + l.toString(end.x - 0, 'g', 15), "dY=" + l.toString(end.y - 6, 'g', 15),
                                             "d =" + l.toString(std::hypot(end.x, 6 - end.y), 'g', 5)}));
    EXPECT_NE(std::fmod(end.x, 0.5), 0) << "not snapped";

    // Esc ends it.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmnone);
    EXPECT_TRUE(e.MeasureLines().isEmpty());
    EXPECT_EQ(p.Model().UndoBuffer->Count(), 0) << "measuring changes nothing";
}

TEST(GeometryTools, DraggingAPortLabelSetsItsWallsDeembedding)
{
    TPage p;
    TgeometryEdit &e = p.Edit();
    TEMport &port = *p.Model().GetPort(0);
    const QPoint label = port.LabelBox.center();
    ASSERT_FALSE(port.LabelBox.isEmpty());
    // A click on the label selects the port.
    QTest::mousePress(&e, Qt::LeftButton, {}, label);
    QTest::mouseRelease(&e, Qt::LeftButton, {}, label);
    ASSERT_TRUE(port.selected);
    e.grab();

    p.Move(label);
    EXPECT_EQ(e.cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(&e, Qt::LeftButton, {}, label);
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmembedding);
    p.Move(p.At(2, 5), Qt::LeftButton);
    EXPECT_EQ(p.Model().DeembedPlanes[em_left], 2) << "follows the drag";
    p.Move(p.At(1.5, 5.2), Qt::LeftButton);
    QTest::mouseRelease(&e, Qt::LeftButton, {}, p.At(1.5, 5.2));
    EXPECT_EQ(p.Model().DeembedPlanes[em_left], 1.5) << "on the grid";
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmnone);
    EXPECT_EQ(p.Model().DeembedPlanes[em_right], 0);
    EXPECT_EQ(port.AbsPos(p.Model().DeembedPlanes).x, 1.5);

    // One undo step.
    ASSERT_TRUE(p.page.CanUndo());
    p.page.Undo();
    EXPECT_EQ(p.Model().DeembedPlanes[em_left], 0);
    EXPECT_FALSE(p.page.CanUndo());
}

TEST(GeometryTools, TheZoomBoxShowsTheBandDrawn)
{
    TPage p;
    TgeometryEdit &e = p.Edit();
    p.Press("Zoom Box");
    EXPECT_TRUE(e.ZoomArmed());
    QTest::mousePress(&e, Qt::LeftButton, {}, p.At(2, 2));
    p.Move(p.At(6, 4), Qt::LeftButton);
    QTest::mouseRelease(&e, Qt::LeftButton, {}, p.At(6, 4));
    // The band's corners are pixels: a pixel's worth of the view before.
    const double px = 0.05;
    const TGeometryModel &m = p.Model();
    EXPECT_NEAR(m.Hcenter, 4, px);
    EXPECT_NEAR(m.Vcenter, 3, px);
    const TGeometryView v = e.View();
    EXPECT_GE(v.ViewWidth, 4 - px);
    EXPECT_GE(v.ViewHeight, 2 - px);
    EXPECT_TRUE(std::fabs(v.ViewWidth - 4) < px || std::fabs(v.ViewHeight - 2) < px) << "the band fills one way";
    EXPECT_LT(v.ViewWidth, 8) << "zoomed in from the whole box";
    EXPECT_FALSE(e.ZoomArmed());
    EXPECT_EQ(e.DrawMode(), TgeometryEdit::dmnone);
}

TEST(GeometryTools, EachEditorNamesItsOwnModes)
{
    // Each editor's modes live in its class, so the three sets of the same
    // names meet in one file (this one) without a clash.
    EXPECT_EQ(TgeometryEdit::dmselectzoom, 9);
    EXPECT_EQ(TLayoutMouse::dmselectzoom, 13);
    EXPECT_EQ(TDiagramTools::dmselectzoom, 12);
}

// The Ellipse tool dragged from (7, 6.5) to (9.5, 9.5) makes the ellipse
// drawn, its outline of 36 points on it, and so it is saved and read back.
// Before, the item was the 2.5 x 3 box: 27 % more metal than drawn.
TEST(GeometryTools, TheEllipseToolMakesTheEllipseDrawn)
{
    TPage p;
    TgeometryEdit &e = p.Edit();
    const int before = p.Model().ActiveLayer()->count();
    p.Press("Ellipse");
    p.Move(p.At(7, 6.5));
    QTest::mousePress(&e, Qt::LeftButton, {}, p.At(7, 6.5));
    p.Move(p.At(8, 8), Qt::LeftButton);
    p.Move(p.At(9.5, 9.5), Qt::LeftButton);
    QTest::mouseRelease(&e, Qt::LeftButton, {}, p.At(9.5, 9.5));
    ASSERT_EQ(p.Model().ActiveLayer()->count(), before + 1);
    const TPolyItem &it = *p.Model().ActiveLayer()->Items.back();
    EXPECT_EQ(it.Shape, gtpoly);
    ASSERT_EQ(it.PointCount(), 36);
    for (int k = 0; k < it.PointCount(); ++k) {
        const Tvertex v = it.GetAbspoint(k);
        EXPECT_NEAR(std::pow((v.x - 8.25) / 1.25, 2) + std::pow((v.y - 8) / 1.5, 2), 1, 1e-9) << "point " << k;
    }
    EXPECT_NEAR(it.Left, 7, 1e-9);
    EXPECT_NEAR(it.Top, 9.5, 1e-9);
    EXPECT_NEAR(it.Width(), 2.5, 1e-9);
    EXPECT_NEAR(it.Height(), 3, 1e-9);
    // The 36-gon's area: 18 sin 10 degrees times the half axes.
    EXPECT_NEAR(std::fabs(it.AbsPoly().Area()), 18 * std::sin(M_PI / 18) * 1.25 * 1.5, 1e-9);

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("e.geo"));
    SaveGeometryFile(p.Model(), fn);
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    const QString last = text.mid(text.lastIndexOf(QLatin1String("Object=")));
    EXPECT_TRUE(last.startsWith(QLatin1String("Object=Poly")));
    EXPECT_EQ(last.section(QLatin1String("End"), 0, 0).count(QLatin1String("Point=")), 36);
    TGeometryModel read;
    LoadGeometryFile(read, fn, nullptr);
    ASSERT_NE(read.ActiveLayer(), nullptr);
    EXPECT_EQ(read.ActiveLayer()->Items.back()->PointCount(), 36);
}

// The strip touching the left wall with port 1 on its left edge: dragged a
// grid step right, or its top-left corner dragged so, the move is refused
// with the word a turn gets and everything stays (no undo step); dragged
// down along the wall it goes, its port with it. Before, the port's label
// went into the box and the file still said left wall.
TEST(GeometryTools, APortedEdgeStaysOnItsWall)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TPage p;
    TgeometryEdit &e = p.Edit();
    TEMport &port = *p.Model().GetPort(0);
    TPolyItem &strip = *p.strip;
    QTest::mouseClick(&e, Qt::LeftButton, {}, p.At(5, 5));
    ASSERT_TRUE(strip.selected);
    e.grab();
    const auto drag = [&](const QPoint &from, const QPoint &to) {
        p.Move(from);
        QTest::mousePress(&e, Qt::LeftButton, {}, from);
        p.Move((from + to) / 2, Qt::LeftButton);
        p.Move(to, Qt::LeftButton);
        QTest::mouseRelease(&e, Qt::LeftButton, {}, to);
        e.grab();
    };
    const QString refusal = QStringLiteral("Operation cannot be applied to items connected to ports.");
    const bool modified = p.page.IsModified();

    for (const char *how : {"the strip", "its top-left corner"}) {
        SCOPED_TRACE(how);
        prompt.shown.clear();
        const bool corner = how[0] == 'i';
        drag(corner ? p.At(0, 6) : p.At(5, 5), corner ? p.At(0.5, 6) : p.At(5.5, 5));
        ASSERT_EQ(prompt.shown, QStringList{refusal});
        EXPECT_EQ(strip.Left, 0);
        EXPECT_EQ(strip.Top, 6);
        EXPECT_EQ(strip.Width(), 10);
        EXPECT_EQ(port.Pos.x, 0);
        EXPECT_EQ(port.Pos.y, 5);
        EXPECT_TRUE(p.Model().OnItsWall(port));
        EXPECT_FALSE(p.page.CanUndo());
        EXPECT_EQ(p.page.IsModified(), modified);
    }

    prompt.shown.clear();
    drag(p.At(5, 5), p.At(5, 4));
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(strip.Top, 5);
    EXPECT_EQ(port.Pos.x, 0);
    EXPECT_EQ(port.Pos.y, 4);
    ASSERT_TRUE(p.page.CanUndo());
    p.page.Undo();
    EXPECT_EQ(strip.Top, 6);
}
