#pragma once
// A layout on the default layer stack, with helpers that add the items most
// tests need: a rectangle on a named layer and a one-port pad; a two-port
// library cell; and a cell's reference to another cell by name.

#include "layout/BasicShape.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PortedItem.h"

#include <QRect>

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

// The pixel box of the outline strokes (what is being placed or pasted)
// painted over the layout, as the last painting left them.
inline QRect OutlineBox(const TLayoutPicture &picture)
{
    QRect box;
    for (const TLayoutStroke &s : picture.Strokes)
        if (s.Xor)
            box |= s.Pts.boundingRect();
    return box;
}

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

// A library cell with a 2 x 1 rectangle on TopCopper and ports 1 and 2 at its ends.
inline Tcell *TwoPortCell(TcellLibrary &lib, const QString &name)
{
    Tcell *cell = lib.NewItem(name);
    auto r = std::make_unique<TcellItem>(cell);
    r->Shape = ctRectangle;
    r->layer = lib.Layers().FindLayerEx(QStringLiteral("TopCopper"));
    r->AddPoint({2, 1});
    r->AddPoint({0, 0});
    cell->Addobject(std::move(r));
    cell->AddPort({nullptr, 1, {-1, 0}, 180, 0});
    cell->AddPort({nullptr, 2, {1, 0}, 0, 0});
    cell->SetWidth(2);
    cell->SetHeight(1);
    return cell;
}
