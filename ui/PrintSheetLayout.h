#pragma once
// Where one, two or four pictures go on a printed sheet, the same rule for
// the sheet on paper (printer pixels) and for its scaled picture in the
// print preview (screen pixels); and where that picture sits in the preview
// window. Pure functions: the preview and the printer obey them, tests read
// them.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

struct TSheetLayout {
    QSize Sheet;     // the whole sheet (or its picture)
    int Count = 1;   // plots per sheet: 1, 2 or 4
    int Margin = 0;  // m = height x margin% div 200
    int Padding = 0; // p = height x padding% div 400
    QSize Plot;      // the size of every plot
    std::array<QPoint, 4> Frames{}; // top-left corners of frames 1 .. Count

    QRect FrameRect(int frame) const { return {Frames[std::size_t(frame - 1)], Plot}; }
};

// The layout of count plots (1, 2 or 4; other counts are taken as 1) on a
// sheet, margin and padding in per cent of the sheet's height.
TSheetLayout SheetLayout(QSize sheet, int count, int marginPercent, int paddingPercent);

// The frame (1 .. 4) under a point of the sheet; 0 outside the margins.
// Frames split the sheet at its middle, so the padding belongs to a frame.
int SheetFrameAt(const TSheetLayout &layout, QPoint pt);

// Where the sheet's picture sits in a preview window of the given client
// size whose tool bar is toolbarHeight high: pageRatio is the printer's long
// side over its short side (taken as 1.5 when not above 0), the picture
// upright unless landscape.
QRect SheetPictureRect(QSize client, int toolbarHeight, double pageRatio, bool landscape);
