#include "layout/GeometryPage.h"

#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "platform/UserPrompt.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

TEST(GeometryPage, SavesUnderANameItAsksForAndAsksBeforeLosingChanges)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Filter"));
    TGeometryModel &m = page.Editor()->Model;
    auto it = std::make_unique<TPolyItem>();
    Tpolygon p;
    p.AddVertex(0, 0);
    p.AddVertex(1, 0);
    p.AddVertex(1, -1);
    it->SetPoints(p);
    m.AddDrawItem(std::move(it));
    m.DataChange();
    EXPECT_TRUE(page.IsModified());

    // Cancelled: nothing written, the page keeps its changes and stays.
    prompt.answers = {pbCancel};
    EXPECT_TRUE(page.CheckChanged());
    // Yes, then the name without extension: the file gets ".geo".
    prompt.answers = {pbYes};
    prompt.fileNames = {dir.filePath(QStringLiteral("filter"))};
    EXPECT_FALSE(page.CheckChanged());
    EXPECT_EQ(page.Filename, dir.filePath(QStringLiteral("filter.geo")));
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(prompt.asked.first(), "Save changes to the geometry \"Filter\"?");

    // What was saved comes back on another page.
    TGeometryModel read;
    LoadGeometryFile(read, page.Filename, nullptr);
    TGeometryFrame again(nullptr, QStringLiteral("filter"));
    again.Adopt(std::move(read), page.Filename);
    EXPECT_EQ(again.Editor()->Model.GetLayer(1)->count(), 1);
    EXPECT_FALSE(again.IsModified());
    EXPECT_FALSE(again.CheckChanged()) << "nothing to ask about";
}

TEST(GeometryPage, TheArrangeMenuFollowsTheSelectionAndShowsRefusals)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Arrange"));
    TGeometryModel &m = page.Editor()->Model;
    TPolyItem *a = m.AddDrawItem(BoxItem(0, 2, 2, 2));
    TPolyItem *b = m.AddDrawItem(BoxItem(1, 3, 2, 2));
    a->selected = true;
    auto *button = page.findChild<QToolButton *>(QStringLiteral("GeometryCommands"));
    ASSERT_NE(button, nullptr);
    QMenu *menu = button->menu();
    const auto action = [menu](const char *caption) {
        for (QAction *x : menu->actions())
            if (x->text() == QLatin1String(caption))
                return x;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(action("Merge"), nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(action("Merge")->isEnabled());
    EXPECT_TRUE(action("Rotate")->isEnabled());

    b->selected = true;
    emit menu->aboutToShow();
    ASSERT_TRUE(action("Merge")->isEnabled());
    action("Merge")->trigger();
    EXPECT_EQ(m.ActiveLayer()->count(), 1);
    EXPECT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_EQ(m.ActiveLayer()->count(), 2);
    EXPECT_TRUE(page.CanRedo());

    // A refused command is shown, not passed on.
    auto port = std::make_unique<TEMport>();
    port->Polygon = a;
    m.AddPort(std::move(port));
    a->selected = true;
    action("Mirror")->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Operation cannot be applied to items connected to ports."));
}

namespace {

// The Arrange menu's entry of that caption, the menu shown as for a click.
QAction *ArrangeEntry(TGeometryFrame &page, const char *caption)
{
    auto *button = page.findChild<QToolButton *>(QStringLiteral("GeometryCommands"));
    if (!button)
        return nullptr;
    emit button->menu()->aboutToShow();
    for (QAction *x : button->menu()->actions())
        if (x->text() == QLatin1String(caption))
            return x;
    return nullptr;
}

double ItemsArea(const TGeometryModel &m)
{
    double a = 0;
    for (const auto &it : m.ActiveLayer()->Items)
        a += std::fabs(it->AbsPoly().Area());
    return a;
}

} // namespace

// A strip whose right edge carries port 1 on the right wall of a box
// 10.25 wide, and a loose square, both off the 0.5 grid: Snap to Grid would
// take the ported edge to 10 or 10.5, off its wall, so it is refused with a
// turn's word and nothing moves, the loose square neither (no undo step).
// In a box 10 wide the same snap goes through, the port still on its wall.
// Before, the edge left the wall while the port's label stayed on it.
TEST(GeometryPage, SnapToGridKeepsAPortedEdgeOnItsWall)
{
    for (const double width : {10.25, 10.0}) {
        SCOPED_TRACE(width);
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        TGeometryFrame page(nullptr, QStringLiteral("Snap"));
        TGeometryModel &m = page.Editor()->Model;
        m.Worldwidth = width;
        TPolyItem *strip = m.AddDrawItem(BoxItem(4.25, 6.25, width - 4.25, 2));
        TPolyItem *loose = m.AddDrawItem(BoxItem(1.25, 3.25, 1, 1));
        auto port = std::make_unique<TEMport>();
        port->Polygon = strip;
        port->edge = em_right;
        for (int s = 0; s < strip->PointCount(); ++s)
            if (strip->GetAbspoint(s).x == width && strip->GetAbspoint((s + 1) % strip->PointCount()).x == width)
                port->Segment = s;
        TEMport *p = m.AddPort(std::move(port));
        ASSERT_TRUE(m.OnItsWall(*p));
        m.UndoBuffer->Clear();
        strip->selected = loose->selected = true;
        QAction *snap = ArrangeEntry(page, "Snap to Grid");
        ASSERT_NE(snap, nullptr);
        snap->trigger();
        EXPECT_TRUE(m.OnItsWall(*p));
        EXPECT_EQ(p->Pos.x, width);
        if (width == 10.25) {
            EXPECT_EQ(prompt.shown, QStringList{"Operation cannot be applied to items connected to ports."});
            EXPECT_EQ(strip->Left, 4.25);
            EXPECT_EQ(strip->Top, 6.25);
            EXPECT_EQ(loose->Left, 1.25);
            EXPECT_EQ(p->Pos.y, 5.25);
            EXPECT_FALSE(page.CanUndo());
        } else {
            EXPECT_TRUE(prompt.shown.isEmpty());
            EXPECT_EQ(strip->Left, 4);
            EXPECT_EQ(strip->Top, 6);
            EXPECT_EQ(loose->Left, 1);
            EXPECT_EQ(p->Pos.y, 5);
            EXPECT_TRUE(page.CanUndo());
        }
    }
}

// Merge unites every selected item, as the layout editor's does: three
// overlapping squares become one outline, a ring's four sides one ring
// with its hole cut in. Subtract takes two and says so when given more.
// Before, Merge united the first two alone and left the others.
TEST(GeometryPage, MergeUnitesTheWholeSelectionAndSubtractSaysWhatItTakes)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Merge"));
    TGeometryModel &m = page.Editor()->Model;
    const auto select = [&m](std::initializer_list<std::array<double, 4>> boxes) {
        while (m.ActiveLayer()->count() > 0)
            m.ActiveLayer()->Extract(m.ActiveLayer()->Getitem(0));
        for (const auto &b : boxes)
            m.AddDrawItem(BoxItem(b[0], b[1], b[2], b[3]))->selected = true;
        m.UndoBuffer->Clear();
    };

    select({{0, 2, 2, 2}, {1, 3, 2, 2}, {2, 4, 2, 2}});
    ASSERT_NE(ArrangeEntry(page, "Merge"), nullptr);
    ASSERT_TRUE(ArrangeEntry(page, "Merge")->isEnabled());
    ArrangeEntry(page, "Merge")->trigger();
    EXPECT_EQ(m.ActiveLayer()->count(), 1);
    EXPECT_NEAR(ItemsArea(m), 3 * 4 - 1 - 1, 1e-9);
    page.Undo();
    EXPECT_EQ(m.ActiveLayer()->count(), 3) << "one step";
    EXPECT_FALSE(page.CanUndo());

    // The four sides of a 4 x 4 ring, one wide.
    select({{0, 4, 4, 1}, {0, 1, 4, 1}, {0, 4, 1, 4}, {3, 4, 1, 4}});
    ArrangeEntry(page, "Merge")->trigger();
    ASSERT_EQ(m.ActiveLayer()->count(), 1);
    EXPECT_NEAR(ItemsArea(m), 16 - 4, 1e-9);
    const TPolyItem &ring = *m.ActiveLayer()->Getitem(0);
    EXPECT_FALSE(ring.AbsPoly().PointInside({2, 2})) << "the hole stays open";
    EXPECT_TRUE(ring.AbsPoly().PointInside({0.5, 2}));

    // Three for Subtract: said, nothing changed.
    select({{0, 4, 4, 4}, {1, 3, 1, 1}, {2, 2, 1, 1}});
    ArrangeEntry(page, "Subtract")->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Operation requires selected object count = 2."));
    EXPECT_EQ(m.ActiveLayer()->count(), 3);
    EXPECT_NEAR(ItemsArea(m), 16 + 1 + 1, 1e-9);
    EXPECT_FALSE(page.CanUndo());
}

// Mirror flips the selected outlines top to bottom about the middle of the
// selection, one item as well as several; one undo step. Before, it only
// swapped the items' places and was greyed for one item.
TEST(GeometryPage, MirrorFlipsTheOutlinesOfOneItemOrMore)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Mirror"));
    TGeometryModel &m = page.Editor()->Model;
    // A right triangle, its right angle at the top left: (1, 5), (3, 5), (1, 4).
    Tpolygon corner;
    corner.AddVertex(1, 5);
    corner.AddVertex(3, 5);
    corner.AddVertex(1, 4);
    TPolyItem *t = m.AddDrawItem(OutlineItem(corner));
    t->selected = true;
    m.UndoBuffer->Clear();
    const auto vertices = [](const TPolyItem &it) {
        std::set<std::pair<double, double>> v;
        for (int k = 0; k < it.PointCount(); ++k)
            v.insert({it.GetAbspoint(k).x, it.GetAbspoint(k).y});
        return v;
    };
    const std::set<std::pair<double, double>> before{{1, 5}, {3, 5}, {1, 4}}, flipped{{1, 4}, {3, 4}, {1, 5}};
    ASSERT_EQ(vertices(*t), before);

    QAction *mirror = ArrangeEntry(page, "Mirror");
    ASSERT_NE(mirror, nullptr);
    ASSERT_TRUE(mirror->isEnabled()) << "one item can be mirrored";
    mirror->trigger();
    EXPECT_EQ(vertices(*t), flipped);
    EXPECT_EQ(t->AbsPoly().Area() > 0, corner.Area() > 0) << "the outline runs the way it ran";
    page.Undo();
    EXPECT_EQ(vertices(*t), before);
    EXPECT_FALSE(page.CanUndo());

    // Two items: each outline flips and their places swap about y = 3.
    TPolyItem *low = m.AddDrawItem(OutlineItem([] {
        Tpolygon p;
        p.AddVertex(5, 1);
        p.AddVertex(7, 1);
        p.AddVertex(7, 2);
        return p;
    }()));
    low->selected = true;
    ArrangeEntry(page, "Mirror")->trigger();
    EXPECT_EQ(vertices(*t), (std::set<std::pair<double, double>>{{1, 1}, {3, 1}, {1, 2}}));
    EXPECT_EQ(vertices(*low), (std::set<std::pair<double, double>>{{5, 5}, {7, 5}, {7, 4}}));
    EXPECT_TRUE(prompt.shown.isEmpty());
}
