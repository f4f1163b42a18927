/*
 * Each case of FootprintShape lays out its kind unturned about the origin, and a shared tail then
 * turns outlines and ports together. The curve and the via opt out of that tail by clearing turn.
 * Mirroring follows for the curve alone, and port angles are folded last, when no further sums can
 * push them out of range.
 */
#include "layout/FootprintShapes.h"

#include "layout/CellLibrary.h"
#include "numeric/PolyUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using K = TFootprintKind;

// Rows must stand in the order of the enumerators, since FootprintKindRow uses the kind as the
// index. Ports has to agree with the number of ports the kind's case adds below.
constexpr std::array<TFootprintKindRow, 12> Rows = {{
    {K::Line, "LLINE", 2, 2, false},
    {K::OpenEnd, "LLEF", 1, 2, false},
    {K::Tee, "LTEE", 3, 3, false},
    {K::Bend, "LBEND", 2, 1, false},
    {K::Corner, "LCORN", 2, 1, false},
    {K::Taper, "LTAPER", 2, 3, false},
    {K::Step, "LSTEP", 2, 2, false},
    {K::Curve, "LCURVE", 2, 3, false},
    {K::Gap, "LGAP", 2, 3, false},
    {K::Via, "LVIA", 2, 1, true},
    {K::CoupledLines, "LCLIN", 4, 3, false},
    {K::Cross, "LCROSS", 4, 4, false},
}};

// The rectangle a wide and b high centred on c, corners from the lower left going clockwise.
Tpolygon Rectangle(double a, double b, const Tvertex &c = {0, 0})
{
    Tpolygon p;
    p.Rect(a, b);
    p.Translate(c);
    return p;
}

Tpolygon Outline(std::initializer_list<Tvertex> vertices)
{
    Tpolygon p;
    for (const Tvertex &v : vertices)
        p.AddVertex(v);
    return p;
}

// Angles as the layout keeps them: 0 < a <= 360 is left alone, others folded into [0, 360).
double Folded(double a)
{
    if (a >= 0 && a <= 360)
        return a;
    // fmod keeps the sign of its argument, so -450 gives -90 and then 270, while 450 gives 90.
    a = std::fmod(a, 360);
    return a < 0 ? a + 360 : a;
}

} // namespace

const TFootprintKindRow &FootprintKindRow(TFootprintKind kind)
{
    return Rows[std::size_t(kind)];
}

const TFootprintKindRow *FootprintKindByTag(const QString &tag)
{
    for (const TFootprintKindRow &r : Rows)
        if (tag.compare(QLatin1String(r.Tag), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

TFootprintShape FootprintShape(TFootprintKind kind, const std::vector<double> &dimensions, double orientation,
                               bool mirrorX, bool mirrorY)
{
    const auto d = [&](std::size_t i) { return i < dimensions.size() ? dimensions[i] : 0.0; };
    TFootprintShape s;
    const auto port = [&s](double x, double y, double a) { s.Ports.push_back({Tvertex(x, y), a}); };
    bool turn = true;
    switch (kind) {
    case K::Line:
    case K::OpenEnd: {
        const double w = d(0), l = d(1);
        // An open end has a port on its left edge only; a line adds the one on the right.
        port(-l / 2, 0, 180);
        if (kind == K::Line)
            port(l / 2, 0, 0);
        s.Poly = Rectangle(l, w);
        break;
    }
    case K::Tee: {
        const double w1 = d(0), w2 = d(1), w3 = d(2);
        port(-w3 / 2, 0, 180);
        port(w3 / 2, 0, 0);
        port(0, -w1 / 2, 270);
        s.Poly = Outline({{-w3 / 2, -w1 / 2}, {-w3 / 2, w1 / 2}, {0, w1 / 2}, {0, w2 / 2}, {w3 / 2, w2 / 2},
                          {w3 / 2, -w1 / 2}});
        break;
    }
    case K::Bend:
    case K::Corner: {
        const double w = d(0);
        port(-w / 2, 0, 180);
        port(0, w / 2, 90);
        // The bend keeps the triangle that holds both port edges, left and top, and cuts off the
        // lower right corner; the corner keeps the whole square.
        s.Poly = kind == K::Bend ? Outline({{-w / 2, -w / 2}, {-w / 2, w / 2}, {w / 2, w / 2}}) : Rectangle(w, w);
        break;
    }
    case K::Taper: {
        const double w1 = d(0), w2 = d(1), l = d(2);
        port(-l / 2, 0, 180);
        port(l / 2, 0, 0);
        s.Poly = Outline({{-l / 2, -w1 / 2}, {-l / 2, w1 / 2}, {l / 2, w2 / 2}, {l / 2, -w2 / 2}});
        break;
    }
    case K::Step:
        port(0, 0, 180);
        port(0, 0, 0);
        // A step has no length: its outline is an upright line as tall as the wider side, with
        // both ports on the origin facing opposite ways.
        s.Poly = Rectangle(0, std::max(d(0), d(1)));
        break;
    case K::Curve: {
        const double w = d(0), r = d(1), a = d(2);
        // The band's centre line runs through the ports, at radius R: the
        // band routine takes diameters.
        ArcToPolygon(s.Poly, 2 * r, 2 * r, orientation, a, w);
        // The first port lies at angle 0 and faces backwards along the arc, the second at angle a
        // and faces onwards. With r 10 and a 90 the second sits at (0, 10) and points to 180
        // degrees.
        port(r, 0, 270);
        const double rad = a * M_PI / 180;
        port(r * std::cos(rad), r * std::sin(rad), a + 90);
        for (TFootprintPort &p : s.Ports) {
            p.Pos = RotateVertex(p.Pos, orientation);
            p.Orientation += orientation;
        }
        // The band was built with orientation and its ports have just been turned, so the shared
        // turn would apply it twice.
        turn = false;
        break;
    }
    case K::Gap: {
        const double w1 = d(0), w2 = d(1), gap = d(2);
        port(-gap / 2, 0, 180);
        port(gap / 2, 0, 0);
        // The two outlines are upright lines of no width, one on each edge of the gap; Bounds
        // spans the space between them.
        s.Poly = Rectangle(0, w1, {-gap / 2, 0});
        s.Poly2 = Rectangle(0, w2, {gap / 2, 0});
        s.Bounds = Rectangle(gap, std::max(w1, w2));
        break;
    }
    case K::Via: {
        const double diameter = d(0);
        port(0, 0, 180);
        port(0, 0, 0);
        s.Poly = HoleSymbol().Copy();
        s.Poly.Scale(Tvertex(diameter));
        s.Bounds = Rectangle(diameter, diameter);
        // The via is not turned, so its ports keep 180 and 0 degrees whatever the orientation.
        turn = false;
        break;
    }
    case K::CoupledLines: {
        const double w = d(0), l = d(1), gap = d(2);
        // off is the distance from the middle to each strip's centre line. With w 2 and gap 1 it
        // is 1.5, so the upper strip runs from 0.5 to 2.5 and the pair is 5 high, which is gap + 2
        // * w.
        const double off = w / 2 + gap / 2;
        port(-l / 2, off, 180);
        port(-l / 2, -off, 180);
        port(l / 2, -off, 0);
        port(l / 2, off, 0);
        s.Poly = Rectangle(l, w, {0, off});
        s.Poly2 = Rectangle(l, w, {0, -off});
        s.Bounds = Rectangle(l, gap + 2 * w);
        break;
    }
    case K::Cross: {
        // Dimensions 1 and 3 set the horizontal extent, 0 and 2 the vertical; the larger of each
        // pair counts, so the outline is one rectangle with a port in the middle of each side.
        const double a = std::max(d(1), d(3)) / 2, b = std::max(d(0), d(2)) / 2;
        port(-a, 0, 180);
        port(0, b, 90);
        port(a, 0, 0);
        port(0, -b, 270);
        s.Poly = Rectangle(2 * a, 2 * b);
        break;
    }
    }
    if (turn && orientation != 0) {
        s.Poly.Rotate(orientation);
        s.Poly2.Rotate(orientation);
        s.Bounds.Rotate(orientation);
        for (TFootprintPort &p : s.Ports) {
            p.Pos = RotateVertex(p.Pos, orientation);
            p.Orientation += orientation;
        }
    }
    // The mirror flags affect no other kind. They apply after the turn, so the flips are about the
    // layout's axes, not the curve's own.
    if (kind == K::Curve) {
        // The curve's own mirroring; ports follow the band in both directions.
        if (mirrorY) {
            s.Poly.FlipY();
            for (TFootprintPort &p : s.Ports) {
                p.Pos.y = -p.Pos.y;
                // Flipping y negates a direction: 270 becomes -270, which folds to 90.
                p.Orientation = -p.Orientation;
            }
        }
        if (mirrorX) {
            s.Poly.FlipX();
            for (TFootprintPort &p : s.Ports) {
                p.Pos.x = -p.Pos.x;
                // Flipping x swaps 0 and 180 degrees and leaves 90 as it is.
                p.Orientation = 180 - p.Orientation;
            }
        }
    }
    for (TFootprintPort &p : s.Ports)
        p.Orientation = Folded(p.Orientation);
    return s;
}
