/*
 * Follows a layout on its way to a 3-D picture: outlines are cut into triangles, stretched over
 * their layer's offset and depth into a scene of faces and edge loops, and then placed by a view's
 * matrix for OpenGL to draw. The first tests check that geometry as plain numbers, later ones the
 * matrix, the canvas and the mouse. Tests that need a layout share a fixture with a flat layer
 * stack. Where OpenGL cannot draw, the drawing tests skip, while the window test expects a label
 * in the view's place.
 */
#include "layout/BasicShape.h"
#include "layout/GLCanvas.h"
#include "layout/Layout3D.h"
#include "layout/Layout3DView.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWidget.h"
#include "layout/LineFootprints.h"
#include "numeric/Errors.h"
#include "simulator/Property.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Tpolygon Square(double x, double y, double side)
{
    Tpolygon p;
    p.Rect(side, side);
    p.Translate({x, y});
    return p;
}

// Half the cross product of two edges. The absolute value makes the winding irrelevant, so
// triangles that overlap or cover a hole push the sum above the outline's area instead of
// cancelling out.
double TriangleArea(const Tpolygon &p, const std::array<int, 3> &t)
{
    const Tvertex a = p.GetVertex(t[0]), b = p.GetVertex(t[1]), c = p.GetVertex(t[2]);
    return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Joins a layout to a stack of default layers whose depths are all set to 0, so a test gives
// thickness only to the layers it is about.
struct TBoard {
    TBoard()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(200, 200);
        layout.SetViewWidth(40);
        for (int i = 0; i < stack.Count(); ++i)
            stack.GetlayerF(i)->Depth = 0;
    }
    // The layout takes ownership of the shape; the returned pointer is for changing it and is
    // valid as long as the item stays in the layout.
    TbasicShape *Rect(double x, double y, double w, double h, Tlayer *layer)
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->pos = {x, y};
        r->Layer = layer;
        r->Invalidate(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }
    // Declared before the layout, which keeps a bare pointer to it: members are destroyed in
    // reverse order, so the stack outlives its user.
    TLayerStack stack;
    TLayout layout;
};

} // namespace

TEST(Layout3D, TrianglesCoverConcaveOutlines)
{
    // The area is 6: an upright of 1 by 4 and a foot of 2 by 1. A fan of triangles drawn over the
    // inner corner would cover more.
    Tpolygon ell; // an L, clockwise
    for (const Tvertex &v : {Tvertex(0, 0), Tvertex(0, 4), Tvertex(1, 4), Tvertex(1, 1), Tvertex(3, 1), Tvertex(3, 0)})
        ell.AddVertex(v);
    Tpolygon withHole = Square(0, 0, 10);
    // A square of 16 cut from one of 100 leaves 84. The hole joins the same vertex list, so the
    // triangles' indices still refer to this one polygon.
    withHole.MergeHole(Square(0, 0, 4));
    for (const Tpolygon *p : {&ell, &withHole}) {
        const auto tris = TriangulatePolygon(*p);
        double area = 0;
        for (const auto &t : tris)
            area += TriangleArea(*p, t);
        EXPECT_NEAR(area, std::abs(p->Area()), 1e-9);
    }
}

TEST(Layout3D, AFlatLayerGivesOneFaceAndItsOutline)
{
    TLayoutScene3D scene;
    // The last two arguments are the offset and the depth. With depth 0 a square gives just two
    // triangles and one loop, all at the offset.
    ExtrudePolygon(scene, Square(0, 0, 2), 0x0000FF, true, 1, 0);
    EXPECT_EQ(scene.Triangles.size(), 2u);
    ASSERT_EQ(scene.Loops.size(), 1u) << "no side faces";
    for (const auto &t : scene.Triangles)
        for (const TVec3 &v : t.v)
            EXPECT_DOUBLE_EQ(v.z, 1);
    EXPECT_EQ(scene.Loops[0].colour, 0u) << "a filled face has a black outline";
}

TEST(Layout3D, APrismHasSidesAndAnUnfilledOneOnlyEdges)
{
    TLayoutScene3D filled, open;
    ExtrudePolygon(filled, Square(0, 0, 2), 0x00FF00, true, 0, 1);
    ExtrudePolygon(open, Square(0, 0, 2), 0x00FF00, false, 0, 1);
    // Bottom 2, sides 4 times 2, top 2: twelve triangles.
    EXPECT_EQ(filled.Triangles.size(), 2u + 8u + 2u);
    EXPECT_TRUE(open.Triangles.empty());
    // The order is bottom loop, four side faces, top loop, and the checks on front, [1] and back
    // below depend on it.
    ASSERT_EQ(open.Loops.size(), 1u + 4u + 1u);
    EXPECT_EQ(open.Loops.front().colour, 0x00FF00u);
    EXPECT_EQ(open.Loops[1].colour, 0u) << "side edges in black";
    EXPECT_DOUBLE_EQ(open.Loops.back().pts[0].z, 1);
}

TEST(Layout3D, LayerOffsetsAreInDisplayUnits)
{
    TBoard b;
    // Offsets are given in Units while the scene is in BaseUnits: 10 mil times 0.0254 is 0.254 mm.
    b.layout.Units = lu_mil;
    b.layout.BaseUnits = lu_mm;
    Tlayer *top = b.stack.FindLayerEx("TopCopper");
    top->Offset = 10;
    b.Rect(0, 0, 2, 2, top);
    const TLayoutScene3D scene = BuildLayoutScene(b.layout);
    ASSERT_FALSE(scene.Loops.empty());
    EXPECT_NEAR(scene.Loops[0].pts[0].z, 0.254, 1e-12);
}

TEST(Layout3D, TextUsesItsOwnDepthOnlyWhenGiven)
{
    TBoard b;
    Tlayer *top = b.stack.FindLayerEx("TopCopper");
    top->Offset = 2;
    // An unfilled layer gives edges only, so the loops carry the heights to check.
    top->filled = false;
    auto *text = static_cast<Tlayouttext *>(b.layout.AddItem(std::make_unique<Tlayouttext>(nullptr, "I")));
    text->Layer = top;
    text->SetHeight(2);
    TLayoutScene3D layerZ = BuildLayoutScene(b.layout);
    ASSERT_FALSE(layerZ.Loops.empty());
    EXPECT_DOUBLE_EQ(layerZ.Loops[0].pts[0].z, 2);
    // With a depth of its own the text runs from 0 to 0.1 and the layer's offset of 2 no longer
    // counts.
    text->depth = 0.1;
    TLayoutScene3D own = BuildLayoutScene(b.layout);
    EXPECT_DOUBLE_EQ(own.Loops[0].pts[0].z, 0);
    EXPECT_DOUBLE_EQ(own.Loops.back().pts[0].z, 0.1);
}

TEST(Layout3D, ABrokenOutlineIsATessellationError)
{
    TBoard b;
    TbasicShape *r = b.Rect(0, 0, 2, 2, b.stack.FindLayerEx("TopCopper"));
    // Changes the finished outline directly, behind the shape's width and height. That is why
    // Invalidate(true) further down, which builds the outline again from them, is enough to mend
    // it.
    r->Poly.SetVertex(1, {std::numeric_limits<double>::quiet_NaN(), 0});
    try {
        BuildLayoutScene(b.layout);
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        // rfind with position 0 looks at the start only, so 0 means that the text begins with this
        // prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Tessellation Error: ", 0), 0u) << e.what();
    }
    TLayout3DView view(b.layout);
    // Unlike BuildLayoutScene, Rebuild does not throw: it keeps the message for Error(), and a
    // later successful call empties it.
    view.Rebuild();
    EXPECT_TRUE(view.Error().startsWith("Tessellation Error: "));
    r->Invalidate(true);
    view.Rebuild();
    EXPECT_TRUE(view.Error().isEmpty()) << "the next drawing starts clean";
}

TEST(Layout3D, PixelToViewAndTheMatrixInverse)
{
    TBoard b;
    TLayoutView3D v;
    v.Init(b.layout, 200, 100);
    const std::array<int, 4> viewport{0, 0, 200, 100};
    const TVec3 centre = v.PixelToView(viewport, 100, 50);
    EXPECT_DOUBLE_EQ(centre.x, 0);
    EXPECT_DOUBLE_EQ(centre.y, 0);
    EXPECT_DOUBLE_EQ(centre.z, -10);
    // Pixel rows count downwards but y points up, so pixel (0, 0) is the upper left corner. The
    // view is one unit high, hence y = 0.5, and at 200 by 100 twice as wide, hence x = -1.
    const TVec3 corner = v.PixelToView(viewport, 0, 0);
    EXPECT_DOUBLE_EQ(corner.x, v.glleft);
    EXPECT_DOUBLE_EQ(corner.y, 0.5);
    EXPECT_DOUBLE_EQ(v.glleft, -1);
    // A height of 0 would divide by zero in the aspect ratio. Taken as 1 it gives 200 / 1 times
    // the half height 0.5 = 100.
    v.Resize(200, 0);
    EXPECT_DOUBLE_EQ(v.glright, 100) << "a height of 0 counts as 1";

    v.Rotate(30, 1, 0, 0);
    // Both arrays are stored column by column, so r + 4 * k is row r, column k. The product must
    // be the identity, which shows that Rotate updates the inverse together with the matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += v.matrix[std::size_t(r + 4 * k)] * v.matrixInverse[std::size_t(k + 4 * c)];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-9);
        }
}

TEST(Layout3D, TheViewCentreLiesAtTheOrigin)
{
    TBoard b;
    b.layout.SetOrigin({7, -3});
    TLayoutView3D v;
    v.Init(b.layout, 200, 200);
    // The reference point, at the origin of eye space, stays there when turned.
    v.Rotate(40, 0, 1, 0);
    // Unpacks the column-wise array into rows and columns so that Apply can be used.
    TMat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = v.matrix[std::size_t(r + 4 * c)];
    // A turn about the world's zero would swing this point away, as it lies at x = 7; staying at
    // zero proves that the pivot is the view's reference point.
    const TVec3 e = m.Apply({7, -3, v.WorldDepth / 2});
    EXPECT_NEAR(e.x, 0, 1e-9);
    EXPECT_NEAR(e.y, 0, 1e-9);
    EXPECT_NEAR(e.z, 0, 1e-9);
}

TEST(Layout3D, RendersBothLayersOfABoardOffscreen)
{
    TBoard b;
    Tlayer *board = b.stack.FindLayerEx("Board");
    Tlayer *top = b.stack.FindLayerEx("TopCopper");
    board->SetColor(0x00C000); // green
    top->SetColor(0x0000FF);   // red
    board->Depth = 1;
    // The copper is a flat face at exactly the height of the board's top, so the red pixels
    // counted below show that the board does not hide it.
    top->Offset = 1;
    b.Rect(0, 0, 30, 30, board);
    b.Rect(0, 0, 8, 8, top);
    const TLayoutScene3D scene = BuildLayoutScene(b.layout);
    TLayoutView3D v;
    v.Init(b.layout, 200, 200);
    const QImage image = RenderLayoutScene(scene, v, QSize(200, 200));
    if (image.isNull())
        GTEST_SKIP() << "no OpenGL context on this platform";
    int green = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each comparison adds 0 or 1. The drawn green is 0xC0 = 192 and the red 255, so the
            // limits of 150 and 200 leave room for small differences in rendering.
            green += c.green() > 150 && c.red() < 50 && c.blue() < 50;
            red += c.red() > 200 && c.green() < 50 && c.blue() < 50;
        }
    EXPECT_GT(green, 100);
    EXPECT_GT(red, 20);
}

// The canvas of a 3-D view comes from the OpenGL module of the program
// folder: an OpenGL widget with a depth buffer in the view, which asks the
// view to size its drawing and to paint it in device pixels.
TEST(Layout3D, TheCanvasComesFromTheOpenGLModule)
{
    // Collects what the canvas reports. The callbacks are plain functions without captures, so
    // they reach this object through the Context pointer. It is declared before the view, so it is
    // still alive when the view destroys its canvas.
    struct TSeen {
        int resized = 0, painted = 0;
        QSize size, pixels;
    } seen;
    TGLCanvasCalls calls;
    calls.Context = &seen;
    calls.Resize = [](void *context, int w, int h) {
        auto *s = static_cast<TSeen *>(context);
        ++s->resized;
        s->size = {w, h};
    };
    // Paint receives device pixels while Resize receives logical ones; the two differ on a scaled
    // display, as the last checks of the test show.
    calls.Paint = [](void *context, QWidget *, int w, int h) {
        auto *s = static_cast<TSeen *>(context);
        ++s->painted;
        s->pixels = {w, h};
    };
    QWidget view;
    QString error;
    QWidget *canvas = NewGLCanvas(calls, &view, &error);
    ASSERT_NE(canvas, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(canvas->parentWidget(), &view);
    auto *gl = qobject_cast<QOpenGLWidget *>(canvas);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->format().depthBufferSize(), 24);
    // Shown only where the program itself would show it.
    if (const QString why = OpenGLUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // No Qt layout manages the bare parent widget, so the canvas is sized by hand to match it.
    view.resize(120, 80);
    gl->resize(120, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grabbing the frame buffer makes the widget paint. The counts are tested with GE, since the
    // platform may ask for further resizes and paints.
    ASSERT_FALSE(gl->grabFramebuffer().isNull());
    EXPECT_GE(seen.resized, 1);
    EXPECT_EQ(seen.size, QSize(120, 80));
    EXPECT_GE(seen.painted, 1);
    EXPECT_EQ(seen.pixels, QSize(120, 80) * gl->devicePixelRatio());
}

TEST(Layout3D, TheMouseTurnsZoomsPansAndResetsTheView)
{
    TBoard b;
    TLayout3DView view(b.layout);
    view.resize(200, 100);
    // Called after the resize, so that start and the reset at the end of the test are set up for
    // the same size.
    view.ResetView();
    // A copy, not a reference: later drags change the view, and the checks need the first state.
    const TLayoutView3D start = view.View();
    // Maps a world point into eye space with the matrix as it is at the time of the call, so the
    // same point can be compared before and after a drag.
    const auto eye = [&view](const TVec3 &p) {
        TMat4 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.m[r][c] = view.View().matrix[std::size_t(r + 4 * c)];
        return m.Apply(p);
    };
    const TVec3 ref = start.ReferencePoint;
    // The length of the matrix's first column. Turning leaves it alone, so it measures the zoom
    // only.
    const auto scale = [&view] { return std::hypot(view.View().matrix[0], view.View().matrix[1], view.View().matrix[2]); };
    const double s0 = scale();

    // Right: the scene follows the pointer across the screen.
    view.Drag(Qt::RightButton, {10, -5});
    EXPECT_GT(eye(ref).x, 0);
    EXPECT_GT(eye(ref).y, 0);
    const TVec3 panned = eye(ref);
    // Middle, or left and right together: a drag down enlarges.
    view.Drag(Qt::MiddleButton, {0, 10});
    // The factor is exp(dy / 100): 10 pixels enlarge by about 1.105, and 10 back up return exactly
    // to the old scale, however the drags are split.
    EXPECT_NEAR(scale(), s0 * std::exp(0.1), 1e-9);
    view.Drag(Qt::LeftButton | Qt::RightButton, {0, -10});
    EXPECT_NEAR(scale(), s0, 1e-9);
    EXPECT_NEAR(eye(ref).x, panned.x, 1e-9) << "zooming keeps the reference point";
    // Left: turns about the reference point.
    view.Drag(Qt::LeftButton, {15, 0});
    EXPECT_NEAR(eye(ref).x, panned.x, 1e-9);
    EXPECT_NE(view.View().matrix, start.matrix);

    // Ctrl with the left button sets it up afresh.
    QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(view.View().matrix[i], start.matrix[i], 1e-12) << i;
}

// A window holding a layout shows on any display, its 3-D view too: where
// no OpenGL drawing can be shown (the offscreen platform) a label says why
// in the view's place. Such a window used to crash when shown.
TEST(Layout3D, AWindowWithThe3DViewShowsWithOrWithoutOpenGL)
{
    TBoard b;
    b.Rect(0, 0, 4, 4, b.stack.FindLayerEx("TopCopper"));
    QMainWindow window;
    // The window takes ownership of the widget. The board is declared earlier and so outlives
    // both, which the widget needs for its layout.
    auto *view = new TLayoutWidget(b.layout);
    window.setCentralWidget(view);
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->SetShow3D(true);
    EXPECT_FALSE(window.grab().isNull());
    TLayout3DView *v3 = view->View3D();
    ASSERT_TRUE(v3->isVisible());
    const bool drawn = OpenGLUnavailable().isEmpty();
    // Unavailable() must be empty exactly where OpenGL can draw, so this holds on either kind of
    // platform.
    EXPECT_EQ(v3->Unavailable().isEmpty(), drawn);
    if (!drawn) {
        EXPECT_TRUE(v3->Unavailable().startsWith("Error Initializing OpenGL: ")) << v3->Unavailable().toStdString();
        EXPECT_TRUE(v3->findChild<QLabel *>(QStringLiteral("NoOpenGL"))->isVisible());
    }
    // The mouse still turns the view that is not drawn.
    const auto before = v3->View().matrix;
    QTest::mousePress(v3, Qt::LeftButton, {}, QPoint(100, 100));
    // A drag as Qt reports it: no button changes during the move, and the left one is held. It
    // runs 30 pixels to the right from the press at (100, 100).
    QMouseEvent drag(QEvent::MouseMove, QPointF(130, 100), QPointF(v3->mapToGlobal(QPoint(130, 100))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(v3, &drag);
    EXPECT_NE(v3->View().matrix, before);
    view->SetShow3D(false);
    EXPECT_FALSE(v3->isVisible());
    EXPECT_FALSE(window.grab().isNull());
}

// A microstrip line made on the board's substrate (Board, where lines are
// made) is metal on top of it: on a board built up as the layout page
// builds it, the 3-D view draws the line as thick as the top copper and
// where the top copper lies, in its colour, as it draws a pad. Before, the
// line stood as thick as the substrate, from its bottom.
TEST(Layout3D, AMicrostripLineIsDrawnAsTheMetalOnItsBoard)
{
    TBoard b;
    b.stack.SetBoardBuildUp();
    Tlayer *top = b.stack.FindLayerEx("TopCopper");
    TpropertyList props;
    for (double v : {0.0005, 0.01}) { // width and length, SI
        // Both properties carry the same name, so the line can tell width from length only by
        // their order.
        auto p = std::make_unique<Tproperty>(QStringLiteral("P"));
        p->Proptype = PT_Float;
        p->SetAbsValue(v);
        props.Add(std::move(p));
    }
    auto *line = b.layout.AddItem(std::make_unique<TLOline>(&b.layout, &props));
    ASSERT_EQ(line->Layer, b.stack.FindLayerEx("Board"));
    const TLayoutScene3D scene = BuildLayoutScene(b.layout);
    ASSERT_FALSE(scene.Loops.empty());
    // Goes over the edge loops, which exist for filled and unfilled shapes alike, to find the
    // lowest and highest point of the line.
    double low = 1e9, high = -1e9;
    for (const auto &loop : scene.Loops)
        for (const TVec3 &v : loop.pts) {
            low = std::min(low, double(v.z));
            high = std::max(high, double(v.z));
        }
    // The line belongs to Board, yet its height must be TopCopper's: taking the z range from the
    // line's own layer would fail both checks.
    EXPECT_NEAR(low, top->Offset, 1e-6);
    EXPECT_NEAR(high, top->Offset + top->Depth, 1e-6);
    ASSERT_FALSE(scene.Triangles.empty()) << "filled as the top copper is";
    EXPECT_EQ(scene.Triangles.front().colour, top->color());
}
