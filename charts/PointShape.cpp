#include "charts/PointShape.h"

#include "numeric/ChartGeometry.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

void DrawShape(QPainter &Canvas, Tshape Shape, int X, int Y, int Width)
{
    // A point far off the chart still gets its symbol's corners computed:
    // held to the pixel range, X +- d cannot overflow.
    X = ClampPixel(X);
    Y = ClampPixel(Y);
    const int d = ShapeHalfSize(Width);
    // Boxes are given as corner and size: a 1-pixel outline then covers
    // X - d .. X + d, symmetric about the point.
    const QPen saved = Canvas.pen();
    QPen pen = saved;
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(Shape == Pcross || Shape == Pline ? 2 : 1);
    Canvas.setPen(pen);
    switch (Shape) {
    case Ptriangle:
        Canvas.drawPolygon(QPolygon({QPoint(X - d, Y - d), QPoint(X, Y + d), QPoint(X + d, Y - d)}));
        break;
    case Psquare:
        Canvas.drawRect(QRect(X - d, Y - d, 2 * d, 2 * d));
        break;
    case Pdiamond:
        Canvas.drawPolygon(
            QPolygon({QPoint(X - d, Y), QPoint(X, Y - d), QPoint(X + d, Y), QPoint(X, Y + d)}));
        break;
    case PItriangle:
        Canvas.drawPolygon(QPolygon({QPoint(X - d, Y + d), QPoint(X, Y - d), QPoint(X + d, Y + d)}));
        break;
    case Prectangle: {
        const int h = d / 2;
        Canvas.drawRect(QRect(X - d, Y - h, 2 * d, 2 * h));
        break;
    }
    case Pcircle:
        Canvas.drawEllipse(QRect(X - d, Y - d, 2 * d, 2 * d));
        break;
    case Pcross:
        Canvas.drawLine(X - d, Y - d, X + d, Y + d);
        Canvas.drawLine(X - d, Y + d, X + d, Y - d);
        break;
    case Pline:
        Canvas.drawLine(X, Y - d, X, Y + d);
        break;
    }
    Canvas.setPen(saved);
}

int ShapeHalfSize(int Width) { return std::clamp(Width, 0, PixelLimit) / 320 + 2; }

TShapeCells::TShapeCells(const QRect &area, int Width) : FCell(std::max(ShapeHalfSize(Width), 1))
{
    const int d = ShapeHalfSize(Width);
    FArea = area.adjusted(-d, -d, d, d);
    if (FArea.isEmpty())
        return;
    FCols = FArea.width() / FCell + 1;
    FRows = FArea.height() / FCell + 1;
    FTaken.assign(std::size_t(FCols) * std::size_t(FRows), 0);
}

bool TShapeCells::Take(int X, int Y)
{
    // A plot squeezed to nothing (legends taking the whole picture) has no
    // cells; QRect::contains would still answer for its inverted corners.
    if (FTaken.empty() || !FArea.contains(X, Y))
        return false;
    const int cx = (X - FArea.left()) / FCell;
    const int cy = (Y - FArea.top()) / FCell;
    for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, FRows - 1); ++y)
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, FCols - 1); ++x)
            if (FTaken[std::size_t(y) * std::size_t(FCols) + std::size_t(x)])
                return false;
    FTaken[std::size_t(cy) * std::size_t(FCols) + std::size_t(cx)] = 1;
    return true;
}

void TShapeCells::Clear() { std::fill(FTaken.begin(), FTaken.end(), 0); }

namespace XYchart {
Tshape NextMarkerType(Tshape Shape)
{
    if (Shape == Pcircle || Shape == Pline)
        return Ptriangle;
    return Tshape(int(Shape) + 1);
}
} // namespace XYchart

namespace Vectorchart {
Tshape NextMarkerType(Tshape Shape)
{
    if (Shape == pline)
        return Ptriangle;
    return Tshape(int(Shape) + 1);
}
} // namespace Vectorchart
