/*
 * Keeps a text as glyph outlines and draws, extrudes, hit-tests and exports it from them.
 * Invalidate builds the outlines centred on the origin, and the methods that use them add pos, so
 * moving the text needs no rebuild. Paint leaves its pixel outlines in Gpoints and Grect, which
 * OverItem and OverVertex test against, so hits refer to the last painting.
 */
#include "layout/LayoutText.h"

#include "layout/DxfRecords.h"
#include "layout/Layout3D.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PixelHits.h"
#include "layout/TextOutlines.h"

#include <cstdlib>

Tlayouttext::Tlayouttext(TLayout *owner, const QString &text) : TlayoutItem(owner), FText(text)
{
    FHeight = owner ? owner->DefFontHeight : 1;
    Invalidate(true);
}

void Tlayouttext::SetText(const QString &t)
{
    FText = t;
    Invalidate(true);
}

void Tlayouttext::SetHeight(double v)
{
    FHeight = v;
    Invalidate(true);
}

// The setters and Assign end here because the outlines depend on text, font, height, angle and
// flips. Empty text leaves no outlines and a cleared frame.
void Tlayouttext::Invalidate(bool)
{
    Polygons.clear();
    Frect.Clear();
    if (FText.isEmpty())
        return;
    Polygons = TextToPolygons(FText, FontName);
    const TPextents e = PolyArrayExtents(Polygons);
    const double h = e.top - e.bot;
    // Outlines without height would make the scale below divide by zero; the negated test catches
    // NaN too.
    if (!(h > 0)) {
        Polygons.clear();
        return;
    }
    // The height spans the lowest to the highest point of this very text. Outlines from -1 to 3 at
    // height 2 give h = 4 and k = 0.5, and are shifted down by 1 first.
    const double k = FHeight / h;
    const Tvertex shift(-(e.Left + e.Right) / 2, -(e.top + e.bot) / 2);
    for (Tpolygon &p : Polygons) {
        // Centring comes first so that scaling, turning and mirroring work about the middle of the
        // text. Mirroring follows the turn, and swapping the two would change the result for a
        // slanted text.
        p.Translate(shift);
        p.Mult(k);
        p.Rotate(Forientation);
        if (FYflipped)
            p.FlipY();
        if (FXflipped)
            p.FlipX();
    }
    Frect.Rect((e.Right - e.Left) * k, h * k);
    Frect.Rotate(Forientation);
}

void Tlayouttext::Paint(const Tvertex &at, TDrawMethod method, const Tlayer *layer)
{
    // A null layer paints the text whichever layer it is on.
    if (!parent || (layer && layer != Layer) || FText.isEmpty())
        return;
    // Refilled in the order of Polygons, since OverVertex pairs the two by index.
    Gpoints.clear();
    const bool layerFilled = Layer ? Layer->filled : true;
    const bool filled = parent->Drawstyle != dsclear && layerFilled;
    for (const Tpolygon &glyph : Polygons) {
        Gpoints.push_back(parent->PolyToPixels(pos + at, glyph));
        StrokeOutline(Gpoints.back(), method, filled);
    }
    Grect = parent->PolyToPixels(pos + at, Frect);
    if (ShownSelected() && method != drw_outline)
        for (const QPoint &p : Grect)
            parent->Picture.Grip(p, false);
}

void Tlayouttext::Paint3D(TLayoutScene3D &scene) const
{
    if (!LayerVisible())
        return;
    // One value other than zero makes both the text's own: offset 0.5 with depth 0 uses depth 0,
    // not the layer's.
    const bool own = offset != 0 || depth != 0;
    for (const Tpolygon &glyph : Polygons) {
        Tpolygon p = glyph.Copy();
        p.Translate(pos);
        ExtrudePolygon(scene, p, Layer->color(), Layer->filled, own ? offset : Layer->Offset, own ? depth : Layer->Depth);
    }
}

// The whole frame counts, gaps between letters included.
bool Tlayouttext::OverItem(int X, int Y) const
{
    return PointInPolygon(Grect, QPoint(X, Y));
}

bool Tlayouttext::OverVertex(int X, int Y, Tvertex &actual) const
{
    if (!LayerVisible())
        return false;
    // Polygons may have been rebuilt since the last painting, so both lists bound the loops. A hit
    // is within 4 pixels either way and answers the exact layout point, not the pixel.
    for (std::size_t g = 0; g < Gpoints.size() && g < Polygons.size(); ++g)
        for (int i = 0; i < Gpoints[g].size() && i < Polygons[g].Fsize; ++i)
            if (std::abs(Gpoints[g][i].x() - X) < 5 && std::abs(Gpoints[g][i].y() - Y) < 5) {
                actual = Polygons[g].GetVertex(i) + pos;
                return true;
            }
    return false;
}

TPextents Tlayouttext::GetExtents() const
{
    if (Polygons.empty())
        return TlayoutItem::GetExtents();
    TPextents e = PolyArrayExtents(Polygons);
    e.Left += pos.x;
    e.Right += pos.x;
    e.top += pos.y;
    e.bot += pos.y;
    return e;
}

// Only a layer marked for export and mapped to this name, in any letter case, gives outlines. They
// are moved copies, so the stored ones stay centred.
TpolyArray Tlayouttext::GetPolygons(const QString &exportLayer) const
{
    TpolyArray r;
    if (!Layer || !Layer->ExportWrite || Layer->ExportLayer.compare(exportLayer, Qt::CaseInsensitive) != 0)
        return r;
    for (const Tpolygon &glyph : Polygons) {
        Tpolygon p = glyph.Copy();
        p.Translate(pos);
        r.push_back(std::move(p));
    }
    return r;
}

void Tlayouttext::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    // The layer is taken from any kind of item, the text's own fields only from another text.
    if (auto *t = dynamic_cast<const Tlayouttext *>(&a)) {
        FText = t->FText;
        FontName = t->FontName;
        ShowOutline = t->ShowOutline;
        offset = t->offset;
        depth = t->depth;
    }
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> Tlayouttext::Clone() const
{
    auto c = std::make_unique<Tlayouttext>(parent);
    c->Assign(*this);
    return c;
}

void Tlayouttext::WriteDXF(QStringList &f) const
{
    if (!LayerVisible())
        return;
    // The position is handed over separately, so the outlines need no moved copy here.
    for (const Tpolygon &p : Polygons)
        DxfPolyline(f, p, pos, Layer->Name);
}
