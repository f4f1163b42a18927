#pragma once
// What the mouse handling of the two chart controls shares: the cursor of
// each chart zone, the rule that picks the curve point under the pointer,
// and how a gesture's undo step is kept, dropped or taken back.

#include <QCursor>

// The cursor a chart shows over a zone: the plot (cross-hair), items that
// can be dragged, the axis zones (resize cursors) and the zoom-box cursor.
enum class TChartCursor { Arrow, Cross, Drag, VResize, HResize, Zoom };

QCursor ChartCursorShape(TChartCursor c);

// The curve point under the pointer: a point qualifies when it lies within
// Reach pixels of the pointer in both directions; the first one offered
// stays the match unless a later one is nearer in both directions.
class TClosestPoint {
public:
    static constexpr int Reach = 9;
    // Offers a point at pixel offset (dx, dy) from the pointer; true when
    // it becomes the match.
    bool Offer(long long dx, long long dy);
    bool Found() const { return FFound; }

private:
    bool FFound = false;
    long long Fdx = 0;
    long long Fdy = 0;
};

// The factor by which the wheel's zoom about the pointer changes a zoom
// percentage for a number of notches (positive, away from the user: in).
double WheelZoomFactor(int notches);
