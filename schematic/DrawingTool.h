#pragma once
// The shapes of drawing items, which are also the diagram's drawing tools,
// with the names the files write them by; and the diagram's editing states.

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

enum Tdrawmode {
    dmnone,
    dmstartdragging,
    dmdragging,
    dmconnecting,
    dmdrawing,
    dmCPdragging,
    dmPlacing,
    dmgripping,
    dmselecting,
    DmplacingText,
    dmpasting,
    dmprobing,
    dmselectzoom,
    dmtuning,
};

// The name a file writes for a shape: "None", "Line", ... "Chart".
QString ToolName(TDrawingTool tool);
// The shape named by text, ignoring case, among "None" to "Connect"; any
// other text, "Chart" included, gives dtnone.
TDrawingTool ToolFromName(const QString &text);
