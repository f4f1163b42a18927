#pragma once
// Mouse changes of the XY chart's view, worked on the scale engine alone so
// that they are tested without a window: pans and zooms by pixel offsets from
// the values held at the press, the zoom box, the wheel's pans and its zoom
// about the pointer. Each change recomputes the visible ranges at once. A
// change after which an axis that could be drawn no longer can (a visible
// range that is not finite or has no width) is dropped: the last valid view
// stays.

#include "charts/ChartCurve.h"

class TXYscaleEngine;

namespace XYview {

// Zoom percentages never fall below this: a view shows at least a tenth of
// the stored range.
constexpr double ZoomFloor = 10;

// Takes the values a gesture starts from (at the press).
void HoldView(TXYscaleEngine &s);

// Pans by a pointer offset from the held view: X by dx (content follows the
// pointer), the left Y scale by dy.
void PanXY(TXYscaleEngine &s, int dx, int dy);
// Pans one Y scale by dy from the held view (linear formula on either kind of axis).
void PanY(TXYscaleEngine &s, TYscale scale, int dy);
// Zooms from the held view: 100 - d percent of the held zoom, at least ZoomFloor.
void ZoomXY(TXYscaleEngine &s, int dx, int dy);
void ZoomY(TXYscaleEngine &s, TYscale scale, int dy);
// The view becomes the box between two pixel corners (in any order), on the
// X scale and both Y scales. Nothing for a box without width or height.
void ZoomToBox(TXYscaleEngine &s, int x1, int y1, int x2, int y2);

// The wheel's pans: d pixels' worth added to the present centre (they accumulate).
void WheelPanY(TXYscaleEngine &s, TYscale scale, int d);
void WheelPanX(TXYscaleEngine &s, int d);
// The wheel over the plot: zooms every scale about the pointer by
// `notches` (positive: in), keeping the values under the pointer there.
void ZoomAbout(TXYscaleEngine &s, int px, int py, int notches);

// Whether the visible X, left and right ranges can be drawn.
bool XDrawable(const TXYscaleEngine &s);
bool YDrawable(const TXYscaleEngine &s, TYscale scale);

} // namespace XYview
