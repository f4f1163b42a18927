/*
 * Pans and zooms the scale engine by pixel distances, boxes and wheel notches, and refuses a
 * change that would make an axis undrawable. The edits set zoom values and range centres inside
 * ChangeView, which recomputes the visible ranges and puts the whole engine back if an axis is
 * lost. PanXY, PanY, ZoomXY and ZoomY start from the Hold values, so HoldView must run when a
 * gesture begins and their distances count from that moment. The wheel pans, ZoomAbout and
 * ZoomToBox start from the present view.
 */
#include "charts/XYviewEdit.h"

#include "charts/ChartGesture.h"
#include "charts/XYscaleEngine.h"

#include <algorithm>
#include <cmath>

namespace XYview {

namespace {

bool Drawable(double lo, double hi)
{
    // Reversed and empty ranges fail here along with NaN.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    // A width below the doubles' resolution maps every value to one pixel.
    return hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// Runs a change of the view and keeps it only when every axis that could be
// drawn before still can.
template <typename Change> void ChangeView(TXYscaleEngine &s, Change change)
{
    // The copy's ranges are brought up to date first, so the comparison does not rest on stale
    // ones. An axis that was already undrawable does not block the change, but losing one axis
    // undoes the change on all of them.
    TXYscaleEngine before = s;
    before.ComputeXranges();
    before.ComputeYranges();
    change(s);
    s.ComputeXranges();
    s.ComputeYranges();
    const bool lost = (XDrawable(before) && !XDrawable(s)) ||
                      (YDrawable(before, LeftScale) && !YDrawable(s, LeftScale)) ||
                      (YDrawable(before, RightScale) && !YDrawable(s, RightScale));
    if (lost)
        s = before;
}

// A held zoom of 80 and d = 25 give 60. From d = 100 on the product is 0 or negative and the floor
// takes over.
double Zoomed(double held, int d) { return std::max((100 - d) * held / 100, ZoomFloor); }

double LogSpan(double lo, double hi) { return std::log10(hi) - std::log10(lo); }

} // namespace

bool XDrawable(const TXYscaleEngine &s)
{
    // Reads the visible ranges, so the Compute methods must have run since the last change.
    return Drawable(s.XXmin, s.XXmax) && (!s.XLogScale || s.XXmin > 0);
}

bool YDrawable(const TXYscaleEngine &s, TYscale scale)
{
    const bool ok = scale == RightScale ? Drawable(s.YRmin, s.YRmax) : Drawable(s.Ymin, s.Ymax);
    return ok && (!s.YLogScale || (scale == RightScale ? s.YRmin : s.Ymin) > 0);
}

void HoldView(TXYscaleEngine &s)
{
    s.HoldXPan = s.FXpan;
    s.HoldYPan = s.FYpan;
    s.HoldLXPan = s.LXpan;
    s.HoldLYPan = s.LYpan;
    s.HoldLYRPan = s.LYRpan;
    s.HoldZoom = s.Zoom;
    s.HoldYzoom = s.FYZoom;
    s.HoldYRzoom = s.FYRZoom;
}

void PanXY(TXYscaleEngine &s, int dx, int dy)
{
    // Starting from the held centre lets each call of a drag replace the one before instead of
    // adding to it. Limits 0 to 10 at zoom 50 show 5 units; over 500 pixels, dx = 100 moves the
    // centre by 1 unit, so the curves follow the pointer.
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (dx != 0) {
            if (v.XLogScale)
                v.LXpan = v.HoldLXPan - dx * LogSpan(v.XXmin, v.XXmax) / v.GraphWidth;
            else
                v.LXpan = v.HoldLXPan - (v.Xmax - v.Xmin) * v.Zoom * dx / (double(v.GraphWidth) * 100);
        }
        // The sign is opposite to x because rows grow downwards. Only the left scale moves here.
        if (dy != 0) {
            if (v.YLogScale)
                v.LYpan = v.HoldLYPan + dy * LogSpan(v.LYmin, v.LYmax) / v.GraphHeight;
            else
                v.LYpan = v.HoldLYPan + (v.LYmax - v.LYmin) * v.FYZoom * dy / (double(v.GraphHeight) * 100);
        }
    });
}

void PanY(TXYscaleEngine &s, TYscale scale, int dy)
{
    if (dy == 0)
        return;
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (scale == RightScale)
            v.LYRpan = v.HoldLYRPan + dy * (v.RYmax - v.RYmin) * v.FYRZoom / (double(v.GraphHeight) * 100);
        else
            v.LYpan = v.HoldLYPan + (v.LYmax - v.LYmin) * v.FYZoom * dy / (double(v.GraphHeight) * 100);
    });
}

void ZoomXY(TXYscaleEngine &s, int dx, int dy)
{
    // The centres stay put, so the view grows or shrinks about its middle.
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (dx != 0)
            v.Zoom = Zoomed(v.HoldZoom, dx);
        if (dy != 0)
            v.FYZoom = Zoomed(v.HoldYzoom, dy);
    });
}

void ZoomY(TXYscaleEngine &s, TYscale scale, int dy)
{
    if (dy == 0)
        return;
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (scale == RightScale)
            v.FYRZoom = Zoomed(v.HoldYRzoom, dy);
        else
            v.FYZoom = Zoomed(v.HoldYzoom, dy);
    });
}

void ZoomToBox(TXYscaleEngine &s, int x1, int y1, int x2, int y2)
{
    // Sorting the corners makes the direction in which the box was drawn irrelevant.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom)
        return;
    ChangeView(s, [&](TXYscaleEngine &v) {
        v.ComputeXranges();
        v.ComputeYranges();
        // Preset to the visible ends because PixelToValue leaves a coordinate it cannot map
        // unchanged.
        double xa = v.XXmin, xb = v.XXmax, ya = v.Ymin, yb = v.Ymax, ra = v.YRmin, rb = v.YRmax;
        v.PixelToValue(left, top, false, xa, yb);
        v.PixelToValue(right, bottom, false, xb, ya);
        v.PixelToValue(left, top, true, xa, rb);
        v.PixelToValue(right, bottom, true, xb, ra);
        // The zoom that shows the box's share of the present visible range:
        // in values on a linear axis, in decades on a logarithmic one.
        if (v.XLogScale) {
            v.LXpan = (std::log10(xa) + std::log10(xb)) / 2;
            // Solves the formula of ComputeXranges for the zoom: limits 1 to 1000 and a box from
            // 10 to 100 give 100 * (3 + 1 - 1) = 300, which shows one decade.
            v.Zoom = std::max(100 * (LogSpan(v.Xmin, v.Xmax) + 1 - LogSpan(xa, xb)), ZoomFloor);
        } else {
            v.LXpan = (xa + xb) / 2;
            v.Zoom = std::max(v.Zoom * (xb - xa) / v.Xrange, ZoomFloor);
        }
        if (v.YLogScale) {
            v.LYpan = (std::log10(ya) + std::log10(yb)) / 2;
            v.FYZoom = std::max(100 * (LogSpan(v.LYmin, v.LYmax) + 1 - LogSpan(ya, yb)), ZoomFloor);
        } else {
            v.LYpan = (ya + yb) / 2;
            v.FYZoom = std::max(v.FYZoom * (yb - ya) / v.YLrange, ZoomFloor);
            v.LYRpan = (ra + rb) / 2;
            // A right scale without width would divide by zero; its zoom is kept.
            if (v.YRrange != 0)
                v.FYRZoom = std::max(v.FYRZoom * (rb - ra) / v.YRrange, ZoomFloor);
        }
    });
}

void WheelPanY(TXYscaleEngine &s, TYscale scale, int d)
{
    // Adds to the present centre, so d is a single step and repeated calls accumulate, unlike in
    // PanY.
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (scale == RightScale)
            v.LYRpan += d * (v.RYmax - v.RYmin) * v.FYRZoom / (double(v.GraphHeight) * 100);
        else
            v.LYpan += (v.LYmax - v.LYmin) * v.FYZoom * d / (double(v.GraphHeight) * 100);
    });
}

void WheelPanX(TXYscaleEngine &s, int d)
{
    ChangeView(s, [&](TXYscaleEngine &v) {
        if (v.XLogScale)
            v.LXpan -= d * LogSpan(v.XXmin, v.XXmax) / v.GraphWidth;
        else
            v.LXpan -= d * (v.Xmax - v.Xmin) * v.Zoom / (double(v.GraphWidth) * 100);
    });
}

void ZoomAbout(TXYscaleEngine &s, int px, int py, int notches)
{
    if (notches == 0)
        return;
    const double f = WheelZoomFactor(notches);
    ChangeView(s, [&](TXYscaleEngine &v) {
        v.ComputeXranges();
        v.ComputeYranges();
        // Where the pointer lies, as a share of the plot from its left and
        // bottom edges; the visible range shrinks or grows about that share.
        const double sx = double(px - v.GraphLeftPos) / v.GraphWidth;
        const double sy = double(v.GraphBottomPos - py) / v.GraphHeight;
        if (v.XLogScale) {
            const double decades = LogSpan(v.XXmin, v.XXmax);
            const double at = std::log10(v.XXmin) + sx * decades;
            const double shown = decades * f;
            v.Zoom = std::max(100 * (LogSpan(v.Xmin, v.Xmax) + 1 - shown), ZoomFloor);
            // Computed back from the zoom because the floor may have changed it; using shown would
            // then let the value under the pointer drift.
            const double now = LogSpan(v.Xmin, v.Xmax) + 1 - v.Zoom / 100;
            v.LXpan = at - sx * now + now / 2;
        } else {
            const double at = v.XXmin + sx * v.Xrange;
            v.Zoom = std::max(v.Zoom * f, ZoomFloor);
            const double now = (v.Xmax - v.Xmin) * v.Zoom / 100;
            // Places the centre so that at keeps its share of the plot. With 0 to 10 visible, sx =
            // 0.2 and f = 0.5, at is 2 and now is 5; the centre 3.5 shows 1 to 6, with 2 still at
            // 0.2.
            v.LXpan = at - sx * now + now / 2;
        }
        if (v.YLogScale) {
            const double decades = LogSpan(v.Ymin, v.Ymax);
            const double at = std::log10(v.Ymin) + sy * decades;
            v.FYZoom = std::max(100 * (LogSpan(v.LYmin, v.LYmax) + 1 - decades * f), ZoomFloor);
            const double now = LogSpan(v.LYmin, v.LYmax) + 1 - v.FYZoom / 100;
            v.LYpan = at - sy * now + now / 2;
        } else {
            const double at = v.Ymin + sy * v.YLrange;
            v.FYZoom = std::max(v.FYZoom * f, ZoomFloor);
            const double now = (v.LYmax - v.LYmin) * v.FYZoom / 100;
            v.LYpan = at - sy * now + now / 2;
            // The right scale has its own value at the pointer's row, so both scales zoom about
            // the same row.
            const double rat = v.YRmin + sy * v.YRrange;
            v.FYRZoom = std::max(v.FYRZoom * f, ZoomFloor);
            const double rnow = (v.RYmax - v.RYmin) * v.FYRZoom / 100;
            v.LYRpan = rat - sy * rnow + rnow / 2;
        }
    });
}

} // namespace XYview
