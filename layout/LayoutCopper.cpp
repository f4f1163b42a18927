#include "layout/LayoutCopper.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "layout/Track.h"
#include "numeric/PolyUtils.h"

#include <algorithm>

namespace {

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
    Tpolygon point;
    point.AddVertex(at);
    return PolygonGap(outline, point) <= 1e-6;
}

} // namespace

bool ConductingLayer(const Tlayer *layer)
{
    return layer && !NamedOneOf(layer, {"Error", "Drill", "Info"});
}

bool IsCopperLayer(const Tlayer *layer)
{
    return ConductingLayer(layer) && !NamedOneOf(layer, {"Board"});
}

TLayoutCopper::TLayoutCopper(const TLayout &layout) : FLayout(layout)
{
    for (int i = 0; i < layout.ConnectionCount(); ++i) {
        const TLOconnection *c = layout.Connection(i);
        const TlayoutPort *a = Net(c->StartPort()), *b = Net(c->Endport());
        if (a && b && a != b)
            FUp[a] = b;
    }
}

const TlayoutPort *TLayoutCopper::Net(const TlayoutPort *port) const
{
    for (auto it = FUp.find(port); it != FUp.end(); it = FUp.find(port))
        port = it->second;
    return port;
}

std::vector<TCopperPiece> TLayoutCopper::PadsOf(const TportedItem &item) const
{
    TpolyArray outlines;
    std::vector<const Tlayer *> layers;
    if (const auto *f = dynamic_cast<const TFootprint *>(&item)) {
        for (const Tpolygon &p : f->Polygons) {
            const auto *shape = static_cast<const TcellItem *>(p.Source);
            if (shape && shape->Shape == ctHole)
                continue;
            Tpolygon q = p.Copy();
            q.Translate(f->pos);
            outlines.push_back(std::move(q));
            layers.push_back(static_cast<const Tlayer *>(p.Layer));
        }
    } else if (dynamic_cast<const TLineFootprint *>(&item)) {
        for (int n = 0; n < (item.Poly2.Fsize > 0 ? 2 : 1); ++n) {
            outlines.push_back(item.GetAbsPoly(n));
            layers.push_back(item.Layer);
        }
    }
    std::vector<TCopperPiece> pads;
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        if (!ConductingLayer(layers[k]) || outlines[k].Fsize < 3)
            continue;
        TCopperPiece pad{&item, std::move(outlines[k]), {}, layers[k], {}};
        pad.Box = pad.Outline.Getextents();
        for (int i = 0; i < item.Count(); ++i)
            if (Holds(pad.Outline, item.GetPortPos(i)))
                pad.Nets.push_back(Net(item.Port(i)));
        pads.push_back(std::move(pad));
    }
    return pads;
}

TCopperPiece TLayoutCopper::TrackPiece(const Ttrack &track, const Tpolygon &outline) const
{
    TCopperPiece piece{&track, outline.Copy(), outline.Getextents(), track.Layer, {}};
    if (track.StartPort() && track.Endport())
        piece.Nets = {Net(track.StartPort()), Net(track.Endport())};
    return piece;
}

TCopperPiece TLayoutCopper::TrackPiece(const Ttrack &track) const
{
    return TrackPiece(track, track.GetAbsPoly());
}

std::vector<TCopperPiece> TLayoutCopper::Pieces() const
{
    std::vector<TCopperPiece> all;
    for (int i = 0; i < FLayout.Count(); ++i) {
        const TlayoutItem *item = FLayout.Item(i);
        if (item->Disabled())
            continue;
        if (const auto *t = dynamic_cast<const Ttrack *>(item)) {
            if (ConductingLayer(t->Layer) && t->Poly.Fsize > 2)
                all.push_back(TrackPiece(*t));
        } else if (const auto *p = dynamic_cast<const TportedItem *>(item)) {
            for (TCopperPiece &pad : PadsOf(*p))
                all.push_back(std::move(pad));
        }
    }
    return all;
}

bool TLayoutCopper::ShareNet(const TCopperPiece &a, const TCopperPiece &b)
{
    return std::ranges::any_of(a.Nets, [&b](const TlayoutPort *n) { return std::ranges::find(b.Nets, n) != b.Nets.end(); });
}

bool TLayoutCopper::Shorts(const TCopperPiece &a, const TCopperPiece &b, double gap)
{
    return a.Layer == b.Layer && !a.Nets.empty() && !b.Nets.empty() && !ShareNet(a, b) &&
           Overlapping(a.Box, b.Box, gap) && PolygonGap(a.Outline, b.Outline) <= gap + Touching;
}
