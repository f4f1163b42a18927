#pragma once
// The frame of a circular chart (border, legend, title, grid and labels)
// kept as a picture with what it was drawn from. A repaint whose frame
// would come out the same (new data on the same scales, the screen's
// picture drawn again) copies the picture instead of drawing the frame's
// circles, arcs and texts again: for a dense chart that is a third of the
// repaint. The key holds everything the frame's drawing reads; a frame
// that reads something more must add it here.

#include "charts/PointShape.h"
#include "charts/SmithMap.h"
#include "charts/SmithTypes.h"
#include "ui/ChartColors.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <vector>

// One row of the legend: a curve's or a circle's.
struct TFrameLegendRow {
    bool Curve = true;
    TColor Colour = 0;
    QString Name;
    Tshape Shape = Tshape(0);
    bool operator==(const TFrameLegendRow &) const = default;
};

struct TCircularFrameKey {
    // The surface and the painter as the frame meets them.
    int Width = 0, Height = 0, Lm = 0, Rm = 0, Tm = 0, Bm = 0;
    bool DoBmp = false;
    QImage::Format Format = QImage::Format_Invalid;
    int DotsPerMeterX = 0, DotsPerMeterY = 0;
    QPainter::RenderHints Hints;
    Qt::BGMode BackgroundMode = Qt::TransparentMode;
    QBrush Background;
    // The chart's settings the frame is drawn from.
    Tcharttype ChartType = Zsmith;
    double Zoom = 0, Polarscale = 0, Xpan = 0, Ypan = 0;
    int Detail = 0, GridType = 0;
    bool ColouredTraces = false, Legend = false, Title = false, Symbols = false;
    TColor BackgroundColour = 0, BorderColour = 0, GraphColour = 0, AnnotationColour = 0, TitleColour = 0;
    QFont AnnotationFont, TitleFont;
    QString TitleText;
    std::vector<TFrameLegendRow> Rows;
    bool operator==(const TCircularFrameKey &) const = default;
};

// The key of the last frame drawn; once the same frame is drawn again, its
// picture and what drawing it leaves behind: the plot's layout and the
// painter's pen, brush and font.
struct TCircularFrame {
    TCircularFrameKey Key;
    bool Valid = false; // the picture and the rest are Key's
    QImage Picture;
    TSmithMap Map;
    QRect LegendArea;
    int LegendPos = 0;
    int LastCircularW = 0;
    double Fontscale = 1;
    QPen Pen;
    QBrush Brush;
    QFont Font;
};
