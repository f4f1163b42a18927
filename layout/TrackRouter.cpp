/*
 * Searches a rectangular grid with A* for a right-angled track between two points. The grid axes
 * pass through both ends, nodes too near an obstacle are marked first, and the search then runs
 * over pairs of node and arrival direction so that turning can be priced. The cheapest way is
 * traced back through the predecessor table, its ends are set to the exact points given, and nodes
 * in the middle of straight runs are dropped. An empty polygon means the goal was not reached.
 */
#include "layout/TrackRouter.h"

#include "numeric/PolyUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <tuple>
#include <vector>

namespace {

// The grid lines from lo to hi at the step through p, with q among them.
std::vector<double> Axis(double lo, double hi, double p, double q, double step)
{
    // The lines are p + k * step, with k rounded outwards so that lo and hi are covered. With lo
    // 0, hi 10, p 3 and step 4, k runs from -1 to 2 and gives -1, 3, 7, 11; q = 5 then joins them.
    std::vector<double> v;
    const long first = long(std::floor((lo - p) / step)), last = long(std::ceil((hi - p) / step));
    for (long k = first; k <= last; ++k)
        v.push_back(p + double(k) * step);
    v.push_back(q);
    std::ranges::sort(v);
    v.erase(std::unique(v.begin(), v.end(), [](double x, double y) { return std::abs(x - y) < 1e-9; }), v.end());
    return v;
}

int IndexOf(const std::vector<double> &axis, double x)
{
    // Nearest rather than equal, because Axis may have dropped the exact value in favour of a
    // neighbour within 1e-9.
    const auto it = std::ranges::min_element(axis, {}, [x](double v) { return std::abs(v - x); });
    return int(it - axis.begin());
}

} // namespace

Tpolygon RouteAround(const Tvertex &a, const Tvertex &b, double width, double gap, const TpolyArray &obstacles,
                     const TPextents &area, double step)
{
    // A bounded search: a wide area takes a coarser grid.
    constexpr double MaxNodes = 1e6;
    const double cells = (area.Right - area.Left) / step * ((area.top - area.bot) / step);
    if (cells > MaxNodes)
        step *= std::sqrt(cells / MaxNodes);
    const std::vector<double> xs =
        Axis(std::min({area.Left, a.x, b.x}), std::max({area.Right, a.x, b.x}), a.x, b.x, step);
    const std::vector<double> ys = Axis(std::min({area.bot, a.y, b.y}), std::max({area.top, a.y, b.y}), a.y, b.y, step);
    const int nx = int(xs.size()), ny = int(ys.size());
    const auto node = [nx](int ix, int iy) { return iy * nx + ix; };

    // A node whose track would come nearer an obstacle than half its width and the gap.
    std::vector<char> blocked(std::size_t(nx) * std::size_t(ny), 0);
    const double reach = width / 2 + gap;
    for (const Tpolygon &o : obstacles) {
        if (o.Fsize == 0)
            continue;
        const TPextents e = o.Getextents();
        // Half-open index ranges of the grid lines inside the obstacle's box widened by reach.
        // Nodes outside it cannot be too close, so the exact gap is measured just for these.
        const int x0 = int(std::ranges::lower_bound(xs, e.Left - reach) - xs.begin());
        const int x1 = int(std::ranges::upper_bound(xs, e.Right + reach) - xs.begin());
        const int y0 = int(std::ranges::lower_bound(ys, e.bot - reach) - ys.begin());
        const int y1 = int(std::ranges::upper_bound(ys, e.top + reach) - ys.begin());
        for (int iy = y0; iy < y1; ++iy)
            for (int ix = x0; ix < x1; ++ix) {
                char &near = blocked[std::size_t(node(ix, iy))];
                if (near)
                    continue;
                Tpolygon at;
                at.AddVertex(xs[std::size_t(ix)], ys[std::size_t(iy)]);
                near = PolygonGap(o, at) < reach - 1e-9;
            }
    }
    const int start = node(IndexOf(xs, a.x), IndexOf(ys, a.y)), goal = node(IndexOf(xs, b.x), IndexOf(ys, b.y));
    blocked[std::size_t(start)] = blocked[std::size_t(goal)] = 0;

    // Fewest corners first: a corner costs as much as a long way round.
    const double corner = 20 * step;
    // Opposite directions sit in pairs, 0 and 1 along x, 2 and 3 along y, so d ^ 1 is the way
    // back.
    static constexpr int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    const std::size_t states = std::size_t(nx) * std::size_t(ny) * 4;
    std::vector<double> cost(states, std::numeric_limits<double>::infinity());
    std::vector<int> from(states, -1);
    using TEntry = std::tuple<double, double, int>; // estimate, cost, state
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> open;
    // The sum of the x and y distances leaves corners out, so it never exceeds the true remaining
    // cost, and the first goal state taken from the queue is the cheapest.
    const auto estimate = [&](int n) {
        return std::abs(xs[std::size_t(n % nx)] - b.x) + std::abs(ys[std::size_t(n / nx)] - b.y);
    };
    for (int d = 0; d < 4; ++d) {
        cost[std::size_t(start * 4 + d)] = 0;
        open.emplace(estimate(start), 0, start * 4 + d);
    }
    int reached = -1;
    while (!open.empty()) {
        const auto [f, g, state] = open.top();
        open.pop();
        // A cheaper entry for this state was queued after this one, which is out of date.
        if (g > cost[std::size_t(state)])
            continue;
        const int n = state / 4, d = state % 4;
        if (n == goal) {
            reached = state;
            break;
        }
        const int ix = n % nx, iy = n / nx;
        for (int e = 0; e < 4; ++e) {
            const int jx = ix + dx[e], jy = iy + dy[e];
            if (jx < 0 || jy < 0 || jx >= nx || jy >= ny || ((d ^ 1) == e && from[std::size_t(state)] >= 0))
                continue;
            const int m = node(jx, jy);
            if (blocked[std::size_t(m)])
                continue;
            const double length = std::abs(xs[std::size_t(jx)] - xs[std::size_t(ix)]) +
                                  std::abs(ys[std::size_t(jy)] - ys[std::size_t(iy)]);
            // The start states have no predecessor, so setting off in whatever direction costs no
            // corner. With step 0.5 a corner adds 10, so a way 8 longer with one corner fewer
            // wins.
            const double next = g + length + (e != d && from[std::size_t(state)] >= 0 ? corner : 0);
            const int to = m * 4 + e;
            if (next < cost[std::size_t(to)] - 1e-12) {
                cost[std::size_t(to)] = next;
                from[std::size_t(to)] = state;
                open.emplace(next + estimate(m), next, to);
            }
        }
    }
    Tpolygon line;
    if (reached < 0)
        return line;
    std::vector<Tvertex> points;
    for (int s = reached; s >= 0; s = from[std::size_t(s)])
        points.emplace_back(xs[std::size_t((s / 4) % nx)], ys[std::size_t((s / 4) / nx)]);
    std::ranges::reverse(points);
    points.front() = a;
    points.back() = b;
    // Corners only where the way turns.
    for (const Tvertex &p : points) {
        // A vertex in line with its two neighbours is dropped: (0,0), (1,0), (2,0), (2,1) ends as
        // (0,0), (2,0), (2,1).
        if (line.Fsize >= 2) {
            const Tvertex u = line.GetVertex(line.Fsize - 2), v = line.Last();
            const bool straight = (std::abs(u.x - v.x) < 1e-9 && std::abs(v.x - p.x) < 1e-9) ||
                                  (std::abs(u.y - v.y) < 1e-9 && std::abs(v.y - p.y) < 1e-9);
            if (straight)
                line.DeleteVertex(line.Fsize - 1);
        }
        if (line.Fsize == 0 || VertexDistance(line.Last(), p) > 1e-9)
            line.AddVertex(p);
    }
    return line;
}
