#pragma once
// The 3-D view of a planar editor on screen: an OpenGL canvas that draws a
// scene of Layout3D.h and moves it with the mouse: a left drag turns it
// about the screen's axes through the reference point, a middle drag (or
// left and right together) and the wheel zoom, a right drag pans, Ctrl with
// the left button sets the view up afresh. A scene that cannot be built
// shows its error and leaves the view as it was. Where no OpenGL context
// can be made (a remote display, the offscreen platform) a plain label
// says so in place of the canvas, and nothing else changes.

#include "layout/Layout3D.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class TLayout;

// Draws the scene with the current OpenGL context into a drawing area of
// width x height pixels.
void DrawLayoutSceneGL(const TLayoutScene3D &scene, const TLayoutView3D &view, int width, int height);
// The scene drawn off screen into an image of that size (a picture of the
// 3-D view), through Mesa's surfaceless EGL platform, so that no display is
// needed; a null image when no OpenGL context can be had. The labels are
// written over it.
QImage RenderLayoutScene(const TLayoutScene3D &scene, const TLayoutView3D &view, const QSize &size);
// Writes the scene's labels where the view puts their points, on a picture
// of width x height pixels.
void PaintSceneLabels(QPainter &p, const TLayoutScene3D &scene, const TLayoutView3D &view, int width, int height);

// Why no OpenGL context can be made on this display: empty when one can.
// Asked once; the answer holds for the program's life.
QString OpenGLUnavailable();

// What a 3-D view shows: the scene of its editor as it stands, and the base
// view onto it for a drawing area of a size.
struct TScene3DSource {
    std::function<TLayoutScene3D()> Build; // raises ETrellinError
    std::function<void(TLayoutView3D &, int width, int height)> InitView;
};

// The window of a 3-D view; its OpenGL canvas (or the label saying why
// there is none) is a child it owns, made when the view is first shown.
class TLayout3DView : public QWidget {
    Q_OBJECT
public:
    explicit TLayout3DView(TLayout &layout, QWidget *parent = nullptr);
    explicit TLayout3DView(TScene3DSource source, QWidget *parent = nullptr);

    // Sets the view up afresh from the editor's present view.
    void ResetView();
    // Builds the scene again from the items.
    void Rebuild();
    const TLayoutView3D &View() const { return FView; }
    const TLayoutScene3D &Scene() const { return FScene; }
    // A drag by d pixels with those buttons held.
    void Drag(Qt::MouseButtons buttons, const QPoint &d);
    QString Error() const { return FError; }
    // The text shown in place of the drawing when there is no OpenGL: empty while it draws.
    QString Unavailable() const;

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    // A drag by d pixels turns the scene; wheel steps zoom it.
    void Turn(const QPoint &d);
    void Wheel(int steps);
    // The canvas, or the label where OpenGL is missing.
    void MakeCanvas();
    QSize DrawingSize() const;
    void Redraw();

    TScene3DSource FSource;
    TLayoutView3D FView;
    TLayoutScene3D FScene;
    QString FError;
    QWidget *FCanvas = nullptr;
    QLabel *FMissing = nullptr;
    QPoint FLast;
};
