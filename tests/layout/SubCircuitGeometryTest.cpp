// A sub-circuit block that shows the structure of a geometry editor: its
// outlines and EM ports where the block stands, turned and mirrored with it,
// in painting, export polygons and DXF.

#include "tests/layout/LayoutBench.h"

#include "layout/GeometryModel.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A 4 x 2 box from (0, 4) to (4, 6) with a 1 x 1 box on its upper right
// corner, on the editor layer mapped to TopCopper, and one EM port in the
// middle of the big box's left edge, (0, 5). The outlines' extents run from
// (0, 4) to (4, 7), so the port lies at (-2, -0.5) from their centre.
struct TGeometryBench : TLayoutBench {
    TGeometryBench() : TLayoutBench(400, 200)
    {
        copper = stack.FindLayerEx("TopCopper");
        model.GetLayer(1)->Mapping = copper;
        TPolyItem *big = model.AddDrawItem(BoxItem(0, 6, 4, 2));
        model.AddDrawItem(BoxItem(3, 7, 1, 1));
        auto port = std::make_unique<TEMport>();
        port->Polygon = big;
        port->Layer = 1;
        port->Segment = 3; // the left edge
        port->edge = em_left;
        model.AddPort(std::move(port));
    }
    TLsubckt *Block(const Tvertex &at)
    {
        auto b = std::make_unique<TLsubckt>(&layout, model);
        b->pos = at;
        return static_cast<TLsubckt *>(layout.AddItem(std::move(b)));
    }
    TGeometryModel model;
    Tlayer *copper = nullptr;
};

void ExpectAt(const Tvertex &v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
}

void ExpectBox(const TPextents &e, double left, double bot, double right, double top)
{
    EXPECT_NEAR(e.Left, left, 1e-9);
    EXPECT_NEAR(e.bot, bot, 1e-9);
    EXPECT_NEAR(e.Right, right, 1e-9);
    EXPECT_NEAR(e.top, top, 1e-9);
}

TPextents BoxOf(const TpolyArray &polys)
{
    return PolyArrayExtents(polys);
}

// The box of every vertex (groups 10 and 20) of DXF records, and the number of polylines.
TPextents DxfBox(const QStringList &f, int &polylines)
{
    TPextents box;
    bool first = true;
    polylines = int(f.count(QStringLiteral(" 0\r\nPOLYLINE")));
    for (int i = 0; i + 1 < f.size(); ++i)
        if (f[i].startsWith(" 10\r\n")) {
            const Tvertex v(f[i].mid(5).toDouble(), f[i + 1].mid(5).toDouble());
            if (first)
                box = {v.x, v.y, v.x, v.y};
            box.Merge({v.x, v.y, v.x, v.y});
            first = false;
        }
    return box;
}

} // namespace

TEST(SubCircuitGeometry, PortsAndOutlinesStandWhereTheBlockStands)
{
    TGeometryBench g;
    TLsubckt *b = g.Block({100, 50});
    EXPECT_EQ(b->SourceGeometry(), &g.model);
    EXPECT_EQ(b->SourceLayout(), nullptr);
    ASSERT_EQ(b->Count(), 1);
    ASSERT_EQ(b->Polygons.size(), 2u);
    EXPECT_EQ(b->Width(), 4);
    EXPECT_EQ(b->Height(), 3);
    EXPECT_EQ(b->Usedlayers(), QStringList{QStringLiteral("TopCopper")});

    ExpectAt(b->GetPortPos(0), 98, 49.5);
    EXPECT_DOUBLE_EQ(b->Ports[0]->AbsOrientation(), 180);
    ExpectBox(b->GetExtents(), 98, 48.5, 102, 51.5);

    // The layout's polygons take the block's where it stands (before centring).
    g.Rect(0, 0, 2, 2);
    TPextents all;
    EXPECT_EQ(g.layout.GetPolyArray(&all).size(), 3u);
    ExpectBox(all, -1, -1, 102, 51.5);

    // Painted on its layer, it is found under the pointer.
    g.layout.FitView();
    g.layout.PaintCanvas(drw_gr32);
    const QPoint centre = g.layout.WorldToPixel({100, 50});
    EXPECT_TRUE(b->OverItem(centre.x(), centre.y()));
    EXPECT_GT(b->Garea(), 0);
    const QPoint outside = g.layout.WorldToPixel({100, 53});
    EXPECT_FALSE(b->OverItem(outside.x(), outside.y()));
}

TEST(SubCircuitGeometry, TurnedBlockWritesDxfAndExportPolygonsWhereItShowsThem)
{
    TGeometryBench g;
    TLsubckt *b = g.Block({100, 50});
    b->SetOrientation(90);
    ExpectAt(b->GetPortPos(0), 100.5, 48);
    EXPECT_DOUBLE_EQ(b->Ports[0]->AbsOrientation(), 270);
    ExpectBox(b->GetExtents(), 98.5, 48, 101.5, 52);

    QStringList dxf;
    b->WriteDXF(dxf);
    int polylines = 0;
    ExpectBox(DxfBox(dxf, polylines), 98.5, 48, 101.5, 52);
    EXPECT_EQ(polylines, 2);
    EXPECT_EQ(dxf[1], " 8\r\nTopCopper");

    g.copper->ExportWrite = true;
    const TpolyArray exported = g.layout.GetPolygons(g.copper->ExportLayer);
    ASSERT_EQ(exported.size(), 2u);
    ExpectBox(BoxOf(exported), 98.5, 48, 101.5, 52);

    // A hidden layer is neither written nor exported.
    g.copper->visible = false;
    dxf.clear();
    b->WriteDXF(dxf);
    EXPECT_TRUE(dxf.isEmpty());
    EXPECT_TRUE(g.layout.GetPolygons(g.copper->ExportLayer).empty());
    EXPECT_TRUE(b->GetDrillHoles().empty());
}

TEST(SubCircuitGeometry, MirroredBlockShowsItsOutlinesMirroredAsItsPorts)
{
    TGeometryBench g;
    TLsubckt *b = g.Block({100, 50});
    b->SetYFlipped(true);
    ExpectAt(b->GetPortPos(0), 98, 50.5);
    // The small box above the big one now lies below it.
    const auto small = std::find_if(b->Polygons.begin(), b->Polygons.end(),
                                    [](const Tpolygon &p) { return std::abs(p.Getwidth() - 1) < 1e-9; });
    ASSERT_NE(small, b->Polygons.end());
    const TPextents e = small->Getextents();
    EXPECT_NEAR(e.bot + 50, 48.5, 1e-9);
    EXPECT_NEAR(e.top + 50, 49.5, 1e-9);
    QStringList dxf;
    b->WriteDXF(dxf);
    int polylines = 0;
    ExpectBox(DxfBox(dxf, polylines), 98, 48.5, 102, 51.5);
}

TEST(SubCircuitGeometry, TracksKeepTheirPortAndOutlinesStayWhenTheBlockTurns)
{
    TGeometryBench g;
    TLsubckt *b = g.Block({100, 50});
    TportedItem *pad = g.Pad(90, 50);
    auto t = std::make_unique<Ttrack>();
    t->Layer = g.copper;
    t->Trackwidth = 0.2;
    t->Points.AddVertex(90, 50);
    t->Points.AddVertex(98, 49.5);
    auto *track = static_cast<Ttrack *>(g.layout.AddItem(std::move(t)));
    g.layout.AttachTrack(track, {pad, b, 0, 0});
    ASSERT_EQ(b->Port(0)->Tracks.size(), 1u);

    b->SetOrientation(180);
    EXPECT_EQ(b->Polygons.size(), 2u);
    ASSERT_EQ(b->Port(0)->Tracks.size(), 1u);
    EXPECT_EQ(track->Endport(), b->Port(0));
    ExpectAt(b->GetPortPos(0), 102, 50.5);

    // Deleting the block takes its track along.
    g.layout.DeleteItem(b);
    EXPECT_EQ(g.layout.IndexOf(track), -1);
    EXPECT_TRUE(pad->Port(0)->Tracks.empty());
}

TEST(SubCircuitGeometry, ABlockWithoutSourceKeepsWhatItWasGiven)
{
    TLayoutBench bench;
    TLsubckt b(&bench.layout);
    b.pos = {10, 0};
    b.AddPolygon(CornerBox(2, 1), bench.stack.FindLayerEx("TopCopper"));
    b.AddDrillHole({1, -0.5}, 0.5);
    ASSERT_EQ(b.Polygons.size(), 2u);
    EXPECT_EQ(b.Polygons[1].Layer, bench.stack.DrillLayer());
    const TPextents hole = b.Polygons[1].Getextents();
    EXPECT_NEAR(hole.Right - hole.Left, 0.5, 1e-9);
    EXPECT_NEAR((hole.Right + hole.Left) / 2, 1, 1e-9);
    b.SetOrientation(90); // no source to rebuild from
    EXPECT_EQ(b.Polygons.size(), 2u);
    const auto copy = b.Clone();
    EXPECT_EQ(static_cast<TLsubckt *>(copy.get())->Polygons.size(), 2u);
    ExpectBox(b.GetExtents(), 10, -1, 12, 0);
}
