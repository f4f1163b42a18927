#pragma once
// The layout's 3-D view on screen: an OpenGL widget that draws the scene of
// Layout3D.h and moves it with the mouse: a left drag turns it about the
// screen's axes through the reference point, a middle drag (or left and
// right together) and the wheel zoom, a right drag pans, Ctrl with the left
// button sets the view up afresh. A scene that cannot be built shows its
// error and leaves the view as it was.

#include "layout/Layout3D.h"

#include <QImage>
#include <QWidget>

class TLayout;

// Draws the scene with the current OpenGL context into a drawing area of
// width x height pixels.
void DrawLayoutSceneGL(const TLayoutScene3D &scene, const TLayoutView3D &view, int width, int height);
// The scene drawn off screen into an image of that size (a picture of the
// 3-D view), through Mesa's surfaceless EGL platform, so that no display is
// needed; a null image when no OpenGL context can be had.
QImage RenderLayoutScene(const TLayoutScene3D &scene, const TLayoutView3D &view, const QSize &size);

// The window of the 3-D view; its OpenGL canvas is a child it owns.
class TLayout3DView : public QWidget {
    Q_OBJECT
public:
    explicit TLayout3DView(TLayout &layout, QWidget *parent = nullptr);

    // Sets the view up afresh from the layout's present view.
    void ResetView();
    // Builds the scene again from the items.
    void Rebuild();
    const TLayoutView3D &View() const { return FView; }
    // A drag by d pixels with those buttons held.
    void Drag(Qt::MouseButtons buttons, const QPoint &d);
    QString Error() const { return FError; }

private:
    friend class TLayout3DCanvas;
    // A drag by d pixels turns the scene; wheel steps zoom it.
    void Turn(const QPoint &d);
    void Wheel(int steps);

    TLayout &FLayout;
    TLayoutView3D FView;
    TLayoutScene3D FScene;
    QString FError;
    QWidget *FCanvas = nullptr;
};
