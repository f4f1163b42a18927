#pragma once
// The layout of the XY chart for one surface size: font scale, legend rows,
// titles and the plot rectangle. Computed anew by every drawing pass (screen,
// image, printer page) before anything is drawn; the result is left in the
// chart's scale engine for the mouse handling.

#include "charts/PointShape.h"
#include "charts/XYchartOptions.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

class QPaintDevice;
class TXYscaleEngine;

struct TXYlayoutInput {
    int Width = 0, Height = 0;
    int Lm = 0, Rm = 0, Tm = 0, Bm = 0; // margins kept free of the plot
    bool Dobmp = false;                 // bitmap output: fonts scale by width / 800 without limit
    QFont TitleFont, AnnotationFont, XTitleFont, YTitleFont; // unscaled, as stored
    TShowoptions ShowOptions;
    QString Title, XTitle, XUnits, LeftTitle, LeftUnits, RightTitle, RightUnits;
    int MarkerSize = 4;
    int Digits = 3;
    double Impedance = 0;
    // Legend entries of the curves to list, in curve order (only enabled
    // curves whose scale is shown); Index is handed back with each placement.
    struct TLegendItem {
        int Index = 0;
        QString Text;
        QColor Colour;              // the curve's
        Tshape Shape = Tshape(0);   // its symbol, drawn where the chart shows symbols
        bool operator==(const TLegendItem &) const = default;
    };
    std::vector<TLegendItem> Legend;
    // The chart has curves (shown or not): the legend keeps its first row.
    bool HasCurves = false;
    bool operator==(const TXYlayoutInput &) const = default;
};

struct TTextPlacement {
    QString Text;
    int X = 0, Y = 0; // top-left of the text cell; for upright Y titles the start of the text
    bool Shown = false;
    bool operator==(const TTextPlacement &) const = default;
};

struct TLegendPlacement {
    int Index = 0; // curve index
    int X = 0, Y = 0; // centre of the entry's line and symbol
    int TextX = 0, TextY = 0; // top-left of " " + legend text
    QString Text;             // " " + legend text
    QColor Colour;
    Tshape Shape = Tshape(0);
    bool operator==(const TLegendPlacement &) const = default;
};

struct TXYlayout {
    double Fontscale = 1;
    // The fonts of this pass, scaled and mapped to installed families.
    QFont TitleFont, AnnotationFont, XTitleFont, YTitleFont;
    int LegendPos = 0, XtitlePos = 0, LTitlePos = 0, Rtitlepos = 0;
    int LegendSymbolSize = 0;  // e: half-size of legend symbols, 0 without point symbols
    int LegendLineHalf = 0;    // d: half-length of the legend line
    std::vector<TLegendPlacement> LegendEntries;
    TTextPlacement Title, LeftTitle, RightTitle, XTitleText, Z0;
    int AnnotationH0 = 0; // height of "0" in the annotation font: label offsets
    bool operator==(const TXYlayout &) const = default;
};

// Lays the chart out for input.Width x input.Height on `device` (nullptr:
// screen metrics); sets the plot rectangle and the visible ranges of `scales`.
TXYlayout LayoutXYchart(const TXYlayoutInput &input, TXYscaleEngine &scales, QPaintDevice *device = nullptr);
