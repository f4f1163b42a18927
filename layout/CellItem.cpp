/*
 * Gives the polygons of a single cell shape and ties each shape kind to its word in the text form.
 * GetPolygons opens a placing chain with the owning cell and hands it to Polygons, which builds
 * the outline by kind. A reference passes the same chain on to the cell it places, so nested cells
 * share one record of what is being placed. GetExtents measures those same polygons, so line
 * widths, text outlines and placed cells count in the box.
 */
#include "layout/CellLibrary.h"

#include "layout/CellPlacing.h"
#include "layout/TextOutlines.h"

#include <algorithm>

#include <array>

namespace {

// Indexed by the TcellShape value, so the order must follow the enum: ctHole is 7 and finds
// "Hole".
constexpr std::array<const char *, 10> kShapeNames = {"none", "Rect", "Ellipse", "Poly", "Path",
                                                      "Arc",  "Text", "Hole",    "Sref", "Aref"};

} // namespace

// A circle of diameter 1 with a cross to its centre.
const Tpolygon &HoleSymbol()
{
    // Built on first use and shared from then on, so a user that scales or moves it works on a
    // Copy, as the ctHole case does.
    static const Tpolygon symbol = [] {
        Tpolygon p;
        p.Ellipse(1, 1, 10);
        for (const Tvertex &v : {Tvertex(0.5, 0), Tvertex(0, 0), Tvertex(0, -0.5), Tvertex(0, 0), Tvertex(-0.5, 0),
                                 Tvertex(0, 0), Tvertex(0, 0.5), Tvertex(0, 0)})
            p.AddVertex(v);
        return p;
    }();
    return symbol;
}

QString CellShapeName(TcellShape s)
{
    return QString::fromLatin1(kShapeNames[std::size_t(s)]);
}

TcellShape CellShapeFromName(const QString &name)
{
    // The word "none" and an unknown word both give ctnone, so a caller cannot tell them apart.
    for (std::size_t k = 0; k < kShapeNames.size(); ++k)
        if (name.compare(QLatin1String(kShapeNames[k]), Qt::CaseInsensitive) == 0)
            return TcellShape(k);
    return ctnone;
}

TcellItem::TcellItem(Tcell *owner) : Fowner(owner) {}

void TcellItem::Assign(const TcellItem &other)
{
    Fowner = other.Fowner;
    Fwidth = other.Fwidth;
    Fheight = other.Fheight;
    Shape = other.Shape;
    size = other.size;
    Start = other.Start;
    Stop = other.Stop;
    Row = other.Row;
    Col = other.Col;
    Orientation = other.Orientation;
    Alignment = other.Alignment;
    Zoffset = other.Zoffset;
    Zdepth = other.Zdepth;
    Cylinder = other.Cylinder;
    Ishole = other.Ishole;
    layer = other.layer;
    EndType = other.EndType;
    JointType = other.JointType;
    Text = other.Text;
    // The font is owned and needs a copy of its own; layer and SObj are not owned, so both items
    // point at the same ones afterwards.
    Font = other.Font ? std::make_unique<TFont>(*other.Font) : nullptr;
    Points = other.Points.Copy();
    SObj = other.SObj;
}

std::unique_ptr<TcellItem> TcellItem::Clone() const
{
    auto c = std::make_unique<TcellItem>(Fowner);
    c->Assign(*this);
    return c;
}

void TcellItem::Rescale(double factor)
{
    Points.Scale(Tvertex(factor));
    size *= factor;
}

TPextents TcellItem::GetExtents() const
{
    return PolyArrayExtents(GetPolygons());
}

TpolyArray TcellItem::GetPolygons() const
{
    // With the owner on the chain from the start, a reference back to the owning cell places
    // nothing.
    TPlacing placing;
    if (Fowner)
        placing.chain.push_back(Fowner);
    return Polygons(false, placing);
}

TpolyArray TcellItem::Polygons(bool inCell, TPlacing &placing) const
{
    // Points a shape lacks (a damaged file) count as the given default.
    auto point = [this](int k, Tvertex missing = {}) { return k < Points.Fsize ? Points.GetVertex(k) : missing; };
    // The way out for single outlines. Text and references return earlier: text sets only the
    // layer, and placed polygons keep the layer and source they got in their own cell.
    auto tagged = [this](Tpolygon p) {
        p.Layer = layer;
        p.Source = const_cast<TcellItem *>(this);
        return TpolyArray{std::move(p)};
    };

    Tpolygon p;
    switch (Shape) {
    case ctRectangle:
    case ctEllipse: {
        const Tvertex wh = point(0);
        if (Shape == ctRectangle)
            p.Rect(wh.x, wh.y);
        else
            p.Ellipse(wh.x, wh.y, 10);
        p.Rotate(Orientation);
        p.Translate(point(1));
        return tagged(std::move(p));
    }
    case ctPoly:
        p = Points.Copy();
        break;
    case ctpath:
        PathToPolygon(Points, EndType, pjt_none, p, size);
        break;
    case ctarc:
        // Only the extent of the points counts, not where they lie.
        ArcToPolygon(p, Width(), Height(), Start, Stop, size);
        break;
    case ctHole:
        p = HoleSymbol().Copy();
        p.Scale(Tvertex(size));
        p.Translate(point(0));
        break;
    case ctText: {
        // The outlines come in the font's own size. They are centred, then scaled so that their
        // box is exactly size high: a box 20 high with size 50 is scaled by 2.5. Text without
        // outlines has no height, and the test on high avoids dividing by zero.
        TpolyArray polys = TextToPolygons(Text, Font ? Font->Name : TFont().Name);
        const TPextents e = PolyArrayExtents(polys);
        const Tvertex centre((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
        const double high = e.top - e.bot;
        for (Tpolygon &q : polys) {
            q.Translate(-centre);
            if (high > 0)
                q.Scale(Tvertex(size / high));
            q.Rotate(Orientation);
            q.Translate(point(0));
            q.Layer = layer;
        }
        return polys;
    }
    case ctsref: {
        const auto &chain = placing.chain;
        // An unresolved reference gives nothing, and a cell already on the chain would recurse
        // without end.
        if (!SObj || std::find(chain.begin(), chain.end(), SObj) != chain.end())
            return {};
        TpolyArray polys = SObj->Polygons(Orientation, placing);
        for (Tpolygon &q : polys) {
            // Turn, then magnify, then move: with angle 90, magnification (2, 3) and position (5,
            // 5), the vertex (10, 0) goes to (0, 10), (0, 30) and (5, 35). With unequal
            // magnifications another order would give another shape.
            if (inCell) {
                q.Rotate(point(2).x);
                q.Mult(point(1, Tvertex(1)));
            }
            q.Translate(point(0));
        }
        return polys;
    }
    case ctnone:
    // One empty polygon with its layer and source, not an empty list.
    case ctAref:
        return tagged(Tpolygon());
    }
    // Reached by poly, path, arc and hole only; they are turned here when the shape is asked for
    // on its own.
    if (!inCell)
        p.Rotate(Orientation);
    return tagged(std::move(p));
}
