/*
 * Keeps each drawn shape in two forms: what defines it (size and angles, or Points) and Poly, the
 * outline Invalidate builds from that. Poly is relative to pos, so a move changes pos alone, while
 * a change of size, angle or points needs Invalidate before extents, painting or export show it.
 * Paint also stores the pixel outline and the grip points, and OverGrip and OverVertex test the
 * mouse against these, so they answer for the last painted state.
 */
#include "layout/BasicShape.h"

#include "layout/DxfRecords.h"
#include "layout/Layout3D.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"

#include <cmath>
#include <numbers>

namespace {

bool Within(const QPoint &p, int X, int Y, int d)
{
    return std::abs(p.x() - X) < d && std::abs(p.y() - Y) < d;
}

} // namespace

TbasicShape::TbasicShape(TLayout *owner, TcellShape shape) : TlayoutItem(owner), Fshape(shape)
{
    Polycount = 1;
}

void TbasicShape::SetLeft(double v)
{
    const TPextents e = GetExtents();
    // Takes pos as the middle of the extents: for a shape 10 wide and v = 3, pos.x becomes 8 and
    // the left edge lies at 3.
    pos.x = v + (e.Right - e.Left) / 2;
}

void TbasicShape::SetBottom(double v)
{
    const TPextents e = GetExtents();
    pos.y = v + (e.top - e.bot) / 2;
}

void TbasicShape::SetOrientation(double v)
{
    // Points are stored already turned, so only the difference is applied: from 30 to 50 degrees
    // they turn by 20. This must come before the base call, while Forientation still holds the old
    // angle.
    Points.Rotate(v - Forientation);
    TlayoutItem::SetOrientation(v);
}

Tvertex TbasicShape::LeftBot() const
{
    const TPextents e = GetExtents();
    return {e.Left, e.bot};
}

void TbasicShape::SetLeftBot(const Tvertex &v)
{
    pos += v - LeftBot();
}

void TbasicShape::Flip(bool y)
{
    if (Fshape == ctRectangle || Fshape == ctEllipse) {
        // A rectangle or ellipse is symmetric about its own axes, so mirroring it on either axis
        // only reverses its angle.
        if (Forientation != 0)
            Forientation = -Forientation;
    } else if (Fshape == ctPoly || Fshape == ctpath) {
        if (y)
            Points.FlipY();
        else
            Points.FlipX();
    }
    Invalidate(true);
}

void TbasicShape::SetYFlipped(bool v)
{
    if (v == FYflipped)
        return;
    FYflipped = v;
    Flip(true);
}

void TbasicShape::SetXflipped(bool v)
{
    TlayoutItem::SetXflipped(v);
    Flip(false);
}

// Returns 0 to 3 for a corner of the pixel box, 4 and up for point i as i + 4, and -1 for no grip
// or an unselected shape. Corners win over points. A hit is less than 3 pixels away in both
// directions.
int TbasicShape::OverGrip(int X, int Y) const
{
    if (!FSelected)
        return -1;
    int grip = -1;
    if (Fshape != ctPoly && Fshape != ctpath && Fshape != ctarc) {
        const QPoint corners[4] = {{Gextents.left, Gextents.top},
                                   {Gextents.left, Gextents.bot},
                                   {Gextents.right, Gextents.bot},
                                   {Gextents.right, Gextents.top}};
        for (int i = 0; i < 4; ++i)
            if (Within(corners[i], X, Y, 3))
                grip = i;
    }
    if (grip >= 0)
        return grip;
    const QPolygon &pts = (Fshape == ctpath || Fshape == ctarc) ? PathVertices : pl;
    for (int i = 0; i < pts.size(); ++i)
        if (Within(pts[i], X, Y, 3))
            return i + 4;
    return -1;
}

bool TbasicShape::OverVertex(int X, int Y, Tvertex &actual) const
{
    if (!LayerVisible())
        return false;
    // pl dates from the last paint and may differ in length from a rebuilt Poly, so the shorter
    // one limits the index. With n = 0 neither loop runs, and the modulo below is never reached.
    const int n = std::min(int(pl.size()), Poly.Fsize);
    for (int i = 0; i < n; ++i)
        if (Within(pl[i], X, Y, 5)) {
            actual = pos + Poly.GetVertex(i);
            return true;
        }
    // Edge midpoints come after all corners, so a corner wins where both are near. The modulo
    // closes the outline: with 4 points, edge 3 runs from point 3 to point 0.
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (Within((pl[i] + pl[j]) / 2, X, Y, 5)) {
            const Tvertex a = Poly.GetVertex(i), b = Poly.GetVertex(j);
            actual = pos + Tvertex((a.x + b.x) / 2, (a.y + b.y) / 2);
            return true;
        }
    }
    return false;
}

std::unique_ptr<TlayoutItem> TbasicShape::Clone() const
{
    auto c = std::make_unique<TbasicShape>(nullptr, Fshape);
    c->Assign(*this);
    return c;
}

void TbasicShape::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    pos = a.pos;
    Polycount = a.Polycount;
    // An item of another class has no shape data to give; this one then keeps its own and takes
    // just the common fields.
    if (auto *s = dynamic_cast<const TbasicShape *>(&a)) {
        Fshape = s->Fshape;
        Fsize = s->Fsize;
        offset = s->offset;
        depth = s->depth;
        Points = s->Points.Copy();
        Fstart = s->Fstart;
        Fdelta = s->Fdelta;
        EndType = s->EndType;
        JointType = s->JointType;
    }
    Invalidate(true);
}

// Rebuilds Poly around the origin from the defining values. Rectangles, ellipses and arcs are made
// unturned and then rotated; polygon and path points already carry their rotation, and turning
// them here would apply it twice. Other shapes keep the Poly they have.
void TbasicShape::Invalidate(bool)
{
    switch (Fshape) {
    case ctRectangle:
        Poly.Clear();
        Poly.Rect(FWidth, FHeight);
        Poly.Rotate(Forientation);
        break;
    case ctEllipse:
        Poly.Clear();
        Poly.Ellipse(FWidth, FHeight, 10);
        Poly.Rotate(Forientation);
        break;
    case ctPoly:
        Poly = Points.Copy();
        break;
    case ctpath:
        Poly.Clear();
        PathToPolygon(Points, EndType, JointType, Poly, Fsize);
        break;
    case ctarc:
        Poly.Clear();
        Poly.Arc(FWidth, FHeight, Fstart, Fdelta, Fsize);
        Poly.Rotate(Forientation);
        break;
    default:
        break;
    }
}

bool TbasicShape::OverItem(int X, int Y) const
{
    if (Layer && !Layer->visible)
        return false;
    return TlayoutItem::OverItem(X, Y);
}

Tvertex TbasicShape::Getpoint(int i) const
{
    // A path answers with its defining points, not with the corners of the band built around them.
    return pos + (Fshape == ctpath ? Points.GetVertex(i) : Poly.GetVertex(i));
}

void TbasicShape::Setpoint(int i, const Tvertex &v)
{
    // Poly is derived for these two shapes, so the change goes to Points. The outline follows at
    // the next Invalidate.
    if (Fshape == ctPoly || Fshape == ctpath)
        Points.SetVertex(i, v - pos);
    else
        Poly.SetVertex(i, v - pos);
}

TpolyArray TbasicShape::GetPolygons(const QString &exportLayer) const
{
    if (!Layer || !Layer->ExportWrite || Layer->ExportLayer.compare(exportLayer, Qt::CaseInsensitive) != 0)
        return {};
    return {GetAbsPoly()};
}

void TbasicShape::Snaptogrid()
{
    if (!parent)
        return;
    if (Fshape == ctRectangle || Fshape == ctEllipse) {
        const Tvertex s = parent->GridSnapPoint(Tvertex(FWidth, FHeight));
        FWidth = s.x;
        FHeight = s.y;
        // LeftBot reads Poly, so the outline must have its snapped size before the corner is
        // snapped.
        Invalidate(true);
        SetLeftBot(parent->GridSnapPoint(LeftBot()));
    } else if (Fshape == ctPoly || Fshape == ctpath) {
        // Corners are rounded in layout coordinates, not relative to pos, which may itself lie off
        // the grid.
        for (int i = 0; i < Points.Fsize; ++i)
            Points.SetVertex(i, parent->GridRoundPoint(pos + Points.GetVertex(i)) - pos);
        const TPextents e = Points.Getextents();
        const Tvertex c((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
        // Recentres the points and moves pos by the same amount, so the corners stay on the grid
        // points just found.
        Points.Translate(-c);
        pos += c;
    } else if (Fshape == ctHole) {
        pos = parent->GridRoundPoint(pos);
    }
    Invalidate(true);
}

TPextents TbasicShape::GetExtents() const
{
    return GetAbsPoly().Getextents();
}

void TbasicShape::Paint(const Tvertex &at, TDrawMethod method, const Tlayer *layer)
{
    // The caller paints layer by layer; a shape answers only to its own.
    if (!parent || !layer || layer != Layer)
        return;
    pl = parent->PolyToPixels(pos + at, Poly);
    Gextents = PixelExtents(pl);
    const QRect box(QPoint(Gextents.left, Gextents.bot), QPoint(Gextents.right, Gextents.top));
    if (box.intersects(QRect(0, 0, parent->Cwidth, parent->Cheight))) {
        const bool filled = Layer->filled && parent->Drawstyle != dsclear;
        StrokeOutline(pl, method, filled);
    }
    if (!ShownSelected() || method == drw_outline)
        return;
    TLayoutPicture &pic = parent->Picture;
    if (Fshape == ctPoly && pl.size() > 2) {
        for (const QPoint &p : pl)
            pic.Grip(p, true);
    } else if (Fshape == ctpath) {
        PathVertices = parent->PolyToPixels(pos, Points);
        for (const QPoint &p : PathVertices)
            pic.Grip(p, true);
    } else if (Fshape == ctarc) {
        PathVertices.clear();
        PathVertices << parent->WorldToPixel(pos);
        // Start and end grips lie on the ellipse of the full width and height, turned with the
        // shape. Their order, centre, start, end, is the numbering DragArcGrip uses.
        for (double a : {Fstart, Fstart + Fdelta}) {
            const double r = a * std::numbers::pi / 180;
            PathVertices << parent->WorldToPixel(
                pos + RotateVertex(Tvertex(FWidth / 2 * std::cos(r), FHeight / 2 * std::sin(r)), Forientation));
        }
        pic.Grip(PathVertices[0], false);
        pic.Grip(PathVertices[1], true);
        pic.Grip(PathVertices[2], true);
    }
    if (Fshape != ctPoly && Fshape != ctpath)
        for (const QPoint &p : {box.topLeft(), box.bottomLeft(), box.bottomRight(), box.topRight()})
            pic.Grip(p, false);
}

void TbasicShape::Paint3D(TLayoutScene3D &scene) const
{
    if (!LayerVisible())
        return;
    double z0 = Layer->Offset, h = Layer->Depth;
    // An own offset replaces both layer values. With only a depth, such as offset 0 and depth 35,
    // the shape starts at 0 instead of the layer's offset.
    if (offset != 0) {
        z0 = offset;
        h = depth;
    } else if (depth != 0) {
        z0 = 0;
        h = depth;
    }
    ExtrudePolygon(scene, GetAbsPoly(), Layer->color(), Layer->filled, z0, h);
}

void TbasicShape::SetAbsPoly(const Tpolygon &p)
{
    // The points are what a polygon is rebuilt from: an outline set without
    // them was lost at the next rebuild (a pasted copy of a footprint was empty).
    Points = p.Copy();
    // Centralize returns the old centre, so pos plus the centred points gives the same outline as
    // before.
    pos = Points.Centralize();
    CalcSize();
    Invalidate(true);
}

void TbasicShape::CalcSize()
{
    FWidth = Points.Getwidth();
    FHeight = Points.Getheight();
}

void TbasicShape::CalcPos()
{
    CalcSize();
    const TPextents e = Points.Getextents();
    // Moves the origin of the points to their lower left corner without moving the shape: points
    // from (-5,-2) to (5,2) at pos (10,10) become (0,0) to (10,4) at pos (5,8).
    pos += Tvertex(e.Left, e.bot);
    Points.Translate(Tvertex(-e.Left, -e.bot));
    Invalidate(true);
}

void TbasicShape::DragArcGrip(int grip, const Tvertex &d, const Tvertex &mouse)
{
    auto angleTo = [&] {
        // Dividing by height and width turns the mouse position into the angle parameter of the
        // ellipse, in whole degrees.
        return std::nearbyint(std::atan2((mouse.y - pos.y) / FHeight, (mouse.x - pos.x) / FWidth) * 180 / std::numbers::pi);
    };
    if (grip == 0) {
        // Half the drag on pos and the whole of it off the size keeps the right and top sides in
        // place while the left and bottom follow the mouse.
        pos += Tvertex(d.x / 2, d.y / 2);
        FWidth -= d.x;
        FHeight -= d.y;
    } else if (grip == 1) {
        const double a = angleTo();
        // Keeps the end angle fixed: with start 0 and delta 90, dragging the start to 30 leaves
        // delta 60. Fdelta is computed first because it needs the old Fstart.
        Fdelta = std::nearbyint(Fstart - a + Fdelta);
        Fstart = a;
    } else if (grip == 2) {
        Fdelta = angleTo() - Fstart;
    }
    Invalidate(true);
}

void TbasicShape::WriteDXF(QStringList &f) const
{
    if (!LayerVisible())
        return;
    switch (Fshape) {
    case ctEllipse:
        if (FHeight == FWidth)
            DxfCircle(f, pos, FWidth / 2, Layer->Name);
        else
            DxfEllipse(f, pos, FWidth, FHeight, Forientation, Layer->Name);
        break;
    case ctRectangle:
    case ctPoly:
    case ctpath:
    case ctarc:
        DxfPolyline(f, Poly, pos, Layer->Name);
        break;
    case ctText:
    case ctHole:
    case ctsref:
    case ctAref:
    case ctnone:
        break;
    }
}
