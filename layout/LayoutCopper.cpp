/*
 * Groups a layout's ports into nets, turns its copper into outlines tagged with those nets, and
 * compares the outlines to find copper that shorts. The constructor fills a forest of ports, FUp,
 * which the later steps read through Net, so an object shows the connections as they were when it
 * was built. Pieces gathers the outlines, using PadsOf and TrackPiece for the kinds that carry
 * nets. Marks then tests the pieces pair by pair with Touch and ShareNet and keeps one fault for
 * each piece. Layers count by name, without regard to case.
 */
#include "layout/LayoutCopper.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutText.h"
#include "layout/LineFootprints.h"
#include "layout/Track.h"
#include "numeric/PolyUtils.h"

#include <algorithm>

namespace {

// Slack for rounding, so that two outlines sharing an edge still count as touching.
constexpr double Touching = 1e-9;

bool NamedOneOf(const Tlayer *layer, std::initializer_list<const char *> names)
{
    return std::ranges::any_of(names, [layer](const char *n) {
        return layer->Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    });
}

bool Overlapping(const TPextents &a, const TPextents &b, double gap)
{
    return std::min(a.Right, b.Right) - std::max(a.Left, b.Left) > -gap - Touching &&
           std::min(a.top, b.top) - std::max(a.bot, b.bot) > -gap - Touching;
}

// The port lies in the outline or on its edge.
bool Holds(const Tpolygon &outline, const Tvertex &at)
{
    // A polygon of one vertex lets PolygonGap measure from a point. The tolerance here is wider
    // than Touching, so a port slightly off the edge of its pad still gives the pad its net.
    Tpolygon point;
    point.AddVertex(at);
    return PolygonGap(outline, point) <= 1e-6;
}

// The drawn kinds that have an outline of copper.
bool ShapeHasOutline(TcellShape shape)
{
    // Any other kind, ctHole among them, yields no piece in Pieces.
    return shape == ctRectangle || shape == ctEllipse || shape == ctPoly || shape == ctpath || shape == ctarc;
}

} // namespace

bool ConductingLayer(const Tlayer *layer)
{
    // A null layer does not conduct, so callers may pass an item's layer unchecked.
    return layer && !NamedOneOf(layer, {"Error", "Drill", "Info"});
}

bool IsCopperLayer(const Tlayer *layer)
{
    return ConductingLayer(layer) && !NamedOneOf(layer, {"Board"});
}

const Tlayer *LineMetalLayer(const TLayerStack *stack, const Tlayer *layer)
{
    // Only the substrate is redirected. A line on Error, for example, gets its own layer back, and
    // PadsOf then drops it as not conducting.
    if (!stack || !layer || IsCopperLayer(layer) || !NamedOneOf(layer, {"Board"}))
        return layer;
    if (IsCopperLayer(stack->DefaultLayer2))
        return stack->DefaultLayer2;
    // Without a top copper the line stays on Board, which still conducts, so PadsOf keeps its
    // metal as a piece there.
    const Tlayer *top = stack->FindLayerEx(QStringLiteral("TopCopper"));
    return top ? top : layer;
}

TLayoutCopper::TLayoutCopper(const TLayout &layout) : FLayout(layout)
{
    // Connections come first, then common nets; the order affects only which port ends up as root,
    // not which ports belong together.
    for (int i = 0; i < layout.ConnectionCount(); ++i) {
        const TLOconnection *c = layout.Connection(i);
        Join(c->StartPort(), c->Endport());
    }
    // The nets the schematic joins without a connection: every ground.
    std::unordered_map<QString, const TlayoutPort *> common;
    // The first port seen with a CommonNet name becomes the entry for that name, and each later
    // one is joined to it. The first is joined to itself, which Join ignores.
    for (int i = 0; i < layout.Count(); ++i)
        if (const auto *p = dynamic_cast<const TportedItem *>(layout.Item(i)))
            for (const auto &port : p->Ports)
                if (!port->CommonNet.isEmpty())
                    Join(port.get(), common.try_emplace(port->CommonNet, port.get()).first->second);
}

// Links root to root, so whole groups merge: after Join(A, B) and Join(B, C), Net(A) and Net(B)
// both give C. The test a != b matters, since a root linked to itself would make Net loop forever.
// A null port joins nothing.
void TLayoutCopper::Join(const TlayoutPort *a, const TlayoutPort *b)
{
    a = Net(a);
    b = Net(b);
    if (a && b && a != b)
        FUp[a] = b;
}

const TlayoutPort *TLayoutCopper::Net(const TlayoutPort *port) const
{
    // A port without an entry in FUp is its own root. Null is never stored as a key, so
    // Net(nullptr) returns null.
    for (auto it = FUp.find(port); it != FUp.end(); it = FUp.find(port))
        port = it->second;
    return port;
}

std::vector<TCopperPiece> TLayoutCopper::PadsOf(const TportedItem &item) const
{
    struct TOutline {
        int Index;
        Tpolygon Outline;
        const Tlayer *Layer;
    };
    std::vector<TOutline> outlines;
    if (const auto *f = dynamic_cast<const TFootprint *>(&item)) {
        // Index keeps the polygon's place in Polygons, counting the skipped ones, so a mark can be
        // traced back to its polygon.
        for (std::size_t k = 0; k < f->Polygons.size(); ++k) {
            const Tpolygon &p = f->Polygons[k];
            const auto *shape = static_cast<const TcellItem *>(p.Source);
            const auto *layer = static_cast<const Tlayer *>(p.Layer);
            if ((shape && shape->Shape == ctHole) || !IsCopperLayer(layer))
                continue;
            Tpolygon q = p.Copy();
            q.Translate(f->pos);
            outlines.push_back({int(k), std::move(q), layer});
        }
    } else if (const auto *line = dynamic_cast<const TLineFootprint *>(&item);
               line && line->Kind() != TFootprintKind::Via) {
        // A line's metal may lie on another layer than the item's own, and it is that layer the
        // piece must carry to be compared with tracks and pads.
        const Tlayer *metal = LineMetalLayer(FLayout.Layers, item.Layer);
        if (ConductingLayer(metal))
            for (int n = 0; n < (item.Poly2.Fsize > 0 ? 2 : 1); ++n)
                outlines.push_back({n, item.GetAbsPoly(n), metal});
    }
    std::vector<TCopperPiece> pads;
    for (TOutline &o : outlines) {
        if (o.Outline.Fsize < 3)
            continue;
        TCopperPiece pad{&item, o.Index, std::move(o.Outline), {}, o.Layer, {}};
        pad.Box = pad.Outline.Getextents();
        // A port gives its net to each outline that holds it, and a net is listed once however
        // many ports bring it. A pad that holds no port keeps Nets empty and is treated as copper
        // of no net.
        for (int i = 0; i < item.Count(); ++i)
            if (Holds(pad.Outline, item.GetPortPos(i)))
                if (const TlayoutPort *net = Net(item.Port(i)); std::ranges::find(pad.Nets, net) == pad.Nets.end())
                    pad.Nets.push_back(net);
        pads.push_back(std::move(pad));
    }
    return pads;
}

TCopperPiece TLayoutCopper::TrackPiece(const Ttrack &track, const Tpolygon &outline) const
{
    TCopperPiece piece{&track, 0, outline.Copy(), outline.Getextents(), track.Layer, {}};
    // A track joining two different nets carries both, so it shorts with neither of its own pads;
    // StrayTracks is what reports it.
    if (track.StartPort() && track.Endport()) {
        piece.Nets = {Net(track.StartPort())};
        if (const TlayoutPort *end = Net(track.Endport()); end != piece.Nets.front())
            piece.Nets.push_back(end);
    }
    return piece;
}

TCopperPiece TLayoutCopper::TrackPiece(const Ttrack &track) const
{
    return TrackPiece(track, track.GetAbsPoly());
}

std::vector<TCopperPiece> TLayoutCopper::Pieces() const
{
    std::vector<TCopperPiece> all;
    // Wraps a shape or glyph as a piece without nets; fewer than three vertices enclose no area
    // and are dropped.
    const auto drawn = [&all](const TlayoutItem *item, int index, Tpolygon outline) {
        if (outline.Fsize < 3)
            return;
        TCopperPiece piece{item, index, std::move(outline), {}, item->Layer, {}};
        piece.Box = piece.Outline.Getextents();
        all.push_back(std::move(piece));
    };
    // Pieces come out in item order, which Marks passes on to its result.
    for (int i = 0; i < FLayout.Count(); ++i) {
        const TlayoutItem *item = FLayout.Item(i);
        if (item->Disabled())
            continue;
        if (const auto *t = dynamic_cast<const Ttrack *>(item)) {
            if (IsCopperLayer(t->Layer) && t->Poly.Fsize > 2)
                all.push_back(TrackPiece(*t));
        } else if (const auto *p = dynamic_cast<const TportedItem *>(item)) {
            for (TCopperPiece &pad : PadsOf(*p))
                all.push_back(std::move(pad));
        } else if (const auto *s = dynamic_cast<const TbasicShape *>(item)) {
            if (IsCopperLayer(s->Layer) && ShapeHasOutline(s->Shape()))
                drawn(s, 0, s->GetAbsPoly());
        } else if (const auto *text = dynamic_cast<const Tlayouttext *>(item); text && IsCopperLayer(text->Layer)) {
            for (std::size_t k = 0; k < text->Polygons.size(); ++k) {
                // Glyph polygons are relative to the text's position, so a copy is moved and the
                // text itself stays unchanged.
                Tpolygon glyph = text->Polygons[k].Copy();
                glyph.Translate(text->pos);
                drawn(text, int(k), std::move(glyph));
            }
        }
    }
    return all;
}

std::vector<const Ttrack *> TLayoutCopper::StrayTracks() const
{
    // Only pads of parts on a schematic have nets to join; a track to a pad
    // the user placed joins no net.
    const auto onSheet = [](const TportedItem *item) { return item && item->Symbol; };
    std::vector<const Ttrack *> stray;
    for (int i = 0; i < FLayout.Count(); ++i)
        if (const auto *t = dynamic_cast<const Ttrack *>(FLayout.Item(i))) {
            // Disabled tracks are not filtered out here; Marks matches the result against Pieces,
            // where they have no piece to mark.
            const TlayoutPort *s = t->StartPort(), *e = t->Endport();
            if (s && e && onSheet(t->StartItem) && onSheet(t->EndItem) && Net(s) != Net(e))
                stray.push_back(t);
        }
    return stray;
}

std::vector<TCopperMark> TLayoutCopper::Marks() const
{
    const std::vector<TCopperPiece> pieces = Pieces();
    const std::size_t n = pieces.size();
    // The strongest fault of each piece (the lowest of the enumeration); -1 for none.
    std::vector<int> fault(n, -1);
    const auto mark = [&fault](std::size_t i, TCopperFault f) {
        if (fault[i] < 0 || int(f) < fault[i])
            fault[i] = int(f);
    };
    const std::vector<const Ttrack *> stray = StrayTracks();
    for (std::size_t i = 0; i < n; ++i)
        if (std::ranges::find(stray, pieces[i].Item) != stray.end())
            mark(i, TCopperFault::Stray);
    // What a part is made of (pads, line metal) ranks above a track that
    // joins it: of the two, the track is what to move.
    const auto part = [](const TCopperPiece &p) { return dynamic_cast<const TportedItem *>(p.Item) != nullptr; };
    // Visits each pair once. For a pad and a track only the track is marked; two pads, or two
    // tracks, are both marked.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = i + 1; k < n; ++k)
            if (Shorts(pieces[i], pieces[k])) {
                if (!part(pieces[i]) || part(pieces[k]))
                    mark(i, TCopperFault::Touching);
                if (!part(pieces[k]) || part(pieces[i]))
                    mark(k, TCopperFault::Touching);
            }
    // Copper of no net, each group of it that touches, with the pieces of
    // nets it touches.
    std::vector<std::size_t> up(n);
    for (std::size_t i = 0; i < n; ++i)
        up[i] = i;
    // Finds the group's root and shortens the path on the way: with 0→1→2→3, root(0) returns 3 and
    // leaves 0→2→3.
    const auto root = [&up](std::size_t i) {
        while (up[i] != i)
            i = up[i] = up[up[i]];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = i + 1; k < n; ++k)
            if (pieces[i].Nets.empty() && pieces[k].Nets.empty() && Touch(pieces[i], pieces[k]))
                up[root(i)] = root(k);
    // Keyed by root, so it must be filled after all groups are merged; a later merge would leave
    // entries under an index that is no longer a root.
    std::unordered_map<std::size_t, std::vector<std::size_t>> touched;
    for (std::size_t i = 0; i < n; ++i)
        if (pieces[i].Nets.empty())
            for (std::size_t k = 0; k < n; ++k)
                if (!pieces[k].Nets.empty() && Touch(pieces[i], pieces[k]))
                    touched[root(i)].push_back(k);
    for (auto &[group, with] : touched) {
        // A shape touching a pad of net A and a pad of net B joins them; one touching two pads of
        // A does not. A piece compared with itself always shares a net, so a single neighbour
        // never counts.
        const bool joins = std::ranges::any_of(with, [&](std::size_t a) {
            return std::ranges::any_of(with, [&](std::size_t b) { return !ShareNet(pieces[a], pieces[b]); });
        });
        if (joins)
            for (std::size_t i = 0; i < n; ++i)
                if (pieces[i].Nets.empty() && root(i) == group)
                    mark(i, TCopperFault::Joining);
    }
    std::vector<TCopperMark> marks;
    for (std::size_t i = 0; i < n; ++i)
        if (fault[i] >= 0)
            marks.push_back({pieces[i].Item, pieces[i].Index, pieces[i].Outline.Copy(), TCopperFault(fault[i])});
    return marks;
}

bool TLayoutCopper::ShareNet(const TCopperPiece &a, const TCopperPiece &b)
{
    // Nets holds root ports, so comparing pointers compares nets.
    return std::ranges::any_of(a.Nets, [&b](const TlayoutPort *n) { return std::ranges::find(b.Nets, n) != b.Nets.end(); });
}

bool TLayoutCopper::Touch(const TCopperPiece &a, const TCopperPiece &b, double gap)
{
    // The layer and box tests are cheap and rule out distant pairs before the outlines are
    // measured.
    return a.Layer == b.Layer && Overlapping(a.Box, b.Box, gap) && PolygonGap(a.Outline, b.Outline) <= gap + Touching;
}

bool TLayoutCopper::Shorts(const TCopperPiece &a, const TCopperPiece &b, double gap)
{
    return !a.Nets.empty() && !b.Nets.empty() && !ShareNet(a, b) && Touch(a, b, gap);
}
