#include "numeric/PolyUtils.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

namespace CL = ClipperLib;

// Clipper works on integers. The coordinates are scaled by a power of two
// that brings the largest of them just under 2^52, so the scaling itself is
// exact and the rounding costs no more than the last bits of a double.
bool ClipperScale(std::initializer_list<const TpolyArray *> sets, double &scale)
{
    double most = 0;
    for (const TpolyArray *set : sets)
        for (const Tpolygon &p : *set)
            for (int k = 0; k < p.Fsize; ++k) {
                const Tvertex &v = p.GetVertex(k);
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    return false;
                most = std::max({most, std::fabs(v.x), std::fabs(v.y)});
            }
    int exponent = 0;
    std::frexp(most, &exponent);
    scale = most == 0 ? 1 : std::ldexp(1.0, std::min(52 - exponent, 1000));
    return true;
}

CL::Path ToClipper(const Tpolygon &p, double scale)
{
    CL::Path path;
    path.reserve(std::size_t(p.Fsize));
    for (int k = 0; k < p.Fsize; ++k) {
        const Tvertex &v = p.GetVertex(k);
        path.emplace_back(std::llround(v.x * scale), std::llround(v.y * scale));
    }
    return path;
}

Tpolygon FromClipper(const CL::Path &path, double scale)
{
    Tpolygon p(int(path.size()));
    for (std::size_t k = 0; k < path.size(); ++k)
        p.SetVertex(int(k), {double(path[k].X) / scale, double(path[k].Y) / scale});
    return p;
}

// An outline of a result as Clipper gave it, before its holes are cut in.
struct TResultArea {
    const CL::Path *Outer = nullptr;
    std::vector<const CL::Path *> Holes;
};

// Each outline below node with its holes cut in, the lowest hole first so
// that a later bridge meets the outline as it then stands; islands inside a
// hole follow as outlines of their own. areas, when given, gets each
// outline's contours in the same order.
void CollectOutlines(const CL::PolyNode &node, double scale, TpolyArray &result,
                     std::vector<TResultArea> *areas = nullptr)
{
    for (const CL::PolyNode *outer : node.Childs) {
        Tpolygon outline = FromClipper(outer->Contour, scale);
        TpolyArray holes;
        for (const CL::PolyNode *hole : outer->Childs)
            holes.push_back(FromClipper(hole->Contour, scale));
        std::stable_sort(holes.begin(), holes.end(),
                         [](const Tpolygon &l, const Tpolygon &r) { return l.LowestVal().y < r.LowestVal().y; });
        for (const Tpolygon &hole : holes)
            outline.MergeHole(hole);
        // A bridge that lands on a vertex repeats it.
        for (int k = outline.Fsize - 1; k >= 1; --k)
            if (outline.GetVertex(k).x == outline.GetVertex(k - 1).x &&
                outline.GetVertex(k).y == outline.GetVertex(k - 1).y)
                outline.DeleteVertex(k);
        result.push_back(std::move(outline));
        if (areas) {
            TResultArea area{&outer->Contour, {}};
            for (const CL::PolyNode *hole : outer->Childs)
                area.Holes.push_back(&hole->Contour);
            areas->push_back(std::move(area));
        }
        for (const CL::PolyNode *hole : outer->Childs)
            CollectOutlines(*hole, scale, result, areas);
    }
}

// Which area each point lies in (on its edge counts), or -1: the areas'
// boxes are put in the cells of a grid over them all, so that a point is
// tried against the few areas near it, not against every one.
class TAreaFinder {
public:
    explicit TAreaFinder(const std::vector<TResultArea> &areas) : FAreas(areas)
    {
        if (areas.empty())
            return;
        FBoxes.reserve(areas.size());
        for (const TResultArea &a : areas) {
            CL::IntRect box{a.Outer->front().X, a.Outer->front().Y, a.Outer->front().X, a.Outer->front().Y};
            for (const CL::IntPoint &p : *a.Outer) {
                box.left = std::min(box.left, p.X);
                box.right = std::max(box.right, p.X);
                box.top = std::min(box.top, p.Y);
                box.bottom = std::max(box.bottom, p.Y);
            }
            FBoxes.push_back(box);
        }
        FAll = FBoxes.front();
        for (const CL::IntRect &b : FBoxes) {
            FAll.left = std::min(FAll.left, b.left);
            FAll.right = std::max(FAll.right, b.right);
            FAll.top = std::min(FAll.top, b.top);
            FAll.bottom = std::max(FAll.bottom, b.bottom);
        }
        FSide = std::max<long long>(1, std::llround(std::sqrt(double(areas.size()))));
        FCells.resize(std::size_t(FSide * FSide));
        for (std::size_t i = 0; i < FBoxes.size(); ++i) {
            const CL::IntRect &b = FBoxes[i];
            for (long long cy = Cell(b.top, FAll.top, FAll.bottom); cy <= Cell(b.bottom, FAll.top, FAll.bottom); ++cy)
                for (long long cx = Cell(b.left, FAll.left, FAll.right); cx <= Cell(b.right, FAll.left, FAll.right); ++cx)
                    FCells[std::size_t(cy * FSide + cx)].push_back(int(i));
        }
    }

    int Find(const CL::IntPoint &p) const
    {
        if (FCells.empty() || p.X < FAll.left || p.X > FAll.right || p.Y < FAll.top || p.Y > FAll.bottom)
            return -1;
        const long long cx = Cell(p.X, FAll.left, FAll.right), cy = Cell(p.Y, FAll.top, FAll.bottom);
        for (int i : FCells[std::size_t(cy * FSide + cx)]) {
            const CL::IntRect &b = FBoxes[std::size_t(i)];
            if (p.X < b.left || p.X > b.right || p.Y < b.top || p.Y > b.bottom)
                continue;
            const TResultArea &a = FAreas[std::size_t(i)];
            if (CL::PointInPolygon(p, *a.Outer) == 0)
                continue;
            if (std::none_of(a.Holes.begin(), a.Holes.end(),
                             [&](const CL::Path *h) { return CL::PointInPolygon(p, *h) == 1; }))
                return i;
        }
        return -1;
    }

private:
    long long Cell(CL::cInt v, CL::cInt lo, CL::cInt hi) const
    {
        if (hi <= lo)
            return 0;
        // In long double: the span of the scaled coordinates reaches 2^53.
        const long double t = (long double)(v - lo) / (long double)(hi - lo);
        return std::clamp<long long>((long long)(t * FSide), 0, FSide - 1);
    }

    const std::vector<TResultArea> &FAreas;
    std::vector<CL::IntRect> FBoxes;
    CL::IntRect FAll{};
    long long FSide = 1;
    std::vector<std::vector<int>> FCells;
};

CL::ClipType ClipperOp(Tgpc_op op)
{
    switch (op) {
    case GPC_DIFF: return CL::ctDifference;
    case GPC_INT: return CL::ctIntersection;
    case GPC_XOR: return CL::ctXor;
    case GPC_UNION: break;
    }
    return CL::ctUnion;
}

Tvertex Clamped(const Tvertex &v)
{
    // Nearly parallel offset lines meet far away; a mitre must not run off with them.
    constexpr double far = 1'000'000;
    return {std::clamp(v.x, -far, far), std::clamp(v.y, -far, far)};
}

// The full-width normal of a segment, to the left.
Tvertex WidthNormal(const TLineSeg &s, double width)
{
    const double b = s.Angle() + std::numbers::pi / 2;
    return {width * std::cos(b), width * std::sin(b)};
}

void AddRoundEnd(Tpolygon &poly, const Tvertex &centre, double half)
{
    Tpolygon circle;
    CirclePolygon(centre, 15, circle, half, half);
    TpolyArray joined;
    PolygonBoolean(poly, circle, GPC_UNION, joined);
    if (joined.empty())
        return;
    void *layer = poly.Layer;
    void *source = poly.Source;
    poly = std::move(joined.front());
    poly.Layer = layer;
    poly.Source = source;
}

} // namespace

void PolygonBoolean(const Tpolygon &subject, const Tpolygon &clip, Tgpc_op op, TpolyArray &result)
{
    OutlinesBoolean({subject}, {clip}, op, result);
}

void OutlinesBoolean(const TpolyArray &subjects, const TpolyArray &clips, Tgpc_op op, TpolyArray &result,
                     std::vector<int> *owners)
{
    if (owners)
        owners->assign(subjects.size(), -1);
    double scale = 1;
    if (!ClipperScale({&subjects, &clips}, scale))
        return;
    // Every outline turned one way: outlines of one set that overlap then
    // add up under the non-zero rule instead of cancelling.
    const auto paths = [scale](const TpolyArray &polys) {
        CL::Paths out;
        out.reserve(polys.size());
        for (const Tpolygon &p : polys) {
            out.push_back(ToClipper(p, scale));
            if (!CL::Orientation(out.back()))
                CL::ReversePath(out.back());
        }
        return out;
    };
    const CL::Paths subjectPaths = paths(subjects), clipPaths = paths(clips);
    CL::Clipper clipper;
    // Outlines clockwise, holes counter-clockwise: MergeHole walks a hole
    // counter-clockwise, so the merged polygon keeps one sign of area.
    clipper.ReverseSolution(true);
    // An exclusive or of many outlines with no second set keeps what an odd
    // number of them cover: one union of them all by the even-odd rule.
    const bool odd = op == GPC_XOR && clips.empty();
    CL::PolyTree tree;
    try {
        clipper.AddPaths(subjectPaths, CL::ptSubject, true);
        if (op == GPC_UNION)
            clipper.AddPaths(clipPaths, CL::ptSubject, true);
        else
            clipper.AddPaths(clipPaths, CL::ptClip, true);
        const CL::PolyFillType fill = odd ? CL::pftEvenOdd : CL::pftNonZero;
        if (!clipper.Execute(odd ? CL::ctUnion : ClipperOp(op), tree, fill, fill))
            return;
    } catch (const CL::clipperException &) {
        return; // the library's own consistency checks: no result rather than a wrong one
    }
    std::vector<TResultArea> areas;
    const std::size_t first = result.size();
    CollectOutlines(tree, scale, result, owners ? &areas : nullptr);
    if (!owners)
        return;
    const TAreaFinder finder(areas);
    for (std::size_t i = 0; i < subjectPaths.size(); ++i)
        for (const CL::IntPoint &p : subjectPaths[i])
            if (const int area = finder.Find(p); area >= 0) {
                (*owners)[i] = int(first) + area;
                break;
            }
}

double SegmentTurnAngle(const TLineSeg &s1, const TLineSeg &s2)
{
    double g = (s1.Angle() - s2.Angle()) * 57.29577951308232;
    if (g > 180)
        g -= 360;
    else if (g < -180)
        g += 360;
    return g;
}

double VertexDistance(const Tvertex &a, const Tvertex &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

namespace {

double PointSegmentDistance(const Tvertex &p, const Tvertex &a, const Tvertex &b)
{
    const Tvertex d = b - a;
    const double len2 = d.x * d.x + d.y * d.y;
    double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return VertexDistance(p, a + Tvertex(d.x * t, d.y * t));
}

double Cross(const Tvertex &o, const Tvertex &a, const Tvertex &b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SegmentGap(const Tvertex &a, const Tvertex &b, const Tvertex &c, const Tvertex &d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0; // they cross
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

} // namespace

double PolygonGap(const Tpolygon &a, const Tpolygon &b)
{
    if (a.Fsize == 0 || b.Fsize == 0)
        return 1e300;
    if (b.PointInside(a.GetVertex(0)) || a.PointInside(b.GetVertex(0)))
        return 0;
    double gap = 1e300;
    for (int i = 0; i < a.Fsize; ++i)
        for (int k = 0; k < b.Fsize; ++k) {
            gap = std::min(gap, SegmentGap(a.GetVertex(i), a.GetVertex((i + 1) % a.Fsize), b.GetVertex(k),
                                           b.GetVertex((k + 1) % b.Fsize)));
            if (gap <= 0)
                return 0;
        }
    return gap;
}

void CirclePolygon(const Tvertex &centre, int step, Tpolygon &poly, double rx, double ry)
{
    const int n = step > 0 ? 360 / step : 0;
    poly.SetSize(n);
    for (int k = 0; k < n; ++k) {
        const double a = step * k * std::numbers::pi / 180;
        poly.SetVertex(k, centre + Tvertex(rx * std::cos(a), ry * std::sin(a)));
    }
}

TOffsetPair OffsetSegment(const TLineSeg &seg, int mode, double half)
{
    TLineSeg s = seg;
    if (mode > 1)
        s.Extend(half, 3);
    const double a = s.Angle() + std::numbers::pi / 2;
    const Tvertex n(half * std::cos(a), half * std::sin(a));
    return {{s.P1 + n, s.P2 + n}, {s.P1 - n, s.P2 - n}};
}

void PathToPolygon(const Tpolygon &given, TpathEndType ends, TpathJointType joints, Tpolygon &poly, double width)
{
    if (given.Fsize == 0)
        return;
    // A repeated vertex is a leg of no length and so of no direction (a track
    // whose axis-parallel corner falls on a port): its offsets would put a
    // spike into the outline.
    Tpolygon path = given.Copy();
    for (int k = path.Fsize - 1; k > 0; --k)
        if (std::fabs(path.GetVertex(k).x - path.GetVertex(k - 1).x) <= 1e-12 &&
            std::fabs(path.GetVertex(k).y - path.GetVertex(k - 1).y) <= 1e-12)
            path.DeleteVertex(k);
    const double half = width / 2;
    const bool extended = ends == Pet_ext || ends == PetCustom;
    const int segments = std::max(path.Fsize - 1, 1);
    // Extended ends lengthen the path at its two ends only: a segment
    // lengthened at a joint too would push the cut corner out into a bump.
    auto segment = [&](int k) {
        TLineSeg s = path.Fsize == 1 ? TLineSeg{path.First(), path.First()} : path.GetSegment(k);
        if (extended)
            s.Extend(half, (k == 0 ? 1 : 0) | (k == segments - 1 ? 2 : 0));
        return s;
    };

    TOffsetPair prev = OffsetSegment(segment(0), 0, half);
    poly.SetSize(4);
    poly.SetVertex(0, prev.Left.P1);
    poly.SetVertex(1, prev.Left.P2);
    poly.SetVertex(2, prev.Right.P2);
    poly.SetVertex(3, prev.Right.P1);
    int i = 1; // the current left end; the current right end follows it

    for (int k = 1; k < segments; ++k) {
        const TLineSeg s = segment(k);
        const TLineSeg before = segment(k - 1);
        const TOffsetPair cur = OffsetSegment(s, 0, half);
        const double g = SegmentTurnAngle(before, s);
        const bool left = g > -180 && g < 0;
        const TLineSeg &inPrev = left ? prev.Left : prev.Right;
        const TLineSeg &inCur = left ? cur.Left : cur.Right;
        const Tvertex X = LineIntersection(inPrev.P1, inPrev.P2, inCur.P1, inCur.P2);

        // A turn of 120 degrees counts as sharp even when its angle comes
        // out a rounding error short.
        TpathJointType kind = joints;
        if (kind != pjt_trunc && kind != pjt_miter)
            kind = std::fabs(g) >= 120 - 1e-9 ? pjt_trunc : pjt_none;

        if (kind == pjt_none) {
            poly.expand(i + 1, 2);
            poly.SetVertex(i, Clamped(LineIntersection(prev.Left.P1, prev.Left.P2, cur.Left.P1, cur.Left.P2)));
            poly.SetVertex(i + 1, cur.Left.P2);
            poly.SetVertex(i + 2, cur.Right.P2);
            poly.SetVertex(i + 3, Clamped(LineIntersection(prev.Right.P1, prev.Right.P2, cur.Right.P1, cur.Right.P2)));
            i += 1;
        } else if (left) {
            poly.expand(i + 1, 3);
            poly.SetVertex(i, X);
            poly.SetVertex(i + 1, cur.Left.P2);
            poly.SetVertex(i + 2, cur.Right.P2);
            if (kind == pjt_trunc) {
                poly.SetVertex(i + 3, cur.Right.P1); // the previous right end stays after it
            } else {
                poly.SetVertex(i + 3, X - WidthNormal(s, width));
                poly.SetVertex(i + 4, X - WidthNormal(before, width));
            }
            i += 1;
        } else {
            poly.expand(i + 1, 3);
            if (kind == pjt_trunc) {
                poly.SetVertex(i + 1, cur.Left.P1); // the previous left end stays before it
            } else {
                poly.SetVertex(i, X + WidthNormal(before, width));
                poly.SetVertex(i + 1, X + WidthNormal(s, width));
            }
            poly.SetVertex(i + 2, cur.Left.P2);
            poly.SetVertex(i + 3, cur.Right.P2);
            poly.SetVertex(i + 4, X);
            i += 2;
        }
        prev = cur;
    }

    if (ends == Pet_round) {
        AddRoundEnd(poly, path.First(), half);
        AddRoundEnd(poly, path.Last(), half);
    }
}

void PathToPolygonTrunc(const Tpolygon &path, TpathEndType ends, Tpolygon &poly, double width)
{
    PathToPolygon(path, ends, pjt_trunc, poly, width);
}

void PathToPolygonMiter(const Tpolygon &path, TpathEndType ends, Tpolygon &poly, double width)
{
    PathToPolygon(path, ends, pjt_miter, poly, width);
}

void ArcToPolygon(Tpolygon &poly, double width, double height, double start, double sweep, double lineWidth)
{
    poly.Arc(width, height, start, sweep, lineWidth);
}
