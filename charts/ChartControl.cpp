/*
 * Implements what a chart widget does whatever its kind: turning, zooming and painting the 3-D
 * view, freezing a reference point, and passing keys, pointer events and drops on. Changes to the
 * 3-D view end in ChartModel().Repaint(), while tracking and freezing ask only for the overlay
 * through UpdateOverlay. The scene, the title and the point search come from the derived control's
 * virtual methods.
 */
#include "charts/ChartControl.h"

#include "charts/ChartModel.h"
#include "charts/ChartText.h"
#include "ui/ChartColors.h"
#include "charts/ChartTools.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

TChartControl::TChartControl(QWidget *AOwner, Qt::FocusPolicy focus) : QWidget(AOwner)
{
    // Qt no longer clears the background before a paint, so each paint has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(focus);
    setMouseTracking(true);
    setAcceptDrops(true);
    InstallTools();
}

TChartControl::~TChartControl() = default;

// ---- The 3-D view

void TChartControl::SetShow3D(bool Value)
{
    FShow3D = Value;
    ChartModel().Repaint();
}

void TChartControl::SetShow3Dsurf(bool Value)
{
    FShow3Dsurf = Value;
    ChartModel().Repaint();
}

void TChartControl::Rotate3D(double angle, double x, double y, double z)
{
    if (!FShow3D)
        return;
    FView3D.Rotate(angle, x, y, z);
    ChartModel().Repaint();
}

void TChartControl::Shift3D(double x, double y, double z)
{
    if (!Shift3Dallowed())
        return;
    FView3D.Shift(x, y, z);
    ChartModel().Repaint();
}

void TChartControl::Reset3DView()
{
    if (!Reset3Dallowed())
        return;
    Zoom3D() = 100;
    FView3D.User = TMat4();
    ChartModel().Repaint();
}

void TChartControl::ReapplyRotation3D()
{
    // Multiplied onto what User holds now, so it brings the angles back after Reset3DView; a
    // second call would turn the view by them again.
    FView3D.User = FView3D.User * FView3D.StoredRotation();
    ChartModel().Repaint();
}

void TChartControl::Paint3D(QPainter &c, int width, int height, int lm, int rm, int tm, int bm, const TMat4 &user)
{
    c.save();
    const TTitle3D title = Title3D();
    c.fillRect(QRect(0, 0, width, height), GLColor(title.Border));
    // At least one pixel each way, as margins wider than the surface would give a negative size.
    const int vw = std::max(width - lm - rm, 1), vh = std::max(height - tm - bm, 1);
    TScene3D scene;
    DrawScene3D(scene, BaseView(vw, vh) * user);
    scene.Render(c, QRect(lm, tm, vw, vh));
    if (!title.Text.isEmpty()) {
        c.setFont(title.Font);
        c.setPen(title.Colour);
        TextOut(c, width / 2 - TextWidth(c, title.Text) / 2, title.Top, title.Text, ToQColor(title.Border));
    }
    c.restore();
}

void TChartControl::RenderToCanvas(QPainter &ACanvas, int Awidth, int AHeight, int ml, int mr, int mt, int mb)
{
    Paint3D(ACanvas, Awidth, AHeight, ml, mr, mt, mb, FView3D.StoredRotation());
}

bool TChartControl::Drag3D(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!(Buttons & Qt::LeftButton))
        return false;
    const int dx = X - MouseX, dy = Y - MouseY;
    if (Shift & Qt::ShiftModifier) {
        // MouseY is not moved on here, so dy stays the whole distance from a fixed start and is
        // applied to the held zoom: 25 pixels down from 200 gives 75 * 200 / 100 = 150.
        Zoom3D() = (100 - dy) * HeldZoom3D() / 100;
        ChartModel().Repaint();
        return true;
    }
    Rotate3D(dx / 10.0, 0, 1, 0);
    Rotate3D(dy / 10.0, 1, 0, 0);
    // Each turn adds to the last, so the next move must measure from here.
    MouseX = X;
    MouseY = Y;
    return true;
}

// ---- The frozen reference point

void TChartControl::PressFreeze(Qt::MouseButton Button, int X, int Y)
{
    if (Button == Qt::LeftButton) {
        // Has to run before CPMatch, CPCurve, CPIndex, CPx and CPy are read below; a press that
        // finds no point leaves an earlier reference frozen.
        FindClosestPoint(X, Y);
        const TChartModel &m = ChartModel();
        if (m.CPMatch) {
            Freeze = true;
            Frcurve = m.CPCurve;
            Frindex = m.CPIndex;
            FrX = CPx;
            FrY = CPy;
            Froze();
            UpdateOverlay();
        }
    } else if (Button == Qt::RightButton) {
        Freeze = false;
        UpdateOverlay();
    }
}

// ---- Widget events

void TChartControl::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Tested ahead of the text branch, because Qt gives these keys a control character as text,
    // which would otherwise go to KeyPress.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Delete)
        KeyDown(event->key());
    else if (ctrl && event->key() == Qt::Key_Z)
        ChartModel().KeyPress(QChar(26));
    else if (ctrl && event->key() == Qt::Key_Y)
        ChartModel().KeyPress(QChar(25));
    else if (!event->text().isEmpty())
        for (const QChar ch : event->text())
            ChartModel().KeyPress(ch);
    else
        QWidget::keyPressEvent(event);
}

bool TChartControl::event(QEvent *event)
{
    return DeliverPointerEvent(event) || QWidget::event(event);
}

// Qt sends no moves or drop after a refused enter event, so OnDragOver has to answer here too.
void TChartControl::dragEnterEvent(QDragEnterEvent *event) { dragMoveEvent(event); }

void TChartControl::dragMoveEvent(QDragMoveEvent *event)
{
    if (OnDragOver)
        OnDragOver(this, event);
    else
        event->ignore();
}

void TChartControl::dropEvent(QDropEvent *event)
{
    if (OnDragDrop)
        OnDragDrop(this, event);
}

void TChartControl::ShowPopup(QMenu *menu, int X, int Y)
{
    if (menu)
        menu->popup(mapToGlobal(QPoint(X, Y)));
}

void TChartControl::ShowCursorShape(TChartCursor c) { setCursor(ChartCursorShape(c)); }

void TChartControl::UpdateOverlay()
{
    // Set before update(), which only queues a paint; the flag has to last until that paint runs.
    FOverlayOnly = true;
    update();
}

void TChartControl::PointerLeft()
{
    TChartModel &m = ChartModel();
    if (m.CPMatch) {
        m.CPMatch = false;
        UpdateOverlay();
    }
}
