#include "schematic/Diagram.h"

#include "schematic/DiagramPainter.h"

#include <QPaintEvent>
#include <QPainter>

TDiagram::TDiagram(QWidget *AOwner) : QWidget(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    SetTool(dtnone);
}

TDiagram::~TDiagram() = default;

void TDiagram::SetTool(TDrawingTool t)
{
    TDiagramModel::SetTool(t);
    setCursor(t == dtnone ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TDiagram::Getcanvas(QPainter &canvas, int Width, int Height, int lm, int rm, int tm, int bm)
{
    RenderDiagram(*this, canvas, Width, Height, lm, rm, tm, bm);
}

void TDiagram::GetBitmap(QImage &Abitmap)
{
    QPainter p(&Abitmap);
    RenderDiagram(*this, p, Abitmap.width(), Abitmap.height());
}

void TDiagram::paintEvent(QPaintEvent *)
{
    // The whole sheet goes to the off-screen picture first, so the screen
    // never shows a half-drawn sheet.
    const qreal ratio = devicePixelRatio();
    const QSize size(qMax(1, width()), qMax(1, height()));
    if (FDrawBmp.size() != size * ratio) {
        FDrawBmp = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        FDrawBmp.setDevicePixelRatio(ratio);
    }
    {
        QPainter bmp(&FDrawBmp);
        RenderDiagram(*this, bmp, size.width(), size.height());
    }
    QPainter screen(this);
    screen.drawImage(0, 0, FDrawBmp);
}
