/*
 * Checks copying and pasting between the layout editor's shapes and the geometry model's polygons.
 * AddCopy puts either kind on the copy list, and BuildPasteList fills the paste list with clones,
 * converted to the kind its target holds. Layers cross over by the mapping between a geometry
 * layer and the name of a layout layer. Both lists are shared by the whole program, so each test
 * starts and ends with them empty.
 */
#include "layout/CopyList.h"

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const Tvertex &v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
}

// A layout with the default layers and a geometry whose first layer maps to
// "BottomCopper" and second to "TopCopper"; the lists start empty.
struct CopyListTest : ::testing::Test {
    // The default layers have to exist before the mappings are set, because FindLayerEx hands out
    // pointers into the stack.
    CopyListTest()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        geometry.GetLayer(0)->Mapping = stack.FindLayerEx(QStringLiteral("BottomCopper"));
        geometry.GetLayer(1)->Mapping = stack.FindLayerEx(QStringLiteral("TopCopper"));
        CopyList().clear();
        PasteList().clear();
    }
    // The lists outlive the fixture, while their items can point to its layout and layers. This
    // body runs before the members are destroyed, so no entry is left with a dangling pointer.
    ~CopyListTest() override
    {
        CopyList().clear();
        PasteList().clear();
    }
    // A shape 4 wide and 2 high; its position is the centre, not a corner.
    std::unique_ptr<TbasicShape> Rectangle(const QString &layer, Tvertex at)
    {
        auto s = std::make_unique<TbasicShape>(&layout, ctRectangle);
        s->SetWidth(4);
        s->SetHeight(2);
        s->pos = at;
        s->Layer = stack.FindLayerEx(layer);
        return s;
    }
    // Members are destroyed in reverse order, so the stack outlives the layout and the geometry
    // that point to its layers.
    TLayerStack stack;
    TLayout layout;
    TGeometryModel geometry;
};

} // namespace

TEST_F(CopyListTest, GeometryPolygonsBecomeLayoutPolygonShapesOnTheMappedLayer)
{
    // The arguments are left, top, width and height, with y upwards. Left 1 and top 3 with size 2
    // by 1 put the centre at (2, 2.5), which is the position the pasted shape must have.
    TPolyItem *a = geometry.AddDrawItem(BoxItem(1, 3, 2, 1)); // active: the second layer
    geometry.SetActivelayer(0);
    TPolyItem *b = geometry.AddDrawItem(BoxItem(5, 3, 2, 2));
    AddCopy(*a);
    AddCopy(*b);
    ASSERT_EQ(CopyList().size(), 2u);
    EXPECT_EQ(CopyList()[0].Poly->Layer, nullptr); // the copy outlives the layer
    // The copy keeps the name of the mapped layer in place of a layer pointer, and pasting looks
    // the layer up by that name.
    EXPECT_EQ(CopyList()[0].MapName, QStringLiteral("TopCopper"));

    BuildPasteList(layout);
    ASSERT_EQ(PasteList().size(), 2u);
    struct Row {
        const char *name;
        double x, y, w, h;
        const char *layer;
    } rows[] = {{"first", 2, 2.5, 2, 1, "TopCopper"}, {"second", 6, 2, 2, 2, "BottomCopper"}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(rows[k].name);
        auto *s = dynamic_cast<TbasicShape *>(PasteList()[k].Item.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Shape(), ctPoly);
        EXPECT_EQ(s->parent, &layout);
        ExpectNear(s->pos, rows[k].x, rows[k].y);
        EXPECT_NEAR(s->Width(), rows[k].w, 1e-9);
        EXPECT_NEAR(s->Height(), rows[k].h, 1e-9);
        ASSERT_NE(s->Layer, nullptr);
        EXPECT_EQ(s->Layer->Name, QString::fromLatin1(rows[k].layer));
        // The outline is in place: the shape's world box is the item's.
        const TPextents e = s->GetAbsPoly().Getextents();
        EXPECT_NEAR(e.Left, rows[k].x - rows[k].w / 2, 1e-9);
        EXPECT_NEAR(e.top, rows[k].y + rows[k].h / 2, 1e-9);
    }
}

// Without a mapping there is no name to look up, so the layout's active layer decides.
TEST_F(CopyListTest, AnUnmappedGeometryLayerPastesOnTheActiveLayoutLayer)
{
    geometry.GetLayer(1)->Mapping = nullptr;
    stack.SetActiveLayer(stack.FindLayerEx(QStringLiteral("Info")));
    AddCopy(*geometry.AddDrawItem(BoxItem(0, 1, 1, 1)));
    BuildPasteList(layout);
    ASSERT_EQ(PasteList().size(), 1u);
    ASSERT_NE(PasteList()[0].Item->Layer, nullptr);
    EXPECT_EQ(PasteList()[0].Item->Layer->Name, QStringLiteral("Info"));
}

TEST_F(CopyListTest, LayoutShapesBecomeGeometryPolygonsOnTheLayerMappedToTheirName)
{
    AddCopy(Rectangle(QStringLiteral("BottomCopper"), {10, 20}));
    AddCopy(Rectangle(QStringLiteral("Info"), {0, 0}));       // no geometry layer maps to it
    AddCopy(std::make_unique<TlayoutItem>(&layout));          // not a shape: left out
    BuildPasteList(geometry);
    // Three entries were copied and two arrive: the plain layout item has no outline to turn into
    // a polygon.
    ASSERT_EQ(PasteList().size(), 2u);

    const TPolyItem &p = *PasteList()[0].Poly;
    EXPECT_EQ(p.Shape, gtpoly);
    EXPECT_EQ(p.Layer, geometry.GetLayer(0));
    // The centre (10, 20) less half the width of 4 gives left 8; plus half the height of 2 it
    // gives top 21.
    EXPECT_NEAR(p.Left, 8, 1e-9);
    EXPECT_NEAR(p.Top, 21, 1e-9);
    EXPECT_NEAR(p.Width(), 4, 1e-9);
    EXPECT_NEAR(p.Height(), 2, 1e-9);
    EXPECT_EQ(p.Poly.Fsize, 4); // brought up to date
    // None mapped: the first layer.
    EXPECT_EQ(PasteList()[1].Poly->Layer, geometry.GetLayer(0));
}

// Pasting must leave the copy list as it was, so that the same copy can be pasted again. Pointers
// and a changed field show that the entries are separate objects.
TEST_F(CopyListTest, EachPasteListIsAFreshSetOfClones)
{
    AddCopy(*geometry.AddDrawItem(BoxItem(1, 1, 1, 1)));
    AddCopy(Rectangle(QStringLiteral("TopCopper"), {0, 0}));

    BuildPasteList(geometry);
    ASSERT_EQ(PasteList().size(), 2u);
    const TPolyItem *first = PasteList()[0].Poly.get();
    EXPECT_NE(first, CopyList()[0].Poly.get());
    BuildPasteList(geometry);
    ASSERT_EQ(PasteList().size(), 2u); // emptied before it is filled
    PasteList()[0].Poly->Left = 99;
    EXPECT_EQ(CopyList()[0].Poly->Left, 1);

    // Layout items are cloned for a layout, with the layout as their parent.
    BuildPasteList(layout);
    ASSERT_EQ(PasteList().size(), 2u);
    EXPECT_NE(PasteList()[1].Item.get(), CopyList()[1].Item.get());
    EXPECT_EQ(PasteList()[1].Item->parent, &layout);
    ExpectNear(PasteList()[1].Item->pos, 0, 0);
}
