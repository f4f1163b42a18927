/*
 * Builds small geometry models in memory and checks the rules that hold between layers, outlines
 * and ports. Items go onto whichever layer is active, while ports are tied to an item, one of its
 * segments and a layer index. That index has to follow when layers are inserted or deleted. Each
 * test starts from a new model, so no state passes between them. Boxes are given as left, top,
 * width and height with y growing upwards, so a box with top 4 and height 2 spans y 2 to 4.
 */
#include "layout/GeometryModel.h"

#include <gtest/gtest.h>

namespace {

// Leaves position and length unset; the tests read those from the model after AddPort has taken
// ownership. The layer must be the one the item stands on, as it is stored just as given.
std::unique_ptr<TEMport> Port(TPolyItem *on, int layer, int segment, TEMedge edge)
{
    auto p = std::make_unique<TEMport>();
    p->Polygon = on;
    p->Layer = layer;
    p->Segment = segment;
    p->edge = edge;
    return p;
}

} // namespace

TEST(GeometryModel, NewModelHasTwoLayersTheSecondActiveAndATenByTenBox)
{
    const TGeometryModel m;
    ASSERT_EQ(m.LayerCount(), 2);
    EXPECT_EQ(m.GetLayer(0)->Name, "Layer1");
    EXPECT_EQ(m.GetLayer(0)->color, 0x0000FFu);
    EXPECT_EQ(m.GetLayer(0)->Depth, 3);
    EXPECT_EQ(m.GetLayer(1)->Name, "Layer2");
    EXPECT_EQ(m.GetLayer(1)->color, 0xFF0000u);
    EXPECT_EQ(m.GetLayer(1)->Depth, 0.5);
    EXPECT_EQ(m.Activelayer(), 1);
    EXPECT_EQ(m.Worldwidth, 10);
    EXPECT_EQ(m.WorldHeight, 10);
    EXPECT_EQ(m.XGridSize, 0.5);
    EXPECT_EQ(m.YGridSize, 0.5);
    EXPECT_TRUE(m.GridSnap);
    EXPECT_FALSE(m.ShowGrid);
    EXPECT_EQ(m.GetLayer(2), nullptr);
    EXPECT_EQ(m.GetLayer(-1), nullptr);
}

// With the 0.5 grid, 1.25 is 2.5 steps and goes down to 2 (1.0), while 1.75 is 3.5 steps and goes
// up to 4 (2.0).
TEST(GeometryModel, GridSnappingRoundsHalvesToEven)
{
    TGeometryModel m;
    const struct {
        double in, out;
    } rows[] = {{1.3, 1.5}, {1.25, 1.0}, {1.75, 2.0}, {-0.25, 0.0}, {2.0, 2.0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_DOUBLE_EQ(m.Snap({r.in, r.in}).x, r.out);
        EXPECT_DOUBLE_EQ(m.Snap({r.in, r.in}).y, r.out);
    }
    m.GridSnap = false;
    EXPECT_DOUBLE_EQ(m.Snap({1.3, 1.3}).x, 1.3);
}

TEST(GeometryModel, PolyArrayIsClippedByTheDeembeddingAndCentred)
{
    TGeometryModel m;
    m.AddDrawItem(BoxItem(0, 10, 10, 10));
    // One unit off each side of the 10 x 10 box leaves 1 to 9, which centring turns into -4 to 4.
    m.DeembedPlanes = {1, 1, 1, 1};
    TPextents e;
    const TpolyArray polys = m.GetPolyArray(e);
    ASSERT_EQ(polys.size(), 1u);
    const TPextents c = polys[0].Getextents();
    EXPECT_NEAR(c.Left, -4, 1e-9);
    EXPECT_NEAR(c.Right, 4, 1e-9);
    EXPECT_NEAR(c.bot, -4, 1e-9);
    EXPECT_NEAR(c.top, 4, 1e-9);
    // The extents are those before centring.
    EXPECT_NEAR(e.Left, 1, 1e-9);
    EXPECT_NEAR(e.top, 9, 1e-9);

    // An item wholly outside the reference planes adds nothing; a path hands
    // over its band, not its centre line.
    m.AddDrawItem(BoxItem(0, 10, 0.5, 0.5));
    auto path = std::make_unique<TPolyItem>();
    path->Shape = gtPath;
    Tpolygon line;
    line.AddVertex(0, 0);
    line.AddVertex(4, 0);
    path->SetPoints(line);
    path->Left = 3;
    path->Top = 5;
    // The line has no height of its own, so the height of 2 checked below comes from this size;
    // the width stays 4 because the ends are not lengthened.
    path->Size = 2;
    m.AddDrawItem(std::move(path));
    const TpolyArray more = m.GetPolyArray(e);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_NEAR(more[1].Getheight(), 2, 1e-9);
    EXPECT_NEAR(more[1].Getwidth(), 4, 1e-9);
}

TEST(GeometryModel, LayersInsertedAndDeletedCarryTheirPorts)
{
    TGeometryModel m;
    // The active layer must be set before each AddDrawItem, since that decides where the item
    // lands.
    m.SetActivelayer(0);
    TPolyItem *low = m.AddDrawItem(BoxItem(0, 2, 2, 2));
    m.SetActivelayer(1);
    TPolyItem *high = m.AddDrawItem(BoxItem(0, 6, 2, 2));
    m.AddPort(Port(low, 0, 3, em_left));
    m.AddPort(Port(high, 1, 3, em_left));

    // Inserting at 0 pushes both old layers up one, so port layers 0 and 1 become 1 and 2.
    m.InsertLayer(0, QStringLiteral("Under"));
    EXPECT_EQ(m.GetPort(0)->Layer, 1);
    EXPECT_EQ(m.GetPort(1)->Layer, 2);
    EXPECT_EQ(m.ActiveLayer()->Name, "Layer2") << "the active layer stays the same layer";

    // Deleting the lowest item layer deletes its port; the port above moves down.
    m.DeleteLayer(1);
    ASSERT_EQ(m.PortCount(), 1);
    EXPECT_EQ(m.GetPort(0)->Polygon, high);
    EXPECT_EQ(m.GetPort(0)->Layer, 1);

    // Deleting the active layer takes its port and leaves the one below active.
    m.DeleteLayer(1);
    EXPECT_EQ(m.PortCount(), 0);
    EXPECT_EQ(m.ActiveLayer()->Name, "Under");
    m.DeleteLayer(0);
    EXPECT_EQ(m.ActiveLayer(), nullptr);
    EXPECT_EQ(m.Activelayer(), -1);
}

TEST(GeometryModel, DetachedPortsReattachToAMatchingEdgeOrGo)
{
    TGeometryModel m;
    TPolyItem *a = m.AddDrawItem(BoxItem(0, 4, 2, 2));
    m.AddPort(Port(a, 1, 3, em_left)); // the left edge, midpoint (0, 3)
    m.AddPort(Port(a, 1, 0, em_top));  // the top edge, midpoint (1, 4)
    EXPECT_DOUBLE_EQ(m.GetPort(0)->Pos.x, 0);
    EXPECT_DOUBLE_EQ(m.GetPort(0)->Pos.y, 3);
    EXPECT_DOUBLE_EQ(m.GetPort(0)->length, 2);

    // Both ports outlive their item here, with a null Polygon, until CheckPorts settles them.
    m.DeletePoly(a, false);
    EXPECT_EQ(m.GetPort(0)->Polygon, nullptr);
    EXPECT_EQ(m.GetPort(1)->Polygon, nullptr);
    // Another item whose left edge has the same midpoint, but no edge at (1, 4).
    TPolyItem *b = m.AddDrawItem(BoxItem(0, 5, 3, 4));
    m.CheckPorts();
    ASSERT_EQ(m.PortCount(), 1);
    EXPECT_EQ(m.GetPort(0)->Polygon, b);
    EXPECT_EQ(m.GetPort(0)->Segment, 3);
    // The first plane belongs to the left wall and shifts the port 0.5 into the box.
    EXPECT_EQ(m.GetPort(0)->AbsPos({0.5, 0, 0, 0}).x, 0.5);
    EXPECT_EQ(m.GetPort(0)->Orientation(), 180);
}

TEST(GeometryModel, FindingLayersAndNumberingItems)
{
    TGeometryModel m;
    // An unknown name falls back to the lowest layer here, whereas FindLayer gives null and minds
    // upper and lower case.
    EXPECT_EQ(m.FindMapLayer(QStringLiteral("Nowhere")), m.GetLayer(0));
    EXPECT_EQ(m.FindLayer(QStringLiteral("Layer2")), m.GetLayer(1));
    EXPECT_EQ(m.FindLayer(QStringLiteral("layer2")), nullptr);
    m.SetActivelayer(0);
    m.AddDrawItem(BoxItem(0, 1, 1, 1));
    m.SetActivelayer(1);
    TPolyItem *second = m.AddDrawItem(BoxItem(2, 1, 1, 1));
    second->Name = QStringLiteral("Feed");
    EXPECT_EQ(m.PolyCount(), 2);
    EXPECT_EQ(m.Polyindex(1, second), 2);
    EXPECT_EQ(m.Polyindex(-1, second), 1);
    // Unlike FindLayer, this search ignores case.
    EXPECT_EQ(m.FindItemX(QStringLiteral("FEED")), second);
}
