/*
 * Turns Qt window events into calls on the layout and on its mouse object, which holds the editing
 * gestures. Flat painting goes the other way: the layout fills its Picture, the widget draws that
 * and lays the gesture's overlay on top. The 3-D view is a child widget covering the whole area,
 * so the flat handlers test Show3D before they act. After each press, release, key or flat move
 * the cursor is read back from the mouse object, because the event may have changed the mode.
 */
#include "layout/LayoutWidget.h"

#include "layout/Layout3DView.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"

#include <QHash>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TLayoutWidget::TLayoutWidget(TLayout &layout, QWidget *parent) : QWidget(parent), FLayout(layout)
{
    // Qt no longer erases the background before a paint, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // These callbacks capture this and are stored in the layout and its mouse object, so they must
    // not be called once the widget is gone.
    FLayout.OnViewChanged = [this] { update(); };
    FLayout.Mouse().OnRepaint = [this] { update(); };
    FLayout.Mouse().OnPopup = [this](bool overSelection, const QPoint &at) {
        // The menus are held by QPointer: one that was never set or has been deleted reads as
        // null, and no popup opens.
        if (QMenu *m = overSelection ? FItemMenu.data() : FSpaceMenu.data())
            m->popup(mapToGlobal(at));
    };
    FView3D = new TLayout3DView(FLayout, this);
    FView3D->hide();
}

void TLayoutWidget::SetShow3D(bool on)
{
    FLayout.Show3D = on;
    if (on) {
        // The view is sized, built from the layout as it is now and given its starting camera
        // before it is shown.
        FView3D->setGeometry(rect());
        FView3D->Rebuild();
        FView3D->ResetView();
        FView3D->show();
    } else {
        FView3D->hide();
        update();
    }
}

void TLayoutWidget::SetMenus(QMenu *itemMenu, QMenu *spaceMenu)
{
    FItemMenu = itemMenu;
    FSpaceMenu = spaceMenu;
}

void TLayoutWidget::FollowPointer()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!FLayout.Show3D && rect().contains(p))
        FLayout.Mouse().Move(TPointerEvent{p});
    update();
}

void TLayoutWidget::paintEvent(QPaintEvent *)
{
    if (FLayout.Show3D)
        return;
    // Resolution and canvas size are set before PaintCanvas so that the picture is made for this
    // window's current size.
    FLayout.PixelsPerInch = logicalDpiX();
    FLayout.SetCanvas(width(), height());
    FLayout.PaintCanvas(drw_gr32);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    PaintLayoutPicture(p, FLayout.Picture);
    FLayout.Mouse().PaintOverlay(p);
}

void TLayoutWidget::resizeEvent(QResizeEvent *)
{
    FView3D->setGeometry(rect());
}

void TLayoutWidget::ShowCursor()
{
    static const QHash<TLayoutCursor, Qt::CursorShape> shapes = {
        {TLayoutCursor::Arrow, Qt::ArrowCursor},        {TLayoutCursor::Cross, Qt::CrossCursor},
        {TLayoutCursor::Grip, Qt::SizeBDiagCursor},     {TLayoutCursor::Drag, Qt::ClosedHandCursor},
        {TLayoutCursor::Move, Qt::SizeAllCursor},       {TLayoutCursor::Port, Qt::PointingHandCursor},
        {TLayoutCursor::Zoom, Qt::CrossCursor},         {TLayoutCursor::Measure, Qt::CrossCursor},
        {TLayoutCursor::RectTool, Qt::CrossCursor},     {TLayoutCursor::EllipseTool, Qt::CrossCursor},
    };
    setCursor(shapes.value(FLayout.Mouse().Cursor(), Qt::ArrowCursor));
}

void TLayoutWidget::wheelEvent(QWheelEvent *e)
{
    // The gesture is offered the wheel first; only when it declines does the view zoom, by 1/1.25
    // for a turn away from the user.
    if (!FLayout.Show3D && FLayout.Mouse().Wheel(e->angleDelta().y() < 0))
        return;
    FLayout.Zoom(e->angleDelta().y() > 0 ? 1 / 1.25 : 1.25);
    update();
}

void TLayoutWidget::mousePressEvent(QMouseEvent *e)
{
    FLast = e->position().toPoint();
    setFocus();
    if (FLayout.Show3D || e->button() == Qt::MiddleButton)
        return;
    FLayout.Mouse().Press(PointerEventOf(*e));
    ShowCursor();
}

void TLayoutWidget::mouseReleaseEvent(QMouseEvent *e)
{
    if (FLayout.Show3D || e->button() == Qt::MiddleButton)
        return;
    FLayout.Mouse().Release(PointerEventOf(*e));
    ShowCursor();
}

void TLayoutWidget::keyPressEvent(QKeyEvent *e)
{
    // A key the gesture does not use goes to QWidget, which leaves the event unaccepted so that a
    // parent can handle it.
    if (!FLayout.Mouse().KeyDown(e->key(), e->modifiers()))
        QWidget::keyPressEvent(e);
    ShowCursor();
}

void TLayoutWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (FLayout.Show3D || e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    FLayout.Mouse().DblClick(p.x(), p.y());
    ShowCursor();
}

void TLayoutWidget::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (!(e->buttons() & Qt::MiddleButton)) {
        if (!FLayout.Show3D) {
            FLayout.Mouse().Move(PointerEventOf(*e));
            ShowCursor();
        }
        return;
    }
    // The world distance from the new pixel back to the last one is added to the origin, so the
    // drawing moves with the pointer. FLast then advances, making each step relative to the
    // previous event.
    const Tvertex d = FLayout.PixelToWorld(FLast) - FLayout.PixelToWorld(p);
    FLast = p;
    FLayout.SetOrigin(FLayout.Origin() + d);
    update();
}
