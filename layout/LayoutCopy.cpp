// Copy, cut and paste of layout items through the program's copy list, so
// that they paste into another layout or a geometry editor, and the
// clipboard pictures of the copy and of the whole layout.

#include "layout/Layout.h"

#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/LayerStack.h"
#include "layout/LayoutMouse.h"
#include "ui/ClipboardPicture.h"

#include <QPainter>

namespace {

// The copies of items, placed as offsets from the mean position of the
// copied items, snapped.
void CopyWith(TLayout &l, bool oneEach)
{
    // Cleared before the selection is looked at, so copying with nothing selected leaves the list
    // empty.
    CopyList().clear();
    Tvertex sum;
    std::vector<TlayoutItem *> copies;
    for (TlayoutItem *i : l.SelectedItems(false)) {
        sum += i->pos;
        // With oneEach an item gives exactly one clone; otherwise it decides itself, through
        // GetCopylist, which copies stand for it.
        TCopyList list;
        if (oneEach)
            list.push_back(i->Clone());
        else
            list = i->GetCopylist();
        for (auto &c : list) {
            c->Symbol = nullptr; // a copy stands for no schematic element
            c->Setselected(false);
            copies.push_back(AddCopy(std::move(c)));
        }
    }
    // Also keeps the division below from dividing by zero.
    if (copies.empty())
        return;
    const double n = double(copies.size());
    const Tvertex anchor = l.GridSnapPoint(Tvertex(sum.x / n, sum.y / n));
    // Positions become offsets from the anchor, and DropPaste adds the drop point back. With the
    // anchor at (100, 50), an item at (120, 50) is stored as (20, 0) and lands at (320, 300) when
    // dropped at (300, 300).
    for (TlayoutItem *c : copies)
        c->Setpos(c->pos - anchor);
    l.CopySelectedToClipBoard();
}

} // namespace

void TLayout::CopyItems()
{
    CopyWith(*this, false);
}

void TLayout::CopyItemsEx()
{
    CopyWith(*this, true);
}

void TLayout::CutItems()
{
    // Copying must come first, since it reads the selection that DeleteSelected removes.
    CopyItems();
    DeleteSelected();
    Repaint();
}

void TLayout::PasteItems()
{
    BuildPasteList(*this);
    if (PasteList().empty())
        Mouse().CancelDrawMode();
    else
        Mouse().PasteItems();
    Repaint();
}

bool TLayout::Pasting() const
{
    // Asks FMouse directly, so a layout without a mouse handler simply answers false.
    return FMouse && FMouse->Drawmode() == TLayoutMouse::dmpasting;
}

void TLayout::DropPaste(const Tvertex &A)
{
    if (PasteList().empty())
        return;
    const Tvertex at = GridSnapPoint(A);
    // Clears the old selection, so the pasted items, selected one by one below, become the new
    // one.
    Selectall(false);
    BeginUpdate();
    for (const TCopiedItem &c : PasteList()) {
        if (!c.Item)
            continue;
        // Works on a clone, so the entry in the paste list stays as it was.
        auto item = c.Item->Clone();
        item->Setselected(true);
        // A footprint keeps its place among the others too.
        if (auto *f = dynamic_cast<TFootprint *>(item.get())) {
            // Ownership moves from item to the pointer handed to AddFootPrint; without the release
            // both would delete the footprint.
            item.release();
            AddFootPrint(std::unique_ptr<TFootprint>(f), at + c.Item->pos);
            continue;
        }
        item->Setpos(item->pos + at);
        // The copy may come from another layout, so its layer is looked up by name in this
        // layout's own stack.
        if (item->Layer && Layers)
            item->Layer = Layers->FindLayer(item->Layer->Name, 0);
        item->Invalidate(true);
        AddItem(std::move(item));
    }
    EndUpdate();
    Mouse().CancelDrawMode();
    Repaint();
    DoDataChanged();
}

bool CopiedExtents(const std::vector<TCopiedItem> &items, TPextents &box)
{
    // The first item sets the box and the rest widen it; with no items the box is left untouched
    // and the result is false.
    bool first = true;
    for (const TCopiedItem &c : items)
        if (c.Item) {
            const TPextents e = c.Item->GetExtents();
            if (first)
                box = e;
            else
                box.Merge(e);
            first = false;
        }
    return !first;
}

void TLayout::CopySelectedToClipBoard()
{
    TCopiedItems &copies = CopyList();
    for (const TCopiedItem &c : copies)
        if (c.Item) {
            c.Item->parent = this;
            c.Item->Invalidate(true);
        }
    TPextents box;
    const bool any = CopiedExtents(copies, box);
    double w = box.Right - box.Left, h = box.top - box.bot;
    // Leaves before the view is changed, so there is nothing to restore on this path.
    if (!any || w <= 0 || h <= 0 || !Layers || Cwidth <= 0 || Cheight <= 0)
        return;
    w *= 1.05;
    h *= 1.05;
    // Widens the view when height is the limit. For a canvas of 800 by 400 and a box of 100 by
    // 100, the margin makes both sides 105; 105 / 2 is below 105, so w becomes 210.
    const double aspect = double(Cwidth) / Cheight;
    if (w / aspect < h)
        w = h * aspect;
    // The picture is drawn by borrowing the layout's own view, so width and centre are kept here
    // and put back at the end.
    const double oldWidth = FViewWidth;
    const Tvertex oldCentre = Forigin;
    AutoUpdate = false;
    SetViewWidth(w);
    SetOrigin(Tvertex((box.Left + box.Right) / 2, (box.bot + box.top) / 2));
    Picture.Strokes.clear();
    Xscale = Cwidth / (PixelsPerInch / 13.14) / FViewWidth;
    // The background goes in first, beneath the strokes that follow.
    Picture.Add(TLayoutStroke::Rect, QPolygon({QPoint(0, 0), QPoint(Cwidth - 1, Cheight - 1)}),
                LayoutColor(BackGroundColor), LayoutColor(BackGroundColor));
    // Runs from the last layer to the first, so layer 0 is drawn last and lies on top. An item
    // without a layer is painted in the pass of each visible layer.
    for (int i = Layers->Count() - 1; i >= 0; --i) {
        const Tlayer *layer = Layers->GetlayerF(i);
        if (!layer->visible)
            continue;
        currentcolor = layer->color();
        for (const TCopiedItem &c : copies)
            if (c.Item && (c.Item->Layer == layer || !c.Item->Layer))
                c.Item->Paint({0, 0}, drw_gdi, layer);
    }
    const TLayoutPicture picture = Picture;
    PutPictureOnClipboard(QSize(Cwidth, Cheight), [&picture](QPainter &p) { PaintLayoutPicture(p, picture); });
    SetViewWidth(oldWidth);
    SetOrigin(oldCentre);
    AutoUpdate = true;
    Repaint();
}

void TLayout::CopyToClipBoard()
{
    // Draws with the view as it stands, so unlike the copy of the selection it has nothing to
    // restore.
    PutPictureOnClipboard(QSize(Cwidth, Cheight), [this](QPainter &p) { Getcanvas(p, Cwidth, Cheight, 0, 0, 0, 0); });
    Repaint();
}
