#pragma once
// Hit tests of the planar editors on screen: integer points of a pixel
// polygon, its bounding rectangle, which side of a line a point lies on,
// crossing segments and the even-odd point-in-polygon test.

#include <QPoint>
#include <QPolygon>
#include <QRect>

// Left = least x, Top = least y, Right = largest x, Bottom = largest y; all
// zero for no points.
QRect PointArrayBounds(const QPolygon &pts);
// p inside the bounds of pts, edges included (r receives the bounds); false for no points.
bool PointInBounds(const QPolygon &pts, const QPoint &p, QRect &r);
// 1 when p3 lies on the one side of the line p1-p2, -1 on the other or on the line.
int PointSide(const QPoint &p1, const QPoint &p2, const QPoint &p3);
// Each segment's ends lie on different sides of the other (a point on a line counts as the negative side).
bool SegmentsCross(const QPoint &a1, const QPoint &a2, const QPoint &b1, const QPoint &b2);
// Even-odd test with a ray to the right; a flat polygon (one row) answers by its x range.
bool PointInPolygon(const QPolygon &pts, const QPoint &p);
