#pragma once
// The first half of the XY chart's drawing pass: background, legend, titles,
// plot rectangle and both axes with their labels and grid, drawn from a
// layout computed for the surface (LayoutXYchart). Draws into any QPainter.

#include "charts/XYlayout.h"

#include <QColor>

#include <functional>

class QPainter;
class TXYscaleEngine;

struct TXYframeStyle {
    QColor BorderColor = Qt::white;     // surround and text background
    QColor BackgroundColor = Qt::white; // plot area
    QColor GraphColor = Qt::black;      // frame and grid
    QColor TitleColor = Qt::black, AnnotationColor = Qt::black;
    QColor XTitleColor = Qt::black, YTitleColor = Qt::black;
    int GridType = 0; // 0 dotted, 1 dashed, 2 solid grid lines
    int Digits = 3;
    int Xinterval = 10, Yinterval = 10;
};

// Draws one legend entry's line symbol at (x, y) for curve `index`; the pen
// and brush are set to the curve's colours.
using TLegendSymbolPainter = std::function<void(QPainter &, int index, int x, int y)>;
// The colour of curve `index` for its legend entry.
using TLegendColor = std::function<QColor(int index)>;

// Pen style of grid lines for a GridType; other values keep `current`.
Qt::PenStyle GridPenStyle(int gridType, Qt::PenStyle current);

void PaintXYframe(QPainter &p, const TXYlayoutInput &in, const TXYlayout &L, const TXYscaleEngine &s,
                  const TXYframeStyle &style, const TLegendColor &legendColor,
                  const TLegendSymbolPainter &legendSymbol);
