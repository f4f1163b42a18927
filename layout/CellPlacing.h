#pragma once
// What turning a cell into polygons carries through the cells it places:
// the cells being placed, outermost first, and the polygons made so far.

#include <cstddef>
#include <vector>

class Tcell;

struct TPlacing {
    std::vector<const Tcell *> chain;
    std::size_t made = 0;
};
