// Footprints of schematic elements, cells and sub-circuits; the layout's
// own cells, its geometry queries and snapping.
#include <gtest/gtest.h>

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"
#include "simulator/Property.h"
#include "tests/layout/LayoutBench.h"

#include <cmath>

namespace {

struct TFixture {
    TFixture()
    {
        // Footprints take their layer from this stack, so the layout gets it before a test builds
        // an item.
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(1000, 500);
    }
    // Declared before the layout, which points to it, so the stack is destroyed after the layout.
    TLayerStack stack;
    TLayout layout;
};

// An element's property list of plain SI values.
std::unique_ptr<TpropertyList> Props(std::initializer_list<double> values)
{
    auto l = std::make_unique<TpropertyList>();
    for (double v : values) {
        auto p = std::make_unique<Tproperty>(QStringLiteral("P"));
        p->Proptype = PT_Float;
        // Values are in metres while the layout works in millimetres: 0.0005 here is a width of
        // 0.5 there.
        p->SetAbsValue(v);
        l->Add(std::move(p));
    }
    return l;
}

// The tolerance absorbs the rounding that a turn by sine and cosine leaves, where a coordinate
// should be exactly 0.
void ExpectAt(const Tvertex &v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
}

} // namespace

TEST(LineFootprint, ALineFollowsItsWidthAndLengthAndTurns)
{
    TFixture f;
    auto props = Props({0.0005, 0.01});
    // The footprint goes on reading the property list after its construction, so props is declared
    // first and outlives it.
    TLOline line(&f.layout, props.get());
    EXPECT_EQ(line.Layer, f.stack.DefaultLayer);
    EXPECT_EQ(line.TypeName, "LLINE");
    // A length of 0.01 m is 10 mm, centred on the item's position, so the ports lie 5 to either
    // side.
    ExpectAt(line.GetPortPos(0), -5, 0);
    ExpectAt(line.GetPortPos(1), 5, 0);
    const TPextents e = line.Poly.Getextents();
    EXPECT_NEAR(e.Right - e.Left, 10, 1e-9);
    EXPECT_NEAR(e.top - e.bot, 0.5, 1e-9);

    line.SetOrientation(90);
    ExpectAt(line.GetPortPos(0), 0, -5);
    ExpectAt(line.GetPortPos(1), 0, 5);
    // The port faced 180 before the turn, and the item's 90 is added to that.
    EXPECT_DOUBLE_EQ(line.Ports[0]->AbsOrientation(), 270);
    EXPECT_NEAR(line.Poly.Getheight(), 10, 1e-9);

    // SetPosByNode counts nodes from 1 and puts that port on the point.
    line.SetPosByNode(2, {3, 4});
    // The whole item moves with the port. Turned by 90, port 2 lies 5 above the centre, so the
    // centre comes to (3, -1).
    ExpectAt(line.GetPortPos(1), 3, 4);
}

TEST(LineFootprint, KindsByTheirDimensions)
{
    TFixture f;
    {
        SCOPED_TRACE("tee 1, 1, 2 mm: a 2 x 1 outline of six vertices, port 3 facing down");
        auto props = Props({0.001, 0.001, 0.002});
        TLTee tee(&f.layout, props.get());
        EXPECT_EQ(tee.Poly.Fsize, 6);
        EXPECT_NEAR(tee.Poly.Getwidth(), 2, 1e-9);
        EXPECT_NEAR(tee.Poly.Getheight(), 1, 1e-9);
        // The index counts from 0, so this is port 3. It sits on the lower edge, half of the
        // height 1 below the centre.
        ExpectAt(tee.GetPortPos(2), 0, -0.5);
        EXPECT_DOUBLE_EQ(tee.Ports[2]->AbsOrientation(), 270);
    }
    {
        SCOPED_TRACE("cross 1, 2, 1, 3 mm: a 3 x 1 junction");
        auto props = Props({0.001, 0.002, 0.001, 0.003});
        TLCROSS cross(&f.layout, props.get());
        EXPECT_NEAR(cross.Poly.Getwidth(), 3, 1e-9);
        EXPECT_NEAR(cross.Poly.Getheight(), 1, 1e-9);
        // Half of the 3 x 1 junction: the side ports lie 1.5 from the centre, the upper and lower
        // ones 0.5.
        ExpectAt(cross.GetPortPos(0), -1.5, 0);
        ExpectAt(cross.GetPortPos(1), 0, 0.5);
        ExpectAt(cross.GetPortPos(2), 1.5, 0);
        ExpectAt(cross.GetPortPos(3), 0, -0.5);
    }
    {
        SCOPED_TRACE("via 0.3 mm: on the drill layer, not turned");
        auto props = Props({0.0003});
        TLVIA via(&f.layout, props.get());
        EXPECT_EQ(via.Layer, f.stack.DrillLayer());
        // The outline is kept from before the turn, to be compared with the later one vertex by
        // vertex.
        const Tpolygon before = via.Poly.Copy();
        via.SetOrientation(45);
        // The counts must agree before the loop, which reads both outlines with one index.
        ASSERT_EQ(via.Poly.Fsize, before.Fsize);
        for (int i = 0; i < before.Fsize; ++i)
            ExpectAt(via.Poly.GetVertex(i), before.GetVertex(i).x, before.GetVertex(i).y);
    }
    {
        SCOPED_TRACE("gap: two outlines, bounds over the whole gap");
        auto props = Props({0.001, 0.002, 0.0004});
        TLGAP gap(&f.layout, props.get());
        EXPECT_GT(gap.Poly2.Fsize, 0);
        // The bounds cover the 0.4 between the two outlines, which neither of them covers itself.
        EXPECT_NEAR(gap.Bounds.Getwidth(), 0.4, 1e-9);
    }
}

// Painting rebuilds only what a changed property asks for.
TEST(LineFootprint, PaintingTwiceWithoutAChangeRebuildsNothing)
{
    TFixture f;
    auto props = Props({0.001, 0.002, 0.004});
    // The layout owns the item from here on; the plain pointer serves to look at it between the
    // paints.
    auto *taper = static_cast<TLineFootprint *>(f.layout.AddItem(std::make_unique<TLTAPER>(&f.layout, props.get())));
    // The first paint brings the item up to date, so the second one finds no change pending.
    f.layout.PaintCanvas(drw_gr32);
    // An outline the item did not build: a rebuild would replace it.
    taper->Poly.Clear();
    f.layout.PaintCanvas(drw_gr32);
    // The emptied outline is the marker: it stays empty as long as painting does not rebuild it.
    EXPECT_EQ(taper->Poly.Fsize, 0);

    // Changed behind the footprint's back: no call tells it, so the next paint has to notice the
    // new value by itself.
    props->getitems(2)->SetAbsValue(0.008); // the length only
    f.layout.PaintCanvas(drw_gr32);
    EXPECT_EQ(taper->Poly.Fsize, 4);
    EXPECT_NEAR(taper->Poly.Getwidth(), 8, 1e-9);
    // The new length of 8 mm moves the second port to half of it, so the ports are rebuilt along
    // with the outline.
    ExpectAt(taper->GetPortPos(1), 4, 0);
}

TEST(CellFootprint, PortsTurnAndMagnificationWidens)
{
    TFixture f;
    TcellLibrary lib;
    Tcell *cell = TwoPortCell(lib, QStringLiteral("R0805"));
    TFootprint fp(&f.layout, cell);
    // Building a footprint takes a reference on its cell, even before the footprint is added to a
    // layout.
    EXPECT_EQ(cell->RefCount, 1);
    ASSERT_EQ(fp.Count(), 2);
    EXPECT_EQ(fp.TypeName, "R0805");

    fp.SetPosByNode(1, {5, 5});
    ExpectAt(fp.GetPortPos(0), 5, 5);

    // The position is written straight to the field; the turn that follows places the ports anew
    // from it.
    fp.pos = {0, 0};
    fp.SetOrientation(90);
    // Unturned, the second port lies at (1, 0), and a quarter turn brings it to (0, 1).
    ExpectAt(fp.GetPortPos(1), 0, 1);
    // The cell is 2 wide, so after the quarter turn it stands 2 high.
    EXPECT_NEAR(fp.GetExtents().top - fp.GetExtents().bot, 2, 1e-9);

    fp.SetOrientation(0);
    // Mag is set as a plain field, so the extents follow with the Invalidate after it. Its factor
    // 2 in x turns the width 2 into 4.
    fp.Mag = {2, 1};
    fp.Invalidate(true);
    EXPECT_NEAR(fp.GetExtents().Right - fp.GetExtents().Left, 4, 1e-9);

    TFootprint other(&f.layout, cell);
    // Ports are told apart by object and not by number: the same port of another footprint of this
    // cell gives -1. Indexes count from 0.
    EXPECT_EQ(fp.NodeIndex(other.Ports[0].get()), -1);
    EXPECT_EQ(fp.NodeIndex(fp.Ports[1].get()), 1);
    EXPECT_EQ(cell->RefCount, 2);
}

TEST(LayoutCells, FootprintsShareOneLayoutCopyOfTheirCell)
{
    TFixture f;
    TcellLibrary lib;
    Tcell *libCell = TwoPortCell(lib, QStringLiteral("C0805"));
    // A cell that places the first by name comes with it.
    Tcell *pair = lib.NewItem(QStringLiteral("PAIR"));
    PlaceByName(*pair, QStringLiteral("C0805"));

    // Adding a footprint copies its library cell into the layout and binds the footprint to that
    // copy. The second footprint finds the copy by then and shares it.
    TFootprint *a = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, libCell), {0, 0});
    TFootprint *b = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, libCell), {5, 0});
    ASSERT_EQ(f.layout.CellCount(), 1);
    Tcell *own = f.layout.GetLibItem(0);
    EXPECT_NE(own, libCell);
    EXPECT_EQ(a->Cell(), own);
    EXPECT_EQ(b->Cell(), own);
    EXPECT_EQ(own->RefCount, 2);
    // Both footprints were built on the library's cell and gave that reference back when they
    // moved to the layout's copy.
    EXPECT_EQ(libCell->RefCount, 0);
    // The copied item points to the layer object of this layout's own stack.
    EXPECT_EQ(own->GetCellItem(0)->layer, f.stack.FindLayerEx(QStringLiteral("TopCopper")));
    // Cell names are matched without regard to case.
    EXPECT_EQ(f.layout.GetItemCount(QStringLiteral("c0805")), 2);

    // By keyword: a layout cell's name gives a footprint with one more reference.
    std::unique_ptr<TlayoutItem> third(f.layout.NewFootPrint(QStringLiteral("c0805"), nullptr, 2));
    // The new footprint is not in the layout yet, so the caller owns it; destroying it below gives
    // its reference back.
    ASSERT_TRUE(dynamic_cast<TFootprint *>(third.get()));
    EXPECT_EQ(own->RefCount, 3);
    third.reset();
    EXPECT_EQ(own->RefCount, 2);
    // This removes cells without references. Two footprints still use this one, so it stays.
    f.layout.CheckLibitems();
    EXPECT_EQ(f.layout.CellCount(), 1);

    f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, pair), {0, 5});
    EXPECT_EQ(f.layout.CellCount(), 2);
    // The placement by name is resolved to the copy the layout already had, so the count grows
    // from 1 to 2 and not to 3.
    EXPECT_EQ(f.layout.FindCell(QStringLiteral("pair"))->GetCellItem(0)->SObj, own);
    // Two footprints and the placement inside PAIR: a cell placed in another one counts as a use
    // as well.
    EXPECT_EQ(own->RefCount, 3);
}

TEST(NewFootPrint, KeywordsMakeTheirKinds)
{
    TFixture f;
    auto props = Props({0.001, 0.002, 0.003});
    std::unique_ptr<TlayoutItem> line(f.layout.NewFootPrint(QStringLiteral("lline"), props.get(), 2));
    auto *l = dynamic_cast<TLineFootprint *>(line.get());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Kind(), TFootprintKind::Line);
    EXPECT_EQ(l->Count(), 2);

    // Unlike the other kinds, a port is kept by the layout in SubPorts. The pointer is therefore
    // not put into a unique_ptr, which would delete it a second time.
    TlayoutItem *port = f.layout.NewFootPrint(QStringLiteral("LPORT"), props.get(), 1);
    ASSERT_EQ(f.layout.SubPorts.size(), 1u);
    EXPECT_EQ(port, f.layout.SubPorts[0].get());

    std::unique_ptr<TlayoutItem> block(f.layout.NewFootPrint(QStringLiteral("LSUBCKT"), nullptr, 3));
    ASSERT_TRUE(dynamic_cast<TLsubckt *>(block.get()));
    // Without a source layout, the block takes its number of ports from the last argument.
    EXPECT_EQ(static_cast<TLsubckt *>(block.get())->Count(), 3);

    EXPECT_EQ(f.layout.NewFootPrint(QStringLiteral("NOSUCH"), props.get(), 2), nullptr);
}

TEST(SubCircuitBlock, ShowsItsSourceCentredAndTurned)
{
    TFixture f;
    TLayout empty;
    empty.Layers = &f.stack;
    TLsubckt none(&f.layout, &empty);
    // A source without items has no extents to centre on, and the block must then come out with
    // size 0.
    EXPECT_TRUE(none.Polygons.empty());
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);

    TLayout source;
    source.Layers = &f.stack;
    auto rect = std::make_unique<TbasicShape>(&source, ctRectangle);
    rect->Layer = f.stack.FindLayerEx(QStringLiteral("TopCopper"));
    rect->SetWidth(4);
    rect->SetHeight(2);
    // The rectangle covers x from 8 to 12 and y from 9 to 11, well off the origin, so missing
    // centring would show.
    rect->pos = {10, 10};
    rect->Invalidate(true);
    source.AddItem(std::move(rect));
    auto props = Props({1});
    // Props makes floats, but the port number is read as an integer, so type and value are
    // replaced.
    props->getitems(0)->Proptype = PT_Int;
    props->getitems(0)->Valueint = 1;
    TsubPort *sp = source.AddSubPort(nullptr, props.get());
    auto lo = std::make_unique<TlayoutPort>(&source, 1);
    // The middle of the rectangle's left edge, facing outwards.
    lo->pos = {8, 10};
    lo->SetOrientation(180);
    // Ties the numbered port to its place in the source, from which the block gets the position of
    // its own port.
    sp->LOport = source.AddPort(std::move(lo));

    TLsubckt block(&f.layout, &source);
    block.pos = {100, 0};
    ASSERT_EQ(block.Count(), 1);
    // The source's centre (10, 10) comes to the block's position (100, 0). The port lies 2 left of
    // that centre, hence 98.
    ExpectAt(block.GetPortPos(0), 98, 0);
    EXPECT_EQ(block.Width(), 4);

    block.SetOrientation(90);
    // The port's offset (-2, 0) from the centre turns into (0, -2).
    ExpectAt(block.GetPortPos(0), 100, -2);
    const TPextents e = block.GetExtents();
    EXPECT_NEAR(e.Right - e.Left, 2, 1e-9);
    EXPECT_NEAR(e.top - e.bot, 4, 1e-9);

    // Its DXF lies where the block shows the source, not where the source has it.
    QStringList dxf;
    block.WriteDXF(dxf);
    QStringList own;
    source.WriteDXF(own);
    // The block writes as many entries as its source; the coordinates are what differs.
    ASSERT_EQ(dxf.size(), own.size());
    TPextents box;
    bool first = true;
    // Group 10 holds an x and the entry after it the y, so the loop ends one entry early. The code
    // and its line end take five characters, and mid(5) leaves the value.
    for (int i = 0; i + 1 < dxf.size(); ++i)
        if (dxf[i].startsWith(" 10\r\n")) {
            const Tvertex v(dxf[i].mid(5).toDouble(), dxf[i + 1].mid(5).toDouble());
            // The first point replaces the box, so that its initial values do not count as a
            // corner.
            if (first)
                box = {v.x, v.y, v.x, v.y};
            box.Merge({v.x, v.y, v.x, v.y});
            first = false;
        }
    // The 4 x 2 rectangle stands 2 wide and 4 high about (100, 0): x from 99 to 101, y from -2 to
    // 2.
    EXPECT_NEAR(box.Left, 99, 1e-9);
    EXPECT_NEAR(box.Right, 101, 1e-9);
    EXPECT_NEAR(box.bot, -2, 1e-9);
    EXPECT_NEAR(box.top, 2, 1e-9);
}

TEST(LayoutQueries, PolyArrayIsCentredOnTheOrigin)
{
    TFixture f;
    auto s = std::make_unique<TbasicShape>(&f.layout, ctRectangle);
    s->Layer = f.stack.FindLayerEx(QStringLiteral("TopCopper"));
    s->SetWidth(2);
    s->SetHeight(2);
    s->pos = {5, 5};
    s->Invalidate(true);
    f.layout.AddItem(std::move(s));
    TPextents box;
    // The polygons come back moved to the origin, while the box keeps the true place: its left is
    // 5 - 1 = 4.
    const TpolyArray polys = f.layout.GetPolyArray(&box);
    ASSERT_EQ(polys.size(), 1u);
    const TPextents e = polys[0].Getextents();
    EXPECT_NEAR(e.Left, -1, 1e-9);
    EXPECT_NEAR(e.Right, 1, 1e-9);
    EXPECT_NEAR(e.bot, -1, 1e-9);
    EXPECT_NEAR(e.top, 1, 1e-9);
    EXPECT_NEAR(box.Left, 4, 1e-9);
    EXPECT_EQ(polys[0].Layer, f.stack.FindLayerEx(QStringLiteral("TopCopper")));
    EXPECT_EQ(f.layout.Usedlayers(), QStringList{QStringLiteral("TopCopper")});
    EXPECT_EQ(f.layout.FindLayer(QStringLiteral("TopCopper")), f.stack.FindLayerEx(QStringLiteral("TopCopper")));
    // Layer names, unlike cell names, are matched with their case.
    EXPECT_EQ(f.layout.FindLayer(QStringLiteral("topcopper")), nullptr);
}

TEST(Snapping, ConnectedPortsMeetFacingEachOther)
{
    TFixture f;
    auto props = Props({0.001, 0.01});
    auto *a = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get())));
    auto *b = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get())));
    // Set apart and turned, so that snapping has to both move and turn an item.
    b->pos = {30, 20};
    b->SetOrientation(90);
    // Ports are counted from 0 here, but from 1 in the SnapTogether call for two items below: 1
    // and 0 here are 2 and 1 there.
    f.layout.AddConnection(a, 1, b, 0);
    f.layout.SnapTogether();
    ExpectAt(b->GetPortPos(0), a->GetPortPos(1).x, a->GetPortPos(1).y);
    // Adding 360 keeps the dividend positive, since fmod keeps its sign: a difference of -180
    // gives 180 as well.
    EXPECT_NEAR(std::fmod(b->Ports[0]->AbsOrientation() - a->Ports[1]->AbsOrientation() + 360, 360), 180, 1e-9);

    // Two items: the one not yet snapped moves, whichever it is; two snapped stay.
    a->snapped = false;
    b->snapped = true;
    a->pos = {-50, -50};
    f.layout.SnapTogether(a, b, 2, 1);
    ExpectAt(a->GetPortPos(1), b->GetPortPos(0).x, b->GetPortPos(0).y);
    EXPECT_TRUE(a->snapped);
    // Both items are snapped by now, so the one pulled away has to stay where it is put.
    a->pos = {-50, -50};
    f.layout.SnapTogether(a, b, 2, 1);
    ExpectAt(a->pos, -50, -50);
}

// A deleted footprint gives its cell's reference back; its undo takes it
// again; a cell freed as unused takes the undo of its footprints with it.
TEST(LayoutCells, DeletingAFootprintCountsAndUndoes)
{
    TFixture f;
    TcellLibrary lib;
    Tcell *libCell = TwoPortCell(lib, QStringLiteral("R0603"));
    TFootprint *a = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, libCell), {0, 0});
    f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, libCell), {5, 0});
    Tcell *own = f.layout.GetLibItem(0);
    ASSERT_EQ(own->RefCount, 2);

    int told = 0;
    // The comparison adds 1 only when the reported item is the deleted one, so the count shows
    // that it was reported once.
    f.layout.OnDeleteSymbol = [&told, a](TlayoutItem *item) { told += item == a; };
    f.layout.DeleteItem(a);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(own->RefCount, 1);
    // One footprint still refers to the cell, so the cell has to survive this.
    f.layout.CheckLibitems();
    EXPECT_EQ(f.layout.CellCount(), 1);

    f.layout.Undo();
    EXPECT_EQ(f.layout.Count(), 2);
    // The undo restores the reference along with the item; without it the cell could be freed
    // while a footprint still shows it.
    EXPECT_EQ(own->RefCount, 2);
    f.layout.Redo();
    EXPECT_EQ(own->RefCount, 1);

    // By index this time: the footprint that is left.
    f.layout.DeleteItem(0);
    EXPECT_EQ(own->RefCount, 0);
    EXPECT_TRUE(f.layout.CanUndo());
    // Frees the cell, so own must not be read after this line.
    f.layout.CheckLibitems();
    EXPECT_EQ(f.layout.CellCount(), 0);
    EXPECT_FALSE(f.layout.CanUndo()) << "no undo may bring back a footprint of a freed cell";
}

TEST(LineFootprint, ACopyPastesAsItsOutline)
{
    // Ported items copy as polygons of their outlines: a line footprint and
    // a footprint of a cell.
    TFixture f;
    f.layout.GridSize = 1;
    auto props = Props({0.0005, 0.01});
    auto *line = f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get()));
    // The line's centre is (3, 4) and the pad's below is (3, -6), so their mean is (3, -1).
    line->pos = {3, 4};
    line->Invalidate(true);
    TcellLibrary lib;
    f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, TwoPortCell(lib, QStringLiteral("PAD"))), {3, -6});
    f.layout.Selectall(true);
    f.layout.CopyItems();
    f.layout.PasteItems();
    ASSERT_TRUE(f.layout.Pasting());
    // The mean centre lands on the drop point. The line lay 5 above it and the pad 5 below, which
    // gives (20, 5) and (20, -5).
    f.layout.DropPaste({20, 0});
    ASSERT_EQ(f.layout.Count(), 4);
    const struct {
        double w, h, x, y;
    } expected[] = {{10, 0.5, 20, 5}, {2, 1, 20, -5}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The two originals keep the indexes 0 and 1; the copies follow in the same order.
        auto *copy = dynamic_cast<TbasicShape *>(f.layout.Item(2 + k));
        ASSERT_TRUE(copy);
        const TPextents e = copy->GetExtents();
        EXPECT_NEAR(e.Right - e.Left, expected[k].w, 1e-9);
        EXPECT_NEAR(e.top - e.bot, expected[k].h, 1e-9);
        EXPECT_NEAR((e.Right + e.Left) / 2, expected[k].x, 1e-9);
        EXPECT_NEAR((e.top + e.bot) / 2, expected[k].y, 1e-9);
    }
}
