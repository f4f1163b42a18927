#include "layout/Layout3DView.h"

#include "layout/LayoutControl.h"
#include "numeric/Errors.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>

namespace {

// Each byte over 256, as the platform's colour words have always been shown.
void SetGLColor(TColor c)
{
    glColor3d((c & 0xFF) / 256.0, ((c >> 8) & 0xFF) / 256.0, ((c >> 16) & 0xFF) / 256.0);
}

} // namespace

void DrawLayoutSceneGL(const TLayoutScene3D &scene, const TLayoutView3D &view, int width, int height)
{
    glViewport(0, 0, width, std::max(1, height));
    glClearColor(0.99609375f, 0.99609375f, 0.99609375f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(view.glleft, view.glright, view.glbottom, view.gltop, view.zNear, view.zFar);
    // The view's matrix is loaded afresh each time: nothing stays pushed,
    // whatever happened in an earlier drawing.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view.matrix.data());
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Faces a little behind their edges, so that the outlines show.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    glBegin(GL_TRIANGLES);
    for (const auto &t : scene.Triangles) {
        SetGLColor(t.colour);
        for (const TVec3 &v : t.v)
            glVertex3d(v.x, v.y, v.z);
    }
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
    for (const auto &l : scene.Loops) {
        SetGLColor(l.colour);
        glBegin(GL_LINE_LOOP);
        for (const TVec3 &v : l.pts)
            glVertex3f(float(v.x), float(v.y), float(v.z));
        glEnd();
    }
    glFlush();
}

QImage RenderLayoutScene(const TLayoutScene3D &scene, const TLayoutView3D &view, const QSize &size)
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    QImage image;
    {
        QOpenGLFramebufferObject fbo(size, QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo.bind();
        DrawLayoutSceneGL(scene, view, size.width(), size.height());
        image = fbo.toImage();
        fbo.release();
    }
    context.doneCurrent();
    return image;
}

TLayout3DView::TLayout3DView(TLayout &layout, QWidget *parent) : QOpenGLWidget(parent), FLayout(layout)
{
    QSurfaceFormat f = format();
    f.setDepthBufferSize(24);
    setFormat(f);
    setMinimumSize(1, 1);
}

void TLayout3DView::ResetView()
{
    FView.Init(FLayout, width(), height());
    FInitialised = true;
    update();
}

void TLayout3DView::Rebuild()
{
    try {
        FScene = BuildLayoutScene(FLayout);
        FError.clear();
    } catch (const ETrellinError &e) {
        FScene = {};
        FError = QString::fromStdString(e.what());
    }
    update();
}

void TLayout3DView::initializeGL()
{
    if (!FInitialised)
        FView.Init(FLayout, width(), height());
    FInitialised = true;
}

void TLayout3DView::resizeGL(int w, int h)
{
    FView.Resize(w, h);
}

void TLayout3DView::paintGL()
{
    const qreal r = devicePixelRatio();
    DrawLayoutSceneGL(FScene, FView, int(width() * r), int(height() * r));
}

void TLayout3DView::mousePressEvent(QMouseEvent *e)
{
    FLast = e->position().toPoint();
}

void TLayout3DView::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPoint p = e->position().toPoint();
    const QPoint d = p - FLast;
    FLast = p;
    // A drag across the whole height turns the scene by 180 degrees.
    const double k = 180.0 / std::max(1, height());
    if (d.x() != 0)
        FView.Rotate(d.x() * k, 0, 1, 0);
    if (d.y() != 0)
        FView.Rotate(d.y() * k, 1, 0, 0);
    update();
}

void TLayout3DView::wheelEvent(QWheelEvent *e)
{
    FView.Scale(e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
    update();
}
