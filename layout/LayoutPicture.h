#pragma once
// What the layout editor paints, as data: pixel polygons, lines, grips,
// points and texts with their pens and fills, in drawing order. Items and the
// editor append to a picture; one routine strokes it into any QPainter (the
// window's image, a foreign canvas, a printer page), and tests read it.

#include <QColor>
#include <QFont>
#include <QPolygon>
#include <QString>

#include <vector>

class QPainter;

struct TLayoutStroke {
    enum TKind { Polygon, Polyline, Line, Rect, Points, Label };
    TKind Kind = Polygon;
    QPolygon Pts; // Line and Rect: two corners; Label: the top-left corner
    QColor Pen = Qt::black;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    int PenWidth = 1;
    QColor Brush; // invalid: no fill
    // Outline overlay: drawn as the inverse of what lies below, so that
    // drawing it twice takes it away again.
    bool Xor = false;
    bool AntiAlias = false;
    QString Text;
    QFont Font;
};

struct TLayoutPicture {
    std::vector<TLayoutStroke> Strokes;

    TLayoutStroke &Add(TLayoutStroke::TKind kind, const QPolygon &pts, const QColor &pen, const QColor &brush = QColor());
    // A grip square of 7 x 7 pixels around p: cyan when filled, else
    // unfilled, framed in black.
    void Grip(const QPoint &p, bool filled);
    // A filled square of 7 x 7 pixels around p, in c.
    void Mark(const QPoint &p, const QColor &c);

    // The strokes of a kind, for tests.
    std::vector<const TLayoutStroke *> OfKind(TLayoutStroke::TKind kind) const;
};

// Strokes the picture in order.
void PaintLayoutPicture(QPainter &p, const TLayoutPicture &picture);
