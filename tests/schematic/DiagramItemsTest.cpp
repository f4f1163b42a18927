/*
 * Checks the single elements of a diagram without painting: hit testing, pins, copying, assignment
 * and the counting of references to definitions. A definition is built first and a symbol is then
 * constructed on it, which gives the symbol pins of its own while the definition stays shared.
 * Many tests pass a null diagram, since these operations work on the element alone. Pixel boxes
 * are written by hand where a test needs them. Definitions are declared before the symbols that
 * point at them, so they are destroyed after them.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "schematic/DiagramModel.h"

TEST(DiagramItems, BoxesOfNoWidthAreHitOnePixelEitherSide)
{
    TCommonItem item;
    item.Lpl = item.Lpr = 10;
    item.Lpt = 5;
    item.Lpb = 20;
    // The box is x 10 to 10 and y 5 to 20. Across, it is widened to 9 to 11, so 12 misses;
    // downwards both edges count as inside, but 21 is already out.
    EXPECT_TRUE(item.OverItem(9, 5));
    EXPECT_TRUE(item.OverItem(11, 20));
    EXPECT_FALSE(item.OverItem(12, 10));
    EXPECT_FALSE(item.OverItem(10, 21));
    TSchNode node;
    node.Lpl = node.Lpr = 10;
    node.Lpt = node.Lpb = 5;
    EXPECT_TRUE(node.OverItem(10, 5));
    EXPECT_FALSE(node.OverItem(11, 5)) << "a node's box is not widened";
}

TEST(DiagramItems, SymbolPinsAreItsOwnCopiesOfTheDefinitionsPins)
{
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    TDiagramModel D;
    Tsymbol s(&D, L.get());
    ASSERT_EQ(s.NodeCount(), 2);
    EXPECT_NE(s.Nodes[0].get(), L->Nodes[0].get());
    EXPECT_EQ(s.Nodes[1]->Iparent, &s);
    EXPECT_EQ(s.Nodes[1]->Fdiagram, &D);
    // Port numbers count from 0 like the index into Nodes, unlike the pin number SetPosByNode
    // takes.
    EXPECT_EQ(s.Nodes[1]->ParentPortNo(), 1);
    EXPECT_EQ(s.NodeIndex(L->Nodes[0].get()), -1);
    EXPECT_DOUBLE_EQ(s.Width(), 8);
    EXPECT_EQ(L->RefCount, 0) << "a symbol takes no reference of its own";
    Tsymbol outline;
    EXPECT_EQ(outline.NodeCount(), 0);
}

TEST(DiagramItems, SetPosByNodePutsTheTurnedPinExactlyOnThePoint)
{
    auto L = MakeLibItem("X", 8, 6, {{0.5, 2.25}, {8, 2}});
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        Tsymbol s(nullptr, L.get());
        s.Orientation = o;
        // Pin 1 is Nodes[0]. The coordinates are binary fractions such as 0.5 and 2.25, so the
        // exact comparisons below hold in every orientation.
        s.SetPosByNode(1, 12.5, -3.75);
        const Tvertex p = TDiagramModel::NodeWorldPos(*s.Nodes[0]);
        EXPECT_EQ(p.x, 12.5);
        EXPECT_EQ(p.y, -3.75);
    }
    Tsymbol s(nullptr, L.get());
    s.Orientation = 1;
    s.Xorg = 10;
    s.Yorg = 20;
    // A quarter turn is clockwise on the sheet: (8, 2) goes to (-2, 8).
    EXPECT_EQ(TDiagramModel::NodeWorldPos(*s.Nodes[1]), Tvertex(8, 28));
    // Flipping turns the offset (-2, 8) into (-2, -8), so the pin lands at y = 20 - 8 = 12 while x
    // stays 8.
    s.Flipped = true;
    EXPECT_EQ(TDiagramModel::NodeWorldPos(*s.Nodes[1]), Tvertex(8, 12));
    s.SetPosByNode(3, 0, 0); // no such pin
    EXPECT_EQ(s.Xorg, 10);
}

TEST(DiagramItems, CopyTakesThePropertyLinesTheElementGivesNow)
{
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    TDiagramModel D;
    Tsymbol s(&D, L.get());
    s.SetRefDesig("R1");
    s.Name = "RES";
    s.Xorg = 4;
    s.Orientation = 3;
    s.Flipped = true;
    s.PRTop = -2;
    s.PRwidth = 7;
    s.SetDisabled(true);
    s.SetSelected(true);
    s.Properties = {"Property=R,10"};
    // With no FongetProp handler set, the copy takes the lines stored in the symbol.
    EXPECT_EQ(s.Copy()->Properties, s.Properties);
    int asked = -1;
    s.FongetProp = [&asked](TDiagramModel *, int TextType, int prec) {
        asked = TextType * 10 + prec;
        return QStringList{"Property=R,47"};
    };
    auto c = s.Copy();
    // 20 is TextType 2 with prec 0; the starting value -1 would show that the handler was not
    // called.
    EXPECT_EQ(asked, 20);
    EXPECT_EQ(c->Properties, QStringList{"Property=R,47"});
    EXPECT_EQ(c->RefDesig(), "R1");
    EXPECT_EQ(c->FLibItem, L.get());
    EXPECT_EQ(c->Orientation, 3);
    EXPECT_TRUE(c->Flipped);
    EXPECT_EQ(c->PRTop, -2);
    EXPECT_EQ(c->PRwidth, 0) << "the text size comes from painting";
    // Disabled and selected are states of the original that a copy does not inherit, unlike its
    // orientation and mirroring.
    EXPECT_FALSE(c->Disabled());
    EXPECT_FALSE(c->selected());
    EXPECT_EQ(c->Fdiagram, &D);
}

TEST(DiagramItems, AssignGrowsOrShortensThePins)
{
    auto two = MakeLibItem("A", 8, 2, {{0, 2}, {8, 2}});
    auto four = MakeLibItem("B", 8, 8, {{0, 2}, {8, 2}, {0, 6}, {8, 6}});
    Tsymbol small(nullptr, two.get());
    Tsymbol big(nullptr, four.get());
    // A number no definition supplies, so finding 17 below shows that Assign takes over the pin's
    // state as well as its position.
    big.Nodes[3]->NodeNum = 17;
    small.Assign(big);
    ASSERT_EQ(small.NodeCount(), 4);
    EXPECT_EQ(small.Nodes[3]->Iparent, &small);
    EXPECT_EQ(small.Nodes[3]->GetPos(), Tvertex(8, 6));
    EXPECT_EQ(small.Nodes[3]->NodeNum, 17);
    EXPECT_EQ(small.FLibItem, four.get());
    Tsymbol again(nullptr, four.get());
    Tsymbol shorter(nullptr, two.get());
    again.Assign(shorter);
    EXPECT_EQ(again.NodeCount(), 2);
}

TEST(DiagramItems, ASymbolGivesBackOnlyTheReferenceItTook)
{
    auto L = MakeLibItem("RES", 8, 2, {});
    {
        Tsymbol borrowed(nullptr, L.get());
    }
    EXPECT_EQ(L->RefCount, 0);
    {
        Tsymbol none;
    }
    // Starting from 1 makes a second release visible: the count would drop to 0.
    L->Addref(); // the diagram's own count of another symbol
    {
        Tsymbol held(nullptr, nullptr);
        held.TakeLibItem(L.get());
        EXPECT_EQ(L->RefCount, 2);
        held.ReleaseLibItem();
        EXPECT_EQ(L->RefCount, 1);
    }
    EXPECT_EQ(L->RefCount, 1) << "released once, not again when destroyed";

    // Assigning another definition moves a held count along.
    auto M = MakeLibItem("CAP", 8, 2, {});
    Tsymbol held(nullptr, nullptr);
    held.TakeLibItem(L.get());
    Tsymbol other(nullptr, M.get());
    // The held count on L is given back (2 to 1) and one is taken on M (0 to 1), although the
    // source symbol merely borrows M.
    held.Assign(other);
    EXPECT_EQ(L->RefCount, 1);
    EXPECT_EQ(M->RefCount, 1);
}

TEST(DiagramItems, SymbolGripsAndQuarterTurnOfTheDefinition)
{
    auto L = MakeLibItem("X", 8, 2, {});
    Tsymbol s(nullptr, L.get());
    s.Lpl = 10;
    s.Lpt = 10;
    s.Lpr = 50;
    s.Lpb = 30;
    EXPECT_EQ(s.OverGrip(10, 10), -1);
    s.SetSelected(true);
    // The point is 1.5 off the top left corner in both directions. A distance of 2 still hits, as
    // at (48, 28), and 3 does not, as at (47, 30).
    EXPECT_EQ(s.OverGrip(11.5, 8.5), 0);
    EXPECT_EQ(s.OverGrip(48, 28), 3);
    EXPECT_EQ(s.OverGrip(47, 30), -1);
    // A box so small that all corners are near: the last one wins.
    s.Lpr = 11;
    s.Lpb = 11;
    EXPECT_EQ(s.OverGrip(10.5, 10.5), 3);

    // This turns the shared definition, not the symbol's Orientation: the 8 by 2 drawing in L
    // becomes 2 by 8, and the symbol reads its size from there.
    s.RotateEx();
    EXPECT_EQ(L->GetDrawItem(0)->GetSize(), Tvertex(2, 8));
    EXPECT_DOUBLE_EQ(s.Width(), 2);
    EXPECT_DOUBLE_EQ(s.Height(), 8);
}

TEST(DiagramItems, TextBlocksAndWiresCopyWhatTheyShould)
{
    TDiagramModel D;
    TtextBlock t(&D);
    t.Name = "Parameters";
    t.Text = {"a=1", "b=2"};
    t.Color = 0x00FF00;
    t.ShowOutline = false;
    t.SetPos({3, 4});
    t.SetWidth(9);
    auto c = t.Copy();
    EXPECT_EQ(c->Text, t.Text);
    EXPECT_EQ(c->Name, "Parameters");
    EXPECT_EQ(c->Color, 0x00FF00u);
    EXPECT_FALSE(c->ShowOutline);
    EXPECT_EQ(c->GetPos(), Tvertex(3, 4));
    // The width of 9 set above is not carried over, though the position is.
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Fdiagram, &D);

    TSchNode a, b;
    Tconnection w(&D);
    w.SetStartNode(&a);
    w.SetEndNode(&b);
    w.AddPoint({0, 0});
    w.AddPoint({4, 0});
    w.AddPoint({4, 6});
    w.Name = "n_3";
    w.SetNodeNo(3);
    auto wc = w.Copy();
    // The copy points at the same pins as the original; its vertices are separate, and the name
    // and node number are reset.
    EXPECT_EQ(wc->StartNode(), &a);
    EXPECT_EQ(wc->Points.Fsize, 3);
    EXPECT_TRUE(wc->Name.isEmpty());
    EXPECT_EQ(wc->NodeNo(), -1);
    wc->SetPoint(1, {9, 9});
    EXPECT_EQ(w.Points.GetVertex(1), Tvertex(4, 0)) << "the copy has vertices of its own";
    Tconnection back;
    // AssignFrom, in contrast to Copy, keeps the name and the node number and takes over the
    // diagram too.
    back.AssignFrom(w);
    EXPECT_EQ(back.Name, "n_3");
    EXPECT_EQ(back.NodeNo(), 3);
    EXPECT_EQ(back.Fdiagram, &D);
    const TPextents e = w.GetExtents();
    EXPECT_EQ(e.Right, 4);
    // Here top is the largest y of the wire, not the smallest.
    EXPECT_EQ(e.top, 6);
}
