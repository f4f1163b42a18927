/*
 * Turns a unit glyph into a port's outline and grip box, paints them with the port's number and
 * tests pixel positions against them. Invalidate rebuilds both shapes relative to pos; Paint
 * converts them to pixels and keeps the grip corners in Gpoints, which OverItem and OverVertex
 * read, so hit tests follow the last painting. Paint skips a port with a Holder; Abspos works out
 * where it lies and Highlight marks it there.
 */
#include "layout/LayoutPort.h"

#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PixelHits.h"
#include "layout/PortedItem.h"

#include <QFontMetrics>

#include <cmath>

const Tpolygon &PortGlyph()
{
    static const Tpolygon glyph = [] {
        Tpolygon p;
        // One continuous path: it runs back over the stem and returns to the tip after each barb,
        // so a single polygon draws bar and arrow.
        for (const Tvertex &v : {Tvertex(-1, 0), Tvertex(0, 0), Tvertex(0, 1), Tvertex(-0.2, 0.8), Tvertex(0, 1),
                                 Tvertex(0.2, 0.8), Tvertex(0, 1), Tvertex(0, 0), Tvertex(1, 0)})
            p.AddVertex(v);
        return p;
    }();
    return glyph;
}

TlayoutPort::TlayoutPort(TLayout *owner, int portNum) : TlayoutItem(owner), PortNum(portNum)
{
    FWidth = 1;
    FHeight = 1;
    Invalidate(true);
}

TlayoutPort::~TlayoutPort() = default;

Tvertex TlayoutPort::Abspos() const
{
    if (!Holder)
        return pos;
    // With the holder at (10, 5) turned by 90 and pos (1, 0), the result is (10, 6).
    return Holder->pos + RotateVertex(pos, Holder->Orientation());
}

double TlayoutPort::AbsOrientation() const
{
    double a = Forientation + (Holder ? Holder->Orientation() : 0);
    // 270 + 180 gives 90; a sum of exactly 360 or a negative one stays as it is.
    while (a > 360)
        a -= 360;
    return a;
}

void TlayoutPort::SetYFlipped(bool v)
{
    FYflipped = v;
    SetOrientation(-Forientation);
}

void TlayoutPort::SetXflipped(bool v)
{
    FXflipped = v;
    SetOrientation(180 - Forientation);
}

void TlayoutPort::Invalidate(bool)
{
    Poly = PortGlyph().Copy();
    Poly.Scale(Tvertex(FWidth, FHeight));
    // The glyph's arrow points along +y, so 90 is taken off to make orientation 0 point along +x.
    Poly.Rotate(Forientation - 90);
    Grips.Clear();
    Grips.Rect(2 * FWidth, FHeight);
    // Shifted before the turn, so that the offset follows the arrow at every orientation.
    Grips.Translate(Tvertex(0, FHeight / 2));
    Grips.Rotate(Forientation - 90);
}

bool TlayoutPort::OverItem(int X, int Y) const
{
    return PointInPolygon(Gpoints, QPoint(X, Y));
}

bool TlayoutPort::OverVertex(int X, int Y, Tvertex &actual) const
{
    bool found = false;
    // Bounded by both sizes, as Gpoints dates from the last painting; if several corners are
    // within reach, the last one wins.
    for (int i = 0; i < Gpoints.size() && i < Grips.Fsize; ++i)
        if (std::abs(Gpoints[i].x() - X) < 3 && std::abs(Gpoints[i].y() - Y) < 3) {
            actual = Grips.GetVertex(i) + pos;
            found = true;
        }
    return found;
}

void TlayoutPort::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    if (auto *p = dynamic_cast<const TlayoutPort *>(&a)) {
        PortNum = p->PortNum;
        // The copy refers to the same holder without being added to its ports; Tracks are not
        // taken over.
        Holder = p->Holder;
        Shownum = p->Shownum;
    }
    Forientation = -1; // so that the writer stores and rebuilds
    SetOrientation(a.Orientation());
    pos = a.pos;
    Invalidate(true);
}

std::unique_ptr<TlayoutItem> TlayoutPort::Clone() const
{
    auto c = std::make_unique<TlayoutPort>(parent);
    c->Assign(*this);
    return c;
}

void TlayoutPort::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (!parent || Holder)
        return;
    pl = parent->PolyToPixels(pos + offset, Poly);
    Gpoints = parent->PolyToPixels(pos + offset, Grips);
    Gextents = PixelExtents(pl);
    TLayoutStroke &s = parent->Picture.Add(TLayoutStroke::Polygon, pl, Qt::black);
    if (method == drw_outline) {
        s.Xor = true;
        s.PenStyle = Qt::DashLine;
        return;
    }
    s.Pen = LayoutColor(0x0000FF);
    s.PenWidth = 2;
    s.Brush = LayoutColor(ShownSelected() ? 0xFF00FF : 0x00FFFF);
    s.AntiAlias = method == drw_gr32;
    // In this mode the layer's colour replaces the selection fill set above.
    if (method == drw_gr32 && layer)
        s.Brush = LayoutColor(layer->color());

    // The number beside the glyph.
    QFont f = parent->PRfont;
    f.setPixelSize(std::max(1, int(std::lround(8 * FWidth * parent->Xscale))));
    const QFontMetrics fm(f);
    const QString text = QString::number(PortNum);
    // Text width from pixels to world units: 50 pixels in a view 100 wide on 1000 pixels make 5.
    const double w = fm.horizontalAdvance(text) * parent->ViewWidth() / std::max(1, parent->Dwidth);
    const QPoint at = parent->WorldToPixel(pos + offset + RotateVertex(Tvertex(FHeight + w, 0), Forientation));
    TLayoutStroke &t = parent->Picture.Add(TLayoutStroke::Label, QPolygon({at - QPoint(fm.height() / 4, fm.height() / 2)}),
                                           Qt::black);
    t.Text = text;
    t.Font = f;
    if (ShownSelected())
        for (int i = 0; i < 4 && i < Gpoints.size(); ++i)
            parent->Picture.Grip(Gpoints[i], true);
}

void TlayoutPort::Highlight(bool on)
{
    if (!Holder || !parent)
        return;
    const Tvertex a = Abspos();
    const QPoint p1 = parent->WorldToPixel(a - Tvertex(0.5));
    const QPoint p2 = parent->WorldToPixel(a + Tvertex(0.5));
    // Pixel y grows downwards, so the upper left corner pairs p1's x with p2's y.
    parent->Picture.Add(TLayoutStroke::Rect, QPolygon({QPoint(p1.x(), p2.y()), QPoint(p2.x(), p1.y())}), Qt::black,
                        LayoutColor(on ? 0xFF00FF : 0x00FF00));
}
