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

// Which cells of the plot the curves' lines pass through, in cells of a
// few pixels, with sums over rectangles for the boxes tried: per cell the
// number of curves there, and for each marked curve whether it is there.
class TTraceGrid {
public:
    TTraceGrid(const TMarkerLayoutInput &in) : FPlot(in.Plot)
    {
        FCell = std::max(2, (FPlot.width() + FPlot.height()) / 600);
        FW = std::max(1, (FPlot.width() + FCell - 1) / FCell);
        FH = std::max(1, (FPlot.height() + FCell - 1) / FCell);
        std::vector<int> curves;
        for (const TMarkerTrace &t : in.Traces)
            if (std::find(curves.begin(), curves.end(), t.Curve) == curves.end())
                curves.push_back(t.Curve);
        std::vector<int> all(std::size_t(FW) * FH, 0);
        std::vector<int> mine(all.size());
        for (const int curve : curves) {
            std::fill(mine.begin(), mine.end(), 0);
            for (const TMarkerTrace &t : in.Traces)
                if (t.Curve == curve)
                    for (std::size_t k = 0; k + 1 < t.Points.size(); ++k)
                        Mark(mine, t.Points[k], t.Points[k + 1]);
            for (std::size_t c = 0; c < all.size(); ++c)
                all[c] += mine[c];
            const bool marked = std::any_of(in.Markers.begin(), in.Markers.end(),
                                            [curve](const TMarkerBoxWish &m) { return m.Curve == curve; });
            if (marked)
                FOwn.emplace_back(curve, Sums(mine));
        }
        FAll = Sums(all);
        FAny = !in.Traces.empty();
    }

    // Whether a box covers the curve, and whether it covers any other.
    bool CoversCurve(const QRect &box, int curve) const
    {
        const std::vector<long long> *own = Own(curve);
        return own && Sum(*own, box) > 0;
    }
    bool CoversOthers(const QRect &box, int curve) const
    {
        if (!FAny)
            return false;
        const std::vector<long long> *own = Own(curve);
        return Sum(FAll, box) - (own ? Sum(*own, box) : 0) > 0;
    }

private:
    const std::vector<long long> *Own(int curve) const
    {
        for (const auto &[c, sums] : FOwn)
            if (c == curve)
                return &sums;
        return nullptr;
    }

    // The line from a to b, cut to the plot, cell by cell.
    void Mark(std::vector<int> &cells, QPoint a, QPoint b) const
    {
        double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[] = {-dx, dx, -dy, dy};
        const double q[] = {x0 - FPlot.left(), FPlot.right() - x0, y0 - FPlot.top(), FPlot.bottom() - y0};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                if (q[k] < 0)
                    return;
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 > t1)
            return;
        x1 = x0 + t1 * dx;
        y1 = y0 + t1 * dy;
        x0 += t0 * dx;
        y0 += t0 * dy;
        const int steps = int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2 / FCell)) + 1;
        for (int k = 0; k <= steps; ++k) {
            const double x = x0 + (x1 - x0) * k / steps, y = y0 + (y1 - y0) * k / steps;
            const int cx = std::clamp(int((x - FPlot.left()) / FCell), 0, FW - 1);
            const int cy = std::clamp(int((y - FPlot.top()) / FCell), 0, FH - 1);
            cells[std::size_t(cy) * FW + cx] = 1;
        }
    }

    // Sums over the cells above and left of each corner.
    std::vector<long long> Sums(const std::vector<int> &cells) const
    {
        std::vector<long long> s(std::size_t(FW + 1) * (FH + 1), 0);
        for (int y = 0; y < FH; ++y)
            for (int x = 0; x < FW; ++x)
                s[std::size_t(y + 1) * (FW + 1) + x + 1] = cells[std::size_t(y) * FW + x] +
                                                          s[std::size_t(y) * (FW + 1) + x + 1] +
                                                          s[std::size_t(y + 1) * (FW + 1) + x] -
                                                          s[std::size_t(y) * (FW + 1) + x];
        return s;
    }

    long long Sum(const std::vector<long long> &s, const QRect &box) const
    {
        const QRect r = box.intersected(FPlot);
        if (r.isEmpty())
            return 0;
        const int x0 = (r.left() - FPlot.left()) / FCell, x1 = std::min(FW, (r.right() - FPlot.left()) / FCell + 1);
        const int y0 = (r.top() - FPlot.top()) / FCell, y1 = std::min(FH, (r.bottom() - FPlot.top()) / FCell + 1);
        const auto at = [&](int x, int y) { return s[std::size_t(y) * (FW + 1) + x]; };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }

    QRect FPlot;
    int FCell = 2, FW = 1, FH = 1;
    bool FAny = false;
    std::vector<long long> FAll;
    std::vector<std::pair<int, std::vector<long long>>> FOwn;
};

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

    const TTraceGrid traces(in);
    std::vector<TMarkerBoxPlace> placed;
    placed.reserve(in.Markers.size());
    for (std::size_t i = 0; i < in.Markers.size(); ++i) {
        const TMarkerBoxWish &m = in.Markers[i];
        const QSize size(std::max(m.Size.width(), 1), std::max(m.Size.height(), 1));

        // How well a place serves: 5 clear of everything, leaders and curves
        // included; 4 other curves run under it; 3 leaders may cross; 2
        // another point's ring may be covered; 1 it covers the curve it
        // marks; 0 it covers its own point or another box.
        const auto grade = [&](const QRect &box) {
            if (box.intersects(zones[i]))
                return 0;
            const QRect spaced = box.adjusted(-gap, -gap, gap, gap);
            for (const TMarkerBoxPlace &p : placed)
                if (spaced.intersects(p.Box))
                    return 0;
            if (traces.CoversCurve(box, m.Curve))
                return 1;
            for (std::size_t j = 0; j < zones.size(); ++j)
                if (j != i && box.intersects(zones[j]))
                    return 2;
            const QLine leader = MarkerLeader(m.Point, box);
            for (const TMarkerBoxPlace &p : placed)
                if (SegmentsCross(leader, p.Leader) || SegmentThroughBox(leader, p.Box) ||
                    SegmentThroughBox(p.Leader, box))
                    return 3;
            return traces.CoversOthers(box, m.Curve) ? 4 : 5;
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
        constexpr int Clear = 5;
        QRect best[Clear];
        bool found[Clear] = {};
        QRect chosen;
        bool done = false;
        for (int k = 0; k <= rings && !done; ++k) {
            for (const QPoint &d : Ring(k, step)) {
                const QPoint at = HeldInside(wished + d, size, plot);
                if (!tried.insert((long long)at.x() << 32 ^ (unsigned)at.y()).second)
                    continue;
                const QRect box(at, size);
                const int g = grade(box);
                if (g == Clear) {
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
        for (int g = Clear - 1; !done && g > 0; --g)
            if (found[g]) {
                chosen = best[g];
                done = true;
            }
        if (!done)
            chosen = QRect(HeldInside(wished, size, plot), size); // no free place: where it wished, inside
        TMarkerBoxPlace p;
        p.Box = chosen;
        p.Leader = MarkerLeader(m.Point, chosen);
        p.Moved = chosen.topLeft() != wished;
        placed.push_back(p);
    }
    return placed;
}

std::vector<QRect> PlaceLabels(const QRect &plot, const std::vector<TLabelWish> &labels,
                               const std::vector<QRect> &taken, int gap)
{
    gap = std::max(gap, 0);
    std::vector<QRect> drawn = taken;
    std::vector<QRect> placed;
    placed.reserve(labels.size());
    for (const TLabelWish &l : labels) {
        const QSize size(std::max(l.Wished.width(), 1), std::max(l.Wished.height(), 1));
        const auto free = [&](const QRect &box) {
            const QRect spaced = box.adjusted(-gap, -gap, gap, gap);
            return std::none_of(drawn.begin(), drawn.end(), [&](const QRect &r) { return spaced.intersects(r); });
        };
        // From the wished place held inside the plot: a circle's label may
        // wish to stand far beyond it.
        const QPoint wished = HeldInside(l.Wished.topLeft(), size, plot);
        const int step = std::max(2, size.height() / 4);
        const int reach = std::max({std::abs(wished.x() - plot.left()), std::abs(wished.x() - plot.right()),
                                    std::abs(wished.y() - plot.top()), std::abs(wished.y() - plot.bottom())});
        const int rings = reach / step + 2;
        QRect chosen(wished, size);
        bool found = false;
        std::unordered_set<long long> tried;
        for (int k = 0; k <= rings && !found; ++k)
            for (const QPoint &d : Ring(k, step)) {
                const QPoint at = HeldInside(wished + d, size, plot);
                if (!tried.insert((long long)at.x() << 32 ^ (unsigned)at.y()).second)
                    continue;
                if (free(QRect(at, size))) {
                    chosen = QRect(at, size);
                    found = true;
                    break;
                }
            }
        placed.push_back(chosen);
        drawn.push_back(chosen);
    }
    return placed;
}
