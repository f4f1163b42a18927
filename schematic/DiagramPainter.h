#pragma once
// Painting a diagram as data: one pass turns the sheet into a list of pixel
// shapes (lines, rectangles, ellipses, arcs, texts, dots) and records in
// every item the pixel boxes that the hit tests use. StrokeDiagramPicture
// draws the list on any QPainter, so the screen, an image, a printer page and
// an SVG picture all come from the same pass, and tests read the shapes.

#include "schematic/DiagramModel.h"

#include <QColor>
#include <QFont>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPaintDevice;
class QPainter;
class TSchemchart;
class TtextBlock;

// Text sizes in the fonts of the picture being drawn.
class TDiagramTextMeasure {
public:
    virtual ~TDiagramTextMeasure() = default;
    // Width of the text and height of its line, in pixels.
    virtual QSize TextExtent(const QFont &font, const QString &text) const = 0;
    // The canvas's resolution, which turns font points into pixels.
    virtual int PixelsPerInch() const = 0;
};

// Measures with the font metrics of a paint device (the screen for nullptr).
class TDeviceTextMeasure : public TDiagramTextMeasure {
public:
    explicit TDeviceTextMeasure(QPaintDevice *device = nullptr) : FDevice(device) {}
    QSize TextExtent(const QFont &font, const QString &text) const override;
    int PixelsPerInch() const override;

private:
    QPaintDevice *FDevice;
};

// One stroke of the picture. Boxes follow the platform's drawing calls: a
// rectangle or ellipse from (X1, Y1) up to, not including, (X2, Y2).
struct TDiagramShape {
    enum TKind {
        Polyline, // through Points
        Polygon,  // closed and filled, through Points
        Bezier,   // cubic segments through Points (3k + 1 of them)
        Rectangle,
        RoundRect, // corner ellipse Rx by Ry pixels
        Ellipse,
        Arc,  // part of the box's ellipse from StartAngle over SpanAngle degrees, counter-clockwise
        Label, // Text with its top-left corner at (X1, Y1), turned by Angle tenths of a degree
        Dots, // one pixel at each of Points
        Chart, // the chart control drawn into the box
    };
    TKind Kind = Polyline;
    QColor PenColor = Qt::black;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    int PenWidth = 1;
    QColor BrushColor = Qt::white;
    Qt::BrushStyle BrushStyle = Qt::NoBrush;
    // Drawn in not-xor mode, so that drawing it twice removes it.
    bool Xor = false;
    QPolygon Points;
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    int Rx = 0;
    int Ry = 0;
    double StartAngle = 0;
    double SpanAngle = 0;
    QString Text;
    QFont Font;
    int Angle = 0;
    // Draws a chart control into the box, its top-left at (0, 0); it refers
    // to the control, which lives while the picture is drawn.
    std::function<void(QPainter &p, int width, int height)> DrawChart;
};

using TDiagramPicture = std::vector<TDiagramShape>;

// Drawing-item modes.
enum : int { pmNormal = 0, pmOutline = 1, pmDisabled = 2 };

class TDiagramPainter {
public:
    TDiagramPainter(TDiagramModel &D, const TDiagramTextMeasure &M);

    TDiagramPicture Picture;
    // Painting a sheet of paper: the drawing alone, without the editor's
    // grid, origin, active frame and marks of the selection.
    bool Paper = false;

    // The whole sheet on the diagram's canvas (SetCanvas): background,
    // grid, origin axes, the items bottom first, the wires, the junctions,
    // and over them all the symbols' labels and property lines, so that no
    // neighbour's drawing (a ground beside a part) covers them.
    void PaintCanvas();
    // A drawing item of a symbol with its origin at org, turned o quarters and
    // mirrored when reflect; org (0, 0) and o 0 for a free drawing.
    void PaintItem(TDrawItem &Item, const Tvertex &org, int o, int mode, bool reflect);
    void PaintSymbol(schem::Tsymbol &l, const Tvertex &Apos, int mode);
    // A symbol's label and property lines; line HLitem in red (-1 for none).
    void PaintText(schem::Tsymbol &L, int HLitem);
    // The pixel boxes of the grounds whose pin stands on a pin of L.
    std::vector<QRect> GroundsOnPins(const schem::Tsymbol &L) const;
    void PaintTextBlock(TtextBlock &T, const Tvertex &Apos, bool mode);
    // A node as it paints itself: a pin's square, a junction's circle.
    void PaintSchNode(TSchNode &N, const Tvertex &Atpos, bool Mode);
    void PaintWire(Tconnection &W, const Tvertex &Apos, bool editing);
    void PaintChart(TSchemchart &C, const Tvertex &Apos, bool Mode,
                    std::function<void(QPainter &p, int width, int height)> draw);
    // The control's own wire painter: mode true draws the dotted outline of a
    // wire whose corner is dragged.
    void PaintConnection(Tconnection &W, const Tvertex &Wxy, bool mode);
    // The control's node marker: a circle of radius 5 pixels.
    void PaintNode(TSchNode &N, const Tvertex &Wxy, bool mode);
    // A square reaching 3 pixels from p.
    void Drawgrip(const QPoint &p);
    // ---- Pointer feedback over the sheet (the diagram's tools say which)
    // The rubber band of the drawing tool from a to b, dotted and not-xor,
    // after the world points drawn so far.
    void PaintRubberBand(TDrawingTool tool, const QPoint &a, const QPoint &b, const Tpolygon &drawnPoints);
    // What is being pasted, in outline, with its origin at at.
    void PaintPasteList(const TDiagramObjects &list, const Tvertex &at);
    // The probed pin (a fuchsia square of one world unit; none for null) and
    // the probe's label at pixel at, red on white (none when empty).
    void PaintProbe(const TSchNode *pin, const QString &text, const QPoint &at);
    // What a click would tune in tune mode: a red frame round the item and,
    // for a symbol, round its label and values.
    void PaintTuneMark(const TCommonItem &item);

    // A font of the diagram at the present painting's scale.
    QFont ScaledFont(const TFont &f) const;
    const TDiagramTextMeasure &Measure() const { return FMeasure; }

private:
    // Whether a selection shows where it is painted: not on paper.
    bool Shown(bool selected) const { return selected && !Paper; }
    TDiagramShape &Add(TDiagramShape::TKind kind);
    void AddText(int x, int y, const QString &text, const QFont &font, const QColor &color, int angle = 0);
    void AddGrip(const QPoint &c, const QColor &pen, const QColor &fill, Qt::BrushStyle style);
    // Black-edged grips at the four corners of an item's pixel box.
    void AddCornerGrips(const TCommonItem &item, const QColor &fill, Qt::BrushStyle style);
    void PaintGrid();
    void PaintOrigin();
    void PaintTextItem(TDrawItem &Item, const Tvertex &org, int o, int mode, bool reflect);

    TDiagramModel &FD;
    const TDiagramTextMeasure &FMeasure;
    // While the sheet is painted, the symbols whose text comes last.
    std::vector<schem::Tsymbol *> *FTextLater = nullptr;
};

// Draws the picture's shapes in order.
void StrokeDiagramPicture(QPainter &p, const TDiagramPicture &picture);
// Paints the diagram onto any painter's device of Width by Height pixels
// with the given margins (screen, image, printer page, SVG); on paper
// without the editor's marks (TDiagramPainter::Paper).
void RenderDiagram(TDiagramModel &D, QPainter &p, int Width, int Height, int lm = 0, int rm = 0, int tm = 0,
                   int bm = 0, bool paper = false);
// The platform colour of a file colour word (0x00BBGGRR).
QColor DiagramColor(TColor c);
