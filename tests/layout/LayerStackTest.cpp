/*
 * Checks how a layer stack is filled, searched, reordered, measured, copied and saved. A stack
 * owns its layers and also points at some of them as default and active layers, so deleting,
 * assigning and reading must keep those pointers in step with the list. Saving has two text forms:
 * a compact one with a counted line per layer, read back in one go, and a block form of ten lines
 * per layer, read block by block through a parser that the caller moves on. Each test works on
 * stacks of its own.
 */
#include "layout/LayerStack.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

// planar chooses the form: true writes a block per layer, false the compact list.
QStringList Written(const TLayerStack &s, bool planar)
{
    QStringList F;
    s.Write(F, planar);
    return F;
}

// Reads a compact block given as lines, the parser placed on its first line.
void ReadCompact(TLayerStack &s, const QStringList &lines)
{
    TFileParser F(lines);
    F.GetLine();
    s.Read(F);
}

} // namespace

TEST(LayerStack, ANewStackHasTheSixDefaultLayers)
{
    // Colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    struct Row {
        const char *name;
        TColor color;
        bool filled;
    } rows[] = {{"Error", 0x0000FF, true},     {"Drill", 0x000000, false},        {"Board", 0x808080, false},
                {"TopCopper", 0x008080, true}, {"BottomCopper", 0xFF0000, true}, {"Info", 0x000000, false}};
    TLayerStack stack;
    ASSERT_EQ(stack.Count(), 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(rows[k].name);
        const Tlayer *l = stack.GetlayerF(k);
        EXPECT_EQ(l->Name, rows[k].name);
        EXPECT_EQ(l->color(), rows[k].color);
        EXPECT_EQ(l->filled, rows[k].filled);
        EXPECT_TRUE(l->visible);
        EXPECT_FALSE(l->Freeze);
        EXPECT_EQ(l->ExportLayer, rows[k].name);
        EXPECT_EQ(l->parent, &stack);
    }
    // Both defaults point into the stack's own list, at Board and TopCopper, while no layer is
    // active until one is set.
    EXPECT_EQ(stack.DefaultLayer, stack.GetlayerF(2));
    EXPECT_EQ(stack.DefaultLayer2, stack.GetlayerF(3));
    EXPECT_EQ(stack.ActiveLayer(), nullptr);
    EXPECT_EQ(stack.TotalDepth(), 0);
    EXPECT_EQ(GlobalLayerStack().Names(), stack.Names());
}

TEST(LayerStack, AddingAndFindingLayers)
{
    TLayerStack stack;
    // Without a given colour a layer takes the one that follows the last layer's colour in a fixed
    // order, which wraps from white to black.
    EXPECT_EQ(stack.Addlayer("X")->color(), 0x000080u) << "after the black Info layer: maroon";
    stack.Addlayer("W", 0xFFFFFF);
    EXPECT_EQ(stack.Addlayer("Y")->color(), 0x000000u) << "after white: black";
    stack.Clear();
    EXPECT_EQ(stack.Addlayer("First")->color(), 0x0000FFu) << "an empty stack starts after silver: red";
    // A colour outside that order has no successor and gives black.
    EXPECT_EQ(NextLayerColor(0x123456), 0x000000u);

    stack.ClearEx();
    EXPECT_EQ(stack.FindLayerEx("topcopper"), stack.GetlayerF(3));
    EXPECT_EQ(stack.FindLayerEx("none"), nullptr);
    // The second argument decides what a miss returns: 0 the first layer, 1 a new layer of that
    // name at the end, 2 null.
    EXPECT_EQ(stack.FindLayer("none", 0), stack.GetlayerF(0));
    EXPECT_EQ(stack.FindLayer("none", 2), nullptr);
    EXPECT_EQ(stack.FindLayerErr("none"), stack.GetlayerF(0));
    EXPECT_EQ(stack.Count(), 6);
    const Tlayer *added = stack.FindLayer("none", 1);
    EXPECT_EQ(added, stack.GetlayerF(6));

    TLayerStack bare;
    bare.Clear();
    // Drill, Error and Info layers are made on first request when the stack lacks them, so three
    // kinds asked for leave three layers, although Drill is asked for twice.
    Tlayer *drill = bare.DrillLayer();
    EXPECT_EQ(drill->Name, "Drill");
    EXPECT_EQ(drill->color(), 0x0000FFu);
    EXPECT_FALSE(drill->filled);
    EXPECT_TRUE(bare.ErrorLayer()->filled);
    EXPECT_FALSE(bare.InfoLayer()->filled);
    EXPECT_EQ(bare.DrillLayer(), drill) << "found the second time";
    EXPECT_EQ(bare.Count(), 3);
}

TEST(LayerStack, GetlayerStacksANewLayerOnItsPredecessor)
{
    TLayerStack stack;
    // Offset is the predecessor's offset plus its depth: Info lies flat at 0, so Sub starts at 0,
    // and Metal after it starts at 0 + 0.5 = 0.5.
    Tlayer *sub = stack.Getlayer("Sub", 0.5);
    EXPECT_EQ(stack.IndexOf(sub), 6);
    EXPECT_EQ(sub->Offset, 0);
    EXPECT_EQ(sub->Depth, 0.5);
    EXPECT_EQ(stack.Getlayer("sub", 2), sub);
    EXPECT_EQ(sub->Depth, 0.5) << "a found layer is not changed";
    Tlayer *metal = stack.Getlayer("Metal", 0.035);
    EXPECT_EQ(metal->Offset, 0.5);
    EXPECT_EQ(stack.Getlayer("Plane", 0)->Depth, 0);

    TLayerStack bare;
    bare.Clear();
    Tlayer *only = bare.Getlayer("Only", 3);
    EXPECT_EQ(only->Offset, 0) << "the first layer is its own predecessor";
    EXPECT_EQ(only->Depth, 3);
}

TEST(LayerStack, TotalDepthSpansTheVisibleLayers)
{
    struct Layer {
        double offset, depth;
        bool visible;
    };
    // The span runs from the lowest to the highest face of the visible layers and takes in zero: a
    // plane at -1 gives 1. Depths of -0.5 and 0.2 from offset 0 reach from -0.5 to 0.2, which is
    // 0.7.
    struct Case {
        const char *name;
        std::vector<Layer> layers;
        double depth;
    } cases[] = {
        {"substrate, copper and a hidden layer", {{0, 0.8, true}, {0.8, 0.035, true}, {5, 1, false}}, 0.835},
        {"a plane below zero", {{-1, 0, true}}, 1},
        {"a negative depth reaches down", {{0, -0.5, true}, {0, 0.2, true}}, 0.7},
        {"all hidden", {{3, 4, false}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLayerStack stack;
        stack.Clear();
        for (const Layer &l : c.layers) {
            // Addlayer makes a new layer even when the name repeats; Getlayer would hand back the
            // first "L" again.
            Tlayer *a = stack.Addlayer("L");
            a->Offset = l.offset;
            a->Depth = l.depth;
            a->visible = l.visible;
        }
        EXPECT_NEAR(stack.TotalDepth(), c.depth, 1e-12);
    }
}

TEST(LayerStack, MovingDeletingAndAssigning)
{
    TLayerStack stack;
    // Moves past either end and moves of an index that does not exist leave the order alone.
    stack.MoveUp(0);
    stack.MoveDown(5);
    stack.MoveDown(-1);
    const QStringList defaults = stack.Names();
    EXPECT_EQ(defaults, TLayerStack().Names());
    stack.MoveDown(0);
    EXPECT_EQ(stack.GetlayerF(1)->Name, "Error");
    stack.MoveUp(1);
    EXPECT_EQ(stack.Names(), defaults);

    // An index beyond the end appends: 99 becomes 6 in a stack of six.
    EXPECT_EQ(stack.Insertlayer(99, "End", 0), 6);
    EXPECT_EQ(stack.GetlayerF(6)->parent, nullptr) << "an inserted layer's parent is the stack's owner";

    // TopCopper is now both the active layer and DefaultLayer2, so its deletion has to clear two
    // pointers and leave DefaultLayer on Board.
    stack.SetActiveLayer(stack.GetlayerF(3));
    stack.Deletelayer(3);
    EXPECT_EQ(stack.ActiveLayer(), nullptr) << "no reference outlives its layer";
    EXPECT_EQ(stack.DefaultLayer2, nullptr);
    EXPECT_EQ(stack.DefaultLayer, stack.FindLayerEx("Board"));
    stack.Deletelayer(42);
    EXPECT_EQ(stack.Count(), 6);

    TLayerStack copy;
    // Set so that Assign has something to overwrite: the source has no active layer, and the copy
    // must end with none.
    copy.SetActiveLayer(copy.GetlayerF(0));
    copy.Assign(stack);
    EXPECT_EQ(copy.Names(), stack.Names());
    EXPECT_EQ(copy.DefaultLayer, copy.FindLayerEx("Board"));
    // The default must be the copy's own Board; a pointer into the source would dangle once that
    // stack is gone.
    EXPECT_NE(copy.DefaultLayer, stack.DefaultLayer);
    EXPECT_EQ(copy.DefaultLayer2, nullptr);
    EXPECT_EQ(copy.ActiveLayer(), nullptr);
}

TEST(LayerStack, CompactFormReadsBackTheSameStack)
{
    TLayerStack stack;
    Tlayer *sub = stack.Getlayer("Substrate", 0.8);
    sub->SetColor(0x123456);
    sub->Freeze = true;
    sub->filled = false;
    sub->ExportLayer = "Dielectric \"1\"";
    sub->ExportWrite = false;
    Tlayer *top = stack.FindLayerEx("TopCopper");
    top->Offset = 0.8;
    top->Depth = 0.035;
    top->visible = false;
    stack.DefaultLayer = sub;
    stack.DefaultLayer2 = nullptr;

    const QStringList written = Written(stack, false);
    EXPECT_EQ(written.front(), "LayerStack=7");
    EXPECT_EQ(written[7], "  Substrate=1193046,-1,-1,0,0,0.8,\"Dielectric '1'\",0");
    TLayerStack back;
    ReadCompact(back, written);
    // The texts are compared rather than the layers, since the export name has lost its double
    // quotes for good.
    EXPECT_EQ(Written(back, false), written);
    EXPECT_EQ(back.DefaultLayer, back.FindLayerEx("Substrate"));
    EXPECT_EQ(back.DefaultLayer2, nullptr);
    EXPECT_EQ(back.GetlayerF(6)->parent, &back);

    // A listed default layer updates its row; the others are appended in order.
    TLayerStack listed;
    // TopCopper exists and is changed in place, while Extra is new and makes the seventh layer.
    // Its line stops after the depth, so the export fields may be left out.
    ReadCompact(listed, {"LayerStack=2", "  TopCopper=255,0,-1,-1,0,0,\"\"", "  Extra=65280,0,-1,-1,1,2", "End"});
    EXPECT_EQ(listed.Count(), 7);
    EXPECT_EQ(listed.FindLayerEx("TopCopper")->color(), 0x0000FFu);
    EXPECT_EQ(listed.FindLayerEx("TopCopper")->ExportLayer, "TopCopper") << "an empty export name keeps the old";
    EXPECT_EQ(listed.GetlayerF(6)->Name, "Extra");
    EXPECT_EQ(listed.GetlayerF(6)->Depth, 2);
}

TEST(LayerStack, BlockFormReadsBackLayerByLayer)
{
    TLayerStack stack;
    // The name holds an equals sign and quotes, the characters that the "Layer=" line itself uses
    // as marks.
    Tlayer *odd = stack.Addlayer("Name = with \"quotes\"", 0xABCDEF);
    odd->Offset = -0.25;
    odd->Depth = 1e-7;
    odd->ExportWrite = false;
    const QStringList written = Written(stack, true);
    ASSERT_EQ(written.size(), 7 * 10);
    EXPECT_EQ(written.mid(0, 10), QStringList({"Layer=\"Error\"", "  Color=255", "  Locked=0", "  Visible=-1",
                                               "  Filled=-1", "  Zoffset=0", "  Zdepth=0", "  ExportLayer=\"Error\"",
                                               "  ExportWrite=-1", "EndLayer"}));

    TLayerStack back;
    // Emptied first, so that the count of 7 comes from the text alone.
    back.Clear();
    TFileParser F(written);
    // GetLine steps onto a block's first line and ReadLayer reads that block to its end, so the
    // loop turns once per layer and stops at the empty line past the last one.
    while (!F.GetLine().isEmpty())
        back.ReadLayer(F);
    ASSERT_EQ(back.Count(), 7);
    EXPECT_EQ(back.GetlayerF(6)->Name, "Name = with 'quotes'");
    EXPECT_EQ(Written(back, true).mid(0, 60), written.mid(0, 60));
    EXPECT_EQ(back.GetlayerF(6)->Depth, 1e-7);
}

TEST(LayerStack, BrokenCompactBlocksLeaveTheStackAndSayWhy)
{
    // The huge count stands over a single line: the reader must notice that the text ends,
    // whatever number is promised.
    struct Case {
        const char *name;
        QStringList lines;
        const char *message;
    } cases[] = {
        {"fewer lines than counted", {"LayerStack=3", "  A=1,0,0,0,0,0", "End"}, "lists 3 layers but has 1"},
        {"text ends", {"LayerStack=2000000000", "  A=1,0,0,0,0,0"}, "The file ends before the \"End\" of the layer stack"},
        {"bad boolean", {"LayerStack=1", "  A=1,maybe,0,0,0,0", "End"}, "'maybe' is not a valid boolean value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLayerStack stack;
        // Marks the stack: after a failed read this seventh layer and the default must still be
        // there, so nothing may be replaced before the whole block has been read.
        stack.Addlayer("Mine");
        try {
            ReadCompact(stack, c.lines);
            // ADD_FAILURE does not leave the function, so the checks after the catch still run for
            // this case.
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << e.what();
        }
        EXPECT_EQ(stack.Count(), 7);
        EXPECT_EQ(stack.GetlayerF(6)->Name, "Mine");
        EXPECT_EQ(stack.DefaultLayer, stack.GetlayerF(2));
    }
}
