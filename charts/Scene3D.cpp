/*
 * Turns lines, quadrilaterals and text into eye-space points as they are added, and sorts and
 * projects them when the scene is drawn. A primitive is a small record that points into shared
 * arrays, so Model must be set before the primitive is added; changing it later does not move what
 * is already there. Render goes from the farthest record to the nearest, with one depth per
 * primitive and no depth buffer. A primitive with a point outside the near and far planes is
 * dropped whole.
 */
#include "charts/Scene3D.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double Pi = 3.14159265358979323846;
// The camera: a field of view of 45 degrees, near and far planes.
constexpr double NearPlane = 0.1;
constexpr double FarPlane = 500;
// Lines lie on the faces they edge: drawn after them, as if this much nearer.
constexpr double LineBias = 1e-3;
// The outline font is drawn from glyph outlines of this pixel size, one em.
constexpr int GlyphPixels = 256;

QFont OutlineFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(GlyphPixels);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

// The outlines of a text in ems, y up; kept for the texts the scenes repeat
// in every frame (labels, legends). User-interface thread only.
const QList<QPolygonF> &Outline(const QString &text)
{
    static QHash<QString, QList<QPolygonF>> cache;
    auto it = cache.find(text);
    if (it != cache.end())
        return *it;
    // A returned reference holds only until the next call: this clear frees the entries and an
    // insert may move them.
    if (cache.size() > 4096)
        cache.clear();
    QPainterPath path;
    path.addText(0, 0, OutlineFont(), text);
    // Painter paths have y pointing down, so the negative scale turns them over: a point 128
    // pixels above the baseline, at y = -128, becomes 0.5 em up.
    QList<QPolygonF> polys = path.toSubpathPolygons(QTransform::fromScale(1.0 / GlyphPixels, -1.0 / GlyphPixels));
    return *cache.insert(text, std::move(polys));
}

} // namespace

// ---------------------------------------------------------------- TMat4

TMat4::TMat4()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1 : 0;
}

TMat4 TMat4::Translation(double x, double y, double z)
{
    TMat4 t;
    t.m[0][3] = x;
    t.m[1][3] = y;
    t.m[2][3] = z;
    return t;
}

TMat4 TMat4::Rotation(double degrees, double x, double y, double z)
{
    TMat4 r;
    const double len = std::sqrt(x * x + y * y + z * z);
    // A zero axis gives no direction and yields the identity. Written as a negation, the test also
    // catches a NaN length.
    if (!(len > 0))
        return r;
    x /= len;
    y /= len;
    z /= len;
    // The axis has unit length by now, as the formula needs. For 90 degrees about z, c = 0 and s =
    // 1, and (1, 0, 0) turns into (0, 1, 0).
    const double a = degrees * Pi / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    r.m[0][0] = x * x * t + c;
    r.m[0][1] = x * y * t - z * s;
    r.m[0][2] = x * z * t + y * s;
    r.m[1][0] = y * x * t + z * s;
    r.m[1][1] = y * y * t + c;
    r.m[1][2] = y * z * t - x * s;
    r.m[2][0] = z * x * t - y * s;
    r.m[2][1] = z * y * t + x * s;
    r.m[2][2] = z * z * t + c;
    return r;
}

TMat4 TMat4::Scaling(double x, double y, double z)
{
    TMat4 s;
    s.m[0][0] = x;
    s.m[1][1] = y;
    s.m[2][2] = z;
    return s;
}

TMat4 TMat4::operator*(const TMat4 &o) const
{
    TMat4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] + m[r][3] * o.m[3][c];
    return p;
}

TVec3 TMat4::Apply(const TVec3 &v) const
{
    // The bottom row is left out and there is no division by w: this suits shifts, turns and
    // scalings. Perspective is applied in Render.
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3],
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3],
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]};
}

TMat4 BaseView3D(double normalSize)
{
    // Read from the right: shift, turn about y, tip about x, then push away along negative z. With
    // normalSize 2 the model point (-1, -1, -1) goes to the origin, stays there through the turns
    // and ends at (0, 0.5, -8).
    return TMat4::Translation(0, 0.5, -8) * TMat4::Rotation(45, 1, 0, 0) * TMat4::Rotation(-45, 0, 1, 0) *
           TMat4::Translation(normalSize / 2, normalSize / 2, normalSize / 2);
}

// ---------------------------------------------------------------- TView3D

void TView3D::Rotate(double angle, double x, double y, double z)
{
    Fxrot += angle * x;
    FYrot += angle * y;
    FZrot += angle * z;
    // Multiplying on the right makes the new turn act before the earlier ones. The sums above
    // forget the order of the turns, so after turns about different axes StoredRotation need not
    // equal the rotation in User.
    User = User * TMat4::Rotation(angle, x, y, z);
}

void TView3D::Shift(double x, double y, double z) { User = User * TMat4::Translation(x, y, z); }

TMat4 TView3D::StoredRotation() const
{
    return TMat4::Rotation(Fxrot, 1, 0, 0) * TMat4::Rotation(FYrot, 0, 1, 0) * TMat4::Rotation(FZrot, 0, 0, 1);
}

// ---------------------------------------------------------------- TScene3D

void TScene3D::Add(TKind kind, const TVec3 *pts, int n, const QColor &colour)
{
    TPrim prim{kind, int(FPoints.size()), n, 0, colour.rgba(), 0};
    double depth = 0;
    for (int i = 0; i < n; ++i) {
        const TVec3 e = Model.Apply(pts[i]);
        FPoints.push_back(e);
        depth -= e.z;
    }
    // The eye looks along negative z, so the mean of -z is the distance; n must not be 0. A face
    // at mean depth 5 keeps 5 while a line with the same mean gets 4.999 and is drawn after it.
    prim.depth = depth / n - (kind == pkLine ? LineBias : 0);
    FPrims.push_back(prim);
}

void TScene3D::Line(const TVec3 &a, const TVec3 &b, const QColor &colour)
{
    const TVec3 pts[2] = {a, b};
    Add(pkLine, pts, 2, colour);
}

void TScene3D::Quad(const TVec3 &a, const TVec3 &b, const TVec3 &c, const TVec3 &d, const QColor &colour,
                    bool filled)
{
    const TVec3 pts[4] = {a, b, c, d};
    Add(filled ? pkQuad : pkLoop, pts, 4, colour);
}

void TScene3D::Text(const QString &text, const QColor &colour)
{
    const QList<QPolygonF> &polys = Outline(text);
    // A text without outlines adds no record, so PrimitiveCount stays as it was.
    if (polys.isEmpty())
        return;
    TPrim prim{pkText, int(FPoints.size()), int(polys.size()), int(FPolySizes.size()), colour.rgba(), 0};
    for (const QPolygonF &poly : polys) {
        FPolySizes.push_back(int(poly.size()));
        for (const QPointF &q : poly)
            FPoints.push_back(Model.Apply({q.x(), q.y(), 0}));
    }
    // A text is sorted by the middle of its baseline.
    const TVec3 mid = Model.Apply({TextWidth(text) / 2, 0, 0});
    prim.depth = -mid.z - LineBias;
    FPrims.push_back(prim);
}

std::vector<TScene3D::TPrimitive> TScene3D::Primitives() const
{
    std::vector<TPrimitive> list;
    for (const TPrim &prim : FPrims) {
        int n = prim.count;
        // A text's count is in polygons, so its points are the sum of their sizes: outlines of 40
        // and 12 points make 52.
        if (prim.kind == pkText)
            n = std::accumulate(FPolySizes.begin() + prim.polys, FPolySizes.begin() + prim.polys + prim.count, 0);
        list.push_back({prim.kind,
                        std::vector<TVec3>(FPoints.begin() + prim.first, FPoints.begin() + prim.first + n),
                        QColor::fromRgba(prim.colour)});
    }
    return list;
}

double TScene3D::TextWidth(const QString &text)
{
    return QFontMetricsF(OutlineFont()).horizontalAdvance(text) / GlyphPixels;
}

double TScene3D::DigitHeight()
{
    // Measured once, at the first call, and kept for the life of the program.
    static const double h = QFontMetricsF(OutlineFont()).tightBoundingRect(QStringLiteral("0")).height() / GlyphPixels;
    return h;
}

void TScene3D::Render(QPainter &p, const QRect &viewport) const
{
    // The cotangent of half the field of view, about 2.414. At distance 8 a point 3.314 above the
    // axis gives f * y / w = 1, which is the viewport's top edge.
    const double f = 1 / std::tan(22.5 * Pi / 180);
    const double vx = viewport.x(), vy = viewport.y(), vw = viewport.width(), vh = viewport.height();
    // Eye space to the painter's pixels; false behind the near or beyond the far plane.
    auto project = [&](const TVec3 &e, QPointF &out) {
        const double w = -e.z;
        // Keeps w away from 0 before the division; a NaN fails the test as well.
        if (!(w >= NearPlane && w <= FarPlane))
            return false;
        out = QPointF(vx + (f * e.x / w + 1) / 2 * vw, vy + vh - (f * e.y / w + 1) / 2 * vh);
        return true;
    };
    std::vector<int> order(FPrims.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted, not the records, since the scene is const here. The stable sort keeps
    // primitives of equal depth in the order they were added, the later one on top.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return FPrims[a].depth > FPrims[b].depth; });

    p.save();
    // Smooth edges cost more than the lines themselves: text alone gets them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(viewport);
    QPointF q[4];
    for (int index : order) {
        const TPrim &prim = FPrims[std::size_t(index)];
        const QColor colour = QColor::fromRgba(prim.colour);
        if (prim.kind == pkText) {
            QPainterPath path;
            // Odd-even filling keeps the inside of a glyph such as "0" open, whichever way its
            // outlines run.
            path.setFillRule(Qt::OddEvenFill);
            int at = prim.first;
            bool ok = true;
            QPolygonF poly;
            for (int k = 0; k < prim.count && ok; ++k) {
                const int n = FPolySizes[std::size_t(prim.polys + k)];
                poly.resize(n);
                for (int i = 0; i < n && ok; ++i)
                    ok = project(FPoints[std::size_t(at + i)], poly[i]);
                at += n;
                path.addPolygon(poly);
            }
            // One failed point ends the loops early and leaves the path incomplete, so the text is
            // left out altogether.
            if (ok) {
                p.setRenderHint(QPainter::Antialiasing, true);
                p.fillPath(path, colour);
                p.setRenderHint(QPainter::Antialiasing, false);
            }
            continue;
        }
        bool ok = true;
        // Lines have two points, quadrilaterals and loops four, so q is large enough; text never
        // gets here.
        for (int i = 0; i < prim.count && ok; ++i)
            ok = project(FPoints[std::size_t(prim.first + i)], q[i]);
        if (!ok)
            continue;
        switch (prim.kind) {
        case pkLine:
            p.setPen(QPen(colour, 1));
            p.drawLine(q[0], q[1]);
            break;
        case pkQuad:
            // The outline in the fill's colour closes the seams between neighbours.
            p.setPen(QPen(colour, 1));
            p.setBrush(colour);
            p.drawPolygon(q, 4);
            break;
        default:
            p.setPen(QPen(colour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(q, 4);
            break;
        }
    }
    p.restore();
}

QColor GLColor(unsigned int colour)
{
    // The low byte is red and the third is blue: 0x0000FF gives red 0.996 with green and blue 0.
    return QColor::fromRgbF(float((colour & 0xFF) / 256.0), float(((colour >> 8) & 0xFF) / 256.0),
                            float(((colour >> 16) & 0xFF) / 256.0));
}

void TScene3D::Text(const QString &text, const QColor &colour, const TMat4 &place)
{
    const TMat4 model = Model;
    // The other Text puts its points through Model before it returns, so exchanging Model for the
    // length of the call is enough.
    Model = place;
    Text(text, colour);
    Model = model;
}

void TScene3D::Ribbon(const TVec3 &a, const TVec3 &b, const TVec3 &c, const TVec3 &d, const QColor &colour,
                      bool filled)
{
    Quad(a, b, c, d, colour, filled);
    // The sides b c and d a get no black line, so successive steps join into one band.
    Line(a, b, Qt::black);
    Line(c, d, Qt::black);
}
