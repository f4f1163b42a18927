// A layout made into a cell and back, and its copy, cut and paste through
// the program's copy list, to another layout and to a geometry editor.

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/GeometryModel.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWidget.h"
#include "platform/UserPrompt.h"
#include "tests/layout/LayoutBench.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A layout with its own layer stack, a 400 by 200 canvas and a grid of 0.5. The stack is declared
// before the layout, so it is destroyed after it and the layout's pointers to layers stay valid to
// the end.
struct TCopyFixture {
    TCopyFixture()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(400, 200);
        layout.GridSize = 0.5;
        // The copy list belongs to the program, not to a layout, so entries left by an earlier
        // test would otherwise be counted here.
        CopyList().clear();
    }
    // Adds a w by h rectangle centred on (x, y) and hands ownership to the layout. It is selected
    // unless told otherwise, because copy, cut and group work from the selection.
    TbasicShape *Rect(double x, double y, double w, double h, bool sel = true)
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->pos = {x, y};
        r->Layer = stack.FindLayerEx(QStringLiteral("TopCopper"));
        r->Invalidate(true);
        r->Setselected(sel);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }
    TLayerStack stack;
    TLayout layout;
};

} // namespace

// Takes one item of each kind through Group and ExplodeCell. Ports are kept apart from the other
// items in a cell, so the port, added fourth, comes back last, after the footprint.
TEST(LayoutCells, GroupThenExplodeGivesTheItemsBack)
{
    TCopyFixture f;
    TcellLibrary lib;
    Tcell *libCell = lib.NewItem(QStringLiteral("PAD"));
    auto shape = std::make_unique<TcellItem>(libCell);
    shape->Shape = ctRectangle;
    // A rectangle in a cell is two points: the first holds its size, the second its position. Here
    // that is 1 by 1 at the origin.
    shape->AddPoint({1, 1});
    shape->AddPoint({0, 0});
    libCell->Addobject(std::move(shape));

    f.Rect(1, 1, 4, 2);
    auto hole = std::make_unique<TDrillHole>();
    hole->Diameter = 0.8;
    hole->pos = {-3, 2};
    hole->Layer = f.stack.FindLayerEx(QStringLiteral("Drill"));
    f.layout.AddItem(std::move(hole));
    auto text = std::make_unique<Tlayouttext>(nullptr, QStringLiteral("RF in"));
    text->SetHeight(1.5);
    text->pos = {0, 5};
    text->Layer = f.stack.FindLayerEx(QStringLiteral("Info"));
    f.layout.AddItem(std::move(text));
    auto port = std::make_unique<TlayoutPort>(nullptr, 3);
    port->pos = {6, 0};
    port->SetWidth(0.5);
    f.layout.AddItem(std::move(port));
    auto fp = std::make_unique<TFootprint>(&f.layout, libCell);
    fp->SetOrientation(90);
    f.layout.AddFootPrint(std::move(fp), {8, 8});

    // Group takes the whole layout, including the items on which this test set no selection. The
    // rectangle, hole, text and footprint become the four cell items.
    const std::unique_ptr<Tcell> cell = f.layout.Group();
    ASSERT_EQ(cell->ItemCount(), 4);
    const TcellItem *r = cell->GetCellItem(0);
    EXPECT_EQ(r->Shape, ctRectangle);
    EXPECT_EQ(r->Points.GetVertex(0).x, 4);
    EXPECT_EQ(r->Points.GetVertex(0).y, 2);
    EXPECT_EQ(r->Points.GetVertex(1).x, 1);
    EXPECT_EQ(r->Points.GetVertex(1).y, 1);
    // A placed cell is stored by name, so whoever explodes this cell must be able to find "PAD".
    EXPECT_EQ(cell->GetCellItem(3)->Text, QStringLiteral("PAD"));
    // The list of ports is indexed by port number less one: a single port numbered 3 makes the
    // count 3 and sits at index 2. The two empty places before it give no items when exploded.
    ASSERT_EQ(cell->PortCount(), 3);
    EXPECT_EQ(cell->Ports[2].width, 0.5);

    TLayout other;
    other.Layers = &f.stack;
    other.SetCanvas(400, 200);
    other.Cells.push_back(f.layout.GetLibItem(0)->Clone()); // the placed cell is known there
    other.ExplodeCell(cell.get());
    ASSERT_EQ(other.Count(), 5);
    auto *rect = dynamic_cast<TbasicShape *>(other.Item(0));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->Shape(), ctRectangle);
    EXPECT_EQ(rect->Width(), 4);
    EXPECT_EQ(rect->Height(), 2);
    EXPECT_EQ(rect->pos.x, 1);
    EXPECT_EQ(rect->Layer, f.stack.FindLayerEx(QStringLiteral("TopCopper")));
    auto *h = dynamic_cast<TDrillHole *>(other.Item(1));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Diameter, 0.8);
    auto *t = dynamic_cast<Tlayouttext *>(other.Item(2));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text(), QStringLiteral("RF in"));
    auto *placed = dynamic_cast<TFootprint *>(other.Item(3));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Orientation(), 90);
    EXPECT_EQ(placed->pos.x, 8);
    auto *p = dynamic_cast<TlayoutPort *>(other.Item(4));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PortNum, 3);
    // The port was given no layer above; exploding puts it on Ports.
    EXPECT_EQ(p->Layer, f.stack.FindLayerEx(QStringLiteral("Ports")));
    // ExplodeCell by itself records no undo step, unlike ExplodeSelected, which is tested further
    // down.
    EXPECT_FALSE(other.CanUndo());
}

TEST(LayoutCells, ALayoutsOwnCellOutlivesItsLibrary)
{
    // A cell placing another, copied into the layout; then the page loads
    // another library and the first is freed.
    TCopyFixture f;
    Tcell *own = nullptr;
    {
        // The library lives in this block alone, so everything used after the closing brace must
        // belong to the layout.
        TcellLibrary lib;
        Tcell *inner = lib.NewItem(QStringLiteral("INNER"));
        auto pad = std::make_unique<TcellItem>(inner);
        pad->Shape = ctRectangle;
        pad->AddPoint({1, 1});
        pad->AddPoint({0, 0});
        inner->Addobject(std::move(pad));
        Tcell *outer = lib.NewItem(QStringLiteral("OUTER"));
        PlaceByName(*outer, QStringLiteral("INNER"), {3, 4}, 90);
        outer->Addref();
        // Adding OUTER also brings in INNER, the cell it places; without that the name inside
        // OUTER could not be resolved once the library is gone.
        own = f.layout.AddLibItem(outer);
        ASSERT_TRUE(own);
        ASSERT_TRUE(f.layout.FindCell(QStringLiteral("INNER")));
    }
    // The layout's copy has no owning library, so no pointer to the freed one is left in it.
    EXPECT_EQ(own->Owner(), nullptr);
    f.layout.ExplodeCell(own);
    ASSERT_EQ(f.layout.Count(), 1);
    auto *placed = dynamic_cast<TFootprint *>(f.layout.Item(0));
    ASSERT_TRUE(placed);
    // The footprint must point at the layout's own INNER, as the library's cell of that name no
    // longer exists.
    EXPECT_EQ(placed->Cell(), f.layout.FindCell(QStringLiteral("INNER")));
    EXPECT_EQ(placed->Orientation(), 90);
    EXPECT_EQ(placed->pos.x, 3);
}

// The mean of 1, 2 and 4 is 2.33, which snaps to 2.5 on the grid of 0.5; the offsets are then
// -1.5, -0.5 and 1.5. The unselected rectangle at 20 must neither be copied nor pull the mean,
// which would be 6.75 with it.
TEST(LayoutCopy, CopiesAreOffsetsFromTheSnappedMeanPosition)
{
    TCopyFixture f;
    for (double x : {1.0, 2.0, 4.0})
        f.Rect(x, 0, 1, 1);
    f.Rect(20, 0, 1, 1, false);
    f.layout.CopyItems();
    ASSERT_EQ(CopyList().size(), 3u);
    const double want[] = {-1.5, -0.5, 1.5};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(CopyList()[std::size_t(i)].Item->pos.x, want[i]);
}

// The mean of (0, 0) and (4, 2) is (2, 1), so the list holds the offsets (-2, -1) and (2, 1).
// Dropped at (10, 10), the items land at (8, 9) and (12, 11).
TEST(LayoutCopy, CutPastesIntoAnotherLayoutAsOneStep)
{
    TCopyFixture f;
    f.Rect(0, 0, 2, 2);
    f.Rect(4, 2, 2, 2);
    f.layout.CutItems();
    EXPECT_EQ(f.layout.Count(), 0);
    // One undo brings back both cut items and leaves the copy list as it was, so the paste below
    // still has something to work on.
    f.layout.Undo();
    EXPECT_EQ(f.layout.Count(), 2);

    TLayout other;
    other.Layers = &f.stack;
    other.SetCanvas(400, 200);
    other.GridSize = 1;
    // PasteItems starts the paste and DropPaste ends it by fixing the place; the dropped items are
    // left selected, and one undo removes them together.
    other.PasteItems();
    EXPECT_TRUE(other.Pasting());
    other.DropPaste({10, 10});
    EXPECT_FALSE(other.Pasting());
    ASSERT_EQ(other.Count(), 2);
    EXPECT_DOUBLE_EQ(other.Item(0)->pos.x, 8);
    EXPECT_DOUBLE_EQ(other.Item(1)->pos.y, 11);
    EXPECT_TRUE(other.Item(1)->selected());
    other.Undo();
    EXPECT_EQ(other.Count(), 0);
}

TEST(LayoutCopy, ShapesCrossToTheGeometryEditorAndBack)
{
    TCopyFixture f;
    f.Rect(0, 0, 2, 2);
    f.layout.CopyItems();
    TGeometryModel geo;
    // Converts the copy list into polygons for a geometry editor, in a separate list. That list
    // survives the clearing of the copy list below, which is why its polygon can be copied back
    // from there.
    BuildPasteList(geo);
    ASSERT_EQ(PasteList().size(), 1u);
    ASSERT_TRUE(PasteList()[0].Poly);
    EXPECT_NEAR(PasteList()[0].Poly->Width(), 2, 1e-9);

    // Copied from a geometry editor, it comes back as a polygon shape.
    CopyList().clear();
    AddCopy(*PasteList()[0].Poly);
    f.layout.PasteItems();
    f.layout.DropPaste({0, 0});
    // The original rectangle is still in the layout, so the pasted shape is the last item.
    auto *back = dynamic_cast<TbasicShape *>(f.layout.Item(f.layout.Count() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Shape(), ctPoly);
    // The absolute value keeps the check independent of the direction in which the outline runs: a
    // 2 by 2 square has area 4 either way.
    EXPECT_NEAR(std::abs(back->GetAbsPoly().Area()), 4, 1e-9);
}

TEST(LayoutCopy, TheCopyGoesOnTheClipboardAsSvgAndImage)
{
    TCopyFixture f;
    // Emptied first, so that the formats found below can come from this copy and nothing earlier.
    QApplication::clipboard()->clear();
    f.Rect(0, 0, 2, 2);
    f.layout.CopyItems();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/svg+xml")));
    // The view is the user's again.
    EXPECT_DOUBLE_EQ(f.layout.ViewWidth(), 100);
    EXPECT_TRUE(f.layout.AutoUpdate);
}

TEST(LayoutPageEditing, TheArrangeMenuAndTheEditMenuWorkOnTheLayout)
{
    // Stands in for the user's dialogs and records the messages shown; the empty list at the end
    // means that no command complained. It is declared before the scope and the page, so it
    // outlives both.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TLayoutFrame page(nullptr, QStringLiteral("Board"));
    TLayout &l = page.Layout();
    // Adds a 2 by 2 rectangle, unselected. Those at 0, 1 and 1.5 overlap in a chain, so merging
    // them leaves a single shape.
    const auto rect = [&l](double x) {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(2);
        r->SetHeight(2);
        r->pos = {x, 0};
        r->Layer = l.Layers->FindLayerEx(QStringLiteral("TopCopper"));
        r->Invalidate(true);
        return l.AddItem(std::move(r));
    };
    TlayoutItem *a = rect(0);
    rect(1);
    TlayoutItem *c = rect(1.5);
    auto *button = page.findChild<QToolButton *>(QStringLiteral("LayoutCommands"));
    ASSERT_NE(button, nullptr);
    QMenu *menu = button->menu();
    const auto action = [menu](const char *caption) {
        for (QAction *x : menu->actions())
            if (x->text() == QLatin1String(caption))
                return x;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(action("Merge"), nullptr);
    // The commands' enabled state is refreshed when the menu is about to show, so the signal is
    // sent by hand after each change of selection; no menu has to open.
    emit menu->aboutToShow();
    for (QAction *x : menu->actions())
        EXPECT_FALSE(x->isEnabled() && !x->isSeparator()) << x->text().toStdString();
    EXPECT_FALSE(page.CanCut());

    a->Setselected(true);
    emit menu->aboutToShow();
    EXPECT_TRUE(action("Mirror")->isEnabled());
    EXPECT_FALSE(action("Merge")->isEnabled());
    page.SelectAll();
    emit menu->aboutToShow();
    EXPECT_FALSE(action("Subtract")->isEnabled()); // three selected
    // Merge accepts three shapes where Subtract does not, and its result is one undo step.
    action("Merge")->trigger();
    EXPECT_EQ(l.Count(), 1);
    ASSERT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_EQ(l.Count(), 3);

    // The undo put back the same objects with their selection, so c can still be used here. With c
    // deselected, two items are copied, and pasting them makes 3 + 2 = 5.
    c->Setselected(false);
    page.CopySelected();
    EXPECT_TRUE(page.CanPaste());
    page.Paste();
    EXPECT_TRUE(l.Pasting());
    l.DropPaste({10, 0});
    EXPECT_EQ(l.Count(), 5);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// MakeCell stores both rectangles but takes the cell's size from the selected one: 4 by 2,
// although together they reach from -2 to 11. Unlike Group, which keeps a port's width of 0.5, it
// writes zero for the port's width and for the item's offset.
TEST(LayoutCells, MakeCellIsSizedToTheSelectionAndLeavesOutDepthsAndPortWidths)
{
    TCopyFixture f;
    TbasicShape *r = f.Rect(0, 0, 4, 2);
    r->offset = 0.1;
    f.Rect(10, 0, 2, 2, false);
    auto port = std::make_unique<TlayoutPort>(nullptr, 1);
    port->SetWidth(0.5);
    f.layout.AddItem(std::move(port));
    TcellLibrary lib;
    Tcell *cell = lib.NewItem(QStringLiteral("BLOCK"));
    f.layout.MakeCell(&lib, cell);
    EXPECT_EQ(cell->ItemCount(), 2);
    EXPECT_EQ(cell->Width(), 4);
    EXPECT_EQ(cell->Height(), 2);
    EXPECT_EQ(cell->GetCellItem(0)->Zoffset, 0);
    ASSERT_EQ(cell->PortCount(), 1);
    EXPECT_EQ(cell->Ports[0].width, 0);
}

TEST(LayoutCopy, CopyItemsExTakesOneCloneOfEach)
{
    TCopyFixture f;
    f.layout.GridSize = 1;
    f.Rect(0, 0, 1, 1);
    f.Rect(4, 2, 1, 1);
    f.layout.CopyItemsEx();
    ASSERT_EQ(CopyList().size(), 2u);
    // The offsets are taken from the mean (2, 1), which already lies on the grid of 1.
    EXPECT_DOUBLE_EQ(CopyList()[0].Item->pos.x, -2);
    EXPECT_DOUBLE_EQ(CopyList()[0].Item->pos.y, -1);
    EXPECT_DOUBLE_EQ(CopyList()[1].Item->pos.x, 2);
    EXPECT_DOUBLE_EQ(CopyList()[1].Item->pos.y, 1);
}

// Follows three loose items into a footprint, through a quarter turn and out again. The
// footprint's extents are the common measure: they must match the loose items before grouping and
// after exploding.
TEST(LayoutCells, GroupedItemsComeBackTurnedWhereTheFootprintStands)
{
    TCopyFixture f;
    f.Rect(0, 0, 4, 2);
    f.Rect(6, 0, 2, 2);
    auto hole = std::make_unique<TDrillHole>(&f.layout);
    hole->pos = {3, 3};
    hole->Setselected(true);
    f.layout.AddItem(std::move(hole));
    f.layout.SetGroupUndo(true);
    ASSERT_TRUE(f.layout.CanGroupSelected());
    EXPECT_FALSE(f.layout.CanExplodeSelected());

    TFootprint *fp = f.layout.GroupSelected();
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_EQ(f.layout.CellCount(), 1);
    EXPECT_EQ(fp->Cell()->Name(), QStringLiteral("Group1"));
    // The one placed footprint holds the one reference.
    EXPECT_EQ(fp->Cell()->RefCount, 1);
    EXPECT_TRUE(fp->selected());
    TPextents all;
    f.layout.GetAllExtents(all);
    EXPECT_NEAR(all.Left, -2, 1e-9);
    // The second rectangle is centred on 6 and 2 wide, so it ends at 7; the first begins at -2.
    EXPECT_NEAR(all.Right, 7, 1e-9);
    EXPECT_NEAR(all.top, 3.5, 1e-9) << "the hole's circle reaches half a unit above it";

    // Turned a right angle in place, then exploded: the loose items stand
    // where the footprint showed them.
    fp->DoRotate(90, fp->pos);
    const TPextents turned = fp->GetExtents();
    ASSERT_TRUE(f.layout.CanExplodeSelected());
    f.layout.ExplodeSelected();
    ASSERT_EQ(f.layout.Count(), 3);
    EXPECT_EQ(f.layout.Selcount(), 3);
    auto *h = dynamic_cast<TDrillHole *>(f.layout.Item(2));
    ASSERT_NE(h, nullptr);
    // The hole's box is made from its centre and a radius of half a unit, then joined with the
    // rectangles' extents to compare with the footprint's.
    TPextents back{h->pos.x - 0.5, h->pos.y - 0.5, h->pos.x + 0.5, h->pos.y + 0.5};
    back.Merge(f.layout.Item(0)->GetExtents());
    back.Merge(f.layout.Item(1)->GetExtents());
    EXPECT_NEAR(back.Left, turned.Left, 1e-9);
    EXPECT_NEAR(back.Right, turned.Right, 1e-9);
    EXPECT_NEAR(back.bot, turned.bot, 1e-9);
    EXPECT_NEAR(back.top, turned.top, 1e-9);
    // Exploding hands the footprint's angle on to the items as well as moving them.
    EXPECT_EQ(f.layout.Item(0)->Orientation(), 90);

    // Each command is one undo step.
    f.layout.Undo();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_NE(dynamic_cast<TFootprint *>(f.layout.Item(0)), nullptr);
    // The direct call to DoRotate added no step of its own, so the second undo already reaches the
    // state before grouping, with the items at their first places and unturned.
    f.layout.Undo();
    ASSERT_EQ(f.layout.Count(), 3);
    EXPECT_EQ(f.layout.Item(0)->pos, Tvertex(0, 0));
    EXPECT_EQ(f.layout.Item(2)->pos, Tvertex(3, 3));
    // A second group gets a name of its own.
    f.layout.Selectall(true);
    // Undoing the first group did not free its name, so the numbering moves on to Group2.
    EXPECT_EQ(f.layout.GroupSelected()->Cell()->Name(), QStringLiteral("Group2"));
}

TEST(LayoutPageEditing, TheRightButtonMenusFollowTheSelectionAndReachTheCellCommands)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // This test does not use TCopyFixture, so it empties the shared list itself; Paste must be
    // found disabled below.
    CopyList().clear();
    TLayoutFrame page(nullptr, QStringLiteral("Board"));
    TLayout &l = page.Layout();
    TLayoutWidget &w = *page.View();
    w.resize(400, 200);
    l.GridSize = 1;
    auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
    r->SetWidth(4);
    r->SetHeight(4);
    r->Layer = l.Layers->FindLayerEx(QStringLiteral("TopCopper"));
    r->Invalidate(true);
    TlayoutItem *rect = l.AddItem(std::move(r));
    // Paints the widget without showing it, so that the layout has the 400 by 200 view before
    // world positions are turned into pixels.
    w.grab();
    const QPoint at = l.WorldToPixel({0, 0});
    // A hover with no button held, sent straight to the view, so the test does not depend on where
    // the real pointer is.
    const auto move = [&w](const QPoint &p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    };
    auto *itemMenu = page.findChild<QMenu *>(QStringLiteral("LayoutItemMenu"));
    auto *spaceMenu = page.findChild<QMenu *>(QStringLiteral("LayoutSpaceMenu"));
    ASSERT_TRUE(itemMenu && spaceMenu);
    // A missing caption is reported as a failure, and a new action owned by the menu is returned,
    // so the callers can use the result without checking for null.
    const auto action = [](QMenu *m, const char *caption) {
        for (QAction *x : m->actions())
            if (x->text() == QLatin1String(caption))
                return x;
        ADD_FAILURE() << caption;
        return new QAction(m);
    };

    // The hint names what is under the pointer.
    move(at);
    EXPECT_EQ(w.toolTip(), QStringLiteral("Rectangle on TopCopper"));
    // Over an unselected item or empty space: the view's menu.
    QTest::mousePress(&w, Qt::RightButton, {}, at);
    EXPECT_TRUE(spaceMenu->isVisible());
    EXPECT_FALSE(itemMenu->isVisible());
    EXPECT_FALSE(action(spaceMenu, "Paste")->isEnabled()) << "nothing copied";
    EXPECT_TRUE(action(spaceMenu, "Select All")->isEnabled());
    spaceMenu->hide();

    // Over the selection: its commands, enabled by what is selected.
    QTest::mouseClick(&w, Qt::LeftButton, {}, at);
    ASSERT_TRUE(rect->selected());
    move(at);
    EXPECT_EQ(l.Mouse().Cursor(), TLayoutCursor::Move);
    QTest::mousePress(&w, Qt::RightButton, {}, at);
    ASSERT_TRUE(itemMenu->isVisible());
    EXPECT_TRUE(action(itemMenu, "Copy")->isEnabled());
    EXPECT_TRUE(action(itemMenu, "Rotate Right")->isEnabled());
    EXPECT_FALSE(action(itemMenu, "Merge")->isEnabled()) << "one selected";
    // Group accepts a single item, whereas Merge needs more than one.
    EXPECT_TRUE(action(itemMenu, "Group")->isEnabled());
    EXPECT_FALSE(action(itemMenu, "Explode Cell")->isEnabled()) << "no footprint selected";
    itemMenu->hide();

    // Group, then Explode Cell, each undone by the Edit menu.
    action(itemMenu, "Group")->trigger();
    ASSERT_EQ(l.Count(), 1);
    auto *fp = dynamic_cast<TFootprint *>(l.Item(0));
    ASSERT_NE(fp, nullptr);
    // The selection is now the new footprint, so the enabled states have to be refreshed before
    // Explode Cell can be checked.
    emit itemMenu->aboutToShow();
    EXPECT_TRUE(action(itemMenu, "Explode Cell")->isEnabled());
    action(itemMenu, "Explode Cell")->trigger();
    ASSERT_EQ(l.Count(), 1);
    EXPECT_NE(dynamic_cast<TbasicShape *>(l.Item(0)), nullptr);
    ASSERT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_NE(dynamic_cast<TFootprint *>(l.Item(0)), nullptr);
    page.Undo();
    ASSERT_EQ(l.Count(), 1);
    // The same object comes back, not a copy, so pointers taken before the group are valid again
    // once it is undone.
    EXPECT_EQ(l.Item(0), rect);

    // The group's cell can be placed again from the page's cell menu, and a
    // cell made for the page's library.
    auto *cells = page.findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    ASSERT_NE(cells, nullptr);
    l.Selectall(true);
    // The cell menu gets its Place entries when it is about to show. Group1 is among them although
    // the grouping was undone, because the layout keeps the cell.
    emit cells->menu()->aboutToShow();
    EXPECT_TRUE(action(cells->menu(), "Make Cell...")->isEnabled());
    action(cells->menu(), "Place Group1")->trigger();
    EXPECT_EQ(l.Mouse().Drawmode(), TLayoutMouse::dmPlacing);
    // The left click sets down one footprint and the right click at the same spot adds no second
    // one, which leaves the rectangle and one new item.
    QTest::mouseClick(&w, Qt::LeftButton, {}, l.WorldToPixel({10, 0}));
    QTest::mouseClick(&w, Qt::RightButton, {}, l.WorldToPixel({10, 0}));
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Item(1)->pos, Tvertex(10, 0));

    // The scripted answer to the question for the new cell's name.
    prompt.texts = {QStringLiteral("PAD")};
    emit cells->menu()->aboutToShow();
    action(cells->menu(), "Make Cell...")->trigger();
    emit cells->menu()->aboutToShow();
    EXPECT_TRUE(action(cells->menu(), "Place PAD")->isEnabled());
    // The same name again is refused, and said.
    prompt.texts = {QStringLiteral("PAD")};
    action(cells->menu(), "Make Cell...")->trigger();
    // This is the first message of the whole test, so all the commands before it, the first Make
    // Cell included, ran without one.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains(QStringLiteral("PAD")));
}
