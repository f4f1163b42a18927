#pragma once
// The diagram control: the window on which a schematic is drawn and edited.
// Its data, coordinate maps and lists are a TDiagramModel's that someone else
// owns (the schematic's document, a dialog's preview); it is the model's view
// (TDiagramView), the one way the model reaches the window, and owns the
// editor of its gestures (TDiagramTools). This class hands the window's
// mouse, wheel and key events to the tools, keeps the off-screen picture of
// the sheet that every painting fills before it reaches the screen, draws
// the pointer feedback over it, and paints the other surfaces (images,
// printer pages) the same way.

#include "schematic/DiagramTools.h"

#include <QImage>
#include <QWidget>

class QDropEvent;
class QMenu;
class QPainter;

class TDiagram : public QWidget, private TDiagramView {
    Q_OBJECT
public:
    // A view of model, which outlives it.
    explicit TDiagram(TDiagramModel &model, QWidget *AOwner = nullptr);
    ~TDiagram() override;

    // The diagram this window shows and edits.
    TDiagramModel &Model() const { return FModel; }
    // Editing the diagram with the mouse and the keyboard: the gestures,
    // their modes and what they carry.
    TDiagramTools &Tools() { return FTools; }
    const TDiagramTools &Tools() const { return FTools; }

    // The item menu (over a selected item) and the sheet menu; not owned.
    QMenu *PopupMenu = nullptr;
    QMenu *SchemMenu = nullptr;
    // Drops on the sheet go to the host: OnDragOver says whether it takes
    // what is dragged (without it every drop is refused), OnDragDrop takes it.
    std::function<bool(TDiagram *Sender, QDropEvent *Event)> OnDragOver;
    std::function<void(TDiagram *Sender, QDropEvent *Event)> OnDragDrop;

    // Paints the diagram onto a sheet of paper of Width by Height pixels with
    // margins (printing and print preview choose them): the drawing, without
    // the editor's grid, origin and marks of the selection.
    void Getcanvas(QPainter &canvas, int Width, int Height, int lm, int rm, int tm, int bm);
    // The diagram as a picture of the image's size, without margins.
    void GetBitmap(QImage &Abitmap);
    // The off-screen picture of the last screen painting.
    const QImage &DrawBmp() const { return FDrawBmp; }
    // Paints the sheet into the off-screen picture now when it is out of
    // date, so that hit tests see the boxes of what the screen shows.
    void EnsurePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // ---- The view the model asks
    // The whole sheet is painted again at the next paint event.
    void ShowSheet() override;
    void ShowFeedback() override { update(); }
    QSize ViewSize() const override { return size(); }
    bool ShowMenu(bool sheet, const QPoint &p) override;
    void Focus() override { setFocus(Qt::MouseFocusReason); }
    // The tools' cursor kind changed.
    void ShowCursor();

    void PaintSheet();

    TDiagramModel &FModel;
    TDiagramTools FTools{FModel};
    QImage FDrawBmp;
    bool FSheetDirty = true;
    // The press of a double click has been handled; its release is ignored.
    bool FDoubleClick = false;
};
