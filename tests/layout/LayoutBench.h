#pragma once
// A layout on the default layer stack, with helpers that add the items most
// tests need: a rectangle on a named layer and a one-port pad; a two-port
// library cell; a cell's reference to another cell by name; and what a
// track that joins two ports must be.

#include "layout/BasicShape.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <QRect>

#include <gtest/gtest.h>

#include <cmath>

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

// A track lies on the ports it joins, every leg of it square and none
// turning back on the one before, its outline within half its width of its
// centre line.
inline ::testing::AssertionResult OnItsPorts(const Ttrack &t)
{
    if (!t.StartPort() || !t.Endport())
        return ::testing::AssertionFailure() << "the track has let go of a port";
    const Tvertex first = t.pos + t.Points.First(), last = t.pos + t.Points.Last();
    const Tvertex s = t.StartPort()->Abspos(), e = t.Endport()->Abspos();
    if (std::hypot(first.x - s.x, first.y - s.y) > 1e-6 || std::hypot(last.x - e.x, last.y - e.y) > 1e-6)
        return ::testing::AssertionFailure() << "the track runs from " << first.x << ", " << first.y << " to " << last.x
                                             << ", " << last.y << "; its ports are at " << s.x << ", " << s.y
                                             << " and " << e.x << ", " << e.y;
    for (int k = 0; k + 1 < t.Points.Fsize; ++k) {
        const Tvertex a = t.Points.GetVertex(k), b = t.Points.GetVertex(k + 1);
        if (std::abs(a.x - b.x) > 1e-9 && std::abs(a.y - b.y) > 1e-9)
            return ::testing::AssertionFailure() << "leg " << k << " slants: " << a.x << ", " << a.y << " to " << b.x
                                                 << ", " << b.y;
        if (k > 0) {
            const Tvertex o = t.Points.GetVertex(k - 1);
            const double cross = (a.x - o.x) * (b.y - a.y) - (a.y - o.y) * (b.x - a.x);
            const double dot = (a.x - o.x) * (b.x - a.x) + (a.y - o.y) * (b.y - a.y);
            if (std::abs(cross) < 1e-12 && dot < 0)
                return ::testing::AssertionFailure() << "leg " << k << " turns back at " << a.x << ", " << a.y;
        }
    }
    const TPextents line = t.Points.Getextents(), outline = t.Poly.Getextents();
    const double w = t.Trackwidth / 2 + 1e-9;
    if (outline.Left < line.Left - w || outline.Right > line.Right + w || outline.bot < line.bot - w ||
        outline.top > line.top + w)
        return ::testing::AssertionFailure() << "the outline reaches " << outline.Left << " .. " << outline.Right
                                             << " by " << outline.bot << " .. " << outline.top;
    return ::testing::AssertionSuccess();
}
