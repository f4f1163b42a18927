#pragma once
// An item with numbered ports, the base of footprints: the ports' positions
// and orientations are relative to the item's and turn with it.

#include "layout/LayoutPort.h"

class TportedItem : public TlayoutItem {
public:
    explicit TportedItem(TLayout *owner = nullptr);
    // Tracks attached to the ports let go of this item.
    ~TportedItem() override;

    // A new port at index Count(), held by this item.
    TlayoutPort *AddPort(const Tvertex &p, double orientation);
    int Count() const { return int(Ports.size()); }
    TlayoutPort *Port(int i) const;
    // The absolute position of port n (TlayoutPort::Abspos).
    virtual Tvertex GetPortPos(int n) const;
    // Index of that port object, -1 when it is not one of these.
    int NodeIndex(const TlayoutPort *p) const;

    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;

    std::vector<std::unique_ptr<TlayoutPort>> Ports;
};
