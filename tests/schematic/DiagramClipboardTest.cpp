/*
 * Checks how symbols, wires and junctions travel from a sheet to the shared copy buffer, on to the
 * pointer as a paste, and into the same or another sheet. Other tests cover the neighbouring
 * edits: parts dropped on wires, repeated placing, and swapping a symbol's drawing. The copy
 * buffer outlives a single test, so the tests that look into it clear it first. Positions are
 * chosen so that pins do or do not coincide, and undo is used throughout to show that one user
 * action is one step.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "numeric/Errors.h"

#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Holds the drawings the tests place. The view is set so that a pixel is a world unit, which lets
// the mouse calls below use sheet coordinates.
struct TClipSheet : TEditedDiagram {
    std::unique_ptr<TLibItem> res = MakeResistor();
    std::unique_ptr<TLibItem> pin = MakeLibItem("PIN", 2, 2, {{0, 0}});
    TClipSheet() { ShowAsPixels(*this, 200, 100); }
};

// A wire as its ends and vertices, to compare states.
struct TWireState {
    // Compared by address, so two states are equal only if undo and redo bring back the very same
    // node objects, not lookalikes at the same place.
    const TSchNode *start, *end;
    std::vector<Tvertex> points;
    bool operator==(const TWireState &o) const { return start == o.start && end == o.end && points == o.points; }
};

std::vector<TWireState> Wires(const TDiagramModel &D)
{
    std::vector<TWireState> r;
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection *w = D.GetConnection(i);
        // The vertex array may be longer than the wire; the first Fsize entries are the ones in
        // use.
        r.push_back({w->StartNode(), w->EndNode(), {w->Points.FVertices.begin(), w->Points.FVertices.begin() + w->Points.Fsize}});
    }
    return r;
}

// Clears everything first, so the sheet's selection is exactly the three lists. Wires and
// junctions are passed apart from the items because the sheet keeps them in lists of their own.
void SelectOnly(TDiagramModel &D, std::initializer_list<TCommonItem *> items, std::initializer_list<Tconnection *> wires = {},
                std::initializer_list<TSchNode *> junctions = {})
{
    D.Selectall(false);
    for (TCommonItem *i : items)
        i->SetSelected(true);
    for (Tconnection *w : wires)
        w->selected = true;
    for (TSchNode *j : junctions)
        j->SetSelected(true);
}

} // namespace

TEST(DiagramClipboard, ASymbolDroppedOnPinsAndWiresIsWiredInOneStep)
{
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 120, 20);
    Tconnection *w = D.Newconnection(r1->Nodes[1].get(), r2->Nodes[0].get()); // (40, 22) to (120, 22)
    D.UndoBuffer().Clear();

    // One pin on the wire: the wire is split there and both parts end on the pin.
    Tsymbol *p = PlaceSymbol(D, *D.pin, "T1", 60, 22);
    ASSERT_EQ(D.ConnectionCount(), 2);
    // The old wire object stays as the first half, (40, 22) to (60, 22), and the second half is a
    // new wire at the end of the list. Pointers to the old wire therefore hold through the split
    // and its undo.
    EXPECT_EQ(w->EndNode(), p->Nodes[0].get());
    EXPECT_EQ(D.GetConnection(1)->StartNode(), p->Nodes[0].get());
    EXPECT_EQ(D.GetConnection(1)->EndNode(), r2->Nodes[0].get());
    const std::vector<TWireState> placed = Wires(D);
    D.undo();
    EXPECT_EQ(D.ItemCount(), 2);
    ASSERT_EQ(D.ConnectionCount(), 1) << "one undo takes the symbol and the split";
    EXPECT_EQ(w->EndNode(), r2->Nodes[0].get());
    D.Redo();
    EXPECT_EQ(Wires(D), placed) << "redo brings the same wires back";
    EXPECT_TRUE(WiresAreSound(D));

    // A two-pin part dropped on a wire goes in series: no wire is left across it.
    D.undo();
    // The pins land at (70, 22) and (90, 22), both on the wire from 40 to 120. The pieces 40 to 70
    // and 90 to 120 stay; the one between would short the part and is dropped.
    Tsymbol *r3 = PlaceSymbol(D, *D.res, "R3", 70, 20);
    ASSERT_EQ(D.ConnectionCount(), 2);
    EXPECT_EQ(Wires(D)[0].start, r1->Nodes[1].get());
    EXPECT_EQ(Wires(D)[0].end, r3->Nodes[0].get());
    EXPECT_EQ(Wires(D)[1].start, r3->Nodes[1].get());
    EXPECT_EQ(Wires(D)[1].end, r2->Nodes[0].get());

    // The same with one pin on the wire and the other on the pin the wire ends on.
    D.undo();
    // The pins land at (100, 22) and on R2's pin at (120, 22). The piece from 100 to 120 would
    // bridge R7, so the second wire joins the two pins that meet at 120.
    Tsymbol *r7 = PlaceSymbol(D, *D.res, "R7", 100, 20);
    ASSERT_EQ(D.ConnectionCount(), 2);
    EXPECT_EQ(Wires(D)[0].start, r1->Nodes[1].get());
    EXPECT_EQ(Wires(D)[0].end, r7->Nodes[0].get());
    EXPECT_EQ(Wires(D)[1].start, r2->Nodes[0].get());
    EXPECT_EQ(Wires(D)[1].end, r7->Nodes[1].get());
    // Puts back the series case with its two wires, so that the next wire is number 2.
    D.undo();
    PlaceSymbol(D, *D.res, "R3", 70, 20);

    // A pin dropped on another symbol's pin is wired to it.
    Tsymbol *r4 = PlaceSymbol(D, *D.res, "R4", 140, 60);
    // R4's right pin is at (140 + 20, 60 + 2) = (160, 62), where R5's left pin lands. The wire
    // starts at the pin that was there before.
    Tsymbol *r5 = PlaceSymbol(D, *D.res, "R5", 160, 60);
    ASSERT_EQ(D.ConnectionCount(), 3);
    EXPECT_EQ(Wires(D)[2].start, r4->Nodes[1].get());
    EXPECT_EQ(Wires(D)[2].end, r5->Nodes[0].get());

    // Loading or pasting wires nothing.
    D.Loading = true;
    // The left pin falls on R5's right pin at (180, 62), which would earn a fourth wire if the
    // flag were not set.
    PlaceSymbol(D, *D.res, "R6", 180, 60);
    D.Loading = false;
    EXPECT_EQ(D.ConnectionCount(), 3);
}

TEST(DiagramClipboard, CopyAndPasteBetweenDiagrams)
{
    // The buffer is shared by all diagrams, so what an earlier test copied would still be in it.
    CopyBuffer().Clear();
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 10, 10);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 50, 10);
    Tsymbol *r3 = PlaceSymbol(D, *D.res, "R3", 30, 40);
    Tconnection *w12 = D.Newconnection(r1->Nodes[1].get(), r2->Nodes[0].get());
    Tconnection *w23 = D.Newconnection(r2->Nodes[1].get(), r3->Nodes[0].get());

    // A wire goes along only with both its symbols.
    SelectOnly(D, {r1}, {w12});
    D.CopyItems();
    EXPECT_EQ(CopyBuffer().Items.size(), 1u);
    EXPECT_TRUE(CopyBuffer().Wires.empty());

    SelectOnly(D, {r1, r2, r3}, {w12, w23});
    D.CopyItems();
    ASSERT_EQ(CopyBuffer().Items.size(), 3u);
    ASSERT_EQ(CopyBuffer().Wires.size(), 2u);
    // Origins about the group's centre (30, 20).
    std::vector<Tvertex> origins;
    for (const auto &item : CopyBuffer().Items) {
        const auto *s = dynamic_cast<const Tsymbol *>(item.get());
        ASSERT_NE(s, nullptr);
        // The copies are cut loose from the sheet: not selected and with no Circuit to point back
        // to.
        EXPECT_FALSE(s->selected());
        EXPECT_EQ(s->Circuit, nullptr);
        origins.push_back({s->Xorg, s->Yorg});
    }
    // Each origin less the centre: R1 gives (10 - 30, 10 - 20) = (-20, -10), R2 (50 - 30, 10 - 20)
    // = (20, -10) and R3 (30 - 30, 40 - 20) = (0, 20). A paste then has just to add the pointer's
    // position.
    EXPECT_EQ(origins, (std::vector<Tvertex>{{-20, -10}, {20, -10}, {0, 20}})) << "in the sheet's order";
    // A copied wire holds no pointer to the source sheet's nodes; its ends are attached to the new
    // pins when it is pasted.
    EXPECT_EQ(CopyBuffer().Wires[0]->StartNode(), nullptr);

    // Another diagram without the definition gets its own copy of it.
    TClipSheet E;
    E.Tools().PasteItems();
    EXPECT_EQ(E.Tools().Fdrawmode, TDiagramTools::dmpasting);
    // The move carries the paste to the pointer before the button drops it, as with a real mouse.
    E.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 100, 50);
    E.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50);
    E.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 100, 50);
    EXPECT_EQ(E.Tools().Fdrawmode, TDiagramTools::dmnone);
    ASSERT_EQ(E.ItemCount(), 3);
    ASSERT_EQ(E.LibItemCount(), 1);
    EXPECT_EQ(E.GetLibItem(0)->Name(), "RES");
    // The three pasted symbols share one definition, and the count follows the symbols that use
    // it.
    EXPECT_EQ(E.GetLibItem(0)->RefCount, 3);
    EXPECT_EQ(static_cast<Tsymbol *>(E.GetItem(2))->FLibItem, E.GetLibItem(0));
    EXPECT_EQ(static_cast<Tsymbol *>(E.GetItem(2))->Xorg, 100);
    // R3's offset (0, 20) from the centre, dropped at (100, 50), ends at (100, 70).
    EXPECT_EQ(static_cast<Tsymbol *>(E.GetItem(2))->Yorg, 70);
    // The pasted wires end on the pasted pins.
    ASSERT_EQ(E.ConnectionCount(), 2);
    EXPECT_TRUE(WiresAreSound(E));
    EXPECT_EQ(E.GetConnection(0)->StartNode(), static_cast<Tsymbol *>(E.GetItem(0))->Nodes[1].get());
    EXPECT_EQ(E.GetConnection(0)->EndNode(), static_cast<Tsymbol *>(E.GetItem(1))->Nodes[0].get());
    E.undo();
    EXPECT_EQ(E.ItemCount(), 0) << "the paste is one step";
    EXPECT_EQ(E.ConnectionCount(), 0);

    // The pictures of the copy went to the clipboard.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
    EXPECT_TRUE(mime->hasImage());
    // The whole sheet as well, at the control's size, with the view it had.
    const double width = D.ViewWidth();
    D.CopyToClipBoard();
    // The clipboard owns the data it hands out, so the pointer has to be fetched again after a new
    // copy; the earlier one may be gone.
    mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(200, 100));
    EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
    // Drawing the whole sheet for the picture must not leave the user's view moved or zoomed.
    EXPECT_EQ(D.ViewWidth(), width);
}

TEST(DiagramClipboard, PasteAllTwiceAddsTheSameObjectsTwiceAsOneStepEach)
{
    CopyBuffer().Clear();
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 10, 10);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 70, 10);
    TSchNode *J = AddJunction(D, 55, 40);
    Tconnection *a = D.Newconnection(r1->Nodes[1].get(), J);
    Tconnection *b = D.Newconnection(J, r2->Nodes[0].get());
    SelectOnly(D, {r1, r2}, {a, b}, {J});
    D.CopyItems();
    // The buffer counts a junction among its items, two symbols and one junction, whereas a sheet
    // counts it among its nodes.
    ASSERT_EQ(CopyBuffer().Items.size(), 3u);

    TClipSheet E;
    E.PasteAll({100, 50});
    // Dropped on the same point on purpose: the second set of pins lies exactly on the first, yet
    // no wires are made between them, so there are two wires from each call and four in all.
    E.PasteAll({100, 50});
    ASSERT_EQ(E.ItemCount(), 4);
    ASSERT_EQ(E.NodeCount(), 2) << "the junction once per call";
    ASSERT_EQ(E.ConnectionCount(), 4);
    EXPECT_EQ(CopyBuffer().Items.size(), 3u) << "the buffer stays";
    // Items 0 and 1 come from the first call, 2 and 3 from the second, so i and i + 2 are copies
    // of the same original. The wires pair up in the same way.
    for (int i = 0; i < 2; ++i) {
        const auto *s = static_cast<const Tsymbol *>(E.GetItem(i));
        const auto *t = static_cast<const Tsymbol *>(E.GetItem(i + 2));
        EXPECT_EQ(Tvertex(s->Xorg, s->Yorg), Tvertex(t->Xorg, t->Yorg));
        EXPECT_EQ(E.GetConnection(i)->Points.GetVertex(0), E.GetConnection(i + 2)->Points.GetVertex(0));
    }
    // Each paste's wires end on its own pins and junction.
    EXPECT_EQ(E.GetConnection(2)->EndNode(), E.GetNode(1));
    EXPECT_EQ(E.GetConnection(2)->StartNode()->Iparent, E.GetItem(2));
    EXPECT_TRUE(WiresAreSound(E));
    E.undo();
    EXPECT_EQ(E.ItemCount(), 2) << "one undo takes one paste";
    EXPECT_EQ(E.NodeCount(), 1);
    EXPECT_EQ(E.ConnectionCount(), 2);
    // The step of the first paste is still there to be undone.
    EXPECT_TRUE(E.UndoBuffer().CanUndo());
}

TEST(DiagramClipboard, APastedWireWithoutItsJunctionGetsOneOfItsOwn)
{
    CopyBuffer().Clear();
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 10, 10);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 70, 10);
    TSchNode *J = AddJunction(D, 55, 40);
    Tconnection *a = D.Newconnection(r1->Nodes[1].get(), J);
    D.Newconnection(J, r2->Nodes[0].get());
    SelectOnly(D, {r1}, {a}); // the junction stays behind
    D.CopyItems();
    ASSERT_EQ(CopyBuffer().Wires.size(), 1u);
    TClipSheet E;
    E.PasteAll({100, 50});
    ASSERT_EQ(E.ConnectionCount(), 1);
    ASSERT_EQ(E.NodeCount(), 1);
    EXPECT_TRUE(WiresAreSound(E));
    // The end whose junction was not copied gets a new one at the wire's last vertex, so that no
    // wire on the sheet has a null end.
    EXPECT_EQ(E.GetConnection(0)->EndNode(), E.GetNode(0));
    EXPECT_EQ(E.GetNode(0)->GetPos(), E.GetConnection(0)->Points.Last());
    // Painting and deleting find a node at both ends.
    TFixedMeasure m;
    TDiagramPainter p(E, m);
    p.PaintCanvas();
    E.DeleteConnectionEx(E.GetConnection(0));
    // The junction served this wire alone, so it goes with it.
    EXPECT_EQ(E.NodeCount(), 0);
}

TEST(DiagramClipboard, TurningThePasteBackAndForthReturnsEveryObject)
{
    CopyBuffer().Clear();
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 10, 10);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 60, 30);
    // R1's right pin is at (30, 12) and R2's left pin at (60, 32), apart on both axes, so a turn
    // of the wire cannot pass unnoticed.
    Tconnection *w = D.Newconnection(r1->Nodes[1].get(), r2->Nodes[0].get());
    D.OptimizeConnection(w);
    auto rect = std::make_unique<TDrawItem>();
    rect->SetShape(dtRectangle);
    rect->SetPos({20, 50});
    rect->SetSize({30, 10});
    TDrawItem *box = D.AddDrawItem(std::move(rect));
    auto line = std::make_unique<TDrawItem>();
    line->SetShape(dtLine);
    line->AddPolyLine({0, 70});
    line->AddPolyLine({40, 80});
    line->CalcSize();
    TDrawItem *ln = D.AddDrawItem(std::move(line));
    // Mixes the kinds that keep their geometry differently: symbols by origin and orientation, the
    // rectangle by position and size, the line and the wire by their vertices.
    SelectOnly(D, {r1, r2, box, ln}, {w});
    D.CopyItems();
    D.Tools().PasteItems();
    // Flattens the geometry of all that follows the pointer into one list of numbers. The
    // comparisons are exact, so even a small rounding error left by a turn there and back would
    // fail them.
    auto snapshot = [&D] {
        std::vector<double> v;
        for (const auto &item : D.Tools().PasteList.Items) {
            v.push_back(item->Left());
            v.push_back(item->Top());
            v.push_back(item->Width());
            if (const auto *s = dynamic_cast<const Tsymbol *>(item.get())) {
                v.push_back(s->Xorg);
                v.push_back(s->Yorg);
                v.push_back(s->Orientation);
            }
            if (const auto *d = dynamic_cast<const TDrawItem *>(item.get()))
                for (int i = 0; i < d->Points.Fsize; ++i) {
                    v.push_back(d->Points.GetVertex(i).x);
                    v.push_back(d->Points.GetVertex(i).y);
                }
        }
        for (const auto &c : D.Tools().PasteList.Wires)
            for (int i = 0; i < c->Points.Fsize; ++i) {
                v.push_back(c->Points.GetVertex(i).x);
                v.push_back(c->Points.GetVertex(i).y);
            }
        return v;
    };
    const std::vector<double> first = snapshot();
    // 120 is one notch of a common mouse wheel; the sign gives the direction.
    EXPECT_TRUE(D.Tools().MouseWheel(-120));
    EXPECT_NE(snapshot(), first);
    const auto *s = dynamic_cast<const Tsymbol *>(D.Tools().PasteList.Items[1].get()); // R2, in the sheet's order
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Orientation, 1) << "toward the user: a quarter forward";
    EXPECT_TRUE(D.Tools().MouseWheel(120));
    EXPECT_EQ(snapshot(), first);
    for (int i = 0; i < 4; ++i)
        D.Tools().KeyDown(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(snapshot(), first) << "four quarters";
    // Ends the paste, so the wheel call below must report that it did nothing and leave the event
    // to others.
    D.CancelDrawMode();
    EXPECT_FALSE(D.Tools().MouseWheel(-120)) << "the wheel turns nothing when nothing follows the pointer";
}

TEST(DiagramClipboard, PlacingSymbolsUntilCancelled)
{
    TClipSheet D;
    D.Tools().PlaceItem("RES", D.res.get());
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmPlacing);
    EXPECT_EQ(D.Tools().DiagramCursor(), dcCross);
    D.Tools().KeyDown(Qt::Key_Space, Qt::NoModifier);
    // Orientations count quarters from 0 to 3, so one back from 0 wraps to 3, and the notch that
    // follows takes 3 on to 0.
    EXPECT_EQ(D.Tools().OutLine->Orientation, 3) << "Space turns the outline a quarter back";
    D.Tools().MouseWheel(-120);
    EXPECT_EQ(D.Tools().OutLine->Orientation, 0);
    for (int x : {30, 80}) {
        D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, x, 40);
        D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, x, 40);
        D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, x, 40);
    }
    ASSERT_EQ(D.ItemCount(), 2);
    EXPECT_EQ(static_cast<Tsymbol *>(D.GetItem(1))->Xorg, 80);
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmPlacing) << "every click places another";
    D.Tools().MouseDown(Qt::RightButton, Qt::NoModifier, 100, 40);
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmnone);
    EXPECT_EQ(D.Tools().DiagramCursor(), dcArrow);

    auto block = std::make_unique<TtextBlock>();
    block->Name = "Parameters";
    block->Text << "F=1";
    // The tools take over the block; the local pointer is empty from here on.
    D.Tools().PlaceTextBlock(std::move(block));
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 150, 70);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 150, 70);
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 150, 70);
    ASSERT_EQ(D.ItemCount(), 3);
    // Going to the bottom means index 0, so the symbols placed before move up by one.
    EXPECT_EQ(D.GetItem(0)->Name, "Parameters") << "text blocks go to the bottom";
    EXPECT_EQ(D.GetItem(0)->GetPos(), Tvertex(150, 70));
}

TEST(DiagramClipboard, ChangingADefinitionKeepsThePinCount)
{
    TClipSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 100, 20);
    D.Newconnection(r1->Nodes[1].get(), r2->Nodes[0].get());
    // The sheet's own definition, shared by both symbols. The rest of the test follows its count
    // and size.
    TLibItem *own = r1->FLibItem;

    auto three = MakeLibItem("TEE", 20, 20, {{0, 2}, {20, 2}, {10, 20}});
    EXPECT_THROW(D.ChangeSymbol(r1, three.get()), ETrellinError);
    EXPECT_EQ(r1->FLibItem, own);
    // Bears the name of the definition in use, so it would replace it for both symbols; the third
    // pin gets it refused.
    auto wider = MakeLibItem("RES", 30, 4, {{0, 2}, {30, 2}, {15, 4}});
    EXPECT_THROW(D.UpdateSymbol(*wider), ETrellinError);
    // The refusal comes before anything is altered: the width is still 20, not 30.
    EXPECT_FLOAT_EQ(own->Fwidth, 20);
    try {
        D.ChangeSymbol(r1, three.get());
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "The symbol \"R1\" has 2 pins and cannot take the drawing \"TEE\", which has 3");
    }

    // The same pins elsewhere: the symbol takes the new drawing; undo gives the old back.
    auto cap = MakeLibItem("CAP", 10, 8, {{0, 4}, {10, 4}});
    D.ChangeSymbol(r1, cap.get());
    ASSERT_NE(r1->FLibItem, own);
    EXPECT_EQ(r1->FLibItem->Name(), "CAP");
    // Pin positions are relative to the symbol's origin, so the answer is (10, 4) although R1
    // stands at (20, 20).
    EXPECT_EQ(r1->Nodes[1]->GetPos(), Tvertex(10, 4));
    // R1 has left the old definition and R2 still uses it. It must survive, as the undo below
    // hands it back to R1 and raises the count to 2 again.
    EXPECT_EQ(own->RefCount, 1);
    EXPECT_TRUE(WiresAreSound(D));
    D.undo();
    EXPECT_EQ(r1->FLibItem, own);
    EXPECT_EQ(own->RefCount, 2);
    EXPECT_EQ(r1->Nodes[1]->GetPos(), Tvertex(20, 2));

    auto longer = MakeLibItem("RES", 40, 4, {{0, 2}, {40, 2}});
    // Unlike ChangeSymbol, this alters the shared definition in place: the pointer and its count
    // stay as they were, and R2 follows without being named.
    D.UpdateSymbol(*longer);
    EXPECT_FLOAT_EQ(own->Fwidth, 40);
    EXPECT_EQ(own->RefCount, 2);
    EXPECT_EQ(r2->Nodes[1]->GetPos(), Tvertex(40, 2));
}

TEST(DiagramClipboard, ADiagramThatGoesTakesItsCopiesAlong)
{
    CopyBuffer().Clear();
    // Held by a pointer so that the sheet can be destroyed in the middle of the test.
    auto D = std::make_unique<TClipSheet>();
    Tsymbol *r1 = PlaceSymbol(*D, *D->res, "R1", 20, 20);
    SelectOnly(*D, {r1});
    D->CopyItems();
    ASSERT_FALSE(CopyBuffer().Empty());
    D.reset();
    EXPECT_TRUE(CopyBuffer().Empty()) << "no copied symbol outlives its definition";
}
