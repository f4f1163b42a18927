/*
 * Checks the diagram as a whole: the mapping between world and pixels, the lists of items,
 * definitions and wires, lookups, change events, and grouping. The tests share a small sheet with
 * a fixed scale of 2 pixels a unit, so expected pixels can be worked out by hand. Symbols enter
 * through AddSymbol, which replaces the caller's definition with the diagram's own counted copy,
 * and the diagram owns what is placed. Pointers returned by placing therefore last no longer than
 * the item stays in the diagram. One test compares the designator lookups with a plain scan over a
 * long random run of edits.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "numeric/Errors.h"
#include "schematic/DiagramModel.h"
#include "schematic/DiagramUndo.h"

#include <cstdlib>

namespace {

// A diagram of 200 by 100 pixels showing 100 by 50 world units about (0, 0).
struct TSheet : TDiagramModel {
    // DeriveView works out the height and the corner from the canvas and the width, so the view
    // can be queried without painting first.
    TSheet()
    {
        SetCanvas(200, 100);
        SetViewWidth(100);
        DeriveView();
    }
    // Places a symbol named after its definition. The returned pointer belongs to the diagram, and
    // its FLibItem is the diagram's copy, not L.
    Tsymbol *Place(TLibItem &L, const QString &desig, double x, double y)
    {
        auto s = std::make_unique<Tsymbol>(this, &L);
        s->SetRefDesig(desig);
        s->Name = L.Name();
        return AddSymbol(std::move(s), x, y);
    }
};

} // namespace

TEST(DiagramModel, SnapPointRoundsToTheGridWithHalvesToEven)
{
    TSheet D;
    D.SetGridSize(2);
    struct Case {
        Tvertex in, out;
    };
    // Each coordinate is divided by the pitch, rounded and multiplied back: 3 / 2 = 1.5 goes to 2
    // and gives 4, while 5 / 2 = 2.5 also goes to 2 and gives 4. The last pair lies just either
    // side of a half: 3.505 gives 8 and 3.495 gives 6.
    const Case cases[] = {
        {{2.9, -1.1}, {2, -2}}, {{3, 1}, {4, 0}}, {{5, -3}, {4, -4}}, {{-0.9, 0.9}, {0, 0}}, {{7.01, 6.99}, {8, 6}},
    };
    for (const Case &c : cases) {
        const Tvertex s = D.SnapPoint(c.in);
        EXPECT_EQ(s.x, c.out.x) << c.in.x;
        EXPECT_EQ(s.y, c.out.y) << c.in.y;
    }
    D.GridSnap = false;
    EXPECT_EQ(D.SnapPair(2.9, -1.1).x, 2.9) << "SnapPair follows GridSnap";
    EXPECT_EQ(D.SnapPoint({2.9, -1.1}).x, 2) << "SnapPoint always snaps";
}

TEST(DiagramModel, WorldAndPixelsMapBothWays)
{
    TSheet D;
    // The height follows from the canvas shape: 100 units * 100 / 200 pixels = 50, half of it
    // above the centre.
    EXPECT_DOUBLE_EQ(D.ViewHeight(), 50);
    EXPECT_DOUBLE_EQ(D.ViewTop(), -25);
    EXPECT_EQ(D.WorldToPixel(0, 0), QPoint(100, 50));
    EXPECT_EQ(D.WorldToPixel(-50, -25), QPoint(0, 0));
    EXPECT_EQ(D.WorldToPixel(0.25, 0), QPoint(100, 50)) << "half a pixel goes to the even one";
    // The inverse mapping does not round: (75 - 50) / 2 = 12.5. Sizes, in the next check, are
    // scaled without the offset of the centre.
    EXPECT_EQ(D.PixelToWorld(150, 75), Tvertex(25, 12.5));
    EXPECT_EQ(D.PixelSizeToWorld(4, 6), Tvertex(2, 3));
    // Margins of 10 at the sides and 5 above and below leave 200 by 100 pixels, so the scale stays
    // 2 and the view's corner moves to (10, 5).
    D.SetCanvas(220, 110, 10, 10, 5, 5);
    EXPECT_EQ(D.WorldToPixel(-50, -25), QPoint(10, 5));

    // A corner written by hand lasts until the next painting centres the view again.
    D.SetViewLeft(-10);
    EXPECT_DOUBLE_EQ(D.ViewLeft(), -10);
    D.DeriveView();
    EXPECT_DOUBLE_EQ(D.ViewLeft(), -50);

    // The factor multiplies the visible width, so 0.5 shows half as much. The centre stays at 0,
    // and the left edge follows at once without DeriveView.
    D.Zoom(0.5);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), 50);
    EXPECT_DOUBLE_EQ(D.ViewLeft(), -25);
    D.Zoom(2);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), 100);
}

TEST(DiagramModel, ListsAnswerOutsideTheirRange)
{
    TSheet D;
    // GetItem answers a bad index with null, whereas the getters for wires, definitions and nodes
    // throw, so callers must handle the two differently.
    EXPECT_EQ(D.GetItem(-1), nullptr);
    EXPECT_EQ(D.GetItem(0), nullptr);
    EXPECT_THROW(D.GetConnection(-1), ERangeError);
    EXPECT_THROW(D.GetLibItem(0), ERangeError);
    EXPECT_THROW(D.GetNode(0), ERangeError);
    try {
        D.GetConnection(-1);
    } catch (const ERangeError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
}

TEST(DiagramModel, SymbolsShareTheDiagramsOwnCopyOfTheirDefinition)
{
    TSheet D;
    auto lib = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    std::vector<TCommonItem *> placed;
    D.OnNewSymbolplaced = [&placed](TCommonItem *item) { placed.push_back(item); };
    Tsymbol *r1 = D.Place(*lib, "R1", 0, 0);
    Tsymbol *r2 = D.Place(*lib, "R2", 10, 0);
    ASSERT_EQ(D.LibItemCount(), 1);
    TLibItem *own = D.GetLibItem(0);
    EXPECT_NE(own, lib.get());
    // One reference for each placed symbol; the caller's definition keeps a count of 0 and is not
    // tied to the diagram.
    EXPECT_EQ(own->RefCount, 2);
    EXPECT_EQ(lib->RefCount, 0);
    EXPECT_EQ(r1->FLibItem, own);
    EXPECT_EQ(r2->Xorg, 10);
    EXPECT_EQ(placed, (std::vector<TCommonItem *>{r1, r2}));
    EXPECT_TRUE(D.DataChanged);
    // Items are counted by name without regard to case.
    EXPECT_EQ(D.GetItemCount("res"), 2);

    auto gnd = MakeLibItem("GND", 4, 3, {{2, 0}});
    auto g = std::make_unique<Tsymbol>(&D, gnd.get());
    g->Name = "gnd";
    // The test sets neither IsGround nor IsRail; both are read after AddSymbol has placed the
    // symbol.
    EXPECT_TRUE(D.AddSymbol(std::move(g), 0, 10)->IsGround);
    auto rail = MakeLibItem("Rail", 4, 2, {{2, 2}});
    EXPECT_TRUE(D.Place(*rail, "VCC", 0, -10)->IsRail);

    // A host that refuses a symbol leaves the diagram as it was.
    D.OnNewSymbolplaced = [](TCommonItem *) { throw ETrellinError("no"); };
    const int before = D.ItemCount();
    EXPECT_THROW(D.Place(*lib, "R3", 20, 0), ETrellinError);
    EXPECT_EQ(D.ItemCount(), before);
    // The refused symbol must give back its reference too, otherwise the definition would look
    // used after its last real symbol is gone.
    EXPECT_EQ(own->RefCount, 2);

    // Clearing drops the definitions along with the items, so own, r1 and r2 must not be used
    // after this.
    D.clear();
    EXPECT_EQ(D.ItemCount(), 0);
    EXPECT_EQ(D.LibItemCount(), 0);
}

TEST(DiagramModel, CheckLibitemsFreesOnlyUnusedDefinitions)
{
    TSheet D;
    auto a = MakeLibItem("A", 8, 2, {});
    D.Place(*a, "A1", 0, 0);
    // Added with no symbol on it, so nothing refers to B and CheckLibitems drops it, while A is
    // kept by A1.
    D.AddLibItem(MakeLibItem("B", 8, 2, {}));
    D.CheckLibitems();
    ASSERT_EQ(D.LibItemCount(), 1);
    EXPECT_EQ(D.GetLibItem(0)->Name(), "A");
    EXPECT_EQ(D.FindLibItem("A"), D.GetLibItem(0));
    EXPECT_EQ(D.FindLibItem("a"), nullptr) << "the diagram's own definitions go by exact name";
}

TEST(DiagramModel, LookupsByDesignatorAndName)
{
    TSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    Tsymbol *first = D.Place(*L, "R1", 0, 0);
    Tsymbol *second = D.Place(*L, "r1", 10, 0);
    Tsymbol *third = D.Place(*L, "R2", 20, 0);
    // "R1" and "r1" are the same designator here, and the symbol placed last wins. The second
    // argument names a symbol to pass over.
    EXPECT_EQ(D.FindItem("R1"), second);
    EXPECT_EQ(D.FindItem("R1", first), second);
    EXPECT_EQ(D.FindItem("R1", second), first);
    EXPECT_EQ(D.FindItem("R9"), nullptr);
    third->Name = "Load";
    EXPECT_EQ(D.FindItemX("LOAD"), third);

    // The same pin on a copy of the sheet, even after numbering rewrote its number.
    TSheet copy;
    // The copy holds its symbols in the other order, so a match by list index would give the wrong
    // pin. The symbol is found by its designator.
    copy.Place(*L, "R2", 0, 0);
    Tsymbol *copied = copy.Place(*L, "R1", 10, 0);
    first->Nodes[1]->NodeNum = 42;
    EXPECT_EQ(TDiagramModel::FindNode(copy.Items(), first->Nodes[1].get()), copied->Nodes[1].get());
    EXPECT_EQ(TDiagramModel::FindNode(copy.Items(), third->Nodes[0].get()),
              static_cast<Tsymbol *>(copy.GetItem(0))->Nodes[0].get());
    // A node that belongs to no symbol has no designator to look for.
    TSchNode junction;
    EXPECT_EQ(TDiagramModel::FindNode(copy.Items(), &junction), nullptr);
}

// The designator lookups against a plain scan of the item list, through
// placing, renaming, deleting, undo and redo in a seeded random order.
TEST(DiagramModel, DesignatorLookupsAgreeWithAScanOfTheItems)
{
    TSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    // The list mixes case, leading zeros, long numbers and text without a number. The long s
    // (U+017F) equals "S" in a caseless comparison although toLower leaves it unchanged, so an
    // index built on lower-case keys would disagree with the scan.
    const QStringList names = {"R1", "r2", "R3", "R12", "R012", "R0", "Q21", "q2", "Q1", "", "7", "X",
                               "R999999999", "R1234567890", "\u017f1", "S1", "R2x", "R01"};
    // Some prefixes end in a digit, so one designator can count under several: "Q21" is number 21
    // for "Q" and number 1 for "Q2". "R01" is number 1 for "R0" but takes no number from "R",
    // since the text "R1" differs.
    const QStringList prefixes = {"R", "r", "Q", "Q2", "", "X", "R0", "S", "R1"};
    // Reference answer: the lowest number from 1 up whose designator no symbol other than self
    // carries. It compares whole texts, so "R012" does not occupy 12.
    const auto scanFree = [&D](const QString &prefix, const Tsymbol *self) {
        for (int n = 1;; ++n) {
            bool used = false;
            for (const auto &item : D.Items())
                if (auto *s = dynamic_cast<Tsymbol *>(item.get()); s && s != self)
                    used = used || s->RefDesig().compare(prefix + QString::number(n), Qt::CaseInsensitive) == 0;
            if (!used)
                return n;
        }
    };
    // Keeps overwriting found, so the last match in list order wins, as FindItem is expected to
    // do.
    const auto scanLast = [&D](const QString &d) {
        Tsymbol *found = nullptr;
        for (const auto &item : D.Items())
            if (auto *s = dynamic_cast<Tsymbol *>(item.get()); s && s->RefDesig().compare(d, Qt::CaseInsensitive) == 0)
                found = s;
        return found;
    };
    const auto placed = [&D] {
        std::vector<Tsymbol *> symbols;
        for (const auto &item : D.Items())
            if (auto *s = dynamic_cast<Tsymbol *>(item.get()))
                symbols.push_back(s);
        return symbols;
    };
    // A fixed seed lets a failing step be repeated with the same C library.
    std::srand(47);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Collected afresh in each step, because deleting and undoing can remove symbols that an
        // earlier list pointed to.
        const std::vector<Tsymbol *> symbols = placed();
        Tsymbol *some = symbols.empty() ? nullptr : symbols[std::size_t(std::rand()) % symbols.size()];
        // Two cases of six place a symbol, so placing is more likely than deleting and the list
        // tends to grow.
        switch (std::rand() % 6) {
        case 0:
        case 1:
            D.Place(*L, names[std::rand() % names.size()], 10.0 * step, 0);
            break;
        case 2:
            if (some)
                some->SetRefDesig(names[std::rand() % names.size()]);
            break;
        case 3:
            if (some) {
                // A move recorded and undone brings the old designator back through Assign.
                D.UndoBuffer().Record<TMoveItemUndo>(D, some);
                some->SetRefDesig(names[std::rand() % names.size()]);
                D.undo();
            }
            break;
        case 4:
            if (some)
                D.DeleteItem(D.IndexOfItem(some));
            break;
        default:
            // Undoes as long as there is something to undo and tries a redo only when there is
            // not.
            if (D.UndoBuffer().CanUndo())
                D.undo();
            else
                D.Redo();
            break;
        }
        for (const QString &prefix : prefixes) {
            EXPECT_EQ(D.FreeDesignatorNumber(prefix, nullptr), scanFree(prefix, nullptr)) << prefix.toStdString();
            // The symbol may have left the diagram in the switch above, so it is passed as the one
            // to ignore only if it is still listed.
            if (some && D.IndexOfItem(some) >= 0) {
                EXPECT_EQ(D.FreeDesignatorNumber(prefix, some), scanFree(prefix, some)) << prefix.toStdString();
            }
        }
        for (const QString &name : names)
            EXPECT_EQ(D.FindItem(name.toLower()), scanLast(name)) << name.toStdString();
    }
}

TEST(DiagramModel, TextBlocksGoUnderEverythingElse)
{
    TSheet D;
    auto L = MakeLibItem("RES", 8, 2, {});
    D.Place(*L, "R1", 0, 0);
    auto t = std::make_unique<TtextBlock>();
    t->Name = "Parameters";
    // The block was made without a diagram and added after R1, yet it goes to index 0, and AddItem
    // sets its owner.
    TCommonItem *block = D.AddItem(std::move(t));
    EXPECT_EQ(D.GetItem(0), block);
    EXPECT_EQ(block->Fdiagram, &D);
}

TEST(DiagramModel, FitViewShowsEverythingOrLeavesTheView)
{
    TSheet D;
    D.FitView();
    EXPECT_DOUBLE_EQ(D.ViewWidth(), 100) << "an empty diagram";
    auto point = std::make_unique<TDrawItem>();
    point->SetShape(dtRectangle);
    point->SetPos({30, 40});
    D.AddDrawItem(std::move(point));
    // A lone item without size gives bounds of no extent, from which no scale can be derived, so
    // width and centre stay as they were.
    D.FitView();
    EXPECT_DOUBLE_EQ(D.ViewWidth(), 100);
    EXPECT_DOUBLE_EQ(D.Hcenter(), 0);

    auto wide = std::make_unique<TDrawItem>();
    wide->SetShape(dtRectangle);
    wide->SetPos({10, 20});
    wide->SetSize({20, 4});
    D.AddDrawItem(std::move(wide));
    D.FitView();
    // Bounds (10, 20)-(30, 40): 20 by 20 grown by a twentieth, widened to the 2:1 canvas.
    EXPECT_DOUBLE_EQ(D.ViewHeight(), 20 * 1.05);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), 2 * 20 * 1.05);
    EXPECT_DOUBLE_EQ(D.Hcenter(), 20);
    EXPECT_DOUBLE_EQ(D.Vcenter(), 30);

    // Symbols count with their turned drawing, painted or not.
    TSheet S;
    auto L = MakeLibItem("BOX", 8, 4, {});
    Tsymbol *s = S.Place(*L, "B1", 100, 100);
    // A quarter turn takes (x, y) to (-y, x), so the 8 by 4 box covers x 96 to 100 and y 100 to
    // 108, with its centre at (98, 104).
    s->Orientation = 1;
    S.FitView();
    EXPECT_DOUBLE_EQ(S.Hcenter(), 98);
    EXPECT_DOUBLE_EQ(S.Vcenter(), 104);
}

TEST(DiagramModel, DataChangedEventsWaitWhileLoadingOrInACompound)
{
    TSheet D;
    int events = 0;
    D.OnDataChanged = [&events](TDiagramModel *) { ++events; };
    D.Loading = true;
    D.SetDataChanged();
    EXPECT_TRUE(D.DataChanged);
    EXPECT_EQ(events, 0);
    D.Loading = false;
    D.BeginCompoundEdit();
    D.SetDataChanged();
    EXPECT_EQ(events, 0);
    D.EndCompoundEdit();
    D.SetDataChanged();
    // The changes held back during loading and the compound are not delivered later; the count is
    // 1 after the final call.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(D.UndoBuffer().Count(), 0) << "an empty compound leaves nothing";
}

TEST(DiagramModel, WiresJoinTwoDifferentNodesOnce)
{
    TSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    Tsymbol *a = D.Place(*L, "R1", 0, 0);
    Tsymbol *b = D.Place(*L, "R2", 20, 4);
    std::vector<Tconnection *> added;
    D.onAddconnection = [&added](Tconnection *w) { added.push_back(w); };
    Tconnection *w = D.Newconnection(a->Nodes[1].get(), b->Nodes[0].get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(added, std::vector<Tconnection *>{w});
    EXPECT_EQ(w->Points.Fsize, 2);
    // The wire ends on the pin's world position: (20, 4) plus the pin's offset (0, 2).
    EXPECT_EQ(w->Points.GetVertex(1), Tvertex(20, 6));
    // A refused wire is reported as null and leaves the list alone, so callers must check the
    // result before using it.
    EXPECT_EQ(D.Newconnection(b->Nodes[0].get(), a->Nodes[1].get()), nullptr) << "the other way round";
    EXPECT_EQ(D.Newconnection(a->Nodes[0].get(), a->Nodes[0].get()), nullptr);
    EXPECT_EQ(D.FindConnection(b->Nodes[0].get()), w);
    EXPECT_EQ(D.FindConnection(b->Nodes[1].get()), nullptr);
    EXPECT_EQ(D.ConnectionCount(), 1);
}

TEST(DiagramModel, GroupAndUngroupRoundTrip)
{
    TSheet D;
    auto line = std::make_unique<TDrawItem>();
    line->SetShape(dtLine);
    line->AddPolyLine({12, 22});
    line->AddPolyLine({20, 22});
    line->CalcSize();
    line->SetSelected(true);
    D.AddDrawItem(std::move(line));
    auto rect = std::make_unique<TDrawItem>();
    rect->SetShape(dtRectangle);
    rect->SetPos({14, 20});
    rect->SetSize({4, 4});
    rect->SetSelected(true);
    D.AddDrawItem(std::move(rect));
    auto stray = std::make_unique<TDrawItem>();
    stray->SetShape(dtEllipse);
    stray->SetPos({50, 50});
    D.AddDrawItem(std::move(stray)); // not selected: stays
    // Pins are added in the order 2, 1, so the checks on Node(1) and Node(2) show a lookup by
    // number and not by list position. They are not selected, yet Group takes them.
    for (int n : {2, 1}) {
        auto pin = std::make_unique<TSchNode>();
        pin->NodeNum = n;
        pin->Shownum = true;
        pin->SetPos({n == 1 ? 12.0 : 20.0, 22});
        D.AddItem(std::move(pin));
    }

    // The grouped items leave the diagram, and the caller owns the new definition; the stray
    // ellipse alone remains.
    std::unique_ptr<TLibItem> L = D.Group();
    EXPECT_EQ(D.ItemCount(), 1);
    // The line spans x 12 to 20 and the rectangle y 20 to 24, which makes 8 by 4. The corner (12,
    // 20) becomes the origin, so the line's start (12, 22) turns into (0, 2).
    EXPECT_FLOAT_EQ(L->Fwidth, 8);
    EXPECT_FLOAT_EQ(L->Fheight, 4);
    ASSERT_EQ(L->ItemCount(), 2);
    EXPECT_EQ(L->GetDrawItem(0)->Shape(), dtLine) << "the drawing keeps its order";
    EXPECT_EQ(L->GetDrawItem(0)->Points.GetVertex(0), Tvertex(0, 2));
    EXPECT_EQ(L->GetDrawItem(1)->GetPos(), Tvertex(2, 0));
    EXPECT_FALSE(L->GetDrawItem(1)->selected());
    EXPECT_EQ(L->GetDrawItem(1)->Fowner, L.get());
    ASSERT_EQ(L->NodeCount(), 2);
    EXPECT_EQ(L->Node(1)->GetPos(), Tvertex(0, 2));
    EXPECT_EQ(L->Node(2)->GetPos(), Tvertex(8, 2));

    TSheet E;
    // The parts are set down on a fresh sheet and all selected, since Group leaves unselected
    // drawings behind.
    E.Ungroup(*L, 0, 0);
    for (int i = 0; i < E.ItemCount(); ++i)
        E.GetItem(i)->SetSelected(true);
    std::unique_ptr<TLibItem> again = E.Group();
    QStringList a, b;
    // Comparing the written form covers whatever Write puts out for drawings and pins, not just
    // the fields checked above.
    L->Write(a, "");
    again->Write(b, "");
    EXPECT_EQ(a, b);
}
