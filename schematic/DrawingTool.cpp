/*
 * Translates shapes to and from their file names through one table, and cursors to their slot
 * numbers.
 */
#include "schematic/DrawingTool.h"

#include <array>

namespace {

// Indexed by the value of TDrawingTool, so names must stand in the order of the enum; a new tool
// needs its name at the same position.
constexpr std::array<const char *, 15> ToolNames = {
    "None", "Line", "Polyline", "Rect", "RoundRect", "Ellipse", "SemiCirc", "Text",
    "Poly", "Bezier", "Node", "Select", "Arc", "Connect", "Chart",
};

} // namespace

QString ToolName(TDrawingTool tool)
{
    // A negative value turns into a huge index here, so the one bounds check catches it too and
    // gives a null string.
    const auto i = std::size_t(tool);
    return i < ToolNames.size() ? QString::fromLatin1(ToolNames[i]) : QString();
}

TDrawingTool ToolFromName(const QString &text)
{
    // A chart item is no drawing: it is never made from a file by name.
    for (int i = dtnone; i <= dtconnection; ++i)
        if (text.compare(QLatin1String(ToolNames[std::size_t(i)]), Qt::CaseInsensitive) == 0)
            return TDrawingTool(i);
    return dtnone;
}

int DiagramCursorSlot(TDiagramCursor c)
{
    switch (c) {
    case dcWire: return 2;
    case dcProbe: return 3;
    case dcZoomArea: return 5;
    case dcNodeTool: return 8;
    case dcTune: return 11;
    case dcTunable: return 12;
    default: return 0;
    }
}
