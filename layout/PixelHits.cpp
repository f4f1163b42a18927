/*
 * Pixel-level hit tests built on each other: the bounds reject distant points cheaply, and the
 * polygon test then counts the edges crossed by a ray, using the side-of-line test.
 */
#include "layout/PixelHits.h"

#include <algorithm>

QRect PointArrayBounds(const QPolygon &pts)
{
    if (pts.isEmpty())
        return QRect(QPoint(0, 0), QPoint(0, 0));
    int left = pts.front().x(), right = left, top = pts.front().y(), bottom = top;
    for (const QPoint &q : pts) {
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    // QRect built from two corners includes both, so right() and bottom() return the largest
    // coordinates themselves.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool PointInBounds(const QPolygon &pts, const QPoint &p, QRect &r)
{
    r = PointArrayBounds(pts);
    return !pts.isEmpty() && p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

int PointSide(const QPoint &p1, const QPoint &p2, const QPoint &p3)
{
    // In 64 bits: screen coordinates of a zoomed-in view overflow a product of ints.
    const qint64 a = (qint64(p3.x()) - p1.x()) * (qint64(p2.y()) - p1.y());
    const qint64 b = (qint64(p2.x()) - p1.x()) * (qint64(p3.y()) - p1.y());
    // For p1 (0,0), p2 (10,0) and p3 (5,5), a is 0 and b is 50, giving 1.
    return a < b ? 1 : -1;
}

bool SegmentsCross(const QPoint &a1, const QPoint &a2, const QPoint &b1, const QPoint &b2)
{
    return PointSide(a1, a2, b1) * PointSide(a1, a2, b2) < 1 && PointSide(b1, b2, a1) * PointSide(b1, b2, a2) < 1;
}

bool PointInPolygon(const QPolygon &pts, const QPoint &p)
{
    QRect r;
    if (!PointInBounds(pts, p, r))
        return false;
    if (r.top() == r.bottom())
        return p.x() >= r.left() && p.x() <= r.right();
    // The ray ends beyond the right bound, hence outside the polygon. A vertex exactly on the ray
    // counts as the negative side, so an outline passing through it is counted once, not twice.
    const QPoint far(r.right() + 50, p.y());
    int crossings = 0;
    for (qsizetype j = 0; j < pts.size(); ++j)
        if (SegmentsCross(p, far, pts[j], pts[(j + 1) % pts.size()]))
            ++crossings;
    return crossings % 2 == 1;
}
