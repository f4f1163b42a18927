/*
 * Exercises the undo buffer: grouped steps, the loss of redo after a new edit, symbols and wires
 * that leave and return, and property values copied by the host. Adding, deleting and turning
 * through the model leave records of their own, while a value changed directly needs Record called
 * before the change. Undo and redo bring back the same objects, not copies, so the tests hold raw
 * pointers across them. A record also keeps a deleted symbol's definition alive until the record
 * itself is dropped.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"

#include <QImage>
#include <QPainter>

namespace {

struct TUndoSheet : TEditedDiagram {
    std::unique_ptr<TLibItem> res = MakeResistor();
    TUndoSheet() { ShowAsPixels(*this, 200, 100); }
    // Begin and end markers count as records too.
    int Records() const { return FUndoBuffer.Count(); }
    bool Marker(int i) const
    {
        return dynamic_cast<TBeginCompoundUndo *>(FUndoBuffer.Item(i)) ||
               dynamic_cast<TEndCompoundUndo *>(FUndoBuffer.Item(i));
    }
};

} // namespace

TEST(DiagramUndo, CompoundStepsOfOneOrNoRecordLeaveNoMarkers)
{
    TUndoSheet D;
    D.BeginCompoundEdit();
    D.EndCompoundEdit();
    EXPECT_EQ(D.Records(), 0);
    D.BeginCompoundEdit();
    AddJunction(D, 1, 1);
    // A lone record is already undone in one step, so the brackets around it are left out.
    D.EndCompoundEdit();
    ASSERT_EQ(D.Records(), 1);
    EXPECT_FALSE(D.Marker(0));
    EXPECT_FALSE(D.Incompound);

    // Nested steps bracket once; undo takes the whole group, newest first.
    std::vector<TSchNode *> order;
    D.BeginCompoundEdit();
    TSchNode *a = AddJunction(D, 2, 2);
    D.BeginCompoundEdit();
    TSchNode *b = AddJunction(D, 3, 3);
    D.EndCompoundEdit();
    EXPECT_TRUE(D.Incompound);
    D.EndCompoundEdit();
    // One record from before, a begin marker, two junctions and an end marker make 5, with the
    // markers at 1 and 4; the inner begin and end add nothing.
    ASSERT_EQ(D.Records(), 5);
    EXPECT_TRUE(D.Marker(1));
    EXPECT_TRUE(D.Marker(4));
    D.undo();
    EXPECT_EQ(D.NodeCount(), 1);
    EXPECT_EQ(D.UndoBuffer().Ptr(), 0) << "the cursor stands before the begin marker";
    D.Redo();
    ASSERT_EQ(D.NodeCount(), 3);
    // Redo replays the group oldest first, so both junctions return at their old indexes and
    // addresses.
    EXPECT_EQ(D.GetNode(1), a);
    EXPECT_EQ(D.GetNode(2), b);
    const int before = D.Records();
    D.Redo();
    EXPECT_EQ(D.Records(), before) << "nothing to redo";
    EXPECT_EQ(D.NodeCount(), 3);
}

TEST(DiagramUndo, AnEditAfterUndoFreesWhatCouldBeRedone)
{
    TUndoSheet D;
    AddJunction(D, 1, 1);
    AddJunction(D, 2, 2);
    D.undo();
    EXPECT_TRUE(D.UndoBuffer().CanRedo());
    AddJunction(D, 3, 3); // the undone junction is freed with its record
    EXPECT_FALSE(D.UndoBuffer().CanRedo());
    // The first and third junctions' records; the second's is gone, and a pointer to that junction
    // would now dangle.
    EXPECT_EQ(D.Records(), 2);
    EXPECT_EQ(D.NodeCount(), 2);
}

TEST(DiagramUndo, SymbolsLeaveAndComeBackThroughTheHost)
{
    TUndoSheet D;
    std::vector<Tsymbol *> deleted;
    std::vector<TCommonItem *> placed;
    D.OnDeleteSymbol = [&deleted](Tsymbol *s) { deleted.push_back(s); };
    D.OnNewSymbolplaced = [&placed](TCommonItem *s) { placed.push_back(s); };
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    // Kept to check that undo attaches this very definition again, not an equal one.
    TLibItem *own = r1->FLibItem;
    D.undo();
    EXPECT_EQ(deleted, std::vector<Tsymbol *>{r1});
    EXPECT_EQ(D.ItemCount(), 0);
    D.Redo();
    ASSERT_EQ(D.ItemCount(), 1);
    EXPECT_EQ(D.GetItem(0), r1) << "the same symbol, with its element";
    // The host hears of r1 twice, for the placing and for the redo, just as undoing the placing
    // was reported as a deletion.
    EXPECT_EQ(placed, (std::vector<TCommonItem *>{r1, r1}));

    // A deleted symbol gives its definition back, which stays while undo may need it.
    D.DeleteItem(0);
    EXPECT_EQ(own->RefCount, 0);
    EXPECT_EQ(deleted.size(), 2u);
    // With a count of 0 no symbol uses the definition, but the deletion's record still needs it,
    // so this clean-up must leave it in place.
    D.CheckLibitems();
    ASSERT_EQ(D.LibItemCount(), 1);
    D.undo();
    EXPECT_EQ(D.GetItem(0), r1);
    EXPECT_EQ(r1->FLibItem, own);
    EXPECT_EQ(own->RefCount, 1);
    EXPECT_EQ(r1->Xorg, 20);
    D.Redo();
    EXPECT_EQ(D.ItemCount(), 0);
    // Clearing drops the last record that held the definition, so the next clean-up removes it;
    // own must not be read after that.
    D.UndoBuffer().Clear();
    D.CheckLibitems();
    EXPECT_EQ(D.LibItemCount(), 0) << "no record keeps it any more";
}

TEST(DiagramUndo, MovesComeBackExactly)
{
    TUndoSheet D;
    TSchNode *j = AddJunction(D, 0.1, 0.2);
    // Recorded before the move, since the record takes the old position from the node as it
    // stands.
    D.UndoBuffer().Record<TMoveNodeUndo>(D, j);
    j->SetPos({5.5, 6.5});
    D.undo();
    // 0.1 and 0.2 change when rounded to float, so the expected values are rounded the same way;
    // 5.5 and 6.5 are exact in float and compare directly.
    EXPECT_EQ(j->Left(), double(0.1f)) << "kept in single precision";
    EXPECT_EQ(j->Top(), double(0.2f));
    D.Redo();
    EXPECT_EQ(j->GetPos(), Tvertex(5.5, 6.5));

    // Turning and mirroring a symbol come back with its wires.
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 80, 20);
    D.Newconnection(r1->Nodes[1].get(), r2->Nodes[0].get());
    // Leaves r1 as the only selected symbol, so the wire has one end that turns and one that
    // stays.
    D.Selectall(false);
    r1->SetSelected(true);
    D.RotateSelected();
    EXPECT_EQ(r1->Orientation, 1);
    ASSERT_EQ(D.ConnectionCount(), 1) << "the wire follows the turned pin";
    EXPECT_EQ(D.GetConnection(0)->FStartNode, r1->Nodes[1].get());
    D.undo();
    EXPECT_EQ(r1->Orientation, 0);
    EXPECT_EQ(D.ConnectionCount(), 1);
    r1->SetSelected(true);
    D.ReflectSelected();
    EXPECT_TRUE(r1->Flipped);
    D.undo();
    EXPECT_FALSE(r1->Flipped);
    EXPECT_EQ(D.ConnectionCount(), 1);
    D.Redo();
    EXPECT_TRUE(r1->Flipped);

    // A symbol's property text moved by itself.
    r1->PRLeft = 1.25f;
    D.UndoBuffer().Record<TMoveItemTextUndo>(D, r1);
    r1->PRLeft = 9;
    D.undo();
    EXPECT_EQ(r1->PRLeft, 1.25f);
    D.Redo();
    EXPECT_EQ(r1->PRLeft, 9.0f);
}

TEST(DiagramUndo, PropertyChangesGoThroughTheHostsCopies)
{
    // The record sees only the base type; the cast in set relies on being handed nothing but
    // copies that get made.
    struct TValue : TPropertyCopy {
        explicit TValue(int v) : value(v) {}
        int value;
    };
    TUndoSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    int element = 50;
    auto get = [&element](TCommonItem *) { return std::make_unique<TValue>(element); };
    auto set = [&element](TCommonItem *, const TPropertyCopy &p) { element = static_cast<const TValue &>(p).value; };
    // Copies 50 now. Undo has to fetch 75 through get before it sets 50 back, or redo would have
    // nothing to restore.
    D.UndoBuffer().Record<TPropChangedUndo>(D, r1, get, set);
    element = 75;
    D.undo();
    EXPECT_EQ(element, 50);
    D.Redo();
    EXPECT_EQ(element, 75);
}

TEST(DiagramUndo, AChartDrawnOnTheSheetIsAnItemThatUndoRemoves)
{
    TUndoSheet D;
    D.Tools().Placechart();
    EXPECT_EQ(D.Tools().Tool(), dtchart);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    D.Tools().MouseMove(Qt::LeftButton, Qt::NoModifier, 90, 60);
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 90, 60);
    ASSERT_EQ(D.ItemCount(), 1);
    auto *c = dynamic_cast<TSchemchart *>(D.GetItem(0));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->chart, nullptr);
    EXPECT_EQ(c->GetPos(), Tvertex(10, 10));
    // From x = 10 to x = 90, at a pixel a world unit.
    EXPECT_EQ(c->Width(), 80);
    EXPECT_EQ(D.Tools().Tool(), dtnone);

    // It paints into the sheet's picture with its box recorded.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        RenderDiagram(D, p, 200, 100);
    }
    EXPECT_EQ(QRect(QPoint(c->Lpl, c->Lpt), QPoint(c->Lpr, c->Lpb)), QRect(QPoint(10, 10), QPoint(90, 60)));
    int inked = 0;
    // Starts two pixels inside the box, so that lines along its edge cannot make up the count.
    for (int y = 12; y < 58; ++y)
        for (int x = 12; x < 88; ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 100) << "the chart drew inside its box";
    D.undo();
    EXPECT_EQ(D.ItemCount(), 0);
}
