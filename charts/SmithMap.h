#pragma once
// The reflection-plane map of the Smith chart control: where a value lands in
// pixels for each chart type, and back. It holds the geometry and the limits
// in view of the last drawing pass; the control fills it while it paints and
// the mouse code reads it afterwards.

#include "charts/SmithTypes.h"
#include "numeric/ChartGeometry.h"

class TSmithMap {
public:
    Tcharttype ChartType = Zsmith;

    // Plot rectangle.
    int GraphLeftPos = 0;
    int GraphTopPos = 0;
    int GraphRightPos = 0;
    int GraphBottomPos = 0;
    int GraphWidth = 0;
    int GraphHeight = 0;

    // Circular types: centre and pixels per unit of reflection radius
    // (negative on the admittance chart, whose grid is mirrored).
    int cx = 0;
    int cy = 0;
    int w = 0;
    // The same before zoom and pan: the centre of the plot and its radius.
    int cx0 = 0;
    int cy0 = 0;
    int w0 = 0;

    // Rectangular types: limits in view.
    double XXmin = 0;
    double XXmax = 0;
    double Xrange = 0;
    double Ymin = 0;
    double Ymax = 0;
    double Yrange = 0;
    double YRmin = 0;
    double YRmax = 0;
    double YRrange = 0;

    // Centre and radius of the circular types from the plot rectangle;
    // width00 is the text width of "00" and height0 the text height of "0"
    // in the annotation font of the picture.
    void SetCircularGeometry(int width00, int height0, double Zoom, double Polarscale, double FXpan,
                             double FYpan);
    // Centre and radius for another zoom and pan of the same plot.
    void SetCircularView(double Zoom, double Polarscale, double FXpan, double FYpan);
    // Visible horizontal range; the axis never starts below 0.
    void SetXRange(double Xmin, double Xmax, double Zoom, double LXpan);
    // Visible left and right ranges.
    void SetYRanges(double Fymin, double Fymax, double FYZoom, double LYpan, double RYmin,
                    double RYmax, double FYRZoom, double LYRpan);

    // Data to pixel. Circular types: x is the real and y the imaginary part;
    // rectangular types: x is the frequency and y the value on the left or
    // right scale.
    void ValueToPixel(bool rightScale, double x, double y, int &X, int &Y) const;
    void PixelToValue(bool rightScale, int X, int Y, double &x, double &y) const;

    // A point of the reflection plane in pixels (circular types); data are
    // never mirrored.
    void ReflectionToPixel(double re, double im, int &X, int &Y) const;
};

// A point of the reflection plane in pixels about the centre (cx, cy), s
// pixels to the unit. A point beyond the pixel range (a value far outside the
// chart, an infinite part) lies where the line from the centre towards it
// leaves that range, so it keeps its direction; a part that is no number
// stays at the centre's.
void ReflectionPixel(int cx, int cy, int s, double re, double im, int &X, int &Y);
