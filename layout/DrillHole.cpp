/*
 * Draws, picks and exports a round hole whose outline is the hole symbol scaled by Diameter.
 * Invalidate rebuilds that outline, so it has to run after Diameter changes, as Assign does. Paint
 * stores the pixel box that OverVertex later tests, so picking follows the last painted place.
 */
#include "layout/DrillHole.h"

#include "layout/CellLibrary.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"

#include <cstdlib>

TDrillHole::TDrillHole(TLayout *owner) : TlayoutItem(owner)
{
    Invalidate(true);
}

void TDrillHole::Invalidate(bool)
{
    Poly = HoleSymbol().Copy();
    Poly.Mult(Diameter);
}

void TDrillHole::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent || (layer && layer != Layer))
        return;
    const Tvertex c = pos + offset;
    const QPoint a = parent->WorldToPixel(c - Tvertex(Diameter / 2));
    const QPoint b = parent->WorldToPixel(c + Tvertex(Diameter / 2));
    Gextents = {a.x(), b.y(), b.x(), a.y()}; // left, bot (smaller y), right, top
    pl = parent->PolyToPixels(c, Poly);
    StrokeOutline(pl, method, false);
}

bool TDrillHole::OverVertex(int X, int Y, Tvertex &actual) const
{
    if (!LayerVisible())
        return false;
    const int cx = (Gextents.left + Gextents.right) / 2;
    const int cy = (Gextents.top + Gextents.bot) / 2;
    // Only the centre picks the hole, whatever its size: with cx at 100, X from 96 to 104 hits.
    if (std::abs(X - cx) < 5 && std::abs(Y - cy) < 5) {
        actual = pos;
        return true;
    }
    return false;
}

Tdrillarray TDrillHole::GetDrillHoles() const
{
    return {{pos, Diameter}};
}

void TDrillHole::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    // An item of another type leaves Diameter as it was; the base fields and Layer are still
    // taken.
    if (auto *h = dynamic_cast<const TDrillHole *>(&a))
        Diameter = h->Diameter;
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> TDrillHole::Clone() const
{
    auto c = std::make_unique<TDrillHole>(parent);
    c->Assign(*this);
    return c;
}

void TDrillHole::WriteDXF(QStringList &f) const
{
    if (LayerVisible())
        DxfCircle(f, pos, Diameter / 2, Layer->Name);
}
