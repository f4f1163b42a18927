#include "layout/LayoutWidget.h"

#include "layout/Layout3DView.h"
#include "layout/LayoutControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TLayoutWidget::TLayoutWidget(TLayout &layout, QWidget *parent) : QWidget(parent), FLayout(layout)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    FLayout.OnViewChanged = [this] { update(); };
    FView3D = new TLayout3DView(FLayout, this);
    FView3D->hide();
}

void TLayoutWidget::SetShow3D(bool on)
{
    FLayout.Show3D = on;
    if (on) {
        FView3D->setGeometry(rect());
        FView3D->Rebuild();
        FView3D->ResetView();
        FView3D->show();
    } else {
        FView3D->hide();
        update();
    }
}

void TLayoutWidget::paintEvent(QPaintEvent *)
{
    if (FLayout.Show3D)
        return;
    FLayout.PixelsPerInch = logicalDpiX();
    FLayout.SetCanvas(width(), height());
    FLayout.PaintCanvas(drw_gr32);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    PaintLayoutPicture(p, FLayout.Picture);
}

void TLayoutWidget::resizeEvent(QResizeEvent *)
{
    FView3D->setGeometry(rect());
}

void TLayoutWidget::wheelEvent(QWheelEvent *e)
{
    FLayout.Zoom(e->angleDelta().y() > 0 ? 1 / 1.25 : 1.25);
    update();
}

void TLayoutWidget::mousePressEvent(QMouseEvent *e)
{
    FLast = e->position().toPoint();
    if (FLayout.Pasting && e->button() == Qt::LeftButton)
        FLayout.DropPaste(FLayout.PixelToWorld(FLast));
}

void TLayoutWidget::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::MiddleButton))
        return;
    const QPoint p = e->position().toPoint();
    const Tvertex d = FLayout.PixelToWorld(FLast) - FLayout.PixelToWorld(p);
    FLast = p;
    FLayout.SetOrigin(FLayout.Origin() + d);
    update();
}
