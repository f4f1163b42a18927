// The layout's copper check by its rules: two microstrip lines (their metal
// on the top copper, where a line made on the board lies) and rectangles
// drawn on copper, in the places each case gives, each case with what the
// check marks and the DXF's Error layer takes.
#include <gtest/gtest.h>

#include "layout/BasicShape.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "simulator/Property.h"

#include <functional>
#include <string>

namespace {

struct TBoard {
    TBoard()
    {
        stack.ClearEx();
        stack.SetBoardBuildUp();
        layout.Layers = &stack;
        for (double v : {0.001, 0.01}) { // 1 mm wide, 10 mm long
            auto p = std::make_unique<Tproperty>(QStringLiteral("P"));
            p->Proptype = PT_Float;
            p->SetAbsValue(v);
            props.Add(std::move(p));
        }
    }
    TportedItem *Line(double x, double y)
    {
        auto *l = static_cast<TportedItem *>(layout.AddItem(std::make_unique<TLOline>(&layout, &props)));
        l->pos = {x, y};
        l->Invalidate(true);
        return l;
    }
    TbasicShape *Rect(double x, double y, double w, double h, const char *layer = "TopCopper")
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->Points.Rect(w, h);
        r->pos = {x, y};
        r->Layer = stack.FindLayerEx(QLatin1String(layer));
        r->Invalidate(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }
    // What the check marks: "A Touching", "shape 1 Joining", in list order.
    std::string Marks() const
    {
        std::string s;
        for (const TCopperMark &m : layout.CopperMarks()) {
            std::string name = "shape";
            for (const auto &[item, n] : names)
                if (item == m.Item)
                    name = n;
            const char *fault = m.Fault == TCopperFault::Touching ? "Touching" : m.Fault == TCopperFault::Joining ? "Joining" : "Stray";
            s += (s.empty() ? "" : ", ") + name + " " + fault;
        }
        return s;
    }
    TpropertyList props;
    TLayerStack stack;
    TLayout layout;
    std::vector<std::pair<const TlayoutItem *, std::string>> names;
};

} // namespace

// Line A runs from (-5, 0) to (5, 0), line B from (20, 0) to (30, 0): two
// nets each, none shared unless the case joins A's end to B's start.
TEST(LayoutCopper, CopperIsMarkedWhenItJoinsTwoNets)
{
    struct TCase {
        const char *name;
        bool joined; // a connection from A's end to B's start
        std::function<void(TBoard &)> draw;
        const char *marks;
        int error; // DXF entities on Error
    };
    const TCase cases[] = {
        {"a shape on one line", false, [](TBoard &b) { b.Rect(0, 0, 2, 3); }, "", 0},
        {"a shape across both lines", false, [](TBoard &b) { b.Rect(12.5, 0, 17, 3); }, "shape Joining", 1},
        {"a shape across both lines of one net", true, [](TBoard &b) { b.Rect(12.5, 0, 17, 3); }, "", 0},
        {"two shapes, each on a line, touching", false,
         [](TBoard &b) {
             b.Rect(8, 0, 8, 3);    // 4 to 12
             b.Rect(16.5, 0, 9, 3); // 12 to 21
         },
         "shape Joining, shape Joining", 2},
        {"a shape on other copper across both", false, [](TBoard &b) { b.Rect(12.5, 0, 17, 3, "BottomCopper"); }, "", 0},
        {"a shape on the substrate across both", false, [](TBoard &b) { b.Rect(12.5, 0, 17, 3, "Board"); }, "", 0},
        {"the lines' metal overlapping", false, [](TBoard &b) { b.layout.Item(1)->pos = {8, 0.5}; }, "A Touching, B Touching", 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TBoard b;
        TportedItem *a = b.Line(0, 0), *l = b.Line(25, 0);
        b.names = {{a, "A"}, {l, "B"}};
        if (c.joined)
            b.layout.AddConnection(a, 1, l, 0);
        c.draw(b);
        l->Invalidate(true);
        EXPECT_EQ(b.Marks(), c.marks);
        QStringList f;
        b.layout.WriteDXF(f);
        EXPECT_EQ(int(f.count(QStringLiteral(" 8\r\nError")) / 5), c.error) << "a rectangle's polyline names its layer 5 times";
    }
}
