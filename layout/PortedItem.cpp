#include "layout/PortedItem.h"

#include "layout/LayoutControl.h"
#include "layout/Track.h"

#include <cstdlib>

TportedItem::TportedItem(TLayout *owner) : TlayoutItem(owner) {}

TportedItem::~TportedItem()
{
    for (const auto &port : Ports)
        for (Ttrack *t : port->Tracks) {
            if (t->StartItem == this)
                t->StartItem = nullptr;
            if (t->EndItem == this)
                t->EndItem = nullptr;
        }
}

TlayoutPort *TportedItem::AddPort(const Tvertex &p, double orientation)
{
    auto port = std::make_unique<TlayoutPort>(parent, Count());
    port->Holder = this;
    port->pos = p;
    port->SetOrientation(orientation);
    Ports.push_back(std::move(port));
    return Ports.back().get();
}

TlayoutPort *TportedItem::Port(int i) const
{
    return i >= 0 && i < Count() ? Ports[std::size_t(i)].get() : nullptr;
}

Tvertex TportedItem::GetPortPos(int n) const
{
    const TlayoutPort *p = Port(n);
    return p ? p->Abspos() : pos;
}

int TportedItem::NodeIndex(const TlayoutPort *p) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Ports[std::size_t(i)].get() == p)
            return i;
    return -1;
}

void TportedItem::Assign(const TlayoutItem &a)
{
    TlayoutItem::Assign(a);
    Layer = a.Layer;
    Poly = a.Poly.Copy();
    if (auto *p = dynamic_cast<const TportedItem *>(&a)) {
        // Tracks stay on the port of the same number: assigning an earlier
        // state (undo) must not cut them off.
        std::vector<std::vector<Ttrack *>> tracks;
        for (const auto &port : Ports)
            tracks.push_back(std::move(port->Tracks));
        Ports.clear();
        for (const auto &port : p->Ports) {
            auto c = std::unique_ptr<TlayoutPort>(static_cast<TlayoutPort *>(port->Clone().release()));
            c->Holder = this;
            c->Tracks.clear();
            if (Ports.size() < tracks.size())
                c->Tracks = std::move(tracks[Ports.size()]);
            Ports.push_back(std::move(c));
        }
        // Tracks on ports this state lacks are let go.
        for (std::size_t i = Ports.size(); i < tracks.size(); ++i)
            for (Ttrack *t : tracks[i]) {
                if (t->StartItem == this && t->StartNum == int(i))
                    t->StartItem = nullptr;
                if (t->EndItem == this && t->EndNum == int(i))
                    t->EndItem = nullptr;
            }
    }
}

std::unique_ptr<TlayoutItem> TportedItem::Clone() const
{
    auto c = std::make_unique<TportedItem>(parent);
    c->Assign(*this);
    return c;
}

bool TportedItem::OverVertex(int X, int Y, Tvertex &actual) const
{
    if (!parent)
        return false;
    for (const auto &port : Ports) {
        const Tvertex a = port->Abspos();
        const QPoint p = parent->WorldToPixel(a);
        if (std::abs(p.x() - X) < 5 && std::abs(p.y() - Y) < 5) {
            actual = a;
            return true;
        }
    }
    return false;
}

void TportedItem::Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer)
{
    if (Poly.Fsize > 0)
        TlayoutItem::Paint(offset, method, layer);
}
