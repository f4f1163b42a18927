#pragma once
// Anti-aliased polygons of the chart controls, on any painter: the
// translucent bands of vertical markers and the like.

#include <QColor>
#include <QPolygon>

class QPainter;

// When `filled`, fills the polygon with FillCol at opacity Alpha (0 .. 255),
// then draws its closed outline in OCol; both anti-aliased.
void Drawpoly32(QPainter &p, const QPolygon &poly, const QColor &OCol, const QColor &FillCol, int Alpha,
                bool filled);
// The open polyline in OCol, anti-aliased.
void PolyLine32(QPainter &p, const QPolygon &poly, const QColor &OCol);
