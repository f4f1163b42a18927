// A layout kept with the project: its lines read whole (or refused), put
// onto a layout with nothing linked (footprints of symbols and the tracks
// on them are reported, not placed), painted, then written and read again.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/FileParser.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutState.h"
#include "numeric/Errors.h"

#include <cstdio>

namespace {

TLayoutState ReadState(const QStringList &lines, TLayerStack &stack)
{
    TFileParser F(lines);
    TLayoutState state;
    for (;;) {
        if (F.GetLine().isEmpty() && F.Eot)
            break;
        state.Read(F, &stack);
    }
    return state;
}

} // namespace

int FuzzLayoutState(const std::uint8_t *data, std::size_t size)
{
    fuzz::Start();
    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    TLayoutState state;
    try {
        state = ReadState(fuzz::InputLines(data, size), stack);
    } catch (const ETrellinError &) {
        return 0;
    }
    state.PutCells(layout);
    state.PutItems(layout);
    layout.SetCanvas(64, 48);
    try {
        layout.FitView();
        layout.PaintCanvas(drw_gr32);
        layout.DxfFile();
    } catch (const ETrellinError &) {
        // A text in a font the machine lacks, a cell placing too many polygons.
    }
    QStringList lines;
    TLayoutState::Write(layout, lines, QString());
    try {
        TLayerStack again;
        again.ClearEx();
        ReadState(lines, again);
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::Require(false, "a written layout reads back");
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzLayoutState)
