#pragma once
// The drawing editors' painting order: later items are drawn on top. The
// same four commands serve the schematic, the geometry editor and the
// layout; each works on its own item list with its own test of selection.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace DrawingOrder {

// The selected items move to the end, keeping their order.
template <class T, class Selected>
void BringFront(std::vector<T> &items, Selected selected)
{
    std::stable_partition(items.begin(), items.end(), [&](const T &i) { return !selected(i); });
}

// Each selected item in turn goes to the front: they end up first, in reverse order.
template <class T, class Selected>
void SendBack(std::vector<T> &items, Selected selected)
{
    std::vector<T> front;
    std::vector<T> rest;
    for (T &i : items)
        (selected(i) ? front : rest).push_back(std::move(i));
    std::reverse(front.begin(), front.end());
    items.clear();
    std::move(front.begin(), front.end(), std::back_inserter(items));
    std::move(rest.begin(), rest.end(), std::back_inserter(items));
}

// From the second-last down to the first, a selected item followed by an unselected one swaps with it.
template <class T, class Selected>
void Bringforwards(std::vector<T> &items, Selected selected)
{
    for (std::size_t i = items.size() < 2 ? 0 : items.size() - 1; i-- > 0;)
        if (selected(items[i]) && !selected(items[i + 1]))
            std::swap(items[i], items[i + 1]);
}

// From the second to the last, a selected item preceded by an unselected one swaps with it.
template <class T, class Selected>
void Sendbackwards(std::vector<T> &items, Selected selected)
{
    for (std::size_t i = 1; i < items.size(); ++i)
        if (selected(items[i]) && !selected(items[i - 1]))
            std::swap(items[i], items[i - 1]);
}

} // namespace DrawingOrder
