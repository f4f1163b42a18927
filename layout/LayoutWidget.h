#pragma once
// The layout editor's window: the flat drawing of a TLayout, or with Show3D
// its 3-D view. The wheel zooms about the view centre (or turns what is
// being placed), a drag with the middle button pans; the other buttons and
// the keys go to the layout's editing modes (LayoutMouse.h).

#include <QMenu>
#include <QPointer>
#include <QWidget>

class TLayout;
class TLayout3DView;

class TLayoutWidget : public QWidget {
    Q_OBJECT
public:
    explicit TLayoutWidget(TLayout &layout, QWidget *parent = nullptr);

    TLayout &Layout() { return FLayout; }
    // Switches between the flat drawing and the 3-D view.
    void SetShow3D(bool on);
    TLayout3DView *View3D() const { return FView3D; }
    // The right button's menus: over the selection, and over empty space.
    void SetMenus(QMenu *itemMenu, QMenu *spaceMenu);
    // What follows the mouse (a paste, a footprint) starts where it is.
    void FollowPointer();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab deletes

private:
    void ShowCursor();

    TLayout &FLayout;
    TLayout3DView *FView3D = nullptr;
    QPoint FLast;
    QPointer<QMenu> FItemMenu, FSpaceMenu;
};
