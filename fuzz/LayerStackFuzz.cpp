// The compact layer stack block: read (or refused, the stack unchanged),
// taken over by a layout page's stack, written and read again to the same
// layers, and the block form of its layers read back layer by layer.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/FileParser.h"
#include "layout/LayerStack.h"
#include "numeric/Errors.h"

int FuzzLayerStack(const std::uint8_t *data, std::size_t size)
{
    TLayerStack stack;
    try {
        TFileParser F(fuzz::InputLines(data, size));
        F.GetLine();
        stack.Read(F);
    } catch (const ETrellinError &) {
        fuzz::Require(stack.Names() == TLayerStack().Names(), "a refused block leaves the stack as it was");
        return 0;
    }
    stack.TotalDepth();
    // A layout page's stack takes the values kept with the project: every
    // layer read is there by name, and the page's own layers stay, objects and all.
    TLayerStack page;
    page.SetBoardBuildUp();
    const std::vector<Tlayer *> own = page.Order();
    page.TakeValues(stack);
    for (const Tlayer *l : stack.Order())
        fuzz::Require(page.FindLayerEx(l->Name) != nullptr, "a layer kept with the project is on the page");
    for (const Tlayer *l : own)
        fuzz::Require(page.IndexOf(l) >= 0, "the page keeps its layers");
    QStringList compact, blocks;
    stack.Write(compact, false);
    stack.Write(blocks, true);
    TLayerStack back, layers;
    layers.Clear();
    try {
        TFileParser F(compact);
        F.GetLine();
        back.Read(F);
        TFileParser B(blocks);
        while (!B.GetLine().isEmpty())
            layers.ReadLayer(B);
    } catch (const ETrellinError &) {
        fuzz::Require(false, "a written stack reads back");
    }
    fuzz::Require(back.Names() == stack.Names(), "the compact form reads back the same layers");
    fuzz::Require(layers.Count() == stack.Count(), "the block form reads back every layer");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzLayerStack)
