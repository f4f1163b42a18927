// The OpenGL module: the one user of QtOpenGLWidgets (and of the QtOpenGL it
// brings), a library of the program folder loaded with the first 3-D view
// shown where OpenGL works (layout/GLCanvas.h). What the canvas shows is
// drawn by the program through the calls it is given.
#include "layout/GLCanvas.h"

#include <QOpenGLWidget>

namespace {

class TGLCanvas : public QOpenGLWidget {
public:
    TGLCanvas(const TGLCanvasCalls &calls, QWidget *parent) : QOpenGLWidget(parent), FCalls(calls)
    {
        QSurfaceFormat f = format();
        f.setDepthBufferSize(24);
        setFormat(f);
    }

protected:
    void resizeGL(int w, int h) override { FCalls.Resize(FCalls.Context, w, h); }
    void paintGL() override
    {
        const qreal r = devicePixelRatio();
        FCalls.Paint(FCalls.Context, this, int(width() * r), int(height() * r));
    }

private:
    TGLCanvasCalls FCalls;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget *TrellinNewGLCanvas(const TGLCanvasCalls *calls, QWidget *parent)
{
    return new TGLCanvas(*calls, parent);
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TNewGLCanvasEntry CheckedEntry = &TrellinNewGLCanvas;
