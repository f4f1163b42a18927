#pragma once
// The diagram control: the window on which a schematic is drawn. Its data,
// coordinate maps and lists are TDiagramModel's; this class adds the
// off-screen picture that every painting fills before it reaches the
// screen, and the other surfaces (images, printer pages) painted the same way.

#include "schematic/DiagramModel.h"

#include <QImage>
#include <QWidget>

class QPainter;

class TDiagram : public QWidget, public TDiagramModel {
    Q_OBJECT
public:
    explicit TDiagram(QWidget *AOwner = nullptr);
    ~TDiagram() override;

    void Repaint() override { update(); }
    // The arrow with no tool, the cross with any other.
    void SetTool(TDrawingTool t) override;

    // Paints the diagram onto a canvas of Width by Height pixels with margins
    // (printing and print preview choose them).
    void Getcanvas(QPainter &canvas, int Width, int Height, int lm, int rm, int tm, int bm);
    // The diagram as a picture of the image's size, without margins.
    void GetBitmap(QImage &Abitmap);
    // The off-screen picture of the last screen painting.
    const QImage &DrawBmp() const { return FDrawBmp; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage FDrawBmp;
};
