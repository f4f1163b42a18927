#pragma once
// Many curves over one another on a raster image, drawn last to first
// under what is drawn already. A curve of random data jumps across the
// whole plot: a few such curves cover it, and the picture is that of the
// last few, yet the painter would draw every line of every curve. Under a
// cover the curves are taken last first; a line or symbol whose every pixel
// the later curves hold already is not drawn at all, the rest is drawn on a
// scratch image and goes into the layer where the layer holds nothing yet.
// The layer then goes over the picture.
//
// The picture is the one the painter gives drawing every curve in turn,
// pixel for pixel, as long as what a curve draws is opaque, without
// smoothing and of one colour (the order within a curve then does not
// matter) and its lines are solid (a dash pattern runs on along a
// polyline). The painter puts a line's pixels within a pixel of the line
// between its end points; the test looks at that corridor widened by one
// more pixel, at whole tiles where the layer is full. A polyline that loses
// a line from its middle loses with it the pixel the painter adds where two
// lines meet at a slant: TPenPos draws each kept stretch with one line more
// at each end.

#include "charts/RasterPoints.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class TCurveCover {
public:
    // Whether a cover applies to curves of `work` points drawn through c:
    // c paints on a 32-bit raster image, at most shifted by whole pixels,
    // opaque, not smoothed, and the curves have MinCoverWork points or more.
    // The curves' lines must be thin (a pen of width 1 or 0).
    static bool Applies(const QPainter &c, long long work);
    // A cover for the curves drawn through c (where Applies).
    explicit TCurveCover(QPainter &c);
    TCurveCover(const TCurveCover &) = delete;
    TCurveCover &operator=(const TCurveCover &) = delete;

    // The painter the curves are drawn with, in c's state. Whatever it
    // draws must be marked with Touch, and each curve ended with CurveDone.
    QPainter &Painter() { return FPainter; }
    // Whether every pixel the line from a to b (or a symbol filling r, pen
    // included) may take within the clip is held already.
    bool Covered(QPoint a, QPoint b) const;
    bool Covered(const QRect &r) const;
    // The painter's drawPoints, pixel for pixel (RasterPoints.h).
    void DrawPoints(const QPoint *points, int count);
    // Marks what was drawn, for CurveDone.
    void Touch(QPoint a, QPoint b);
    void Touch(const QRect &r);
    // A curve is drawn: the tiles it touched are looked at again.
    void CurveDone();
    // The layer over c's picture; the cover is done with.
    void Finish(QPainter &c);

    static constexpr long long MinCoverWork = 100'000;

private:
    static constexpr int Tile = 8;   // pixels a side
    static constexpr int Block = 64; // pixels of a line looked at as one stretch first
    // The corridor of a line: the pixels that may be drawn for it, taken a
    // stretch of its longer axis at a time.
    struct TCorridor {
        bool alongX;
        int lo, hi; // the stretch of the longer axis that reaches the clip
        int ma, mb;
        double na, slope;
        // The pixels of the corridor over m0 .. m1 (device, inclusive).
        QRect Over(int m0, int m1) const;
    };
    TCorridor Corridor(QPoint a, QPoint b) const;
    // FOpen anew from FFull.
    void CountOpen();
    // Whether no tile that r (device, within the clip) reaches is open.
    bool NoOpenTile(const QRect &r) const;
    bool TilesHeld(const QRect &device) const;
    void MarkDirty(const QRect &device);

    QImage FLayer;   // the curves drawn so far, the later ones over the earlier
    QImage FScratch; // the curve being drawn
    QPainter FPainter;
    std::unique_ptr<TRasterPoints> FPoints; // on the scratch image
    QPoint FOffset; // logical to device
    QRect FClip;    // device pixels that may be drawn
    int FTilesX = 0;
    int FTilesY = 0;
    std::vector<unsigned char> FFull;  // every pixel of the tile within the clip is held
    std::vector<int> FOpen; // tiles not full above and left of each corner
    std::vector<unsigned char> FDirty; // drawn on since the last CurveDone
};
