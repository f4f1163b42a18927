/*
 * Draws antialiased polygons and polylines with a pen of width 1, restoring the painter's state
 * afterwards so callers keep their own pen and brush.
 */
#include "charts/ChartPolygons.h"

#include <QPainter>

#include <algorithm>

void Drawpoly32(QPainter &p, const QPolygon &poly, const QColor &OCol, const QColor &FillCol, int Alpha,
                bool filled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (filled) {
        QColor fill = FillCol;
        fill.setAlpha(std::clamp(Alpha, 0, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(poly);
    }
    p.setPen(QPen(OCol, 1));
    // Without clearing the brush, the outline pass would fill the polygon a second time and deepen
    // a translucent colour.
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poly);
    p.restore();
}

void PolyLine32(QPainter &p, const QPolygon &poly, const QColor &OCol)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(OCol, 1));
    p.drawPolyline(poly);
    p.restore();
}
