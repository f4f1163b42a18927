/*
 * Threads the wires of each node into a linked list through one flat array, with the head and tail
 * of the list kept in the node itself. Reset has to come before Add. First then accepts a node's
 * head only when its stamp is the current one.
 */
#include "schematic/WireEndIndex.h"

#include "schematic/DiagramItems.h"

#include <atomic>

namespace {

// Stamps are unique in the process: a node never meets another filing's stamp.
std::atomic<std::uint64_t> LastStamp{0};

} // namespace

void TWireEndIndex::Reset(std::size_t wires)
{
    // A new stamp disowns all older heads without visiting a node.
    FStamp = ++LastStamp;
    FEnds.clear();
    FEnds.reserve(2 * wires);
}

void TWireEndIndex::FetchEnds(const Tconnection &w)
{
    if (w.FStartNode)
        __builtin_prefetch(&w.FStartNode->FNetEnds);
    if (w.FEndNode)
        __builtin_prefetch(&w.FEndNode->FNetEnds);
}

void TWireEndIndex::Add(Tconnection *w)
{
    if (w->FStartNode)
        File(w->FStartNode, w);
    if (w->FEndNode && w->FEndNode != w->FStartNode)
        File(w->FEndNode, w);
}

void TWireEndIndex::File(TSchNode *node, Tconnection *w)
{
    const int entry = int(FEnds.size());
    FEnds.push_back({w, -1});
    TSchNode::TNetEnds &at = node->FNetEnds;
    if (at.stamp != FStamp) {
        at = {FStamp, entry, entry};
        return;
    }
    // Appended at the tail, so a list keeps the order of filing.
    FEnds[std::size_t(at.last)].next = entry;
    at.last = entry;
}

int TWireEndIndex::First(const TSchNode *node) const
{
    const TSchNode::TNetEnds &at = node->FNetEnds;
    return FStamp != 0 && at.stamp == FStamp ? at.first : -1;
}
