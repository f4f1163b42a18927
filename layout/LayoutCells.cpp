// A layout made into a cell and a cell made into loose layout items: the
// two directions of one conversion, so that grouping and exploding give the
// items back.

#include "layout/Layout.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"

#include <algorithm>

namespace {

// What Group keeps and MakeCell leaves out.
struct TCellFill {
    // True keeps a hole's layer, a port's width, a shape's offset and depth, and an arc's angles;
    // false leaves the hole without a layer and gives ports width 0. A text's offset and depth are
    // written either way.
    bool Group = true;
    Tvertex Origin; // the layout's point that becomes the cell's origin
};

// The cell owns the new item; the returned pointer lets the caller fill it in afterwards.
TcellItem *AddShape(Tcell &cell, TcellShape kind, Tlayer *layer)
{
    auto s = std::make_unique<TcellItem>(&cell);
    s->Shape = kind;
    s->layer = layer;
    return cell.Addobject(std::move(s));
}

// Writes one item into the cell with positions relative to the origin. ExplodeCell reads the same
// points back in the same order, so the two must change together. An item of no kind tested here
// adds nothing.
void AddItemTo(Tcell &cell, const TlayoutItem &item, const TCellFill &how)
{
    if (auto *h = dynamic_cast<const TDrillHole *>(&item)) {
        TcellItem *s = AddShape(cell, ctHole, how.Group ? h->Layer : nullptr);
        s->size = h->Diameter;
        s->AddPoint(h->pos - how.Origin);
    } else if (auto *p = dynamic_cast<const TlayoutPort *>(&item)) {
        if (p->Holder)
            return;
        TcellPort cp;
        cp.PortNum = p->PortNum;
        cp.Pos = p->pos - how.Origin;
        cp.Orientation = p->Orientation();
        cp.width = how.Group ? p->Width() : 0;
        cell.AddPort(cp);
    } else if (auto *b = dynamic_cast<const TbasicShape *>(&item)) {
        TcellItem *s = AddShape(cell, b->Shape(), b->Layer);
        s->size = b->Size();
        s->Orientation = b->Orientation();
        // Shapes given by a box store two points, the size and then the position: a 4 by 2
        // rectangle at (10, 5) with origin (10, 0) gives (4, 2) and (0, 5). The others store their
        // outline.
        switch (b->Shape()) {
        case ctRectangle:
        case ctEllipse:
        case ctarc:
            s->AddPoint(Tvertex(b->Width(), b->Height()));
            s->AddPoint(b->pos - how.Origin);
            break;
        default:
            // The outline is relative to the item's position, so the copy is shifted into cell
            // coordinates: with a zero origin, vertex (1, 1) of a shape at (10, 5) becomes (11,
            // 6).
            s->Points = b->Points.Copy();
            s->Points.Translate(b->pos - how.Origin);
            s->EndType = b->EndType;
            s->JointType = b->JointType;
            break;
        }
        if (how.Group) {
            s->Zoffset = b->offset;
            s->Zdepth = b->depth;
            s->Start = b->Start();
            // The cell keeps the end angle where the shape keeps the span: start 30 and delta 90
            // are stored as 30 and 120, and ShapeOf subtracts them again.
            s->Stop = b->Start() + b->Delta();
        }
    } else if (auto *t = dynamic_cast<const Tlayouttext *>(&item)) {
        TcellItem *s = AddShape(cell, ctText, t->Layer);
        s->Text = t->Text();
        s->Font = std::make_unique<TFont>();
        s->Font->Name = t->FontName;
        s->size = t->Height();
        s->Orientation = t->Orientation();
        s->Zoffset = t->offset;
        s->Zdepth = t->depth;
        s->AddPoint(t->pos - how.Origin);
    } else if (auto *f = dynamic_cast<const TFootprint *>(&item)) {
        if (!f->Cell())
            return;
        // A reference takes three points: position, magnification, and the orientation in both
        // coordinates, so 90 becomes (90, 90). ExplodeCell drops a reference with fewer.
        TcellItem *s = AddShape(cell, ctsref, nullptr);
        s->Text = f->Cell()->Name();
        s->SObj = f->Cell();
        s->AddPoint(f->pos - how.Origin);
        s->AddPoint(f->Mag);
        s->AddPoint(Tvertex(f->Orientation(), f->Orientation()));
    }
}

} // namespace

// Takes the whole layout, selected or not, without shifting it. The caller owns the cell.
std::unique_ptr<Tcell> TLayout::Group() const
{
    auto cell = std::make_unique<Tcell>();
    for (const auto &item : FItems)
        AddItemTo(*cell, *item, {});
    TPextents e;
    GetAllExtents(e);
    cell->SetWidth(e.Right - e.Left);
    cell->SetHeight(e.top - e.bot);
    return cell;
}

// A null cell is ignored, and a null library leaves the shapes on the layout's layers. A selection
// spanning 10 to 30 across and 0 to 20 up has its centre at (20, 10); if that is on the grid, an
// item at (25, 10) is stored at (5, 0).
void TLayout::MakeCell(TcellLibrary *Lib, Tcell *Cell) const
{
    if (!Cell)
        return;
    TPextents e;
    GetSelectedExtents(e);
    // The cell's origin is the centre of the selection (on the grid), so
    // that a footprint of it stands where it is placed, as its outline
    // followed the pointer, and not off by where the items lay.
    const Tvertex origin = GridSnapPoint(Tvertex((e.Left + e.Right) / 2, (e.bot + e.top) / 2));
    for (const auto &item : FItems)
        AddItemTo(*Cell, *item, {false, origin});
    // The library's cells stand on its own layers, which it writes with
    // them: each shape's layer of the layout is carried over by name.
    if (Lib)
        for (int i = 0; i < Cell->ItemCount(); ++i)
            if (TcellItem *s = Cell->GetCellItem(i); s->layer)
                s->layer = Lib->Layers().Adopt(*s->layer);
    Cell->SetWidth(e.Right - e.Left);
    Cell->SetHeight(e.top - e.bot);
}

namespace {

// The cell's layer may belong to another stack, such as a library's, so it is matched by name and
// its pointer is not reused.
Tlayer *LayerOf(TLayerStack *stack, const Tlayer *layer)
{
    return stack && layer ? stack->FindLayerEx(layer->Name) : nullptr;
}

// Reverses the shape branch of AddItemTo, except for the layer, which the caller sets.
std::unique_ptr<TbasicShape> ShapeOf(TLayout *owner, const TcellItem &c)
{
    auto s = std::make_unique<TbasicShape>(owner, c.Shape);
    s->offset = c.Zoffset;
    s->depth = c.Zdepth;
    s->SetSize(c.size);
    switch (c.Shape) {
    case ctRectangle:
    case ctEllipse:
    case ctarc:
        // With fewer than two points the new shape keeps the size and position it was made with.
        if (c.PointCount() >= 2) {
            s->SetWidth(c.Points.GetVertex(0).x);
            s->SetHeight(c.Points.GetVertex(0).y);
            s->pos = c.Points.GetVertex(1);
        }
        s->SetStart(c.Start);
        s->SetDelta(c.Stop - c.Start);
        s->SetOrientation(c.Orientation);
        break;
    default:
        s->Points = c.Points.Copy();
        // Centralize yields the centre and leaves the points about it: corners (0, 0) and (4, 2)
        // give position (2, 1) and corners (-2, -1) and (2, 1).
        s->pos = s->Points.Centralize();
        s->CalcSize();
        s->EndType = c.EndType;
        s->JointType = c.JointType;
        // The points carry the turn already: only the value is taken.
        s->TlayoutItem::SetOrientation(c.Orientation);
        break;
    }
    return s;
}

} // namespace

namespace {

// Items a cell can hold: what has no part in a schematic and no tracks.
bool GoesInCell(const TlayoutItem *i)
{
    if (i->Symbol)
        return false;
    // AddItemTo skips footprints without a cell and held ports, so GroupSelected would delete them
    // with nothing kept in the cell; they are refused here.
    if (auto *f = dynamic_cast<const TFootprint *>(i))
        return f->Cell() != nullptr;
    if (auto *p = dynamic_cast<const TlayoutPort *>(i))
        return !p->Holder;
    return dynamic_cast<const TbasicShape *>(i) || dynamic_cast<const TDrillHole *>(i) ||
           dynamic_cast<const Tlayouttext *>(i);
}

// A footprint whose cell comes back as loose items just as it stands.
bool Explodable(const TlayoutItem *i)
{
    auto *f = dynamic_cast<const TFootprint *>(i);
    // ExplodeSelected passes on the footprint's turn and position but no scale or flip, so a
    // magnified or flipped footprint is refused.
    return f && f->Cell() && !f->Symbol && f->Mag.x == 1 && f->Mag.y == 1 && !f->Xflipped() && !f->YFlipped();
}

} // namespace

// Unlike Group, this passes over what a cell cannot hold and sets no width or height.
std::unique_ptr<Tcell> TLayout::LooseItems() const
{
    auto cell = std::make_unique<Tcell>();
    for (const auto &item : FItems)
        if (GoesInCell(item.get()))
            AddItemTo(*cell, *item, {});
    return cell;
}

bool TLayout::CanGroupSelected() const
{
    const std::vector<TlayoutItem *> sel = SelectedItems(true);
    // all_of is true of an empty list, hence the separate test.
    return !sel.empty() && std::all_of(sel.begin(), sel.end(), GoesInCell);
}

// Replaces the selection by one footprint of a new cell in the layout's own list. Returns that
// footprint, or null when the selection cannot be grouped.
TFootprint *TLayout::GroupSelected()
{
    if (!CanGroupSelected())
        return nullptr;
    TPextents e;
    GetSelectedExtents(e);
    const Tvertex c = GridSnapPoint(Tvertex((e.Left + e.Right) / 2, (e.bot + e.top) / 2));
    // The cell is drawn about its origin, where the footprint stands.
    auto cell = std::make_unique<Tcell>();
    for (TlayoutItem *item : SelectedItems(true)) {
        // The clone takes the shift, so the layout's own item keeps its place until DeleteSelected
        // removes it.
        const std::unique_ptr<TlayoutItem> copy = item->Clone();
        copy->Setpos(item->pos - c);
        AddItemTo(*cell, *copy, {});
    }
    cell->SetWidth(e.Right - e.Left);
    cell->SetHeight(e.top - e.bot);
    QString name;
    // The empty name forces a first pass; with Group1 and Group2 taken, the loop ends on Group3.
    for (int n = 1; name.isEmpty() || FindCell(name); ++n)
        name = QStringLiteral("Group%1").arg(n);
    cell->SetName(name);
    Cells.push_back(std::move(cell));
    Tcell *own = Cells.back().get();
    // Deleting the items and placing the footprint share one update, so they are undone together.
    BeginUpdate();
    DeleteSelected();
    auto f = std::make_unique<TFootprint>(this, own);
    f->Setselected(true);
    TFootprint *placed = AddFootPrint(std::move(f), c);
    EndUpdate();
    Repaint();
    DoDataChanged();
    return placed;
}

bool TLayout::CanExplodeSelected() const
{
    const std::vector<TlayoutItem *> sel = SelectedItems(false);
    return !sel.empty() && std::all_of(sel.begin(), sel.end(), Explodable);
}

void TLayout::ExplodeSelected()
{
    if (!CanExplodeSelected())
        return;
    const std::vector<TlayoutItem *> sel = SelectedItems(false);
    // The list is copied before the selection is cleared, so that the loose items end up as the
    // new selection.
    Selectall(false);
    BeginUpdate();
    for (TlayoutItem *item : sel) {
        auto *f = static_cast<TFootprint *>(item);
        // New items are appended, so those from this index on came out of this cell. Taking the
        // one at this index repeatedly keeps their order.
        const int first = Count();
        ExplodeCell(f->Cell());
        // ExplodeCell adds without records: the loose items go in again,
        // recorded, turned and moved to where the footprint stood.
        std::vector<std::unique_ptr<TlayoutItem>> loose;
        while (Count() > first)
            loose.push_back(ExtractItem(Item(first)));
        for (auto &i : loose) {
            // The turn about the cell's origin comes before the move: under a footprint at (20,
            // 10) turned by 90, an item at (5, 0) goes to (0, 5) and then to (20, 15).
            i->DoRotate(f->Orientation(), Tvertex(0, 0));
            i->Setpos(i->pos + f->pos);
            i->Setselected(true);
            i->Invalidate(true);
            AddItem(std::move(i));
        }
        // The footprint goes last, because its cell, turn and position are read until here.
        DeleteItem(f);
    }
    EndUpdate();
    Repaint();
    DoDataChanged();
}

void TLayout::ExplodeCell(const Tcell *L)
{
    if (!L)
        return;
    Loading = true;
    for (int k = 0; k < L->ItemCount(); ++k) {
        const TcellItem &c = *L->GetCellItem(k);
        switch (c.Shape) {
        case ctHole: {
            auto h = std::make_unique<TDrillHole>(this);
            h->Layer = LayerOf(Layers, c.layer);
            h->Diameter = c.size;
            h->Invalidate(true);
            if (c.PointCount() > 0)
                h->pos = c.Points.GetVertex(0);
            AddItem(std::move(h));
            break;
        }
        case ctsref: {
            // The name is looked up in the cell's owner, or among the layout's own cells when it
            // has none.
            Tcell *placed = L->Owner() ? L->Owner()->FindItem(c.Text) : FindCell(c.Text);
            if (!placed || c.PointCount() < 3)
                break; // a cell nobody knows is dropped
            auto f = std::make_unique<TFootprint>(this, placed);
            f->Mag = c.Points.GetVertex(1);
            f->SetOrientation(c.Points.GetVertex(2).x);
            AddFootPrint(std::move(f), c.Points.GetVertex(0));
            break;
        }
        case ctText: {
            auto t = std::make_unique<Tlayouttext>(this, c.Text);
            if (c.Font)
                t->FontName = c.Font->Name;
            t->Layer = LayerOf(Layers, c.layer);
            t->SetHeight(c.size);
            t->SetOrientation(c.Orientation);
            t->offset = c.Zoffset;
            t->depth = c.Zdepth;
            if (c.PointCount() > 0)
                t->pos = c.Points.GetVertex(0);
            t->Invalidate(true);
            AddItem(std::move(t));
            break;
        }
        default: {
            auto s = ShapeOf(this, c);
            s->Layer = LayerOf(Layers, c.layer);
            s->Invalidate(true);
            AddItem(std::move(s));
            break;
        }
        }
    }
    // A cell port carries no layer of its own, so the ports share this one, or have none without a
    // layer stack.
    Tlayer *ports = Layers ? Layers->Getlayer(QStringLiteral("Ports"), 0) : nullptr;
    for (const TcellPort &cp : L->Ports) {
        if (cp.PortNum == 0)
            continue;
        auto p = std::make_unique<TlayoutPort>(this, cp.PortNum);
        p->Layer = ports;
        p->pos = cp.Pos;
        p->Shownum = true;
        p->SetOrientation(cp.Orientation);
        // A cell port has a single width, used for both sides: 2 gives a 2 by 2 port.
        p->SetWidth(cp.width);
        p->SetHeight(cp.width);
        p->Invalidate(true);
        AddItem(std::move(p));
    }
    Loading = false;
    Repaint();
}
