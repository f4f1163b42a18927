/*
 * Draws a layout scene with OpenGL, in a widget and as a picture for the clipboard. TLayout3DView
 * keeps the scene, the camera and a source of two callbacks: Rebuild refills the scene, ResetView
 * sets the camera, and mouse input changes the camera and asks for a repaint. The canvas is made
 * when the widget is first shown; where that fails, a label with the reason takes its place.
 * DrawLayoutSceneGL and PaintSceneLabels serve both the canvas and RenderLayoutScene, which draws
 * into a framebuffer of its own context.
 */
#include "layout/Layout3DView.h"

#include "layout/GLCanvas.h"
#include "layout/Layout.h"
#include "numeric/Errors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

// Each byte over 256, as the platform's colour words have always been shown.
void SetGLColor(TColor c)
{
    // Red is the lowest byte. A full byte gives 255 / 256 = 0.99609375, the same value as the
    // background's, so pure white merges with it.
    glColor3d((c & 0xFF) / 256.0, ((c >> 8) & 0xFF) / 256.0, ((c >> 16) & 0xFF) / 256.0);
}

} // namespace

// Needs a current OpenGL context, which the caller provides. The projection comes from the view's
// side planes, not from width and height, so the view must have been resized to the same aspect
// ratio or the picture is stretched.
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
    // Pushes the filled faces slightly away in depth. Without it, edges and faces at equal depth
    // would compete and the outlines would show in patches.
    glPolygonOffset(1, 1);
    // One batch holds all the triangles, as the colour may change between vertices. The loops
    // below need a batch each, because glEnd is what closes a loop.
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

namespace {

// A context of Mesa's surfaceless EGL platform: OpenGL without any display,
// for pictures of the 3-D view (and the offscreen tests).
class TSurfacelessGL {
public:
    // Each step that fails returns early and leaves FContext at EGL_NO_CONTEXT, which Current()
    // reports; nothing is thrown.
    TSurfacelessGL()
    {
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay)
            return;
        FDisplay = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (FDisplay == EGL_NO_DISPLAY || !eglInitialize(FDisplay, &major, &minor))
            return;
        FInitialised = true;
        // eglCreateContext makes a context for the API bound at that time, so this has to come
        // first.
        if (!eglBindAPI(EGL_OPENGL_API))
            return;
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(FDisplay, attributes, &config, 1, &count) || count == 0)
            return;
        FContext = eglCreateContext(FDisplay, config, EGL_NO_CONTEXT, nullptr);
        // The context is made current without any surface, so there is no default framebuffer to
        // draw into; RenderLayoutScene brings its own. A context that cannot be made current is
        // dropped at once.
        if (FContext != EGL_NO_CONTEXT && !eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, FContext)) {
            eglDestroyContext(FDisplay, FContext);
            FContext = EGL_NO_CONTEXT;
        }
    }
    ~TSurfacelessGL()
    {
        // The context is released before it is destroyed, and the display is closed last.
        // FInitialised is kept apart from the context because the display may be open although no
        // context was made.
        if (FContext != EGL_NO_CONTEXT) {
            eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(FDisplay, FContext);
        }
        if (FInitialised)
            eglTerminate(FDisplay);
    }
    // A copy would destroy the same context a second time.
    TSurfacelessGL(const TSurfacelessGL &) = delete;
    TSurfacelessGL &operator=(const TSurfacelessGL &) = delete;
    bool Current() const { return FContext != EGL_NO_CONTEXT; }

private:
    EGLDisplay FDisplay = EGL_NO_DISPLAY;
    EGLContext FContext = EGL_NO_CONTEXT;
    bool FInitialised = false;
};

// Looks up a function at run time. F must be the pointer type that belongs to the name, as the
// cast checks nothing, and the result may be null.
template <class F>
F GLProc(const char *name)
{
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

} // namespace

// Gives a null image when there is no context, the size is empty, a function is not found or the
// framebuffer is incomplete.
QImage RenderLayoutScene(const TLayoutScene3D &scene, const TLayoutView3D &view, const QSize &size)
{
    // Declared first and so destroyed last: the context is still current when the buffers are
    // deleted below.
    TSurfacelessGL gl;
    if (!gl.Current() || size.isEmpty())
        return {};
    const auto genFramebuffers = GLProc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    const auto bindFramebuffer = GLProc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    const auto deleteFramebuffers = GLProc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto genRenderbuffers = GLProc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    const auto bindRenderbuffer = GLProc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    const auto renderbufferStorage = GLProc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    const auto framebufferRenderbuffer = GLProc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    const auto checkStatus = GLProc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    const auto deleteRenderbuffers = GLProc<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers || !bindRenderbuffer ||
        !renderbufferStorage || !framebufferRenderbuffer || !checkStatus || !deleteRenderbuffers)
        return {};
    GLuint fbo = 0;
    GLuint buffers[2] = {0, 0};
    genFramebuffers(1, &fbo);
    bindFramebuffer(GL_FRAMEBUFFER, fbo);
    genRenderbuffers(2, buffers);
    // The first buffer takes the colours, the second the depths, without which the depth test
    // could not hide the faces behind.
    bindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    bindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width(), size.height());
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    QImage image;
    if (checkStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        DrawLayoutSceneGL(scene, view, size.width(), size.height());
        glFinish();
        image = QImage(size, QImage::Format_RGBA8888);
        // A row of four-byte pixels is always a multiple of 4 bytes long, so the rows read back
        // fit the image's rows without padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        image = image.mirrored(); // OpenGL's rows run bottom up
        // The labels go on after the flip, otherwise their text would stand upside down. The
        // painter ends with this block, before the image is returned.
        QPainter p(&image);
        PaintSceneLabels(p, scene, view, size.width(), size.height());
    }
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteRenderbuffers(2, buffers);
    deleteFramebuffers(1, &fbo);
    return image;
}

// Labels are painted without a depth test, so they also show when their point lies behind a face.
// The painter keeps the changed font, pen and brush.
void PaintSceneLabels(QPainter &p, const TLayoutScene3D &scene, const TLayoutView3D &view, int width, int height)
{
    if (scene.Labels.empty() || width <= 0 || height <= 0)
        return;
    QFont f = p.font();
    // A thirtieth of the height, but at least 9 pixels: a height of 600 gives 20, and 240 would
    // give 8 and so gets 9.
    f.setPixelSize(std::max(9, height / 30));
    p.setFont(f);
    for (const auto &l : scene.Labels) {
        const QPointF at = view.ViewToPixel(l.at, width, height);
        QRectF box = p.fontMetrics().boundingRect(l.text);
        box.moveCenter(at);
        // Grows the box equally on opposite sides, so it stays centred on the point.
        box.adjust(-3, -2, 3, 2);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, l.text);
    }
}

// Gives an empty string when OpenGL can be used, otherwise the reason. The test runs on the first
// call only and its answer holds for the rest of the run; it needs the application object to
// exist.
QString OpenGLUnavailable()
{
    static const QString why = [] {
        const QString display = QGuiApplication::platformName();
        // These platforms may make a context, but draw no OpenGL widget into a window.
        static const QStringList noWindowSurfaces = {QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                                     QStringLiteral("linuxfb"), QStringLiteral("vnc")};
        if (noWindowSurfaces.contains(display))
            return QStringLiteral("this display (%1) shows no OpenGL drawing").arg(display);
        QOpenGLContext context;
        if (!context.create())
            return QStringLiteral("no OpenGL context can be made on this display (%1)").arg(display);
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        // Making a context is not proof enough; it must also become current on a surface.
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return QStringLiteral("the OpenGL context of this display (%1) cannot be used").arg(display);
        context.doneCurrent();
        return QString();
    }();
    return why;
}

// Both callbacks hold the layout by reference, so the layout must outlive this view.
TLayout3DView::TLayout3DView(TLayout &layout, QWidget *parent)
    : TLayout3DView(TScene3DSource{[&layout] { return BuildLayoutScene(layout); },
                                   [&layout](TLayoutView3D &v, int w, int h) { v.Init(layout, w, h); }},
                    parent)
{
}

// Neither builds the scene nor sets the camera; Rebuild and ResetView do that.
TLayout3DView::TLayout3DView(TScene3DSource source, QWidget *parent) : QWidget(parent), FSource(std::move(source))
{
    // Lets the widget take the keyboard focus by click or tab, which the copy key needs.
    setFocusPolicy(Qt::StrongFocus);
    auto *box = new QVBoxLayout(this);
    // Without margins the canvas fills the widget, so DrawingSize, measured on the widget, fits
    // the canvas too.
    box->setContentsMargins(0, 0, 0, 0);
    setMinimumSize(1, 1);
}

void TLayout3DView::MakeCanvas()
{
    // One of the two is set after the first run, so showing the widget again neither makes a
    // second canvas nor tries again.
    if (FCanvas || FMissing)
        return;
    // The canvas is made only where OpenGL works: a window holding one
    // cannot even be shown where no context can be made.
    QString why = OpenGLUnavailable();
    if (why.isEmpty()) {
        // The canvas draws the scene and its labels; the mouse goes past it
        // to the view.
        TGLCanvasCalls calls;
        // The view travels as a plain pointer, which the callbacks cast back to this class.
        calls.Context = this;
        calls.Resize = [](void *view, int w, int h) { static_cast<TLayout3DView *>(view)->FView.Resize(w, h); };
        calls.Paint = [](void *context, QWidget *canvas, int pixelWidth, int pixelHeight) {
            const auto *view = static_cast<TLayout3DView *>(context);
            // OpenGL gets the size in device pixels, while the painter below works in the widget's
            // own units; on a scaled display the two differ.
            DrawLayoutSceneGL(view->FScene, view->FView, pixelWidth, pixelHeight);
            QPainter p(canvas);
            PaintSceneLabels(p, view->FScene, view->FView, canvas->width(), canvas->height());
        };
        // When no canvas comes back, control falls through to the label below, as it does when
        // OpenGL was unavailable from the start.
        FCanvas = NewGLCanvas(calls, this, &why);
        if (FCanvas) {
            layout()->addWidget(FCanvas);
            FCanvas->show();
            return;
        }
    }
    FMissing = new QLabel(QStringLiteral("Error Initializing OpenGL: %1.\nThe 3-D view cannot be shown here; "
                                         "the rest of the program is not affected.")
                              .arg(why),
                          this);
    FMissing->setObjectName(QStringLiteral("NoOpenGL"));
    FMissing->setAlignment(Qt::AlignCenter);
    FMissing->setWordWrap(true);
    layout()->addWidget(FMissing);
    FMissing->show();
}

QString TLayout3DView::Unavailable() const
{
    // Also empty before the widget is first shown, because nothing has been tried by then.
    return FMissing ? FMissing->text() : QString();
}

void TLayout3DView::showEvent(QShowEvent *)
{
    MakeCanvas();
}

QSize TLayout3DView::DrawingSize() const
{
    // At least 1 each way, as Turn and Drag divide by these values.
    return {std::max(1, width()), std::max(1, height())};
}

void TLayout3DView::Redraw()
{
    // Does nothing while there is no canvas; scene and camera still change and show in the first
    // painting.
    if (FCanvas)
        FCanvas->update();
}

void TLayout3DView::ResetView()
{
    FSource.InitView(FView, DrawingSize().width(), DrawingSize().height());
    Redraw();
}

// Leaves the camera alone, so the user's angle and zoom survive a change of the layout.
void TLayout3DView::Rebuild()
{
    try {
        FScene = FSource.Build();
        FError.clear();
    } catch (const ETrellinError &e) {
        // A failed build never reaches the assignment above, so the old scene has to be cleared
        // here; otherwise it would stay on show beside the error. Other exception types pass
        // through.
        FScene = {};
        FError = QString::fromStdString(e.what());
    }
    Redraw();
}

void TLayout3DView::Turn(const QPoint &d)
{
    // A drag across the whole height turns the scene by 180 degrees.
    const double k = 180.0 / DrawingSize().height();
    // Sideways movement turns about the screen's upright axis, up and down movement about its
    // level axis. At a height of 360 a pixel is 0.5 degrees, so 90 pixels turn the scene by 45.
    if (d.x() != 0)
        FView.Rotate(d.x() * k, 0, 1, 0);
    if (d.y() != 0)
        FView.Rotate(d.y() * k, 1, 0, 0);
    Redraw();
}

void TLayout3DView::Drag(Qt::MouseButtons buttons, const QPoint &d)
{
    // Tested before the single buttons, or a drag with both would be taken for a turn.
    const bool both = (buttons & Qt::LeftButton) && (buttons & Qt::RightButton);
    if (both || buttons & Qt::MiddleButton) {
        // The exponential makes equal ways up and down cancel out: 10 pixels down scale by about
        // 1.105, and 10 up by its reciprocal.
        FView.Scale(std::exp(d.y() * 0.01)); // down enlarges
        Redraw();
    } else if (buttons & Qt::LeftButton) {
        Turn(d);
    } else if (buttons & Qt::RightButton) {
        // The scene keeps under the pointer: pixels to view units.
        const double w = DrawingSize().width(), h = DrawingSize().height();
        // At 800 by 400 the volume is 2 units by 1, so one pixel is 0.0025 units either way. The
        // minus is there because pixel rows grow downwards and view y upwards.
        FView.Pan(d.x() * (FView.glright - FView.glleft) / w, -d.y() * (FView.gltop - FView.glbottom) / h);
        Redraw();
    }
}

void TLayout3DView::Wheel(int steps)
{
    // Only the sign of steps matters, not its size. The two factors are reciprocal, so a step in
    // and a step out restore the zoom.
    FView.Scale(steps > 0 ? 1.1 : 1 / 1.1);
    Redraw();
}

void TLayout3DView::mousePressEvent(QMouseEvent *e)
{
    // Without this the first movement would be measured from where the previous drag ended.
    FLast = e->position().toPoint();
    if (e->button() == Qt::LeftButton && e->modifiers() & Qt::ControlModifier)
        ResetView();
}

void TLayout3DView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (p != FLast)
        Drag(e->buttons(), p - FLast);
    // Updated on each move, so Drag gets the way since the last event and not since the press.
    FLast = p;
}

void TLayout3DView::wheelEvent(QWheelEvent *e)
{
    Wheel(e->angleDelta().y() > 0 ? 1 : -1);
}

// Draws the picture anew in a separate context instead of reading the canvas, so it does not
// depend on there being one. On failure the clipboard keeps its content.
bool TLayout3DView::CopyToClipBoard()
{
    const QImage picture = RenderLayoutScene(FScene, FView, DrawingSize());
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

void TLayout3DView::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy))
        CopyToClipBoard();
    else
        QWidget::keyPressEvent(e);
}
