#pragma once
// The shapes of drawing items, which are also the diagram's drawing tools,
// with the names the files write them by; and the cursor a diagram shows.

#include <QString>

enum TDrawingTool {
    dtnone,
    dtLine,
    dtpolyline,
    dtRectangle,
    dtRoundRect,
    dtEllipse,
    dtsemicirc,
    dttext,
    dtpoly,
    dtBezier,
    dTSchNode,
    dtselect,
    dtArc,
    dtconnection,
    dtchart,
};

// The name a file writes for a shape: "None", "Line", ... "Chart".
QString ToolName(TDrawingTool tool);
// The shape named by text, ignoring case, among "None" to "Connect"; any
// other text, "Chart" included, gives dtnone.
TDrawingTool ToolFromName(const QString &text);

// The cursor a diagram shows. It also carries the editing state: the hover
// sets it, and the next press acts on it. The wire, probe, zoom-area,
// node-tool, tune and tunable cursors are the application's numbered
// cursors (slots 2, 3, 5, 8, 11 and 12), which may be unregistered and then
// look like the arrow; the state they carry stays all the same.
enum TDiagramCursor {
    dcArrow,
    dcCross,
    dcSizeAll,
    dcSizeDiag,
    dcWire,
    dcProbe,
    dcZoomArea,
    dcNodeTool,
    dcTune,
    dcTunable,
};

// The application cursor slot of a numbered diagram cursor, 0 for the others.
int DiagramCursorSlot(TDiagramCursor c);
