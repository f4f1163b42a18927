#pragma once
// What the sheet asks of the layout item that stands for one of its symbols
// or wires when a layout is attached; the layout editor implements it.
//
// A link and the one sheet pointer that holds it (a symbol's Footprint, a
// wire's LayoutConnection) let go of each other when either goes: a symbol
// kept by the sheet's undo history may outlive the layout, and a layout may
// outlive a symbol.

#include "numeric/PolygonTypes.h"

#include <QString>

// Where a symbol's footprint stands in the layout: its type (the element's
// keyword or the cell's name), its position and its orientation in
// degrees. The schematic writes it with the symbol, so that the placement
// lives with the schematic, and a layout made later puts the footprint
// there again.
struct TFootprintPlace {
    QString Type;
    Tvertex Pos;
    double Orientation = 0;
    bool Set = false;
};

class TLayoutLink {
public:
    TLayoutLink() = default;
    // A copy is held by nobody.
    TLayoutLink(const TLayoutLink &) {}
    TLayoutLink &operator=(const TLayoutLink &) { return *this; }
    virtual ~TLayoutLink() { Unhold(); }

    virtual void SetSelected(bool Value) = 0;
    virtual void SetDisabled(bool Value) = 0;
    // The symbol or wire left the sheet (deleted, or its addition undone):
    // the layout item leaves the layout and is kept for its return.
    virtual void Withdraw() {}
    // It came back (the deletion undone, the addition redone).
    virtual void Restore() {}
    // Where a symbol's footprint stands; not Set for a wire's connection.
    virtual TFootprintPlace Place() const { return {}; }

    // holder (a symbol's or wire's field) now points at this link.
    void Hold(TLayoutLink *&holder)
    {
        Unhold();
        holder = this;
        FHolder = &holder;
    }
    bool HeldBy(TLayoutLink *const &holder) const { return FHolder == &holder; }
    // Clears the holder's pointer and forgets it.
    void Unhold()
    {
        if (FHolder)
            *FHolder = nullptr;
        FHolder = nullptr;
    }
    // The holder is being freed: called by the symbol or wire.
    virtual void HolderGone() { FHolder = nullptr; }

private:
    TLayoutLink **FHolder = nullptr;
};
