// Merge, Intersect and Xor on a layout page's selection, chosen from the
// page's Arrange menu: each layer's selected shapes combined in one pass,
// the result's outlines given back to the shapes they came from, one undo
// step for the whole command.

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "platform/UserPrompt.h"

#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TBooleanPage {
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TLayoutFrame page{nullptr, QStringLiteral("Board")};
    TLayout &layout = page.Layout();

    // A w x h rectangle centred on (x, y), selected.
    TbasicShape *Rect(double x, double y, double w, double h, const char *layer = "TopCopper")
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->pos = {x, y};
        r->Layer = layout.Layers->FindLayerEx(QString::fromLatin1(layer));
        r->Invalidate(true);
        r->Setselected(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }

    // The Arrange menu's entry, as a user picks it after opening the menu;
    // the shapes' placing is no step of it.
    void Choose(const char *caption)
    {
        layout.UndoBuffer().Clear();
        auto *button = page.findChild<QToolButton *>(QStringLiteral("LayoutCommands"));
        ASSERT_NE(button, nullptr);
        QMenu *menu = button->menu();
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String(caption)) {
                ASSERT_TRUE(a->isEnabled()) << caption;
                a->trigger();
                return;
            }
        FAIL() << "no " << caption << " in the Arrange menu";
    }

    double Area(const char *layer) const
    {
        double area = 0;
        for (int i = 0; i < layout.Count(); ++i)
            if (const auto *s = dynamic_cast<const TbasicShape *>(layout.Item(i));
                s && s->Layer == layout.Layers->FindLayerEx(QString::fromLatin1(layer)))
                area += std::fabs(s->GetAbsPoly().Area());
        return area;
    }

    bool Holds(const TlayoutItem *item) const
    {
        for (int i = 0; i < layout.Count(); ++i)
            if (layout.Item(i) == item)
                return true;
        return false;
    }
};

} // namespace

// 2 x 2 squares: a at the origin, b over its upper right quarter, c over its
// lower left quarter, d far off, e over a on the bottom layer.
TEST(LayoutBooleans, EachCommandCombinesEachLayerOnceAndUndoesInOneStep)
{
    struct Row {
        const char *command;
        int top;          // shapes left on the top layer
        double topArea;   // their area
        bool aKept, dKept; // a given the result, d left as it was
    };
    const Row rows[] = {
        // a, b and c make one outline (area 4 + 3 + 3), d stays a square.
        {"Merge", 2, 10 + 4, true, true},
        // a with the others: its two quarters under b and c.
        {"Intersect", 2, 2, true, false},
        // What an odd number of the four cover: a less its two quarters,
        // b and c less theirs, d whole.
        {"Xor", -1, 4 - 2 + 3 + 3 + 4, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.command);
        TBooleanPage f;
        TbasicShape *a = f.Rect(0, 0, 2, 2);
        f.Rect(1, 1, 2, 2);
        f.Rect(-1, -1, 2, 2);
        TbasicShape *d = f.Rect(20, 0, 2, 2);
        TbasicShape *e = f.Rect(0, 0, 2, 2, "BottomCopper");
        ASSERT_EQ(f.layout.Count(), 5);

        f.Choose(row.command);
        EXPECT_NEAR(f.Area("TopCopper"), row.topArea, 1e-9);
        if (row.top >= 0) {
            EXPECT_EQ(f.layout.Count() - 1, row.top);
        }
        EXPECT_EQ(f.Holds(a), row.aKept);
        EXPECT_EQ(f.Holds(d), row.dKept);
        if (row.dKept) {
            EXPECT_EQ(d->Shape(), ctRectangle) << "untouched";
        }
        // The other layer is never combined with this one.
        ASSERT_TRUE(f.Holds(e));
        EXPECT_EQ(e->Shape(), ctRectangle);
        EXPECT_NEAR(f.Area("BottomCopper"), 4, 1e-9);

        ASSERT_TRUE(f.page.CanUndo());
        f.page.Undo();
        EXPECT_EQ(f.layout.Count(), 5);
        EXPECT_NEAR(f.Area("TopCopper"), 16, 1e-9);
        EXPECT_FALSE(f.page.CanUndo()) << "one step";
    }
}

// Many pads that touch nothing: Merge gives each its own outline back and so
// changes nothing; a chain of overlapping bars becomes one shape, the first.
TEST(LayoutBooleans, SeparatePadsStayAsTheyAreAndAChainBecomesOneShape)
{
    TBooleanPage f;
    std::vector<TbasicShape *> pads;
    for (int k = 0; k < 400; ++k)
        pads.push_back(f.Rect(3.0 * (k % 20), 3.0 * (k / 20), 1, 1));
    f.Choose("Merge");
    ASSERT_EQ(f.layout.Count(), 400);
    for (int k = 0; k < 400; ++k) {
        EXPECT_EQ(f.layout.Item(k), pads[std::size_t(k)]);
        EXPECT_EQ(pads[std::size_t(k)]->Shape(), ctRectangle);
    }
    EXPECT_FALSE(f.page.CanUndo()) << "nothing changed, nothing to undo";

    TBooleanPage g;
    TbasicShape *first = g.Rect(0, 0, 2, 1);
    for (int k = 1; k < 300; ++k)
        g.Rect(k * 1.0, 0, 2, 1);
    g.Choose("Merge");
    ASSERT_EQ(g.layout.Count(), 1);
    EXPECT_EQ(g.layout.Item(0), first);
    EXPECT_EQ(first->Shape(), ctPoly);
    EXPECT_NEAR(g.Area("TopCopper"), 301 * 1.0, 1e-9);
    g.page.Undo();
    EXPECT_EQ(g.layout.Count(), 300);
}

// Nothing in common: Intersect leaves every shape as it was.
TEST(LayoutBooleans, AnIntersectionThatIsEmptyChangesNothing)
{
    TBooleanPage f;
    TbasicShape *a = f.Rect(0, 0, 2, 2);
    TbasicShape *b = f.Rect(10, 0, 2, 2);
    f.Choose("Intersect");
    EXPECT_EQ(f.layout.Count(), 2);
    EXPECT_TRUE(f.Holds(a));
    EXPECT_TRUE(f.Holds(b));
    EXPECT_EQ(a->Shape(), ctRectangle);
    EXPECT_FALSE(f.page.CanUndo());
}
