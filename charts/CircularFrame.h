#pragma once
// The frame of a circular chart (border, legend, title, grid and labels)
// kept as a picture (charts/KeptFrame.h). The key holds everything the
// frame's drawing reads; a frame that reads something more must add it here.

#include "charts/KeptFrame.h"
#include "charts/PointShape.h"
#include "charts/SmithMap.h"
#include "charts/SmithTypes.h"
#include "ui/ChartColors.h"

#include <QFont>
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
    int Lm = 0, Rm = 0, Tm = 0, Bm = 0;
    bool DoBmp = false;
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

// What drawing the frame leaves in the chart: the plot's rectangle and
// circle (the rectangular types' limits are not its), the legend's area
// and position and the scale of the annotation texts.
struct TCircularLayout {
    TSmithMap Map;
    QRect LegendArea;
    int LegendPos = 0;
    int LastCircularW = 0;
    double Fontscale = 1;
    // The boxes of the grid's labels.
    std::vector<QRect> GridLabels;
};

using TCircularFrame = TKeptFrame<TCircularFrameKey, TCircularLayout>;
