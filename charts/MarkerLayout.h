#pragma once
// Where the readout boxes of a chart's point markers go, for one surface:
// each box whole inside the plot, clear of the ring about its own point and
// about every other marked point, apart from every other box, never over
// the curve it marks where any place allows, over empty plot rather than
// the other curves, and as near as that allows to where its offsets (the
// user's drag) wish it. Leader lines that would cross one another, or run
// through a box, are avoided where a place without them exists.
//
// A pure function of its input record: the painter of every surface (the
// screen, a picture, a printed sheet) gathers the input, the function
// decides, the painter draws what it decided, and tests read it.

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

struct TMarkerBoxWish {
    QPoint Point;  // the marked point's pixel
    QSize Size;    // the readout box, as its lines need it
    QPoint Wished; // the box's top-left where the marker's offsets put it
    int Curve = -1; // the curve it marks, as its trace names it (-1: none drawn)
    bool operator==(const TMarkerBoxWish &) const = default;
};

// A curve as the surface draws it: one run of its points in pixels (a
// curve of segments gives one per segment).
struct TMarkerTrace {
    int Curve = -1;
    std::vector<QPoint> Points;
    bool operator==(const TMarkerTrace &) const = default;
};

struct TMarkerLayoutInput {
    QRect Plot;    // the boxes are drawn whole inside it
    int Ring = 0;  // radius of the circle drawn about each marked point
    int Gap = 2;   // free pixels between two boxes, and between a box and a ring
    // In the chart's marker order: an earlier marker keeps its place first.
    std::vector<TMarkerBoxWish> Markers;
    // The curves drawn on the plot.
    std::vector<TMarkerTrace> Traces;
    bool operator==(const TMarkerLayoutInput &) const = default;
};

struct TMarkerBoxPlace {
    QRect Box;
    // From the point to the middle of the box's nearer edge; none (a null
    // line) when the point lies within the box's rows and columns.
    QLine Leader;
    bool Moved = false; // placed elsewhere than it wished
    bool operator==(const TMarkerBoxPlace &) const = default;
};

// One place per marker of the input, in its order.
std::vector<TMarkerBoxPlace> PlaceMarkerBoxes(const TMarkerLayoutInput &input);

// The leader from a point to a box: to the middle of the top edge when the
// point lies above the box, of the bottom edge below it, else of the left or
// right edge beside it.
QLine MarkerLeader(const QPoint &point, const QRect &box);

// The square a marked point keeps free: its ring and the gap about it.
QRect MarkerRingZone(const QPoint &point, int ring, int gap);

// A label drawn beside what it names (a circle's level or caption, a
// stability marker's frequency): its box where it wishes to stand.
struct TLabelWish {
    QRect Wished;
    bool operator==(const TLabelWish &) const = default;
};

// One box per label, in its order: whole inside the plot, a gap apart
// from every box of taken (what is drawn already: the grid's labels, the
// marker boxes) and from the labels placed before it, at the free place
// nearest to where it wishes; where no place is free, where it wished.
std::vector<QRect> PlaceLabels(const QRect &plot, const std::vector<TLabelWish> &labels,
                               const std::vector<QRect> &taken, int gap);
