// A schematic's layout: footprints for its elements, connections for its
// wires, linked both ways, snapped together.
#include "tests/schematic/SchemPageHarness.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/LayoutControl.h"
#include "layout/LayoutPage.h"
#include "layout/SchematicLayout.h"
#include "layout/Track.h"
#include "numeric/Errors.h"

class SchematicLayout : public TPageHarness {};

TEST_F(SchematicLayout, ElementsGetFootprintsFromTheLayoutOrACellLibrary)
{
    auto page = Page("Pair");
    schem::Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *r1 = page->Addcomponent("RES", 0, 20, 0);
    schem::Tsymbol *r2 = page->Addcomponent("RES", 0, 60, 0);
    Wire(*page, Pin(p1, 0), Pin(r1, 0));
    Wire(*page, Pin(r1, 1), Pin(r2, 0));

    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    TDiagramModel &diagram = *page->Diagram1;

    // No cell of the resistors' footprint name: nothing placed, both named.
    TSchematicLayout r = LinkSchematicLayout(diagram, layout);
    EXPECT_EQ(r.Footprints, 0);
    EXPECT_EQ(r.Missing, QStringList({r1->RefDesig(), r2->RefDesig()}));
    EXPECT_FALSE(HasLayout(diagram));

    TcellLibrary cells;
    Tcell *chip = cells.NewItem(QStringLiteral("R0805"));
    auto pad = std::make_unique<TcellItem>(chip);
    pad->Shape = ctRectangle;
    pad->layer = cells.Layers().FindLayerEx(QStringLiteral("TopCopper"));
    pad->AddPoint({2, 1.25});
    pad->AddPoint({0, 0});
    chip->Addobject(std::move(pad));
    chip->AddPort({nullptr, 1, {-1, 0}, 180, 0});
    chip->AddPort({nullptr, 2, {1, 0}, 0, 0});

    r = LinkSchematicLayout(diagram, layout, &cells);
    EXPECT_EQ(r.Footprints, 2);
    EXPECT_EQ(r.Connections, 1); // the port has no footprint
    EXPECT_TRUE(r.Missing.isEmpty());
    ASSERT_EQ(layout.Count(), 2);
    auto *f1 = dynamic_cast<TFootprint *>(layout.Item(0));
    auto *f2 = dynamic_cast<TFootprint *>(layout.Item(1));
    ASSERT_TRUE(f1 && f2);
    EXPECT_EQ(r1->Footprint, f1);
    EXPECT_EQ(f1->Symbol, r1);
    EXPECT_EQ(layout.CellCount(), 1);
    EXPECT_EQ(layout.GetLibItem(0)->RefCount, 2);
    // Snapped: R1's second pad meets R2's first.
    const Tvertex a = f1->GetPortPos(1), b = f2->GetPortPos(0);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);

    // The schematic passes selection and disabling on.
    r2->SetSelected(true);
    EXPECT_TRUE(f2->selected());
    diagram.GetConnection(1)->SetDisabled(true);
    EXPECT_EQ(layout.Connection(0)->Disabled, 1);

    // Again: what is linked stays as it is.
    r = LinkSchematicLayout(diagram, layout, &cells);
    EXPECT_EQ(r.Footprints, 0);
    EXPECT_EQ(layout.Count(), 2);
    EXPECT_EQ(layout.ConnectionCount(), 1);

    EXPECT_TRUE(HasLayout(diagram));
    UnlinkSchematicLayout(diagram);
    EXPECT_FALSE(HasLayout(diagram));
    EXPECT_EQ(diagram.GetConnection(1)->LayoutConnection, nullptr);
}

// A layout page holds the links for as long as it lives; one schematic, one layout.
TEST_F(SchematicLayout, APageLinksUntilItGoes)
{
    auto page = Page("Line");
    page->Addcomponent("RES", 0, 20, 0);
    TLayerStack stack;
    stack.ClearEx();
    TcellLibrary cells;
    Tcell *chip = cells.NewItem(QStringLiteral("R0805"));
    chip->AddPort({nullptr, 1, {-1, 0}, 180, 0});
    chip->AddPort({nullptr, 2, {1, 0}, 0, 0});
    TLayout other;
    other.Layers = &stack;
    LinkSchematicLayout(*page->Diagram1, other, &cells);
    ASSERT_TRUE(HasLayout(*page->Diagram1));
    {
        TLayoutFrame frame(nullptr, QStringLiteral("Line Layout"));
        EXPECT_TRUE(frame.FreedOnClose());
        EXPECT_THROW(frame.ShowSchematic(*page->Diagram1, page.get()), ETrellinError);
    }
    EXPECT_TRUE(HasLayout(*page->Diagram1)) << "a page that showed nothing unlinks nothing";
    UnlinkSchematicLayout(*page->Diagram1);

    auto frame = std::make_unique<TLayoutFrame>(nullptr, QStringLiteral("Line Layout"));
    frame->Layout().AddLibItem(chip); // the layout's own cell of the resistor's footprint
    frame->ShowSchematic(*page->Diagram1, page.get());
    EXPECT_EQ(frame->Layout().Count(), 1);
    EXPECT_TRUE(HasLayout(*page->Diagram1));
    frame.reset();
    EXPECT_FALSE(HasLayout(*page->Diagram1));
}
