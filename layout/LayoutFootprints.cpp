// The layout's footprints: making them by element keyword and the layout's
// own copies of the cells they draw (snapping them together: LayoutSnap.cpp).

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "layout/SubCircuit.h"


TlayoutItem *TLayout::NewFootPrint(const QString &CellName, const TpropertyList *Props, int ports)
{
    if (const TFootprintKindRow *row = FootprintKindByTag(CellName))
        return new TLineFootprint(this, row->Kind, Props);
    if (CellName.compare(QLatin1String("LPORT"), Qt::CaseInsensitive) == 0)
        return AddSubPort(nullptr, Props);
    if (CellName.compare(QLatin1String("LSUBCKT"), Qt::CaseInsensitive) == 0) {
        auto *block = new TLsubckt(this, nullptr);
        for (int i = 0; i < ports; ++i)
            block->AddPort({0, 0}, 0);
        return block;
    }
    Tcell *cell = FindCell(CellName);
    return cell ? new TFootprint(this, cell) : nullptr;
}

TFootprint *TLayout::AddFootPrint(std::unique_ptr<TFootprint> L, const Tvertex &Apos)
{
    if (!L)
        return nullptr;
    if (Tcell *own = AddLibItem(L->Cell())) {
        L->AssignCell(own);
        own->Release(); // AddLibItem's reference is the footprint's
        L->SetWidth(own->Width());
        L->SetHeight(own->Height());
    }
    L->pos = Apos;
    L->parent = this;
    L->Invalidate(true);
    return static_cast<TFootprint *>(AddItem(std::move(L)));
}

TsubPort *TLayout::AddSubPort(void *Symbol, const TpropertyList *Props)
{
    auto p = std::make_unique<TsubPort>(this, Props);
    p->Symbol = Symbol;
    SubPorts.push_back(std::move(p));
    return SubPorts.back().get();
}

int TLayout::GetItemCount(const QString &s) const
{
    int n = 0;
    for (const auto &item : FItems)
        if (auto *f = dynamic_cast<const TFootprint *>(item.get()))
            if (f->Cell() && f->Cell()->Name().toUpper() == s.toUpper())
                ++n;
    return n;
}

TlayoutPort *TLayout::FindNode(const std::vector<TportedItem *> &L, const QString &name, int Nd) const
{
    for (TportedItem *item : L)
        if (item && item->TypeName.toUpper() == name.toUpper()) {
            for (const auto &port : item->Ports)
                if (port->PortNum == Nd)
                    return port.get();
            return nullptr;
        }
    return nullptr;
}

// ---------------------------------------------------------------- cells

Tcell *TLayout::FindCell(const QString &s) const
{
    for (const auto &c : Cells)
        if (c->Name().compare(s, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

namespace {

// A layout's copy of a cell draws on the layout's layers: each shape goes
// onto the stack's layer of its layer's name, or the error layer.
void OntoStack(Tcell &cell, TLayerStack *stack)
{
    if (!stack)
        return;
    for (int i = 0; i < cell.ItemCount(); ++i) {
        TcellItem *shape = cell.GetCellItem(i);
        const QString name = shape->layer ? shape->layer->Name : QString();
        Tlayer *l = stack->FindLayer(name, -1);
        shape->layer = l ? l : stack->ErrorLayer();
    }
}

// The cells that the copy places by name come along from its library,
// each with one more reference.
void PlaceReferencedCells(TLayout &layout, Tcell &own, TcellLibrary *library)
{
    if (!library)
        return;
    for (int i = 0; i < own.ItemCount(); ++i) {
        TcellItem *shape = own.GetCellItem(i);
        if (shape->Shape != ctsref)
            continue;
        if (Tcell *placed = library->FindItem(shape->Text)) {
            placed->Addref(); // AddLibItem gives one back
            shape->SObj = layout.AddLibItem(placed);
        }
    }
}

} // namespace

Tcell *TLayout::AddLibItem(Tcell *Item)
{
    if (!Item)
        return nullptr;
    TcellLibrary *library = Item->Owner();
    Item->Release();
    if (Tcell *own = FindCell(Item->Name())) {
        own->Addref();
        return own;
    }
    auto copy = Item->Clone();
    copy->LeaveLibrary();
    copy->Addref();
    OntoStack(*copy, Layers);
    Tcell *own = copy.get();
    Cells.push_back(std::move(copy));
    PlaceReferencedCells(*this, *own, library);
    return own;
}

void TLayout::UpdateSymbol(const Tcell *L)
{
    Tcell *own = L ? FindCell(L->Name()) : nullptr;
    if (!own)
        return;
    if (own != L) {
        // The cells the old content placed keep their references: a cell
        // read with the layout may be placed by others that took none.
        own->Assign(*L);
        own->LeaveLibrary();
        OntoStack(*own, Layers);
        PlaceReferencedCells(*this, *own, L->Owner());
    }
    const auto follow = [own](TlayoutItem *item) {
        auto *f = dynamic_cast<TFootprint *>(item);
        if (!f || f->Cell() != own)
            return;
        f->PortsFromCell();
        f->SetWidth(own->Width());
        f->SetHeight(own->Height());
        f->Polycount = own->ItemCount();
        f->Invalidate(true);
    };
    for (const auto &item : FItems)
        follow(item.get());
    // Footprints of symbols off the sheet show the new content when they return.
    for (const auto &item : FWithheld)
        follow(item.get());
    DoDataChanged();
    Repaint();
}

void TLayout::ChangeSymbol(TFootprint *s, Tcell *L)
{
    if (!s || !L)
        return;
    BeginUpdate();
    UpdateItem(s);
    s->LetGoOfCell();
    L->Addref(); // AddLibItem gives one back
    Tcell *own = AddLibItem(L);
    s->AssignCell(own);
    own->Release(); // AddLibItem's reference is the footprint's
    s->SetWidth(own->Width());
    s->SetHeight(own->Height());
    s->Polycount = own->ItemCount();
    s->Invalidate(true);
    EndUpdate();
    DoDataChanged();
    Repaint();
}

void TLayout::WriteCells(QStringList &f, const QString &id) const
{
    for (const auto &c : Cells)
        if (c->RefCount > 0)
            c->Write(f, id);
}

void TLayout::ResolveCells()
{
    for (const auto &c : Cells)
        for (int i = 0; i < c->ItemCount(); ++i)
            if (TcellItem *shape = c->GetCellItem(i); shape->Shape == ctsref)
                shape->SObj = FindCell(shape->Text);
}

void TLayout::CheckLibitems()
{
    for (std::size_t i = Cells.size(); i-- > 0;)
        if (Cells[i]->RefCount <= 0) {
            // Undo records of deleted footprints of the cell go with it.
            FUndo.ItemFreed(Cells[i].get());
            Cells.erase(Cells.begin() + std::ptrdiff_t(i));
        }
}
