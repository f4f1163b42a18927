/*
 * Carries out what the sheet's objects do themselves: copying, taking over state, turning, hit
 * testing and letting go of what they share. Copy and Clone build new objects, while Assign writes
 * a state into an existing one and keeps the pin objects it already has. A symbol takes its own
 * pins from its definition, matched by index, and counts a reference on that definition only
 * through TakeLibItem. Painting is handed to TDiagramPainter. Symbols and wires pass changes of
 * state on to their layout link and tell it when they go.
 */
#include "schematic/DiagramItems.h"

#include "schematic/DiagramModel.h"
#include "schematic/DiagramPainter.h"
#include "schematic/SymbolLibrary.h"

#include <algorithm>
#include <cmath>

using schem::Tsymbol;

Tvertex TurnQuarter(const Tvertex &v, int quarter)
{
    // x' = x cos a - y sin a, y' = x sin a + y cos a, for a whole number of
    // quarter turns, without the rounding of cos and sin.
    switch (((quarter % 4) + 4) % 4) {
    case 1: return {-v.y, v.x};
    case 2: return {-v.x, -v.y};
    case 3: return {v.y, -v.x};
    default: return v;
    }
}

// ---------------------------------------------------------------- TCommonItem

void TCommonItem::Assign(const TCommonItem &n)
{
    FLeft = n.FLeft;
    Ftop = n.Ftop;
    FWidth = n.FWidth;
    FHeight = n.FHeight;
    // The flags are written straight to the fields, not through SetSelected or SetDisabled, so a
    // symbol's footprint is not told of them.
    FSelected = n.FSelected;
    Fdisabled = n.Fdisabled;
    Name = n.Name;
}

std::unique_ptr<TCommonItem> TCommonItem::Clone() const
{
    // Builds a plain base item, so a derived class has to override Clone or its copies lose their
    // kind.
    auto c = std::make_unique<TCommonItem>(Fdiagram);
    c->Assign(*this);
    return c;
}

void TCommonItem::Paint(TDiagramPainter &, const Tvertex &, bool) {}

bool TCommonItem::OverItem(int X, int Y) const
{
    // A vertical line at pixel 50 has both sides at 50 and is hit from 49 to 51. Without this it
    // could be hit on a single pixel column only.
    const int l = Lpl == Lpr ? Lpl - 1 : Lpl;
    const int r = Lpl == Lpr ? Lpl + 1 : Lpr;
    const int t = Lpt == Lpb ? Lpt - 1 : Lpt;
    const int b = Lpt == Lpb ? Lpt + 1 : Lpb;
    return X >= l && X <= r && Y >= t && Y <= b;
}

// ---------------------------------------------------------------- TSchNode

void TSchNode::Assign(const TCommonItem &n)
{
    // The base Assign is not called, so a pin keeps its own parent, selection and name when
    // Tsymbol::Assign writes another pin's state into it.
    Ftop = n.Top();
    FLeft = n.Left();
    if (const auto *node = dynamic_cast<const TSchNode *>(&n))
        NodeNum = node->NodeNum;
}

std::unique_ptr<TSchNode> TSchNode::Copy() const
{
    auto c = std::make_unique<TSchNode>(Fdiagram);
    c->Ftop = Ftop;
    c->FLeft = FLeft;
    // The copy still names the old parent and definition. Whoever makes it a pin of something else
    // must set both anew, as the Tsymbol constructor does.
    c->Iparent = Iparent;
    c->OwnerLib = OwnerLib;
    c->NodeNum = NodeNum;
    c->Shownum = Shownum;
    return c;
}

bool TSchNode::OverItem(int X, int Y) const { return X >= Lpl && X <= Lpr && Y >= Lpt && Y <= Lpb; }

void TSchNode::Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) { P.PaintSchNode(*this, Atpos, Mode); }

int TSchNode::ParentPortNo() const { return Iparent ? Iparent->NodeIndex(this) : -1; }

// ---------------------------------------------------------------- TtextBlock

void TtextBlock::Assign(const TCommonItem &n)
{
    TCommonItem::Assign(n);
    if (const auto *t = dynamic_cast<const TtextBlock *>(&n)) {
        Text = t->Text;
        Color = t->Color;
        ShowOutline = t->ShowOutline;
    }
}

std::unique_ptr<TtextBlock> TtextBlock::Copy() const
{
    auto c = std::make_unique<TtextBlock>(Fdiagram);
    c->Text = Text;
    c->Color = Color;
    c->ShowOutline = ShowOutline;
    c->Name = Name;
    c->FLeft = FLeft;
    c->Ftop = Ftop;
    return c;
}

void TtextBlock::Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) { P.PaintTextBlock(*this, Atpos, Mode); }

// ---------------------------------------------------------------- Tsymbol

namespace schem {

Tsymbol::Tsymbol(TDiagramModel *Aowner, TLibItem *A) : TCommonItem(Aowner), FLibItem(A)
{
    if (!A)
        return;
    FWidth = A->Width();
    FHeight = A->Height();
    Nodes.reserve(A->Nodes.size());
    for (const auto &pin : A->Nodes) {
        if (!pin) {
            // An empty slot is kept so that a pin has the same index in the symbol as in its
            // definition.
            Nodes.push_back(nullptr);
            continue;
        }
        auto n = pin->Copy();
        n->Iparent = this;
        n->OwnerLib = nullptr;
        n->Fdiagram = Aowner;
        Nodes.push_back(std::move(n));
    }
}

Tsymbol::~Tsymbol()
{
    // A copy of the symbol's state shares its footprint but does not hold it.
    if (Footprint && Footprint->HeldBy(Footprint))
        Footprint->HolderGone();
    ReleaseLibItem();
}

TFootprintPlace Tsymbol::CurrentFootprintPlace() const
{
    if (Footprint)
        if (TFootprintPlace p = Footprint->Place(); p.Set)
            return p;
    return FootprintPlace;
}

void Tsymbol::TakeLibItem(TLibItem *L)
{
    // Taking the definition already held is a no-op, so repeated calls count one reference. It
    // also keeps the release below from dropping the very definition being taken.
    if (L == FLibItem && FHoldsRef)
        return;
    ReleaseLibItem();
    FLibItem = L;
    if (L) {
        L->Addref();
        FHoldsRef = true;
    }
}

void Tsymbol::ReleaseLibItem()
{
    if (FHoldsRef && FLibItem)
        FLibItem->Release();
    // Only the flag is cleared and FLibItem stays set. A second call, such as the destructor's,
    // then gives nothing back.
    FHoldsRef = false;
}

void Tsymbol::SetParent(TDiagramModel *D)
{
    Fdiagram = D;
    for (auto &n : Nodes)
        if (n)
            n->Fdiagram = D;
}

void Tsymbol::SetRefDesig(const QString &d)
{
    if (d == FRefDesig)
        return;
    // The new name is stored before the diagram is told, so RefDesig already returns it during
    // DesignatorChanged.
    FRefDesig = d;
    if (Fdiagram)
        Fdiagram->DesignatorChanged(this);
}

void Tsymbol::SetSelected(bool Value)
{
    FSelected = Value;
    if (Footprint)
        Footprint->SetSelected(Value);
}

void Tsymbol::SetDisabled(bool Value)
{
    Fdisabled = Value;
    if (Footprint)
        Footprint->SetDisabled(Value);
}

void Tsymbol::Assign(const TCommonItem &n)
{
    TCommonItem::Assign(n);
    const auto *T = dynamic_cast<const Tsymbol *>(&n);
    if (!T)
        return;
    Xorg = T->Xorg;
    Yorg = T->Yorg;
    PRTop = T->PRTop;
    PRLeft = T->PRLeft;
    PRwidth = T->PRwidth;
    Prheight = T->Prheight;
    if (T->FLibItem != FLibItem) {
        // A symbol that counts on its definition moves its count along.
        if (FHoldsRef)
            TakeLibItem(T->FLibItem);
        else
            FLibItem = T->FLibItem;
    }
    SetRefDesig(T->FRefDesig);
    Circuit = T->Circuit;
    Properties = T->Properties;
    PRSelected = T->PRSelected;
    Orientation = T->Orientation;
    // Pins present on both sides are written in place, not replaced, because wires point to them
    // by address. Only slots that are surplus or empty in the source lose their pin.
    Nodes.resize(T->Nodes.size());
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (!T->Nodes[i]) {
            Nodes[i].reset();
            continue;
        }
        if (!Nodes[i]) {
            Nodes[i] = std::make_unique<TSchNode>(Fdiagram);
            Nodes[i]->Iparent = this;
        }
        Nodes[i]->Assign(*T->Nodes[i]);
    }
}

std::unique_ptr<Tsymbol> Tsymbol::Copy() const
{
    auto c = std::make_unique<Tsymbol>(Fdiagram, FLibItem);
    c->Ftop = Ftop;
    c->FLeft = FLeft;
    c->FWidth = FWidth;
    c->FHeight = FHeight;
    c->PRTop = PRTop;
    c->PRLeft = PRLeft;
    // Written to the field rather than through SetRefDesig, so the diagram is not told of a
    // designator for a symbol that is not placed yet.
    c->FRefDesig = FRefDesig;
    c->Name = Name;
    c->Orientation = Orientation;
    c->Xorg = Xorg;
    c->Yorg = Yorg;
    c->Flipped = Flipped;
    c->Circuit = Circuit;
    c->Isprobe = Isprobe;
    c->Footprint = Footprint;
    // With a FongetProp the lines are asked for afresh in the form a schematic file keeps;
    // otherwise the stored ones are copied.
    c->Properties = FongetProp ? FongetProp(Fdiagram, 2, 0) : Properties;
    return c;
}

void Tsymbol::ClearProps()
{
    Properties.clear();
    PRTop = 0;
    PRLeft = 0;
}

int Tsymbol::NodeIndex(const TSchNode *node) const
{
    for (std::size_t i = 0; i < Nodes.size(); ++i)
        if (node && Nodes[i].get() == node)
            return int(i);
    return -1;
}

int Tsymbol::OverGrip(double x, double y) const
{
    if (!FSelected)
        return -1;
    const double cx[4] = {double(Lpl), double(Lpr), double(Lpl), double(Lpr)};
    const double cy[4] = {double(Lpt), double(Lpt), double(Lpb), double(Lpb)};
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (std::abs(x - cx[i]) < 3 && std::abs(y - cy[i]) < 3)
            found = i;
    return found;
}

void Tsymbol::RotateEx()
{
    if (Fdiagram)
        Fdiagram->InvalidateHitGrid();
    if (FLibItem) {
        for (auto &item : FLibItem->Fitems) {
            // The definition keeps its geometry in single precision.
            const float l = float(item->Left());
            const float t = float(item->Top());
            const float w = float(item->Width());
            const float h = float(item->Height());
            item->SetLeft(t);
            item->SetTop(l);
            item->SetWidth(h);
            item->SetHeight(w);
        }
    }
    std::swap(FWidth, FHeight);
}

void Tsymbol::SetPosByNode(int node, double x, double y)
{
    if (Fdiagram)
        Fdiagram->InvalidateHitGrid();
    if (node < 1 || node > NodeCount() || !Nodes[std::size_t(node - 1)])
        return;
    const TSchNode &pin = *Nodes[std::size_t(node - 1)];
    const Tvertex R = TurnQuarter(Tvertex(pin.Left(), pin.Top()), Orientation);
    // The origin is the target less the turned pin offset. For a pin at (20, 0), Orientation 1 and
    // target (100, 100), the offset is (0, 20) and the origin (100, 80).
    Xorg = x - R.x;
    Yorg = y - R.y;
}

void Tsymbol::Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode)
{
    P.PaintSymbol(*this, Atpos, Mode ? pmOutline : pmNormal);
}

} // namespace schem

// ---------------------------------------------------------------- Tconnection

void Tconnection::SetDisabled(bool Value)
{
    Fdisabled = Value;
    if (LayoutConnection)
        LayoutConnection->SetDisabled(Value);
}

void Tconnection::PaintAt(TDiagramPainter &P, const Tvertex &Apos, bool editing) { P.PaintWire(*this, Apos, editing); }

TPextents Tconnection::GetExtents() const { return Points.Getextents(); }

std::unique_ptr<Tconnection> Tconnection::Copy() const
{
    auto c = std::make_unique<Tconnection>(Fdiagram);
    c->FStartNode = FStartNode;
    c->FEndNode = FEndNode;
    c->Points = Points.Copy();
    return c;
}

Tconnection::~Tconnection()
{
    // The default copy constructor copies this pointer too, so the link is told only when this
    // wire is the one it is held by.
    if (LayoutConnection && LayoutConnection->HeldBy(LayoutConnection))
        LayoutConnection->HolderGone();
}

void Tconnection::AssignFrom(const Tconnection &c)
{
    FStartNode = c.FStartNode;
    FEndNode = c.FEndNode;
    Points = c.Points.Copy();
    FnodeNo = c.FnodeNo;
    Fdiagram = c.Fdiagram;
    Name = c.Name;
    // The layout connection stays the wire's own: a state copied back (undo)
    // may have been taken while another layout was attached.
}

// ---------------------------------------------------------------- TDiagramObjects

bool TDiagramObjects::UsesLibItem(const TLibItem *L) const
{
    // These lists count no reference on their definitions, so a definition's count does not show
    // this use. The test is by address, not by name.
    for (const auto &item : Items)
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get()); s && s->FLibItem == L)
            return true;
    return false;
}
