/*
 * Turns polygons into the triangles and line loops of a scene in world units, and computes the
 * camera that shows them. BuildLayoutScene sets the height factor first and then lets the enabled
 * items add themselves; ExtrudePolygon makes one prism, with TriangulatePolygon cutting its faces.
 * The camera keeps a matrix and its inverse together: InitAt sets the base view, and Rotate, Scale
 * and Pan multiply a further step onto its left, so they act in screen directions. Resize changes
 * only the side planes, through which PixelToView and ViewToPixel pass between pixels and view
 * units.
 */
#include "layout/Layout3D.h"

#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "numeric/Errors.h"

#include <cmath>

namespace {

// Twice the signed area of abc: positive when the corners turn counter-clockwise, zero when they
// lie on one line. (0,0), (1,0), (0,1) give 1 * 1 - 0 * 0 = 1.
double Cross(const Tvertex &a, const Tvertex &b, const Tvertex &c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// p inside or on the triangle abc of counter-clockwise order.
bool InTriangle(const Tvertex &p, const Tvertex &a, const Tvertex &b, const Tvertex &c)
{
    // Zero counts as inside, so a vertex lying on an edge also blocks an ear.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

TVec3 At(const Tvertex &v, double z)
{
    return {v.x, v.y, z};
}

} // namespace

// Cuts off one corner at a time until three are left. The square (0,0), (1,0), (1,1), (0,1) loses
// corner 0 first, giving {3, 0, 1}, and the remaining corners give {1, 2, 3}.
std::vector<std::array<int, 3>> TriangulatePolygon(const Tpolygon &poly)
{
    std::vector<std::array<int, 3>> tris;
    const int n = poly.Fsize;
    // Checked before the vertex count, so even an outline of one or two points raises the error
    // for a coordinate that is not finite.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(poly.GetVertex(i).x) || !std::isfinite(poly.GetVertex(i).y))
            throw ETrellinError("Tessellation Error: coordinate too large");
    if (n < 3)
        return tris;
    std::vector<int> idx(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[std::size_t(i)] = i;
    // The convexity and inside tests below hold only for counter-clockwise order. Reversing the
    // indexes leaves the polygon itself untouched.
    if (poly.Area() < 0)
        std::reverse(idx.begin(), idx.end());
    // k is a position among the corners still left; idx turns it into the polygon's own vertex
    // number, which is what the result holds.
    auto V = [&](int k) -> const Tvertex & { return poly.GetVertex(idx[std::size_t(k)]); };
    // Ear clipping; where no clean ear is left (a bridge's doubled vertices,
    // rounding), the flattest convex corner goes, so that every outline ends up covered.
    while (idx.size() > 3) {
        const int m = int(idx.size());
        int ear = -1;
        int fallback = -1;
        double fallbackArea = -1;
        for (int i = 0; i < m && ear < 0; ++i) {
            const Tvertex &a = V((i + m - 1) % m), &b = V(i), &c = V((i + 1) % m);
            const double cr = Cross(a, b, c);
            // A reflex corner can be no ear. A collinear one is noted as a fallback, since
            // dropping it loses no area.
            if (cr <= 0) {
                if (cr == 0 && fallback < 0)
                    fallback = i;
                continue;
            }
            bool clean = true;
            for (int j = 0; j < m && clean; ++j) {
                if (j == (i + m - 1) % m || j == i || j == (i + 1) % m)
                    continue;
                const Tvertex &p = V(j);
                // A vertex equal to a corner, such as a bridge's double, would count as lying on
                // the triangle and block the ear.
                if (p == a || p == b || p == c)
                    continue;
                if (InTriangle(p, a, b, c))
                    clean = false;
            }
            if (clean)
                ear = i;
            else if (cr > fallbackArea) {
                // The blocked convex corner with the largest cross product is kept. As
                // fallbackArea starts at -1, the first such corner also replaces a collinear one
                // noted earlier.
                fallbackArea = cr;
                fallback = i;
            }
        }
        // Position 0 is the last resort, when all the corners left are reflex.
        const int k = ear >= 0 ? ear : (fallback >= 0 ? fallback : 0);
        if (ear >= 0 || Cross(V((k + m - 1) % m), V(k), V((k + 1) % m)) > 0)
            tris.push_back({idx[std::size_t((k + m - 1) % m)], idx[std::size_t(k)], idx[std::size_t((k + 1) % m)]});
        // One corner goes in each pass, with or without a triangle, so the loop must end.
        idx.erase(idx.begin() + k);
    }
    if (Cross(V(0), V(1), V(2)) != 0)
        tris.push_back({idx[0], idx[1], idx[2]});
    return tris;
}

// Triangulation runs before anything is added, so when it raises, the scene is unchanged. An
// unfilled polygon is never triangulated and cannot raise that error.
void ExtrudePolygon(TLayoutScene3D &scene, const Tpolygon &poly, TColor colour, bool filled, double offset, double depth)
{
    const int n = poly.Fsize;
    if (n == 0)
        return;
    // With ZScale 0.5, an offset of 2 and a depth of 3 give a bottom at 1 and a top at 2.5.
    const double z0 = offset * scene.ZScale;
    const double h = depth * scene.ZScale;
    const auto tris = filled ? TriangulatePolygon(poly) : std::vector<std::array<int, 3>>{};
    auto face = [&](double z) {
        for (const auto &t : tris)
            scene.Triangles.push_back(
                {{At(poly.GetVertex(t[0]), z), At(poly.GetVertex(t[1]), z), At(poly.GetVertex(t[2]), z)}, colour});
    };
    auto loop = [&](double z, TColor c) {
        TLayoutScene3D::TLoop l;
        l.colour = c;
        for (int i = 0; i < n; ++i)
            l.pts.push_back(At(poly.GetVertex(i), z));
        scene.Loops.push_back(std::move(l));
    };
    const TColor edge = filled ? 0 : colour;
    if (filled)
        face(z0);
    loop(z0, edge);
    if (h == 0)
        return;
    const double z1 = z0 + h;
    for (int i = 0; i < n; ++i) {
        const Tvertex &a = poly.GetVertex(i), &b = poly.GetVertex((i + 1) % n);
        if (filled) {
            // Each side is split along the diagonal from a at the bottom to b at the top; the
            // modulo above closes the ring.
            scene.Triangles.push_back({{At(a, z0), At(b, z0), At(b, z1)}, colour});
            scene.Triangles.push_back({{At(a, z0), At(b, z1), At(a, z1)}, colour});
        }
        // The outline of a side is black (0) even when the prism is unfilled.
        scene.Loops.push_back({{At(a, z0), At(b, z0), At(b, z1), At(a, z1)}, 0});
    }
    if (filled)
        face(z1);
    loop(z1, edge);
}

TLayoutScene3D BuildLayoutScene(const TLayout &layout)
{
    TLayoutScene3D scene;
    // Must be set before the items paint, because ExtrudePolygon reads it for its heights.
    scene.ZScale = layout.DisplayToWorld();
    for (int i = layout.Count() - 1; i >= 0; --i)
        if (!layout.Item(i)->Disabled())
            layout.Item(i)->Paint3D(scene);
    return scene;
}

// ---------------------------------------------------------------- the view

void TLayoutView3D::SetMatrix(const TMat4 &m)
{
    // Column by column, as glLoadMatrixd reads it: row 0, column 3 lands at index 12. The camera's
    // methods change the matrix through here, which keeps the inverse in step.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[std::size_t(r + 4 * c)] = m.m[r][c];
    matrixInverse = InvertMatrix(matrix);
}

TMat4 TLayoutView3D::Current() const
{
    TMat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = matrix[std::size_t(r + 4 * c)];
    return m;
}

void TLayoutView3D::Init(const TLayout &layout, int width, int height)
{
    // The stack's offsets and depths are in display units, like the scene's heights.
    const double depth = layout.Layers ? layout.Layers->TotalDepth() * layout.DisplayToWorld() : 0;
    InitAt(layout.Hcenter(), layout.Vcenter(), layout.ViewWidth(), layout.ViewHeight(), depth, width, height);
}

void TLayoutView3D::InitAt(double cx, double cy, double viewWidth, double viewHeight, double depth, int width,
                           int height)
{
    zNear = -10;
    zFar = 10;
    WorldDepth = depth;
    ReferencePoint = {cx, cy, WorldDepth / 2};
    Resize(width, height);
    // The largest half extent becomes 1 view unit: a view of 200 by 100 with depth 40 gives half =
    // 100 and c = 0.01. An empty drawing keeps scale 1 instead of dividing by zero.
    const double half = std::max({WorldDepth / 2, viewHeight / 2, viewWidth / 2});
    const double c = half > 0 ? 1 / half : 1;
    // The product works from right to left: the reference point moves to the origin, then come the
    // turn about z, the tilt about x and the scaling.
    SetMatrix(TMat4::Scaling(c, c, c) * TMat4::Rotation(-80, 1, 0, 0) * TMat4::Rotation(45, 0, 0, 1) *
              TMat4::Translation(-ReferencePoint.x, -ReferencePoint.y, -ReferencePoint.z));
}

void TLayoutView3D::Resize(int width, int height)
{
    // The volume is always 1 unit high and as wide as the aspect ratio, so nothing is stretched:
    // 800 by 400 gives -1 to 1 across.
    const double h = height == 0 ? 1 : height;
    gltop = 0.5;
    glbottom = -0.5;
    glleft = -(width / h) / 2;
    glright = (width / h) / 2;
}

TVec3 TLayoutView3D::PixelToView(const std::array<int, 4> &viewport, int px, int py) const
{
    // With a viewport of 800 by 400 at the origin, pixel (200, 100) gives p = q = 0.25, so x =
    // -0.5 and y = 0.25. The result is in view units; the matrix is not undone.
    const double p = double(px - viewport[0]) / viewport[2];
    const double q = double(py - viewport[1]) / viewport[3];
    return {glleft + (glright - glleft) * p, gltop + (glbottom - gltop) * q, zNear};
}

QPointF TLayoutView3D::ViewToPixel(const TVec3 &p, int width, int height) const
{
    const TVec3 e = Current().Apply(p);
    return {(e.x - glleft) / (glright - glleft) * width, (gltop - e.y) / (gltop - glbottom) * height};
}

void TLayoutView3D::Rotate(double degrees, double ax, double ay, double az)
{
    // The pivot is taken in view units, after earlier pans, so the reference point stays where it
    // shows on the screen.
    const TVec3 e = Current().Apply(ReferencePoint);
    SetMatrix(TMat4::Translation(e.x, e.y, e.z) * TMat4::Rotation(degrees, ax, ay, az) *
              TMat4::Translation(-e.x, -e.y, -e.z) * Current());
}

void TLayoutView3D::Scale(double factor)
{
    const TVec3 e = Current().Apply(ReferencePoint);
    SetMatrix(TMat4::Translation(e.x, e.y, e.z) * TMat4::Scaling(factor, factor, factor) *
              TMat4::Translation(-e.x, -e.y, -e.z) * Current());
}

void TLayoutView3D::Pan(double dx, double dy)
{
    // Applied after the turns and scaling, so dx and dy are screen distances at any zoom.
    SetMatrix(TMat4::Translation(dx, dy, 0) * Current());
}

std::array<double, 16> TLayoutView3D::InvertMatrix(const std::array<double, 16> &m)
{
    // Cofactors over the determinant; element (row, column) at row + 4 * column.
    std::array<double, 16> inv{};
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row of m, using the still undivided cofactors in inv, so it must
    // come before the division.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular and gives all zeros. Small values are normal: a
    // uniform scale of 0.01 alone has the determinant 0.000001.
    if (det == 0)
        return {};
    for (double &v : inv)
        v /= det;
    return inv;
}
