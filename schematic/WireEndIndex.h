#pragma once
// The wires of a diagram by end node, for a net numbering: filed in one pass
// over the wire list, then asked for each node the numbering reaches, which
// yields the node's wires in list order. A numbering visits every wire and
// node of a page once, and touches each node it visits anyway, so a node
// carries the head of its own list (marked with the filing's stamp, so that
// a node filed by an earlier filing, or by another diagram's, reads as
// having no wire) and the lists are one flat array kept from one filing to
// the next, rather than a map from node to a vector of its own: that would
// make each visit a walk over scattered small allocations, made afresh for
// every numbering.

#include <cstdint>
#include <memory>
#include <vector>

class TSchNode;
class Tconnection;

class TWireEndIndex {
public:
    // Files every wire of the list under its end nodes (once when both are
    // one node), in list order; each wire is handed to seen as it is filed,
    // for a caller that has its own work on every wire to do in the same pass.
    template <class Seen> void Build(const std::vector<std::unique_ptr<Tconnection>> &wires, Seen seen)
    {
        Reset(wires.size());
        // A wire and its end nodes fetched some wires ahead: on a large page
        // each is a wait for memory otherwise.
        const std::size_t n = wires.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 8 < n)
                __builtin_prefetch(wires[i + 8].get());
            if (i + 4 < n)
                FetchEnds(*wires[i + 4]);
            seen(*wires[i]);
            Add(wires[i].get());
        }
    }

    // The first of node's entries, -1 when no wire ends on it; then Next
    // until -1.
    int First(const TSchNode *node) const;
    int Next(int entry) const { return FEnds[std::size_t(entry)].next; }
    Tconnection *Wire(int entry) const { return FEnds[std::size_t(entry)].wire; }

private:
    struct End {
        Tconnection *wire;
        int next;
    };
    void Reset(std::size_t wires);
    // Asks for the heads in w's end nodes, ahead of filing w.
    static void FetchEnds(const Tconnection &w);
    void Add(Tconnection *w);
    void File(TSchNode *node, Tconnection *w);

    std::uint64_t FStamp = 0;
    std::vector<End> FEnds;
};
