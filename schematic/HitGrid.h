#pragma once
// A grid of square world cells over a diagram: each object filed under the
// cells its box meets, so that a hit test asks only the objects near the
// point instead of every object of the sheet. The grid keeps boxes, not the
// objects' geometry: the caller still runs its exact test on what the grid
// hands over, and files an object again whenever its box may have changed.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

template <typename T> class THitGrid {
public:
    // World units a side. Parts and their pins sit tens of units apart.
    static constexpr double kCell = 32;
    // A box over more cells than this goes to a list asked every time, and a
    // query over more than this is refused (the caller scans instead).
    static constexpr std::int64_t kMaxCells = 64;

    void Clear()
    {
        FCells.clear();
        FWide.clear();
        FFiled.clear();
    }
    bool Filed(const T *x) const { return FFiled.count(x) != 0; }

    // Files x under the box (x0, y0)-(x1, y1), unfiling it first.
    void File(T *x, double x0, double y0, double x1, double y1)
    {
        Unfile(x);
        TRange r = RangeOf(x0, y0, x1, y1);
        if (!r.valid || r.count() > kMaxCells) {
            r.valid = false;
            FWide.push_back(x);
        } else {
            for (std::int64_t i = r.i0; i <= r.i1; ++i)
                for (std::int64_t j = r.j0; j <= r.j1; ++j)
                    FCells[Key(i, j)].push_back(x);
        }
        FFiled.emplace(x, r);
    }

    void Unfile(const T *x)
    {
        const auto at = FFiled.find(x);
        if (at == FFiled.end())
            return;
        const TRange r = at->second;
        if (!r.valid) {
            std::erase(FWide, x);
        } else {
            for (std::int64_t i = r.i0; i <= r.i1; ++i)
                for (std::int64_t j = r.j0; j <= r.j1; ++j) {
                    const auto cell = FCells.find(Key(i, j));
                    if (cell == FCells.end())
                        continue;
                    std::erase(cell->second, x);
                    if (cell->second.empty())
                        FCells.erase(cell);
                }
        }
        FFiled.erase(at);
    }

    // Calls f once for every object whose box may meet the query box; false,
    // calling nothing, when the query is too large for the grid.
    template <typename F> bool Visit(double x0, double y0, double x1, double y1, F &&f) const
    {
        const TRange r = RangeOf(x0, y0, x1, y1);
        if (!r.valid || r.count() > kMaxCells)
            return false;
        std::vector<T *> seen;
        const auto once = [&](T *x) {
            for (const T *s : seen)
                if (s == x)
                    return;
            seen.push_back(x);
            f(x);
        };
        for (T *x : FWide)
            once(x);
        for (std::int64_t i = r.i0; i <= r.i1; ++i)
            for (std::int64_t j = r.j0; j <= r.j1; ++j)
                if (const auto cell = FCells.find(Key(i, j)); cell != FCells.end())
                    for (T *x : cell->second)
                        once(x);
        return true;
    }

private:
    struct TRange {
        std::int64_t i0 = 0, j0 = 0, i1 = -1, j1 = -1;
        bool valid = false;
        std::int64_t count() const { return (i1 - i0 + 1) * (j1 - j0 + 1); }
    };

    static TRange RangeOf(double x0, double y0, double x1, double y1)
    {
        TRange r;
        // Far off coordinates (and NaN) count as wide: no cell number overflows.
        constexpr double kFar = 1e9;
        if (!(std::abs(x0) < kFar && std::abs(x1) < kFar && std::abs(y0) < kFar && std::abs(y1) < kFar) || x1 < x0 ||
            y1 < y0)
            return r;
        r.i0 = std::int64_t(std::floor(x0 / kCell));
        r.i1 = std::int64_t(std::floor(x1 / kCell));
        r.j0 = std::int64_t(std::floor(y0 / kCell));
        r.j1 = std::int64_t(std::floor(y1 / kCell));
        r.valid = true;
        return r;
    }
    static std::uint64_t Key(std::int64_t i, std::int64_t j)
    {
        return (std::uint64_t(std::uint32_t(i)) << 32) | std::uint32_t(j);
    }

    std::unordered_map<std::uint64_t, std::vector<T *>> FCells;
    std::vector<T *> FWide;
    std::unordered_map<const T *, TRange> FFiled;
};
