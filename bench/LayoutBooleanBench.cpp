// Merge on a layout selection against the Clipper library's own union of the
// same shapes, in the same run: 10,000 separate pads (nothing to merge) and a
// chain of 10,000 overlapping shapes (one outline). The layout's Merge is
// timed as the menu runs it (the selection's outlines gathered, one union a
// layer, the result mapped back to items, one undo step); Clipper's union is
// the shapes' outlines in integers, one Execute, as its users call it.
// Prints each time, the ratio, and whether it is within the goal of 3.

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"

#include <clipper.hpp>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()> &f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct TPad {
    double x, y, w, h;
};

// Pads 1 x 1 on a 2 mm pitch: none touches another.
std::vector<TPad> Separate(int n)
{
    std::vector<TPad> pads;
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int k = 0; k < n; ++k)
        pads.push_back({2.0 * (k % side), 2.0 * (k / side), 1, 1});
    return pads;
}

// Bars 2 x 1, each half over the one before, in rows that turn back: one
// long meander.
std::vector<TPad> Chain(int n)
{
    std::vector<TPad> pads;
    const int row = 100;
    for (int k = 0; k < n; ++k) {
        const int r = k / row, c = k % row;
        const double x = (r % 2 == 0 ? c : row - 1 - c) * 1.0;
        pads.push_back({x, r * 0.8, 2, 1});
    }
    return pads;
}

double MergeInLayout(const std::vector<TPad> &pads, int &itemsAfter)
{
    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    layout.SetCanvas(400, 200);
    Tlayer *copper = stack.FindLayerEx(QStringLiteral("TopCopper"));
    for (const TPad &p : pads) {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(p.w);
        r->SetHeight(p.h);
        r->pos = {p.x, p.y};
        r->Layer = copper;
        r->Invalidate(true);
        r->Setselected(true);
        layout.AddItem(std::move(r));
    }
    const double t = Seconds([&] { layout.MergeSelected(); });
    itemsAfter = layout.Count();
    return t;
}

double ClipperUnion(const std::vector<TPad> &pads, std::size_t &outlines)
{
    namespace CL = ClipperLib;
    const double scale = 1 << 20;
    CL::Paths paths;
    paths.reserve(pads.size());
    for (const TPad &p : pads) {
        const auto at = [&](double x, double y) { return CL::IntPoint(std::llround(x * scale), std::llround(y * scale)); };
        paths.push_back({at(p.x - p.w / 2, p.y - p.h / 2), at(p.x + p.w / 2, p.y - p.h / 2),
                         at(p.x + p.w / 2, p.y + p.h / 2), at(p.x - p.w / 2, p.y + p.h / 2)});
    }
    CL::PolyTree tree;
    const double t = Seconds([&] {
        CL::Clipper c;
        c.AddPaths(paths, CL::ptSubject, true);
        c.Execute(CL::ctUnion, tree, CL::pftNonZero, CL::pftNonZero);
    });
    outlines = std::size_t(tree.ChildCount());
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = 10000;
    std::printf("%-22s %10s %10s %8s %s\n", "case", "Merge s", "Clipper s", "ratio", "items after / outlines");
    bool met = true;
    for (const auto &[name, pads] : {std::pair{"10000 separate pads", Separate(n)}, std::pair{"chain of 10000", Chain(n)}}) {
        int items = 0;
        std::size_t outlines = 0;
        // The better of three runs each, both sides alike.
        double ours = 1e300, theirs = 1e300;
        for (int k = 0; k < 3; ++k) {
            ours = std::min(ours, MergeInLayout(pads, items));
            theirs = std::min(theirs, ClipperUnion(pads, outlines));
        }
        const double ratio = ours / theirs;
        met = met && ratio <= 3;
        std::printf("%-22s %10.4f %10.4f %8.2f %d / %zu\n", name, ours, theirs, ratio, items, outlines);
    }
    std::printf("goal (3x or less): %s\n", met ? "met" : "NOT met");
    return 0;
}
