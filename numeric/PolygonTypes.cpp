/*
 * Implements the vertex buffer behind a polygon, its editing, measuring and reshaping, and the
 * plane geometry they rest on. Fsize counts the vertices in use and Falloc the slots kept for
 * them, so slots past Fsize hold leftovers that must not be read. Methods that add or remove
 * vertices change Fsize and let Grow or ShrinkIfSpare adjust the buffer, while the transforms
 * rewrite the used vertices in place. Indices are not checked, so callers keep them in range. The
 * routines at the end supply the rotations, crossings and distances that Rotate, ArcToPoly,
 * MergeHole and Simplify use.
 */
#include "numeric/PolygonTypes.h"

#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// k must not be negative, because the cast would wrap it to a huge index.
std::size_t Ix(int k)
{
    return static_cast<std::size_t>(k);
}

// Rounds to the nearest integer, halves to even.
double RoundEven(double x)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

} // namespace

bool operator==(const Tvertex &a, const Tvertex &b)
{
    // Equality within a tolerance does not carry over: 0 equals 0.8e-6 and that equals 1.6e-6, yet
    // 0 does not equal 1.6e-6. A NaN coordinate equals nothing, itself included.
    return std::fabs(a.x - b.x) < kVertexTolerance && std::fabs(a.y - b.y) < kVertexTolerance;
}

bool operator!=(const Tvertex &a, const Tvertex &b)
{
    return std::fabs(a.x - b.x) > kVertexTolerance || std::fabs(a.y - b.y) > kVertexTolerance;
}

std::string Tvertex::AsString() const
{
    return FloatToStr(x) + "," + FloatToStr(y);
}

// ---- TLineSeg ----

double TLineSeg::Length() const
{
    return std::hypot(P2.x - P1.x, P2.y - P1.y);
}

double TLineSeg::Angle() const
{
    return std::atan2(P2.y - P1.y, P2.x - P1.x);
}

void TLineSeg::Extend(double a, int What)
{
    // Through the angle, so that a segment of zero length extends along x
    // instead of becoming NaN.
    const double ang = Angle();
    // Worked out once before either end moves, so both ends shift along the original direction. A
    // negative a shortens the segment.
    const Tvertex step(a * std::cos(ang), a * std::sin(ang));
    if (What & 1)
        P1 -= step;
    if (What & 2)
        P2 += step;
}

Tvertex TLineSeg::Intersect(const TLineSeg &p2) const
{
    // Parallel lines give this segment's own P2.
    return LineIntersection(P1, P2, p2.P1, p2.P2);
}

TLineSeg LineSeg(const Tvertex &P1, const Tvertex &P2)
{
    return {P1, P2};
}

// ---- TPextents ----

void TPextents::clear()
{
    *this = TPextents{};
}

void TPextents::Merge(const TPextents &e)
{
    // A default box is the point (0, 0), not an empty box, so merging into one also takes in the
    // origin.
    Left = std::min(Left, e.Left);
    bot = std::min(bot, e.bot);
    Right = std::max(Right, e.Right);
    top = std::max(top, e.top);
}

// ---- Tpolygon: size and vertices ----

Tpolygon::Tpolygon(int Asize)
{
    Resize(Asize);
}

void Tpolygon::Resize(int n)
{
    n = std::max(n, 0);
    // Leaves early only if the buffer agrees with Falloc too. Otherwise 10 spare slots are added,
    // so a size of 4 gives 14 slots. Vertices already stored survive up to the new size.
    if (n == Fsize && FVertices.size() == Ix(Falloc))
        return;
    Fsize = n;
    Falloc = n + 10;
    FVertices.resize(Ix(Falloc));
}

// Called after Fsize has been raised and before the new slots are written. With reachTriggers the
// buffer also grows when it is exactly full; without it, an exact fit is left alone.
void Tpolygon::Grow(bool reachTriggers)
{
    if (Fsize > Falloc || (reachTriggers && Fsize == Falloc)) {
        Falloc = Fsize + 10;
        FVertices.resize(Ix(Falloc));
    }
}

void Tpolygon::ShrinkIfSpare()
{
    // Cuts back to 10 spare slots only once more than 20 are spare, so alternating adds and
    // deletes do not resize the buffer each time.
    if (Falloc - Fsize > 20) {
        Falloc = Fsize + 10;
        FVertices.resize(Ix(Falloc));
    }
}

void Tpolygon::SetSize(int Asize)
{
    Resize(Asize);
}

void Tpolygon::Clear()
{
    FVertices.clear();
    Fsize = 0;
    Falloc = 0;
}

// Carries the vertices, sizes and Layer; Source, Fcenter and FExtents keep their defaults, unlike
// with plain assignment.
Tpolygon Tpolygon::Copy() const
{
    Tpolygon p;
    p.FVertices = FVertices;
    p.Fsize = Fsize;
    p.Falloc = Falloc;
    p.Layer = Layer;
    return p;
}

Tpolygon Tpolygon::Slice(int Start, int Acount) const
{
    Tpolygon p;
    // Start and Acount must lie within the buffer. The slice has no spare slots, so its first
    // AddVertex grows it, and Layer is not carried over.
    p.FVertices.assign(FVertices.begin() + Start, FVertices.begin() + Start + Acount);
    p.Fsize = p.Falloc = Acount;
    return p;
}

TLineSeg Tpolygon::GetSegment(int Aindex) const
{
    // Does not wrap around, so the last valid index is Fsize - 2 and the closing edge cannot be
    // had this way.
    return {GetVertex(Aindex), GetVertex(Aindex + 1)};
}

void Tpolygon::AddVertex(const Tvertex &Avertex)
{
    ++Fsize;
    Grow(false);
    FVertices[Ix(Fsize - 1)] = Avertex;
}

void Tpolygon::Append(const Tpolygon &P)
{
    for (int k = 0; k < P.Fsize; ++k)
        AddVertex(P.GetVertex(k));
}

void Tpolygon::Insert(int Apos, const Tvertex &Val)
{
    ++Fsize;
    Grow(true);
    // Moves from the back so that no vertex is overwritten before it has been moved. Apos may
    // equal the old size, which appends.
    std::move_backward(FVertices.begin() + Apos, FVertices.begin() + Fsize - 1, FVertices.begin() + Fsize);
    FVertices[Ix(Apos)] = Val;
}

void Tpolygon::DeleteVertex(int Apos)
{
    std::move(FVertices.begin() + Apos + 1, FVertices.begin() + Fsize, FVertices.begin() + Apos);
    --Fsize;
    ShrinkIfSpare();
}

void Tpolygon::expand(int Apos, int Size)
{
    const int old = Fsize;
    Fsize += Size;
    Grow(false);
    // With 5 vertices, expand(2, 3) moves vertices 2..4 to 5..7. Slots 2..4 keep old values until
    // the caller sets them.
    std::move_backward(FVertices.begin() + Apos, FVertices.begin() + old, FVertices.begin() + Fsize);
}

void Tpolygon::CloseEnd()
{
    if (Fsize > 0 && !(Last() == First()))
        AddVertex(First());
}

bool Tpolygon::HasEndVertex(const Tvertex &pt) const
{
    return Fsize > 0 && (pt == Last() || pt == First());
}

// ---- Tpolygon: measures ----

TPextents Tpolygon::Getextents() const
{
    TPextents e;
    if (Fsize == 0)
        return e;
    // Starts from a real vertex, since starting from zeros would pull the origin into the box. An
    // empty polygon returns the all-zero box above.
    e.Left = e.Right = First().x;
    e.top = e.bot = First().y;
    for (int k = 1; k < Fsize; ++k) {
        const Tvertex &v = GetVertex(k);
        e.Left = std::min(e.Left, v.x);
        e.Right = std::max(e.Right, v.x);
        e.bot = std::min(e.bot, v.y);
        e.top = std::max(e.top, v.y);
    }
    return e;
}

Tvertex Tpolygon::GetCenter()
{
    // Stores the box in FExtents as a side effect, which is why this method is not const. The
    // result is the middle of the box, not the centre of gravity.
    FExtents = Getextents();
    return {(FExtents.Left + FExtents.Right) / 2, (FExtents.top + FExtents.bot) / 2};
}

Tvertex Tpolygon::Centralize()
{
    // The old centre is returned so that a caller can move the polygon back. FExtents still
    // describes the position before the move.
    const Tvertex c = GetCenter();
    Translate(-c);
    return c;
}

double Tpolygon::Getwidth() const
{
    const TPextents e = Getextents();
    return e.Right - e.Left;
}

double Tpolygon::Getheight() const
{
    const TPextents e = Getextents();
    return e.top - e.bot;
}

// Sums the cross products of neighbouring vertices, the modulo adding the closing edge. For (0,0),
// (2,0), (2,1) the terms are 0, 2 and 0, so the area is 1. Fewer than three vertices give 0.
double Tpolygon::Area() const
{
    double sum = 0;
    for (int k = 0; k < Fsize; ++k) {
        const Tvertex &a = GetVertex(k);
        const Tvertex &b = GetVertex((k + 1) % Fsize);
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// Among equally low vertices the leftmost wins, compared exactly; an empty polygon gives -1.
int Tpolygon::Lowest() const
{
    int best = Fsize > 0 ? 0 : -1;
    for (int k = 1; k < Fsize; ++k) {
        const Tvertex &v = GetVertex(k);
        const Tvertex &b = GetVertex(best);
        if (v.y < b.y || (v.y == b.y && v.x < b.x))
            best = k;
    }
    return best;
}

Tvertex Tpolygon::LowestVal() const
{
    const int k = Lowest();
    // An empty polygon yields a far-off marker value instead of a vertex.
    return k < 0 ? Tvertex(-9.9e100, -9.9e100) : GetVertex(k);
}

bool Tpolygon::PointInside(const Tvertex &pt) const
{
    bool inside = false;
    for (int i = 0, j = Fsize - 1; i < Fsize; j = i++) {
        const Tvertex &vi = GetVertex(i);
        const Tvertex &vj = GetVertex(j);
        // Counts the edges crossed by a ray from pt towards larger x. The first test skips
        // horizontal edges, which also keeps the division from being by zero, and counts a vertex
        // shared by two edges correctly. In a square from (0,0) to (2,2), the point (1,1) meets
        // only the edge at x = 2, so it is inside.
        if ((vi.y > pt.y) != (vj.y > pt.y) && pt.x < vi.x + (vj.x - vi.x) * (pt.y - vi.y) / (vj.y - vi.y))
            inside = !inside;
    }
    return inside;
}

bool Tpolygon::Encloses(const Tpolygon &P) const
{
    // Tests vertices only, so an edge of P may still leave a concave outline. An empty P counts as
    // enclosed.
    for (int k = 0; k < P.Fsize; ++k)
        if (!PointInside(P.GetVertex(k)))
            return false;
    return true;
}

// ---- Tpolygon: transforms ----

void Tpolygon::Translate(const Tvertex &Aoffset)
{
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)] += Aoffset;
}

void Tpolygon::Scale(const Tvertex &Ascale)
{
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)] = FVertices[Ix(k)] * Ascale;
}

void Tpolygon::Mult(double Value)
{
    // Compared exactly, whereas the vertex overload uses the tolerance: 1.0000005 is applied here
    // but skipped there.
    if (Value != 1.0)
        Scale(Value);
}

void Tpolygon::Mult(const Tvertex &Value)
{
    if (!(Value == Tvertex(1, 1)))
        Scale(Value);
}

void Tpolygon::Magnify(double Value)
{
    if (Value != 1.0)
        ScaleAboutCentre(Value);
}

void Tpolygon::Magnify(const Tvertex &Value)
{
    if (!(Value == Tvertex(1, 1)))
        ScaleAboutCentre(Value);
}

void Tpolygon::ScaleAboutCentre(const Tvertex &Value)
{
    // Taken once before any vertex moves, so the centre stays fixed. With centre (10,0) and factor
    // 2, (11,0) goes to (12,0).
    const Tvertex c = GetCenter();
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)] = c + Value * (FVertices[Ix(k)] - c);
}

void Tpolygon::Rotate(double Angle)
{
    if (Fsize == 0 || Angle == 0)
        return;
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)] = RotateVertex(FVertices[Ix(k)], Angle);
}

void Tpolygon::FlipX()
{
    // Mirroring one axis reverses the orientation, so a clockwise outline becomes
    // counter-clockwise.
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)].x = -FVertices[Ix(k)].x;
}

void Tpolygon::FlipY()
{
    for (int k = 0; k < Fsize; ++k)
        FVertices[Ix(k)].y = -FVertices[Ix(k)].y;
}

// ---- Tpolygon: shapes ----

void Tpolygon::Rect(double width, double height)
{
    Resize(4);
    const double w = width / 2, h = height / 2;
    // Clockwise from the lower left corner when both sizes are positive.
    SetVertex(0, {-w, -h});
    SetVertex(1, {-w, h});
    SetVertex(2, {w, h});
    SetVertex(3, {w, -h});
}

void Tpolygon::Ellipse(double width, double height, int delta)
{
    // A step of zero or less has no whole number of vertices.
    if (delta <= 0) {
        Resize(0);
        return;
    }
    // Whole division: a delta of 7 gives 51 vertices, the last at 350 degrees, leaving a closing
    // gap of 10.
    const int n = 360 / delta;
    Resize(n);
    for (int k = 0; k < n; ++k) {
        // The angle is kept in single precision, as the stored shapes were made.
        const float ang = static_cast<float>(delta * k * kRadiansPerDegree);
        SetVertex(k, {std::cos(ang) * width / 2, std::sin(ang) * height / 2});
    }
}

void Tpolygon::Arc(double width, double height, double start, double delta, double Thickness)
{
    const double t = Thickness / 2;
    // The sign is kept so that the outer edge always lies farther from the origin: width 10 with
    // Thickness 2 gives 6 and 4, width -10 gives -6 and -4.
    const double outerX = width >= 0 ? width / 2 + t : width / 2 - t;
    const double innerX = width >= 0 ? width / 2 - t : width / 2 + t;
    const double outerY = height >= 0 ? height / 2 + t : height / 2 - t;
    const double innerY = height >= 0 ? height / 2 - t : height / 2 + t;

    // A sweep past a full turn draws the same band again; one that is no
    // number has no band. Bounded so that the count fits an int.
    if (!std::isfinite(start) || !std::isfinite(delta)) {
        Resize(0);
        return;
    }
    delta = std::clamp(delta, -720.0, 360.0);
    const double first = RoundEven(start);
    const int d = static_cast<int>(RoundEven(delta));
    int m = d + 1;
    // A negative sweep is drawn counter-clockwise the long way to the same end: -90 gives m = 271,
    // covering start to start + 270.
    if (m < 0)
        m = d + 361;
    Resize(2 * m);
    for (int k = 0; k < m; ++k) {
        const double ang = (first + k) * kRadiansPerDegree;
        const double c = std::cos(ang), s = std::sin(ang);
        SetVertex(k, {outerX * c, outerY * s});
        // The inner edge is filled from the back so that the outline closes into a band. For 90
        // degrees m is 91: the outer edge takes slots 0..90 and the inner end at 90 degrees lands
        // in slot 91.
        SetVertex(2 * m - 1 - k, {innerX * c, innerY * s});
    }
}

void Tpolygon::ArcToPoly(const Tvertex &Pos, double Rad, double Start, double Stop, double Prec)
{
    Clear();
    // The walk would never reach Stop with these.
    if (!(Prec > 0) || !std::isfinite(Prec) || !std::isfinite(Start) || !std::isfinite(Stop))
        return;
    // The walk only goes upwards, so a Start above Stop is moved back one turn. From 350 to 10 in
    // steps of 15 the points lie at -10, 5 and 10.
    double angle = Start > Stop ? Start - 360 : Start;
    while (angle != Stop) {
        AddVertex(CirclePoint(Pos, Rad, angle));
        const double next = angle + Prec;
        if (next == angle) // a step too small to move the angle
            break;
        // Landing exactly on Stop is what lets the loop's inequality test end it.
        angle = next >= Stop ? Stop : next;
    }
    AddVertex(CirclePoint(Pos, Rad, Stop));
}

// ---- Tpolygon: simplification ----

void Tpolygon::Simplify(double Tol, bool Opt, bool Trunc)
{
    if (Opt) {
        // Runs downwards so that a deletion does not shift vertices still to be tested. Each
        // vertex is measured against the line through its current neighbours; the last vertex is
        // never tested. With Tol 0.1, (5,0.01) between (0,0) and (10,0) goes.
        for (int k = Fsize - 2; k >= 0; --k) {
            const Tvertex p = k == 0 ? Last() : GetVertex(k - 1);
            const Tvertex q = GetVertex(k + 1);
            if (LineDistance(p, q, GetVertex(k)) < Tol)
                DeleteVertex(k);
        }
    }
    if (Trunc) {
        // Snaps to multiples of Tol: with 0.5, 1.3 becomes 1.5. Tol must not be 0 here, or the
        // coordinates become NaN.
        for (int k = 0; k < Fsize; ++k) {
            Tvertex &v = FVertices[Ix(k)];
            v.x = Tol * RoundEven(v.x / Tol);
            v.y = Tol * RoundEven(v.y / Tol);
        }
    }
}

void Tpolygon::Optimise(bool diag)
{
    if (Fsize < 3)
        return;
    if (!diag) {
        // Straightens each leg along its longer direction, using the predecessor already moved:
        // after (0,0), (5,1) becomes (5,0). The last vertex stays put, so the final leg may remain
        // slanted.
        for (int k = 1; k <= Fsize - 2; ++k) {
            const Tvertex &p = GetVertex(k - 1);
            Tvertex &v = FVertices[Ix(k)];
            if (v.x != p.x && v.y != p.y) {
                if (std::fabs(v.y - p.y) > std::fabs(v.x - p.x))
                    v.x = p.x;
                else
                    v.y = p.y;
            }
        }
    }
    for (int k = Fsize - 1; k >= 1; --k)
        if (GetVertex(k) == GetVertex(k - 1))
            DeleteVertex(k);
    // Drops middle vertices of runs exactly along x or y; slanted runs are kept.
    for (int k = Fsize - 2; k >= 0; --k) {
        const Tvertex p = k == 0 ? Last() : GetVertex(k - 1);
        const Tvertex v = GetVertex(k);
        const Tvertex q = GetVertex(k + 1);
        if ((p.x == v.x && v.x == q.x) || (p.y == v.y && v.y == q.y))
            DeleteVertex(k);
    }
}

void Tpolygon::Orthagonol()
{
    if (Fsize <= 2)
        return;
    // Ties count as horizontal. For (0,0), (5,1), (6,8) the middle vertex first becomes (5,0),
    // then the fixed last vertex pulls it to (6,0). The first vertex never moves.
    for (int k = 1; k < Fsize; ++k) {
        Tvertex &p = FVertices[Ix(k - 1)];
        Tvertex &c = FVertices[Ix(k)];
        const bool horizontal = std::fabs(c.y - p.y) <= std::fabs(c.x - p.x);
        if (k < Fsize - 1) {
            if (horizontal)
                c.y = p.y;
            else
                c.x = p.x;
        } else {
            // The last vertex keeps its place; its predecessor moves.
            if (horizontal)
                p.y = c.y;
            else
                p.x = c.x;
        }
    }
}

// ---- Tpolygon: joining ----

void Tpolygon::Merge(const Tpolygon &P)
{
    if (Fsize == 0 || P.Fsize == 0)
        return;
    // The first matching case wins, and with none the outline is unchanged. The shared vertex is
    // kept once, hence the loops that leave out one vertex of P.
    if (Last() == P.First()) {
        for (int k = 1; k < P.Fsize; ++k)
            AddVertex(P.GetVertex(k));
    } else if (P.Last() == First()) {
        expand(0, P.Fsize - 1);
        for (int k = 0; k < P.Fsize - 1; ++k)
            SetVertex(k, P.GetVertex(k));
    } else if (P.First() == First()) {
        // Inserting each vertex at the front reverses P: s, a, b ends up as b, a, s before the
        // rest.
        for (int k = 1; k < P.Fsize; ++k)
            Insert(0, P.GetVertex(k));
    }
}

void Tpolygon::MergeHole(const Tpolygon &Hole)
{
    const int low = Hole.Lowest();
    if (low < 0 || Fsize == 0)
        return;
    const Tvertex h = Hole.GetVertex(low);
    // Only gives the direction of the vertical line; the crossing may lie at any depth.
    const Tvertex below(h.x, h.y - 1);

    Tvertex bridge(0, -1e99);
    int edge = -1;
    for (int k = 0; k < Fsize; ++k) {
        const Tvertex &a = GetVertex(k == 0 ? Fsize - 1 : k - 1);
        const Tvertex &b = GetVertex(k);
        if (std::min(a.x, b.x) <= h.x && h.x <= std::max(a.x, b.x)) {
            const Tvertex X = LineIntersection(a, b, h, below);
            // Keeps the highest crossing at or below the hole, so the bridge meets no other edge
            // of this outline on its way.
            if (X.y <= h.y && X.y > bridge.y) {
                bridge = X;
                edge = k;
            }
        }
    }
    if (edge < 0)
        return;

    const int hn = Hole.Fsize;
    // The hole is always walked counter-clockwise, opposite to a clockwise outline, so its area is
    // subtracted.
    const int step = Hole.IsClockwise() ? -1 : 1;
    std::vector<Tvertex> seq;
    seq.reserve(Ix(hn + 3));
    seq.push_back(bridge);
    for (int k = 0, i = low; k < hn; ++k, i = (i + step + hn) % hn)
        seq.push_back(Hole.GetVertex(i));
    // Returning to h and then to the bridge point closes the cut, so a hole of 4 vertices adds 7.
    seq.push_back(h);
    seq.push_back(bridge);

    // Edge k ends at vertex k, so the sequence goes before it; edge 0 is the closing edge, so its
    // sequence is appended.
    const int at = edge == 0 ? Fsize : edge;
    expand(at, static_cast<int>(seq.size()));
    for (std::size_t k = 0; k < seq.size(); ++k)
        SetVertex(at + static_cast<int>(k), seq[k]);
}

// ---- operators ----

namespace {

template <typename Op>
Tpolygon Combine(const Tpolygon &a, const Tpolygon &b, Op op)
{
    // Surplus vertices of b are ignored; the result takes its size and Layer from a.
    TRELLIN_ASSERT(b.Fsize >= a.Fsize);
    Tpolygon r = a.Copy();
    for (int k = 0; k < a.Fsize; ++k)
        r.SetVertex(k, op(a.GetVertex(k), b.GetVertex(k)));
    return r;
}

template <typename Op>
Tpolygon EachVertex(const Tpolygon &P, Op op)
{
    Tpolygon r = P.Copy();
    for (int k = 0; k < P.Fsize; ++k)
        r.SetVertex(k, op(P.GetVertex(k)));
    return r;
}

} // namespace

Tpolygon operator+(const Tpolygon &a, const Tpolygon &b)
{
    return Combine(a, b, [](const Tvertex &u, const Tvertex &v) { return u + v; });
}

Tpolygon operator-(const Tpolygon &a, const Tpolygon &b)
{
    return Combine(a, b, [](const Tvertex &u, const Tvertex &v) { return u - v; });
}

Tpolygon operator*(const Tpolygon &a, const Tpolygon &b)
{
    return Combine(a, b, [](const Tvertex &u, const Tvertex &v) { return u * v; });
}

// A plain number also serves as v through Tvertex's one-number constructor, here and in the
// operators below.
Tpolygon operator+(const Tvertex &v, const Tpolygon &P)
{
    return EachVertex(P, [&](const Tvertex &u) { return v + u; });
}

Tpolygon operator-(const Tvertex &v, const Tpolygon &P)
{
    return EachVertex(P, [&](const Tvertex &u) { return v - u; });
}

Tpolygon operator*(const Tvertex &v, const Tpolygon &P)
{
    return EachVertex(P, [&](const Tvertex &u) { return v * u; });
}

Tpolygon operator+(const Tpolygon &P, const Tvertex &v)
{
    return EachVertex(P, [&](const Tvertex &u) { return u + v; });
}

Tpolygon operator-(const Tpolygon &P, const Tvertex &v)
{
    return EachVertex(P, [&](const Tvertex &u) { return u - v; });
}

Tpolygon operator*(const Tpolygon &P, const Tvertex &v)
{
    return EachVertex(P, [&](const Tvertex &u) { return u * v; });
}

// ---- free routines ----

void DeletePolygon(int index, TpolyArray &polys)
{
    // Later polygons move down one place, so indices held above this one become stale.
    polys.erase(polys.begin() + index);
}

TPextents PolyArrayExtents(const TpolyArray &polys)
{
    TPextents e;
    if (polys.empty())
        return e;
    // Starts from the first polygon's box because a default box would bring in the origin.
    e = polys.front().Getextents();
    for (std::size_t k = 1; k < polys.size(); ++k)
        e.Merge(polys[k].Getextents());
    return e;
}

Tvertex RotateVertex(const Tvertex &v, double angle)
{
    const double a = angle * kRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    // Positive angles turn counter-clockwise: (1,0) by 90 degrees gives (0,1) up to rounding.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Tvertex PolarVertex(double radius, double angle)
{
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Tvertex CirclePoint(const Tvertex &centre, double radius, double angle)
{
    return centre + PolarVertex(radius, angle * kRadiansPerDegree);
}

Tvertex LineIntersection(const Tvertex &A, const Tvertex &B, const Tvertex &C, const Tvertex &D)
{
    // det divided by both lengths is the sine of the angle between the lines, so the test below
    // does not depend on scale. A zero-length AB or CD also gives B.
    const double det = (A.x - B.x) * (C.y - D.y) - (A.y - B.y) * (C.x - D.x);
    // Lines parallel but for rounding (offsets of two legs in line, or of a
    // leg and the leg turning back on it) would meet some 1e15 away.
    if (std::fabs(det) <= 1e-9 * std::hypot(A.x - B.x, A.y - B.y) * std::hypot(C.x - D.x, C.y - D.y))
        return B;
    const double ab = A.x * B.y - A.y * B.x;
    const double cd = C.x * D.y - C.y * D.x;
    // For (0,0)-(2,2) and (0,2)-(2,0), det is -8, ab is 0 and cd is -4, giving (1,1).
    return {(ab * (C.x - D.x) - (A.x - B.x) * cd) / det, (ab * (C.y - D.y) - (A.y - B.y) * cd) / det};
}

double LineDistance(const Tvertex &A, const Tvertex &B, const Tvertex &P)
{
    // A vertical line has no finite slope, so it is handled apart.
    if (A.x == B.x)
        return std::fabs(A.x - P.x);
    const double m = (B.y - A.y) / (B.x - A.x);
    const double c = A.y - m * A.x;
    // Measures to the infinite line, not the segment. For A (0,0), B (4,3) and P (0,5), m is 0.75
    // and the result is 5 / 1.25 = 4.
    return std::fabs(m * P.x - P.y + c) / std::sqrt(m * m + 1);
}
