// Editing the layout's lists and taking it back: deletions, moves, free
// ports, tracks with their connections, groups, and the selection.

#include "tests/layout/LayoutBench.h"

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TUndoFixture : TLayoutBench {
    TUndoFixture() : TLayoutBench(400, 200) {}
    // A track tied to port 0 of a and b, as painting ties one.
    Ttrack *Track(TportedItem *a, TportedItem *b)
    {
        auto t = std::make_unique<Ttrack>();
        t->Layer = stack.FindLayerEx("TopCopper");
        t->Trackwidth = 0.2;
        t->SetOrientation(1);
        t->Points.AddVertex(a->pos.x, a->pos.y);
        t->Points.AddVertex(b->pos.x, b->pos.y);
        auto *track = static_cast<Ttrack *>(layout.AddItem(std::move(t)));
        layout.AttachTrack(track, {a, b, 0, 0});
        return track;
    }
    std::vector<TlayoutItem *> Items() const
    {
        std::vector<TlayoutItem *> out;
        for (int i = 0; i < layout.Count(); ++i)
            out.push_back(layout.Item(i));
        return out;
    }
};

bool Lists(const TlayoutPort *p, const Ttrack *t)
{
    return std::find(p->Tracks.begin(), p->Tracks.end(), t) != p->Tracks.end();
}

} // namespace

TEST(LayoutUndo, DeletedItemComesBackOnTopAndRedoTakesItAgain)
{
    TUndoFixture f;
    TbasicShape *a = f.Rect(0, 0, 2, 1);
    TbasicShape *b = f.Rect(5, 0, 2, 1);
    TbasicShape *c = f.Rect(9, 0, 2, 1);
    f.layout.DeleteItem(a);
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{b, c}));
    f.layout.Undo();
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{b, c, a}));
    f.layout.Redo();
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{b, c}));
    f.layout.Undo();
    // Adding after an undo drops the redo history and what it held.
    f.layout.Undo(); // c's addition: c is held by the record
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{b, a}));
    EXPECT_TRUE(f.layout.CanRedo());
    f.Rect(1, 1, 1, 1);
    EXPECT_FALSE(f.layout.CanRedo());
    EXPECT_EQ(f.layout.Count(), 3);
}

// A deleted ported item takes the tracks on its ports with it; one undo
// brings all back, the tracks tied to their ports and connection again.
TEST(LayoutUndo, DeletingAPortedItemDeletesItsTracksAndUndoTiesThemAgain)
{
    TUndoFixture f;
    TportedItem *a = f.Pad(0, 0);
    TportedItem *b = f.Pad(10, 0);
    TportedItem *c = f.Pad(0, 10);
    TLOconnection *ab = f.layout.AddConnection(a, 0, b, 0);
    Ttrack *t1 = f.Track(a, b);
    Ttrack *t2 = f.Track(c, a);
    ASSERT_EQ(ab->Track, t1);
    ASSERT_EQ(a->Port(0)->Tracks.size(), 2u);

    f.layout.BeginUpdate();
    f.layout.DeleteItem(a);
    f.layout.EndUpdate();
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{b, c}));
    EXPECT_TRUE(b->Port(0)->Tracks.empty());
    EXPECT_TRUE(c->Port(0)->Tracks.empty());
    EXPECT_EQ(ab->Track, nullptr);

    f.layout.Undo();
    EXPECT_EQ(f.layout.Count(), 5);
    EXPECT_EQ(t1->StartItem, a);
    EXPECT_EQ(t1->EndItem, b);
    EXPECT_EQ(ab->Track, t1);
    EXPECT_EQ(t1->Connection(), ab);
    EXPECT_EQ(t2->StartItem, c);
    EXPECT_TRUE(Lists(a->Port(0), t1) && Lists(a->Port(0), t2) && Lists(b->Port(0), t1));

    f.layout.Redo();
    EXPECT_EQ(f.layout.Count(), 2);
    EXPECT_EQ(ab->Track, nullptr);
    // The layout ends with the deleted items held by the records: nothing
    // may point at freed memory on the way (valgrind ran it clean).
}

TEST(LayoutUndo, GroupUndoTakesBackAWholeGroupOrOneRecordAtATime)
{
    for (bool group : {true, false}) {
        SCOPED_TRACE(group);
        TUndoFixture f;
        TbasicShape *a = f.Rect(0, 0, 2, 1);
        TbasicShape *b = f.Rect(5, 0, 2, 1);
        f.Rect(9, 0, 2, 1);
        a->Setselected(true);
        b->Setselected(true);
        f.layout.DeleteSelected();
        ASSERT_EQ(f.layout.Count(), 1);
        f.layout.SetGroupUndo(group);
        f.layout.Undo();
        if (group) {
            EXPECT_EQ(f.layout.Count(), 3);
        } else {
            EXPECT_EQ(f.layout.Count(), 1); // the end marker
            f.layout.Undo();
            EXPECT_EQ(f.layout.Count(), 2);
            f.layout.Undo();
            EXPECT_EQ(f.layout.Count(), 3);
            f.layout.Undo(); // the begin marker
        }
        // A redo replays the whole group either way.
        f.layout.Redo();
        EXPECT_EQ(f.layout.Count(), 1);
    }
}

TEST(LayoutUndo, FreePortReturnsToItsSinglePrecisionPlace)
{
    TUndoFixture f;
    TlayoutPort *p = f.layout.AddPort(std::make_unique<TlayoutPort>(nullptr, 1));
    p->SetLeft(1.3);
    p->SetBottom(2.7);
    const double left = p->Left(), bottom = p->Bottom();
    f.layout.UpdateNode(p);
    p->SetLeft(0.1);
    p->SetBottom(0.2);
    f.layout.Undo();
    EXPECT_EQ(p->Left(), double(float(left)));
    EXPECT_EQ(p->Bottom(), double(float(bottom)));
    f.layout.Redo();
    EXPECT_EQ(p->Left(), double(float(0.1)));
    EXPECT_EQ(p->Bottom(), double(float(0.2)));

    // A deleted free port comes back at the end of the free ports.
    TlayoutPort *q = f.layout.AddPort(std::make_unique<TlayoutPort>(nullptr, 2));
    f.layout.DeletePort(p);
    EXPECT_EQ(f.layout.PortCount(), 1);
    f.layout.Undo();
    ASSERT_EQ(f.layout.PortCount(), 2);
    EXPECT_EQ(f.layout.Port(0), q);
    EXPECT_EQ(f.layout.Port(1), p);
}

TEST(LayoutUndo, MovedItemsComeBack)
{
    TUndoFixture f;
    TportedItem *a = f.Pad(0, 0);
    TportedItem *b = f.Pad(10, 0);
    Ttrack *t = f.Track(a, b);

    // A changed track undone keeps its old state, free until painted; a
    // redo ties the changed track to its ends again.
    f.layout.UpdateItem(t);
    t->Trackwidth = 0.5;
    f.layout.Undo();
    EXPECT_EQ(t->Trackwidth, 0.2);
    EXPECT_EQ(t->StartItem, nullptr);
    EXPECT_FALSE(Lists(b->Port(0), t));
    f.layout.Redo();
    EXPECT_EQ(t->Trackwidth, 0.5);
    EXPECT_EQ(t->StartItem, a);
    EXPECT_TRUE(Lists(b->Port(0), t));
    f.layout.Undo();
    f.layout.PaintCanvas(drw_gdi);
    EXPECT_EQ(t->EndItem, b); // painting found the ports under its ends

    // A ported item turned and undone keeps the tracks on its ports.
    f.layout.UpdateItem(a);
    a->SetOrientation(90);
    a->pos = {1, 1};
    f.layout.Undo();
    EXPECT_EQ(a->Orientation(), 0);
    EXPECT_EQ(a->pos.x, 0);
    EXPECT_TRUE(Lists(a->Port(0), t));
    EXPECT_EQ(t->StartPort(), a->Port(0));
    f.layout.Redo();
    EXPECT_EQ(a->Orientation(), 90);
    EXPECT_TRUE(Lists(a->Port(0), t));
}

TEST(LayoutSelection, EnumeratesSelectsAndMeasures)
{
    TUndoFixture f;
    TbasicShape *a = f.Rect(0, 0, 2, 2);
    TbasicShape *b = f.Rect(10, 4, 2, 2);
    TbasicShape *hidden = f.Rect(20, 0, 2, 2, "BottomCopper");
    TlayoutPort *p = f.layout.AddPort(std::make_unique<TlayoutPort>(nullptr, 1));
    f.stack.FindLayerEx("BottomCopper")->visible = false;

    EXPECT_EQ(f.layout.SelFirst(), -1);
    TPextents e;
    e.Left = 99;
    f.layout.GetSelectedExtents(e);
    EXPECT_EQ(e.Left, 99); // nothing selected: left as passed

    f.layout.Selectall(true);
    EXPECT_FALSE(hidden->selected());
    EXPECT_EQ(f.layout.Selcount(), 3);
    EXPECT_EQ(f.layout.SelFirst(), 0);
    EXPECT_EQ(f.layout.SelNext(), 1);
    EXPECT_EQ(f.layout.SelNext(), -1);
    EXPECT_EQ(f.layout.SelFirstX(), a);
    EXPECT_EQ(f.layout.SelNextX(), b);
    EXPECT_EQ(f.layout.SelNextX(), p);
    EXPECT_EQ(f.layout.SelNextX(), nullptr);

    f.layout.GetSelectedExtents(e);
    const TPextents ea = a->GetExtents(), eb = b->GetExtents();
    EXPECT_EQ(e.Left, ea.Left);
    EXPECT_EQ(e.Right, eb.Right);
    EXPECT_EQ(e.top, std::max(ea.top, eb.top));
    EXPECT_EQ(e.bot, std::min(ea.bot, eb.bot));

    f.layout.DeleteSelected();
    EXPECT_EQ(f.Items(), (std::vector<TlayoutItem *>{hidden}));
    EXPECT_EQ(f.layout.PortCount(), 0);
    f.layout.Undo();
    EXPECT_EQ(f.layout.Count(), 3);
    EXPECT_EQ(f.layout.PortCount(), 1);
}

// Clearing frees every item; connections that stay let go of them.
TEST(LayoutUndo, ClearLeavesConnectionsPointingAtNothing)
{
    TUndoFixture f;
    TportedItem *a = f.Pad(0, 0);
    TportedItem *b = f.Pad(10, 0);
    TLOconnection *c = f.layout.AddConnection(a, 0, b, 0);
    f.layout.DeleteItem(b); // held by its record, then freed by clear
    f.layout.clear();
    EXPECT_EQ(f.layout.Count(), 0);
    EXPECT_EQ(c->StartItem, nullptr);
    EXPECT_EQ(c->EndItem, nullptr);
    EXPECT_FALSE(f.layout.CanUndo());
    f.layout.PaintCanvas(drw_gdi); // the ratsnest skips it
}
