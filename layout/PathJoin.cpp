/*
 * Tests the four pairings of path ends in turn and, for each that meets, builds a fresh polygon by
 * running one path up to the shared point and the other on from its neighbour. A later match
 * replaces an earlier result.
 */
#include "layout/PathJoin.h"

namespace {

// Points of p from index from to index to (inclusive), forwards or backwards.
void AppendRun(Tpolygon &out, const Tpolygon &p, int from, int to)
{
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step)
        out.AddVertex(p.GetVertex(i));
}

} // namespace

std::optional<Tpolygon> JoinPathPoints(const Tpolygon &a, const Tpolygon &b)
{
    if (a.Fsize == 0 || b.Fsize == 0)
        return std::nullopt;
    const int na = a.Fsize, nb = b.Fsize;
    std::optional<Tpolygon> joined;
    const auto build = [&](auto fill) {
        Tpolygon p;
        fill(p);
        joined = std::move(p);
    };
    // With a = A B C and b = A D E, b runs backwards and a follows from its second point: E D A B
    // C.
    if (a.First() == b.First())
        build([&](Tpolygon &p) {
            AppendRun(p, b, nb - 1, 0);
            AppendRun(p, a, 1, na - 1);
        });
    if (a.First() == b.Last())
        build([&](Tpolygon &p) {
            AppendRun(p, b, 0, nb - 1);
            AppendRun(p, a, 1, na - 1);
        });
    if (a.Last() == b.First())
        build([&](Tpolygon &p) {
            AppendRun(p, a, 0, na - 1);
            AppendRun(p, b, 1, nb - 1);
        });
    if (a.Last() == b.Last())
        build([&](Tpolygon &p) {
            AppendRun(p, a, 0, na - 1);
            AppendRun(p, b, nb - 2, 0);
        });
    return joined;
}
