#include "schematic/Diagram.h"

#include "platform/UserPrompt.h"
#include "schematic/DiagramPainter.h"
#include "ui/AppCursors.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// An edit the host refused (or any other failure of a gesture) is shown to
// the user; it never leaves through the window system's event loop.
template <class F> void Guarded(F &&edit)
{
    try {
        edit();
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

} // namespace

TDiagram::TDiagram(TDiagramModel &model, QWidget *AOwner) : QWidget(AOwner), FModel(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    FModel.SetView(this);
    FModel.SetCanvas(width(), height());
    FTools.OnCursorChanged = [this] { ShowCursor(); };
    ShowCursor();
}

TDiagram::~TDiagram() { FModel.SetView(nullptr); }

void TDiagram::ShowSheet()
{
    FSheetDirty = true;
    update();
}

void TDiagram::ShowCursor()
{
    switch (FTools.DiagramCursor()) {
    case dcArrow: setCursor(Qt::ArrowCursor); break;
    case dcCross: setCursor(Qt::CrossCursor); break;
    case dcSizeAll: setCursor(Qt::SizeAllCursor); break;
    case dcSizeDiag: setCursor(Qt::SizeFDiagCursor); break;
    // Without cursor resources the pins that start a wire and what tune mode
    // can tune still look different from the sheet.
    case dcWire: setCursor(AppCursor(DiagramCursorSlot(dcWire), Qt::CrossCursor)); break;
    case dcTune: setCursor(AppCursor(DiagramCursorSlot(dcTune), Qt::CrossCursor)); break;
    case dcTunable: setCursor(AppCursor(DiagramCursorSlot(dcTunable), Qt::PointingHandCursor)); break;
    default: setCursor(AppCursor(DiagramCursorSlot(FTools.DiagramCursor()))); break;
    }
}

bool TDiagram::ShowMenu(bool sheet, const QPoint &p)
{
    QMenu *menu = sheet ? SchemMenu : PopupMenu;
    if (!menu)
        return false;
    menu->popup(mapToGlobal(p));
    return true;
}

void TDiagram::Getcanvas(QPainter &canvas, int Width, int Height, int lm, int rm, int tm, int bm)
{
    RenderDiagram(FModel, canvas, Width, Height, lm, rm, tm, bm, true);
    // The boxes now belong to that canvas: the screen's come back before the next hit test.
    FSheetDirty = true;
}

void TDiagram::GetBitmap(QImage &Abitmap)
{
    {
        QPainter p(&Abitmap);
        RenderDiagram(FModel, p, Abitmap.width(), Abitmap.height());
    }
    FSheetDirty = true;
}

void TDiagram::PaintSheet()
{
    const qreal ratio = devicePixelRatio();
    const QSize size(qMax(1, width()), qMax(1, height()));
    if (FDrawBmp.size() != size * ratio) {
        FDrawBmp = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        FDrawBmp.setDevicePixelRatio(ratio);
    }
    QPainter bmp(&FDrawBmp);
    RenderDiagram(FModel, bmp, size.width(), size.height());
    FSheetDirty = false;
}

void TDiagram::EnsurePainted()
{
    if (FSheetDirty || FDrawBmp.size() != size() * devicePixelRatio())
        PaintSheet();
}

void TDiagram::paintEvent(QPaintEvent *)
{
    // The whole sheet goes to the off-screen picture first, so the screen
    // never shows a half-drawn sheet; the pointer feedback goes over it in
    // not-xor mode.
    EnsurePainted();
    QPainter screen(this);
    screen.drawImage(0, 0, FDrawBmp);
    FTools.PaintOverlay(screen);
}

void TDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FModel.SetCanvas(width(), height());
    FModel.DeriveView();
    FModel.Repaint();
}

void TDiagram::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    FDoubleClick = false;
    EnsurePainted();
    const QPoint p = event->position().toPoint();
    Guarded([&] { FTools.MouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TDiagram::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    EnsurePainted();
    const QPoint p = event->position().toPoint();
    Guarded([&] { FTools.MouseMove(event->buttons(), event->modifiers(), p.x(), p.y()); });
}

void TDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (FDoubleClick) {
        FDoubleClick = false;
        return;
    }
    EnsurePainted();
    const QPoint p = event->position().toPoint();
    Guarded([&] { FTools.MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TDiagram::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Stands for the second press; its release is the double click's own.
    FDoubleClick = true;
    if (FModel.Readonly || event->button() != Qt::LeftButton)
        return;
    EnsurePainted();
    Guarded([this] { FTools.DblClick(); });
}

void TDiagram::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    bool turned = false;
    Guarded([&] { turned = delta != 0 && FTools.MouseWheel(delta); });
    if (turned)
        event->accept();
    else
        QWidget::wheelEvent(event);
}

void TDiagram::keyPressEvent(QKeyEvent *event)
{
    EnsurePainted();
    Guarded([&] {
        FTools.KeyDown(event->key(), event->modifiers());
        // The control characters come from Ctrl and a letter, whatever text
        // the platform gives with them; a Tab key is no Ctrl+I.
        if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            FTools.KeyPress(event->key() - Qt::Key_A + 1);
    });
}

void TDiagram::dragEnterEvent(QDragEnterEvent *event)
{
    if (OnDragOver && OnDragOver(this, event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDiagram::dragMoveEvent(QDragMoveEvent *event)
{
    if (OnDragOver && OnDragOver(this, event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDiagram::dropEvent(QDropEvent *event)
{
    if (!OnDragOver || !OnDragOver(this, event)) {
        event->ignore();
        return;
    }
    if (OnDragDrop)
        Guarded([&] { OnDragDrop(this, event); });
    event->acceptProposedAction();
}
