/*
 * Holds a drawing item's box, vertices and text, copies items, turns them and finds the grip under
 * the pointer. Where an item has vertices, CalcSize derives the box from them, so DoRotate turns
 * the vertices first and calls CalcSize last. Overgrip compares pixels with pl and the pixel box,
 * so its answer is only as fresh as those.
 */
#include "schematic/DrawItem.h"

#include "numeric/ChartGeometry.h"
#include "schematic/DiagramPainter.h"

#include <cmath>
#include <numbers>

void TDrawItem::SetShape(TDrawingTool Value)
{
    Ftype = Value;
    DataChanged = true;
}

QStringList &TDrawItem::Text()
{
    if (!Ftext)
        Ftext.emplace();
    return *Ftext;
}

void TDrawItem::SetHeight(double Value)
{
    FHeight = Value;
    DataChanged = true;
}

void TDrawItem::SetLeft(double Value)
{
    FLeft = Value;
    DataChanged = true;
}

void TDrawItem::SetTop(double Value)
{
    Ftop = Value;
    DataChanged = true;
}

void TDrawItem::SetWidth(double Value)
{
    FWidth = Value;
    DataChanged = true;
}

void TDrawItem::Assign(const TCommonItem &a)
{
    const auto *d = dynamic_cast<const TDrawItem *>(&a);
    if (!d) {
        TCommonItem::Assign(a);
        DataChanged = true;
        return;
    }
    Ftype = d->Ftype;
    FSelected = d->FSelected;
    Fbrush = d->Fbrush;
    Fpen = d->Fpen;
    Ftop = d->Ftop;
    FLeft = d->FLeft;
    FWidth = d->FWidth;
    FHeight = d->FHeight;
    Font = d->Font;
    Escapement = d->Escapement;
    if (d->Ftext)
        Ftext = d->Ftext;
    if (d->Points.Fsize > 0)
        Points = d->Points.Copy();
    DataChanged = true;
}

std::unique_ptr<TDrawItem> TDrawItem::Copy() const
{
    // Assign leaves pl out, so the copy starts with no vertex grips for Overgrip to find.
    auto c = std::make_unique<TDrawItem>();
    c->Assign(*this);
    return c;
}

void TDrawItem::Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode)
{
    P.PaintItem(*this, Atpos, 0, Mode ? pmOutline : pmNormal, false);
}

void TDrawItem::CalcSize()
{
    if (Points.Fsize == 0)
        return;
    const TPextents e = Points.Getextents();
    SetLeft(e.Left);
    // Extents with bot 10 and top 40 give Top 10 and Height 30, so Top + Height / 2 is the centre
    // DoRotate turns about.
    SetTop(e.bot);
    SetWidth(e.Right - e.Left);
    SetHeight(e.top - e.bot);
}

int TDrawItem::Overgrip(int X, int Y) const
{
    if (Ftype == dTSchNode || !FSelected)
        return -1;
    // Strictly less than 3: a pointer 2 pixels off still hits, one 3 pixels off misses.
    auto near = [X, Y](int x, int y) { return std::abs(X - x) < 3 && std::abs(Y - y) < 3; };
    for (std::size_t i = 0; i < pl.size(); ++i)
        if (near(pl[i].x(), pl[i].y()))
            return int(i) + 4;
    if (Ftype == dtLine)
        return -1;
    const int cx[4] = {Lpl, Lpr, Lpl, Lpr};
    const int cy[4] = {Lpt, Lpt, Lpb, Lpb};
    // Odd corners are on the Lpr side and corners 2 and 3 on the Lpb side. The scan runs on after
    // a hit, so on a tiny box corner 3 wins.
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (near(cx[i], cy[i]))
            found = i;
    return found;
}

namespace {

// v turned by Ang degrees about c; whole quarter turns are exact.
Tvertex TurnAbout(const Tvertex &v, const Tvertex &c, double Ang)
{
    const Tvertex d = v - c;
    // 450 degrees makes 5 quarters, which fmod brings down to 1; 45 degrees makes 0.5 and takes
    // the sine and cosine below.
    const double quarters = Ang / 90;
    if (quarters == std::round(quarters))
        return TurnQuarter(d, int(std::fmod(quarters, 4.0))) + c;
    const double a = Ang * std::numbers::pi / 180;
    return Tvertex(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)) + c;
}

} // namespace

void TDrawItem::DoRotate(double Ang)
{
    const Tvertex c(FLeft + FWidth / 2, Ftop + FHeight / 2);
    if (Ftype == dtRectangle || Ftype == dttext) {
        const double w = FWidth;
        const double h = FHeight;
        SetWidth(h);
        SetHeight(w);
        // The centre stays put: a 40 by 20 box at (0, 0) has its centre at (20, 10) and becomes 20
        // by 40 at (10, -10).
        SetLeft(c.x - h / 2);
        SetTop(c.y - w / 2);
        if (Ftype == dttext) {
            // Tenths of a degree: 2700 turned by 90 gives 3600 and wraps to 0; 0 turned by -90
            // gives -900 and wraps to 2700.
            Escapement += NearestInt(Ang) * 10;
            if (Escapement > 2700)
                Escapement -= 3600;
            if (Escapement < 0)
                Escapement += 3600;
        }
        return;
    }
    switch (Ftype) {
    case dtRoundRect:
    case dtEllipse:
    case dtsemicirc:
    case dtArc:
    case dTSchNode:
        return;
    default:
        break;
    }
    if (Points.Fsize == 0)
        return;
    for (int i = 0; i < Points.Fsize; ++i)
        Points.SetVertex(i, TurnAbout(Points.GetVertex(i), c, Ang));
    CalcSize();
}
