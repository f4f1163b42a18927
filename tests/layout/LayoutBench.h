#pragma once
// A layout on the default layer stack, with helpers that add the items most
// tests need: a rectangle on a named layer and a one-port pad; and a cell's
// reference to another cell by name.

#include "layout/BasicShape.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/LayoutControl.h"
#include "layout/PortedItem.h"

#include <memory>

struct TLayoutBench {
    explicit TLayoutBench(int width = 200, int height = 100)
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(width, height);
    }
    TbasicShape *Rect(double x, double y, double w, double h, const char *layer = "TopCopper")
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->pos = {x, y};
        r->Layer = stack.FindLayerEx(layer);
        r->Invalidate(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }
    TportedItem *Pad(double x, double y)
    {
        auto *p = static_cast<TportedItem *>(layout.AddItem(std::make_unique<TportedItem>()));
        p->pos = {x, y};
        p->AddPort({0, 0}, 0);
        return p;
    }
    TLayerStack stack;
    TLayout layout;
};

// Makes cell place the cell named name at at, turned by angle degrees.
inline void PlaceByName(Tcell &cell, const QString &name, const Tvertex &at = {0, 0}, double angle = 0)
{
    auto ref = std::make_unique<TcellItem>(&cell);
    ref->Shape = ctsref;
    ref->Text = name;
    ref->AddPoint(at);
    ref->AddPoint({1, 1}); // magnification
    ref->AddPoint({angle, 0});
    cell.Addobject(std::move(ref));
}
