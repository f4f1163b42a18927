#include "charts/MarkerLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace {

long long Cross(const QPoint &o, const QPoint &a, const QPoint &b)
{
    return (long long)(a.x() - o.x()) * (b.y() - o.y()) - (long long)(a.y() - o.y()) * (b.x() - o.x());
}

int Sign(long long v) { return (v > 0) - (v < 0); }

// Two segments cross where each one's ends lie strictly on either side of
// the other: leaders that only meet at an end (two markers on one point) do not.
bool SegmentsCross(const QLine &a, const QLine &b)
{
    if (a.isNull() || b.isNull())
        return false;
    const int d1 = Sign(Cross(a.p1(), a.p2(), b.p1())), d2 = Sign(Cross(a.p1(), a.p2(), b.p2()));
    const int d3 = Sign(Cross(b.p1(), b.p2(), a.p1())), d4 = Sign(Cross(b.p1(), b.p2(), a.p2()));
    return d1 * d2 < 0 && d3 * d4 < 0;
}

// Whether a segment runs through the inside of a box (its edges left out,
// where a leader meets its own box).
bool SegmentThroughBox(const QLine &l, const QRect &box)
{
    if (l.isNull() || box.width() < 3 || box.height() < 3)
        return false;
    const QRect inner = box.adjusted(1, 1, -1, -1);
    if (inner.contains(l.p1()) || inner.contains(l.p2()))
        return true;
    const QPoint c[] = {inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    for (int k = 0; k < 4; ++k)
        if (SegmentsCross(l, QLine(c[k], c[(k + 1) % 4])))
            return true;
    return false;
}

// The offsets of ring k (Chebyshev distance k steps), nearest first.
std::vector<QPoint> Ring(int k, int step)
{
    std::vector<QPoint> r;
    if (k == 0)
        return {QPoint(0, 0)};
    for (int i = -k; i <= k; ++i) {
        r.emplace_back(i * step, -k * step);
        r.emplace_back(i * step, k * step);
        if (i != -k && i != k) {
            r.emplace_back(-k * step, i * step);
            r.emplace_back(k * step, i * step);
        }
    }
    // Nearest first; of equals, above before below and left before right,
    // so that the choice never depends on the order of generation.
    std::sort(r.begin(), r.end(), [](const QPoint &a, const QPoint &b) {
        const long long da = (long long)a.x() * a.x() + (long long)a.y() * a.y();
        const long long db = (long long)b.x() * b.x() + (long long)b.y() * b.y();
        if (da != db)
            return da < db;
        if (a.y() != b.y())
            return a.y() < b.y();
        return a.x() < b.x();
    });
    return r;
}

// The box's top-left held inside the plot; a box larger than the plot
// starts at the plot's top or left.
QPoint HeldInside(QPoint p, const QSize &size, const QRect &plot)
{
    p.setX(std::max(plot.left(), std::min(p.x(), plot.right() + 1 - size.width())));
    p.setY(std::max(plot.top(), std::min(p.y(), plot.bottom() + 1 - size.height())));
    return p;
}

} // namespace

QLine MarkerLeader(const QPoint &point, const QRect &box)
{
    const int midX = box.left() + box.width() / 2, midY = box.top() + box.height() / 2;
    if (point.y() < box.top())
        return QLine(point, QPoint(midX, box.top()));
    if (point.y() > box.bottom())
        return QLine(point, QPoint(midX, box.bottom()));
    if (point.x() > box.right())
        return QLine(point, QPoint(box.right(), midY));
    if (point.x() < box.left())
        return QLine(point, QPoint(box.left(), midY));
    return QLine();
}

QRect MarkerRingZone(const QPoint &point, int ring, int gap)
{
    const int h = std::max(ring, 0) + std::max(gap, 0);
    return QRect(point - QPoint(h, h), point + QPoint(h, h));
}

std::vector<TMarkerBoxPlace> PlaceMarkerBoxes(const TMarkerLayoutInput &in)
{
    const int gap = std::max(in.Gap, 0);
    std::vector<QRect> zones;
    zones.reserve(in.Markers.size());
    for (const TMarkerBoxWish &m : in.Markers)
        zones.push_back(MarkerRingZone(m.Point, in.Ring, gap));

    std::vector<TMarkerBoxPlace> placed;
    placed.reserve(in.Markers.size());
    for (std::size_t i = 0; i < in.Markers.size(); ++i) {
        const TMarkerBoxWish &m = in.Markers[i];
        const QSize size(std::max(m.Size.width(), 1), std::max(m.Size.height(), 1));

        // How well a place serves: 3 clear of everything, leaders included;
        // 2 leaders may cross; 1 another point's ring may be covered; 0 it
        // covers its own point or another box.
        const auto grade = [&](const QRect &box) {
            if (box.intersects(zones[i]))
                return 0;
            const QRect spaced = box.adjusted(-gap, -gap, gap, gap);
            for (const TMarkerBoxPlace &p : placed)
                if (spaced.intersects(p.Box))
                    return 0;
            for (std::size_t j = 0; j < zones.size(); ++j)
                if (j != i && box.intersects(zones[j]))
                    return 1;
            const QLine leader = MarkerLeader(m.Point, box);
            for (const TMarkerBoxPlace &p : placed)
                if (SegmentsCross(leader, p.Leader) || SegmentThroughBox(leader, p.Box) ||
                    SegmentThroughBox(p.Leader, box))
                    return 2;
            return 3;
        };

        // Places nearer the wished one first, on a grid of a quarter of the
        // box's height, each held inside the plot.
        const int step = std::max(2, size.height() / 4);
        const QPoint wished = m.Wished;
        const QRect &plot = in.Plot;
        const int reach = std::max({std::abs(wished.x() - plot.left()), std::abs(wished.x() - plot.right()),
                                    std::abs(wished.y() - plot.top()), std::abs(wished.y() - plot.bottom())});
        const int rings = reach / step + 2;
        std::unordered_set<long long> tried;
        QRect best[3];
        bool found[3] = {false, false, false};
        QRect chosen;
        bool done = false;
        for (int k = 0; k <= rings && !done; ++k) {
            for (const QPoint &d : Ring(k, step)) {
                const QPoint at = HeldInside(wished + d, size, plot);
                if (!tried.insert((long long)at.x() << 32 ^ (unsigned)at.y()).second)
                    continue;
                const QRect box(at, size);
                const int g = grade(box);
                if (g == 3) {
                    chosen = box;
                    done = true;
                    break;
                }
                if (g > 0 && !found[g]) {
                    best[g] = box;
                    found[g] = true;
                }
            }
        }
        if (!done) {
            if (found[2])
                chosen = best[2];
            else if (found[1])
                chosen = best[1];
            else
                chosen = QRect(HeldInside(wished, size, plot), size); // no free place: where it wished, inside
        }
        TMarkerBoxPlace p;
        p.Box = chosen;
        p.Leader = MarkerLeader(m.Point, chosen);
        p.Moved = chosen.topLeft() != wished;
        placed.push_back(p);
    }
    return placed;
}
