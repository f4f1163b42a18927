#pragma once
// A square way for a track round copper it must not touch: a search over a
// grid of the given step through both ends, in the area given, for the way
// with the fewest corners and then the shortest, whose centre line keeps
// half the track's width and the gap away from every obstacle outline.
// Snap Together draws a track again with it where no way of one or two
// corners is clear.

#include "numeric/PolygonTypes.h"

// The centre line from a to b (world), or an empty one when the area holds
// no clear way. The ends themselves may lie near obstacles (a pad's own
// neighbour); the way leaves them at once.
Tpolygon RouteAround(const Tvertex &a, const Tvertex &b, double width, double gap, const TpolyArray &obstacles,
                     const TPextents &area, double step);
