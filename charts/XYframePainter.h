#pragma once
// The first half of the XY chart's drawing pass: background, legend, titles,
// plot rectangle and both axes with their labels and grid, drawn from a
// layout computed for the surface (LayoutXYchart) and the axes' marks on
// it. Draws into any QPainter.

#include "charts/XYlayout.h"
#include "charts/XYscaleEngine.h"

#include <QColor>

class QPainter;

struct TXYframeStyle {
    QColor BorderColor = Qt::white;     // surround and text background
    QColor BackgroundColor = Qt::white; // plot area
    QColor GraphColor = Qt::black;      // frame and grid
    QColor TitleColor = Qt::black, AnnotationColor = Qt::black;
    QColor XTitleColor = Qt::black, YTitleColor = Qt::black;
    int GridType = 0; // 0 dotted, 1 dashed, 2 solid grid lines
    int Digits = 3;
    int Xinterval = 10, Yinterval = 10;
    bool operator==(const TXYframeStyle &) const = default;
};

// Everything the frame is drawn from, the surface aside, and so the key of
// a kept frame (charts/KeptFrame.h): the layout's input and result, the
// plot's rectangle, both axes' marks, the colours and the grid.
struct TXYframe {
    TXYlayoutInput Input;
    TXYlayout Layout;
    int GraphLeftPos = 0, GraphTopPos = 0, GraphRightPos = 0, GraphBottomPos = 0;
    TAxisMarks YMarks, XMarks;
    TXYframeStyle Style;
    bool operator==(const TXYframe &) const = default;
};

// Pen style of grid lines for a GridType; other values keep `current`.
Qt::PenStyle GridPenStyle(int gridType, Qt::PenStyle current);

// The frame of the layout `L` of `in` on the scales `s` laid out by it.
TXYframe XYframe(const TXYlayoutInput &in, const TXYlayout &L, const TXYscaleEngine &s, const TXYframeStyle &style);

void PaintXYframe(QPainter &p, const TXYframe &frame);
