#pragma once
// Joining two paths that meet end to end into one point list, as the
// layout's merge does before any boolean: the shared end point is kept
// once. Points are in world terms; ends meet within the vertex tolerance.

#include "numeric/PolygonTypes.h"

#include <optional>

// The joined points (a's count + b's count - 1), or nothing when no end of a
// meets an end of b. Where several pairs of ends meet, the last of the order
// first-first, first-last, last-first, last-last decides.
std::optional<Tpolygon> JoinPathPoints(const Tpolygon &a, const Tpolygon &b);
