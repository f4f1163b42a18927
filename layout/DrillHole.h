#pragma once
// A drill hole: a circle with a cross to its centre, never filled.

#include "layout/LayoutItem.h"

class TDrillHole : public TlayoutItem {
public:
    explicit TDrillHole(TLayout *owner = nullptr);

    void Invalidate(bool force) override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    Tdrillarray GetDrillHoles() const override;
    // A circle, when the layer is visible.
    void WriteDXF(QStringList &f) const override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;

    double Diameter = 1;
};
