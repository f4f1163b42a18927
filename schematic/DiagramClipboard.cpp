// How objects enter a diagram and travel between diagrams: placing symbols
// and text blocks under the pointer, the program-wide copy buffer with cut,
// copy and paste, pictures of the sheet on the clipboard, and giving symbols
// another definition.
#include "schematic/DiagramModel.h"

#include "numeric/Errors.h"
#include "schematic/DiagramPainter.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"
#include "schematic/SymbolLibrary.h"
#include "ui/ClipboardPicture.h"

#include <QImage>
#include <QPainter>

using schem::Tsymbol;

namespace {

// Moves an object of the copy buffer or a paste list by d.
void MoveObject(TCommonItem &item, const Tvertex &d)
{
    // A symbol is placed by Xorg and Yorg, so these move instead of its item position.
    if (auto *s = dynamic_cast<Tsymbol *>(&item)) {
        s->Xorg += d.x;
        s->Yorg += d.y;
        return;
    }
    // There is no return here: a drawing has its points moved and then its position as well, so
    // the two stay in step.
    if (auto *di = dynamic_cast<TDrawItem *>(&item))
        di->Points.Translate(d);
    item.SetPos(item.GetPos() + d);
}

// Turns an object of a paste list by quarter turns about the paste origin.
void TurnObject(TCommonItem &item, int q, bool drawings)
{
    if (auto *s = dynamic_cast<Tsymbol *>(&item)) {
        // The double remainder keeps the result in 0 to 3 for negative turns too: orientation 0
        // with q = -1 gives -1, then 3, then 3.
        s->Orientation = ((s->Orientation + q) % 4 + 4) % 4;
        const Tvertex o = TurnQuarter(Tvertex(s->Xorg, s->Yorg), q);
        s->Xorg = o.x;
        s->Yorg = o.y;
        return;
    }
    if (auto *d = dynamic_cast<TDrawItem *>(&item)) {
        // With drawings false, a drawing keeps both its angle and its place while the objects
        // around it turn.
        if (!drawings)
            return;
        // Turned about its own centre, then that centre about the origin.
        const Tvertex c(d->Left() + d->Width() / 2, d->Top() + d->Height() / 2);
        // The centre is measured again after the rotation, since the bounds may have changed.
        // Moving by the turned old centre minus the new one puts the drawing's centre exactly
        // where the quarter turn sends it.
        d->DoRotate(90.0 * q);
        const Tvertex c2(d->Left() + d->Width() / 2, d->Top() + d->Height() / 2);
        MoveObject(*d, TurnQuarter(c, q) - c2);
        return;
    }
    item.SetPos(TurnQuarter(item.GetPos(), q));
}

// The picture as an SVG drawing and an image, together on the clipboard.
void PutOnClipboard(const TDiagramPicture &picture, const QSize &size)
{
    PutPictureOnClipboard(size, [&picture](QPainter &p) { StrokeDiagramPicture(p, picture); });
}

} // namespace

// ---------------------------------------------------------------- placing

void TDiagramModel::PlaceTextBlock(std::unique_ptr<TtextBlock> T, double Left, double Top)
{
    T->SetPos({Left, Top});
    AddItem(std::move(T));
    CancelDrawMode();
    Repaint();
}

// ---------------------------------------------------------------- copying

void TDiagramModel::CopyItems()
{
    // The buffer is emptied before the selection is looked at, so copying with nothing selected
    // leaves it empty.
    TDiagramObjects &buffer = CopyBuffer();
    buffer.Clear();
    // In list order, so that a paste stacks them as they were and numbers
    // them afresh in the order they were placed.
    for (const auto &own : FItems) {
        const TCommonItem *item = own.get();
        if (!item->selected())
            continue;
        std::unique_ptr<TCommonItem> c = item->Clone();
        if (auto *s = dynamic_cast<Tsymbol *>(c.get())) {
            // The clone must not keep pointers to what belongs to the symbol it was copied from.
            s->Circuit = nullptr;
            s->Footprint = nullptr;
        }
        buffer.Items.push_back(std::move(c));
    }
    for (const auto &j : Fnodes)
        if (j->selected())
            buffer.Items.push_back(j->Copy());
    // A selection of wires alone has no items but still goes on.
    if (buffer.Items.empty() && ConSelcount() == 0)
        return;

    // The buffer's origin is the mean of the object positions, wires not counted: objects at (0,
    // 0) and (10, 20) give (5, 10), which is then snapped. Everything is stored relative to it, so
    // a paste only has to add the target point.
    Tvertex C;
    for (const auto &item : buffer.Items) {
        const auto *s = dynamic_cast<const Tsymbol *>(item.get());
        C += s ? Tvertex(s->Xorg, s->Yorg) : item->GetPos();
    }
    if (!buffer.Items.empty())
        C = C / Tvertex(double(buffer.Items.size()));
    C = SnapPair(C.x, C.y);
    for (const auto &item : buffer.Items) {
        // Only the copies are deselected. The originals must stay selected, because the wire test
        // below reads their selection.
        item->SetSelected(false);
        MoveObject(*item, -C);
    }

    // A wire goes along only when both its ends go along (or are junctions).
    auto copied = [](const TSchNode *n) {
        // A wire with a missing end is refused as well.
        return n && (!n->HasParent() || (n->Iparent && n->Iparent->selected()));
    };
    for (const auto &w : Fconnections) {
        if (!w->selected || !copied(w->FStartNode) || !copied(w->FEndNode))
            continue;
        FollowNodes(*w);
        std::unique_ptr<Tconnection> c = w->Copy();
        // The end nodes belong to the source diagram, so the copy drops them; a paste attaches the
        // ends afresh.
        c->FStartNode = nullptr;
        c->FEndNode = nullptr;
        c->Points.Translate(-C);
        buffer.Wires.push_back(std::move(c));
    }
    CopySelectedToClipBoard();
}

void TDiagramModel::CutItems()
{
    // The copy has to come first, while the selected objects still exist.
    CopyItems();
    DeleteMultiItems();
}

// Adds copies of the objects with their origin at P and leaves the source list untouched, so that
// it can be pasted again. Items go in before wires, because the wires need the new pins and
// junctions to attach to.
void TDiagramModel::AddObjects(const TDiagramObjects &objects, const Tvertex &P)
{
    const TGeometryEdit edit(*this);
    // Pasted wires attach to pasted pins and junctions before anything else
    // under their ends.
    std::vector<TSchNode *> pasted;
    for (const auto &item : objects.Items) {
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get())) {
            std::unique_ptr<Tsymbol> c = s->Copy();
            c->Circuit = nullptr;
            // Stored coordinates are offsets from P: a symbol at (2, 3) pasted at (10, 10) lands
            // on (12, 13).
            Tsymbol *added = AddSymbol(std::move(c), P.x + s->Xorg, P.y + s->Yorg);
            for (const auto &pin : added->Nodes)
                if (pin)
                    pasted.push_back(pin.get());
        } else if (const auto *n = dynamic_cast<const TSchNode *>(item.get())) {
            // A node with Shownum set goes to the item list and is not offered to the wires; the
            // others become junctions that pasted wires may attach to.
            std::unique_ptr<TSchNode> c = n->Copy();
            c->Iparent = nullptr;
            c->SetPos(n->GetPos() + P);
            if (c->Shownum)
                AddItem(std::move(c));
            else
                pasted.push_back(AddNode(std::move(c)));
        } else if (const auto *d = dynamic_cast<const TDrawItem *>(item.get())) {
            std::unique_ptr<TDrawItem> c = d->Copy();
            MoveObject(*c, P);
            AddDrawItem(std::move(c));
        } else {
            std::unique_ptr<TCommonItem> c = item->Clone();
            MoveObject(*c, P);
            AddItem(std::move(c));
        }
    }
    for (const auto &w : objects.Wires) {
        std::unique_ptr<Tconnection> c = w->Copy();
        // The copy still refers to the diagram it came from, so it is given to this one before
        // being placed.
        c->Fdiagram = this;
        PlaceWire(std::move(c), P, pasted);
    }
}

// Wraps AddObjects in one compound edit with FPasting set. Both are ended on failure too, before
// the exception goes on; otherwise the diagram would stay in pasting mode with its undo step open.
void TDiagramModel::PasteObjects(const TDiagramObjects &objects, const Tvertex &P)
{
    const TGeometryEdit edit(*this);
    FPasting = true;
    BeginCompoundEdit();
    try {
        AddObjects(objects, P);
    } catch (...) {
        EndCompoundEdit();
        FPasting = false;
        throw;
    }
    EndCompoundEdit();
    FPasting = false;
    SetDataChanged();
    Repaint();
}

// One undo step, like a paste by hand; the buffer stays as it is.
void TDiagramModel::PasteAll(const Tvertex &Org) { PasteObjects(CopyBuffer(), Org); }

// Turns about the origin of the list, which for copied objects is their snapped centre, so they
// turn in place under the pointer. Wires turn point by point, whatever drawings says.
void TDiagramObjects::Turn(int q, bool drawings)
{
    for (const auto &item : Items)
        TurnObject(*item, q, drawings);
    for (const auto &w : Wires)
        for (int i = 0; i < w->Points.Fsize; ++i)
            w->SetPoint(i, TurnQuarter(w->Points.GetVertex(i), q));
}

// ---------------------------------------------------------------- pictures

void TDiagramModel::CopyToClipBoard()
{
    const QSize size = ControlSize();
    if (size.isEmpty())
        return;
    // This image only gives the text measuring a device; the drawing itself is gathered in the
    // painter's Picture and stroked from there.
    QImage measureOn(size, QImage::Format_ARGB32_Premultiplied);
    TDeviceTextMeasure measure(&measureOn);
    SetCanvas(size.width(), size.height(), Lmargin, Rmargin, Tmargin, Bmargin);
    TDiagramPainter painter(*this, measure);
    painter.PaintCanvas();
    PutOnClipboard(painter.Picture, size);
    Repaint();
}

// Draws from the copy buffer, not from the selection, so CopyItems calls it once the buffer is
// filled. It borrows the model's own view to frame the objects and puts the centre and width back
// afterwards.
void TDiagramModel::CopySelectedToClipBoard()
{
    const TDiagramObjects &buffer = CopyBuffer();
    if (buffer.Empty())
        return;
    const QSize size = ControlSize();
    if (size.isEmpty())
        return;
    // The bounds of the copied objects, each symbol with its property text.
    TPextents e;
    // The first box is taken as it is; merging it into the initial extents could stretch the
    // bounds to a place where nothing lies.
    bool first = true;
    auto take = [&](const TPextents &b) {
        if (first)
            e = b;
        else
            e.Merge(b);
        first = false;
    };
    for (const auto &item : buffer.Items)
        take(ItemExtents(*item));
    for (const auto &w : buffer.Wires)
        if (w->Points.Fsize > 0)
            take(w->GetExtents());
    // Five percent is added for a margin, so 100 units become 105.
    double width = (e.Right - e.Left) * 1.05;
    double height = (e.top - e.bot) * 1.05;
    // Written as a negation so that a NaN size is turned away along with zero.
    if (!(width > 0) || !(height > 0))
        return;
    // The view is set by width alone, so the width must grow when the height would not fit. On an
    // 800 by 400 canvas r is 2; bounds of 100 by 80 would show only 50 units of height, so the
    // width becomes 160.
    const double r = double(size.width()) / size.height();
    if (width / r < height)
        width = r * height;

    // Saved before the view is changed for the picture, and restored after it is on the clipboard.
    const double savedWidth = FViewWidth;
    const Tvertex savedCentre = Origin();
    AutoUpdate = false;
    QImage measureOn(size, QImage::Format_ARGB32_Premultiplied);
    TDeviceTextMeasure measure(&measureOn);
    SetCanvas(size.width(), size.height());
    FHcenter = (e.Left + e.Right) / 2;
    Fvcenter = (e.bot + e.top) / 2;
    SetViewWidth(width);
    DeriveView();
    // A resolution reported as 0 counts as 1, which keeps the division valid.
    Xscale = Cwidth / (std::max(1, measure.PixelsPerInch()) / 13.14) / FViewWidth;
    TDiagramPainter painter(*this, measure);
    for (const auto &item : buffer.Items)
        item->Paint(painter, Tvertex(), false);
    for (const auto &w : buffer.Wires)
        w->PaintAt(painter, Tvertex(), false);
    PutOnClipboard(painter.Picture, size);
    FHcenter = savedCentre.x;
    Fvcenter = savedCentre.y;
    SetViewWidth(savedWidth);
    AutoUpdate = true;
    Repaint();
}

// ---------------------------------------------------------------- symbol changes

namespace {

// Throws when the pin counts differ, naming the symbol by its designator, or by Name when that is
// empty. Callers run it before changing anything, so a refusal leaves the diagram as it was.
void RequireSamePins(const Tsymbol &S, int have, const TLibItem &L)
{
    if (have == L.NodeCount())
        return;
    throw ETrellinError(QStringLiteral("The symbol \"%1\" has %2 pins and cannot take the drawing \"%3\", which has %4")
                            .arg(S.RefDesig().isEmpty() ? S.Name : S.RefDesig())
                            .arg(have)
                            .arg(L.Name())
                            .arg(L.NodeCount())
                            .toStdString());
}

} // namespace

// Gives S the definition named like L, as one undo step, keeping its wires on the pins of the same
// index.
void TDiagramModel::ChangeSymbol(Tsymbol *S, TLibItem *L)
{
    const TGeometryEdit edit(*this);
    if (!S || !L)
        return;
    // Pins are matched by index: a definition with another count would leave
    // wires on pins that no longer exist.
    RequireSamePins(*S, S->NodeCount(), *L);
    // Opened only after the pin check, so that its exception cannot leave the step open. The
    // symbol and its wires are recorded before they change.
    BeginCompoundEdit();
    FUndoBuffer.Record<TMoveItemUndo>(*this, S);
    for (const auto &w : Fconnections)
        for (const TSchNode *n : {w->FStartNode, w->FEndNode})
            if (n && n->Iparent == S) {
                FUndoBuffer.Record<TMoveConnectionUndo>(*this, w.get());
                // A wire with both ends on S is recorded once.
                break;
            }
    // The symbol must use an entry of this diagram's own library. An entry of that name is used as
    // it stands; otherwise a copy of L is added, starting with no users.
    TLibItem *own = FindLibItem(L->Name());
    if (!own) {
        auto copy = L->Clone();
        copy->RefCount = 0;
        own = AddLibItem(std::move(copy));
    }
    S->TakeLibItem(own);
    S->SetWidth(own->Width());
    S->SetHeight(own->Height());
    for (int i = 0; i < S->NodeCount(); ++i)
        if (S->Nodes[std::size_t(i)] && own->Nodes[std::size_t(i)]) {
            // The owner and the diagram are set after Assign, so the pin belongs to S whatever
            // came over from the definition's pin.
            S->Nodes[std::size_t(i)]->Assign(*own->Nodes[std::size_t(i)]);
            S->Nodes[std::size_t(i)]->Iparent = S;
            S->Nodes[std::size_t(i)]->Fdiagram = this;
        }
    // A separate loop, so that every pin has its new place before any wire is adjusted; a wire may
    // join two pins of S.
    for (const auto &pin : S->Nodes)
        if (pin)
            OptimizeConnections(pin.get());
    EndCompoundEdit();
    SetDataChanged();
    Repaint();
}

// Replaces the diagram's definition of that name and refreshes the pins of each symbol using it.
// Nothing happens when the diagram has no such definition.
void TDiagramModel::UpdateSymbol(const TLibItem &L)
{
    const TGeometryEdit edit(*this);
    TLibItem *own = FindLibItem(L.Name());
    if (!own)
        return;
    // All users are checked before the definition changes, so one mismatch refuses the whole
    // update instead of leaving it half done.
    for (const auto &item : FItems)
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get()); s && s->FLibItem == own)
            RequireSamePins(*s, s->NodeCount(), L);
    // The count tells how many users the entry has here, so it must survive taking over L's
    // contents.
    const int refs = own->RefCount;
    own->Assign(L);
    own->RefCount = refs;
    for (const auto &item : FItems) {
        auto *s = dynamic_cast<Tsymbol *>(item.get());
        if (!s || s->FLibItem != own)
            continue;
        for (int i = 0; i < s->NodeCount(); ++i)
            if (s->Nodes[std::size_t(i)] && own->Nodes[std::size_t(i)])
                s->Nodes[std::size_t(i)]->Assign(*own->Nodes[std::size_t(i)]);
    }
    Repaint();
}

// Moves Item2 so that its pin node2 lies on pin node1 of Item1, which stays put, and connects the
// two. Pins are counted from 1, so node 1 is Nodes[0]; numbers out of range or absent pins do
// nothing.
void TDiagramModel::SnapTogether(Tsymbol *Item1, Tsymbol *Item2, int node1, int node2)
{
    const TGeometryEdit edit(*this);
    if (!Item1 || !Item2 || node1 < 1 || node1 > Item1->NodeCount() || node2 < 1 || node2 > Item2->NodeCount())
        return;
    TSchNode *p1 = Item1->Nodes[std::size_t(node1 - 1)].get();
    TSchNode *p2 = Item2->Nodes[std::size_t(node2 - 1)].get();
    if (!p1 || !p2)
        return;
    BeginCompoundEdit();
    // Recorded before the move, so that undo has the old position.
    FUndoBuffer.Record<TMoveItemUndo>(*this, Item2);
    const Tvertex at = NodeWorldPos(*p1);
    Item2->SetPosByNode(node2, at.x, at.y);
    // Connected after the move, when both pins are at the same point.
    Newconnection(p1, p2);
    EndCompoundEdit();
    SetDataChanged();
}
