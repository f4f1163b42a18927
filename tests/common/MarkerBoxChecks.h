#pragma once
// What makes marker readout boxes readable, checked on the places the
// layout gave them (a chart keeps its last pass in MarkerBoxesIn and MarkerBoxesPlaced): each
// box whole inside the plot, clear of every marked point's ring, apart from
// every other box by the gap, and no two leaders crossing.

#include "charts/MarkerLayout.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QRectF>
#include <QString>

#include <vector>

inline QString BoxText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// Whether two segments cross where neither ends on the other.
inline bool LeadersCross(const QLine &a, const QLine &b)
{
    if (a.isNull() || b.isNull())
        return false;
    const auto side = [](QPoint o, QPoint p, QPoint q) {
        const long long v = (long long)(p.x() - o.x()) * (q.y() - o.y()) - (long long)(p.y() - o.y()) * (q.x() - o.x());
        return (v > 0) - (v < 0);
    };
    return side(a.p1(), a.p2(), b.p1()) * side(a.p1(), a.p2(), b.p2()) < 0 &&
           side(b.p1(), b.p2(), a.p1()) * side(b.p1(), b.p2(), a.p2()) < 0;
}

inline void ExpectReadableBoxes(const TMarkerLayoutInput &in, const std::vector<TMarkerBoxPlace> &placed)
{
    ASSERT_EQ(placed.size(), in.Markers.size());
    const int h = in.Ring + in.Gap;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const QRect &box = placed[i].Box;
        SCOPED_TRACE("marker " + std::to_string(i) + " box " + BoxText(box).toStdString() + " plot " +
                     BoxText(in.Plot).toStdString());
        EXPECT_EQ(box.size(), in.Markers[i].Size);
        EXPECT_TRUE(in.Plot.contains(box)) << "not whole inside the plot";
        for (std::size_t j = 0; j < placed.size(); ++j) {
            const QPoint p = in.Markers[j].Point;
            EXPECT_FALSE(box.intersects(QRect(p - QPoint(h, h), p + QPoint(h, h))))
                << "covers the ring of marker " << j << " at " << p.x() << "," << p.y();
            if (j <= i)
                continue;
            EXPECT_FALSE(box.adjusted(-in.Gap, -in.Gap, in.Gap, in.Gap).intersects(placed[j].Box))
                << "within the gap of box " << j << " " << BoxText(placed[j].Box).toStdString();
            EXPECT_FALSE(LeadersCross(placed[i].Leader, placed[j].Leader)) << "leader crosses that of marker " << j;
        }
    }
}

// Whether a line of the trace runs through the box (an end inside it, or
// the line across one of its edges).
inline bool BoxCoversTrace(const QRect &box, const TMarkerTrace &t)
{
    const QRectF r(box);
    for (std::size_t k = 0; k + 1 < t.Points.size(); ++k) {
        const QLineF l(t.Points[k], t.Points[k + 1]);
        if (r.contains(l.p1()) || r.contains(l.p2()))
            return true;
        const QLineF edges[] = {{r.topLeft(), r.topRight()},
                                {r.topRight(), r.bottomRight()},
                                {r.bottomRight(), r.bottomLeft()},
                                {r.bottomLeft(), r.topLeft()}};
        for (const QLineF &e : edges)
            if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
                return true;
    }
    return false;
}

// No box lies over the curve its marker marks; with othersToo, over no
// curve at all.
inline void ExpectBoxesOffTheCurves(const TMarkerLayoutInput &in, const std::vector<TMarkerBoxPlace> &placed,
                                    bool othersToo)
{
    ASSERT_EQ(placed.size(), in.Markers.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (const TMarkerTrace &t : in.Traces) {
            if (othersToo || t.Curve == in.Markers[i].Curve) {
                EXPECT_FALSE(BoxCoversTrace(placed[i].Box, t))
                    << "the box of marker " << i << " " << BoxText(placed[i].Box).toStdString()
                    << " lies over curve " << t.Curve;
            }
        }
}
