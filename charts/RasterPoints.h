#pragma once
// A thin solid pen's points set straight on a raster image, pixel for pixel
// as the painter's drawPoints sets them. The painter hands a batch of points
// to its stroker, which maps, tests and blends each point on its own: for a
// dense curve, whose every kept point is drawn beside its lines, that cost
// as much as the lines. Anything else (a wide, dashed or translucent pen,
// smoothing, a transform beyond whole pixels, a clip of more than one
// rectangle, another surface or a shared image) goes through the painter.

#include <QPoint>
#include <QRect>

class QPainter;

class TRasterPoints {
public:
    // Points drawn through c while c's device, transform and clip stay as
    // they are now; the pen is the one c has at each Draw.
    explicit TRasterPoints(QPainter &c);
    TRasterPoints(const TRasterPoints &) = delete;
    TRasterPoints &operator=(const TRasterPoints &) = delete;

    // The painter's drawPoints with its present pen.
    void Draw(const QPoint *points, int count);

private:
    QPainter &FPainter;
    unsigned char *FBits = nullptr; // the image's pixels; null: through the painter
    qsizetype FStride = 0;
    QPoint FOffset; // logical to device
    QRect FClip;    // device pixels that may be set
};
