#include "layout/SchematicLayout.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"
#include "schematic/DiagramModel.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/Circuit.h"
#include "simulator/CompType.h"
#include "simulator/ElementDefinitions.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

QString FootprintName(const schem::Tsymbol &s)
{
    if (!s.Circuit)
        return {};
    const QString name = FindElement(ComponentKeyword(s.Circuit->Ctype())).Footprint;
    return name.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

namespace {

TportedItem *FootprintOf(const TSchNode *n)
{
    auto *fp = n && n->Iparent ? dynamic_cast<TportedItem *>(n->Iparent->Footprint) : nullptr;
    return dynamic_cast<TsubPort *>(fp) ? nullptr : fp; // sub-circuit ports are kept apart
}

// The footprint port a symbol pin stands for. The coupled lines' symbol
// numbers its pins by rows (1 2 over 3 4), their footprint around the
// outline (1 and 2 on the left, 3 and 4 on the right).
int PortOfPin(const TportedItem &fp, int pin)
{
    const auto *line = dynamic_cast<const TLineFootprint *>(&fp);
    if (line && line->Kind() == TFootprintKind::CoupledLines && pin >= 0 && pin < 4) {
        static constexpr int ports[] = {0, 3, 1, 2};
        return ports[pin];
    }
    return pin;
}

// The quarter turn that points the footprint's ports most nearly the way the
// symbol's pins leave its middle, so that a line drawn upright stays upright.
double QuarterTurnOf(const TportedItem &fp, const schem::Tsymbol &s)
{
    const TPextents box = TDiagramModel::SymbolWorldBox(s);
    const Tvertex middle((box.Left + box.Right) / 2, (box.bot + box.top) / 2);
    double best = 0, bestScore = -1e300;
    for (double turn : {0.0, 90.0, 180.0, 270.0}) {
        double score = 0;
        for (int k = 0; k < s.NodeCount(); ++k) {
            const TlayoutPort *port = fp.Port(PortOfPin(fp, k));
            const TSchNode *pin = s.Nodes[std::size_t(k)].get();
            if (!port || !pin)
                continue;
            const Tvertex d = TDiagramModel::NodeWorldPos(*pin) - middle;
            if (std::hypot(d.x, d.y) < 1e-9)
                continue;
            // The sheet's y grows downwards, the layout's upwards.
            const double pinAngle = std::atan2(-d.y, d.x);
            score += std::cos((port->AbsOrientation() - fp.Orientation() + turn) * M_PI / 180 - pinAngle);
        }
        if (score > bestScore + 1e-9) {
            bestScore = score;
            best = turn;
        }
    }
    return best;
}

// Each new footprint takes its symbol's place on the sheet, the sheet
// enlarged by as much as the largest footprint outgrows its symbol in width
// or height, and is centred there: footprints stand apart as their symbols
// do, and start turned as the symbols are drawn.
void PlaceFootprints(const TDiagramModel &diagram, const std::vector<TportedItem *> &made)
{
    std::vector<std::pair<TportedItem *, const schem::Tsymbol *>> all;
    for (const auto &item : diagram.Items())
        if (auto *s = dynamic_cast<const schem::Tsymbol *>(item.get()))
            if (auto *fp = dynamic_cast<TportedItem *>(s->Footprint); fp && !dynamic_cast<TsubPort *>(fp))
                all.emplace_back(fp, s);
    for (auto [fp, s] : all)
        if (std::find(made.begin(), made.end(), fp) != made.end() && fp->Count() > 0 && fp->Orientation() == 0)
            fp->SetOrientation(QuarterTurnOf(*fp, *s));
    double scale = 1;
    for (auto [fp, s] : all) {
        const TPextents f = fp->Covered(), b = TDiagramModel::SymbolWorldBox(*s);
        scale = std::max({scale, (f.Right - f.Left) / std::max(b.Right - b.Left, 1.0),
                          (f.top - f.bot) / std::max(b.top - b.bot, 1.0)});
    }
    for (auto [fp, s] : all) {
        if (std::find(made.begin(), made.end(), fp) == made.end())
            continue;
        const TPextents f = fp->Covered(), b = TDiagramModel::SymbolWorldBox(*s);
        const Tvertex target(scale * (b.Left + b.Right) / 2, -scale * (b.bot + b.top) / 2);
        fp->pos += target - Tvertex((f.Left + f.Right) / 2, (f.bot + f.top) / 2);
        fp->Invalidate(false);
    }
}

// A symbol pin with a footprint met on a net, and the wire the walk came in by.
struct TNetPin {
    TSchNode *Pin;
    Tconnection *Wire;
};

// The pins with footprints of each net, a net being the pins and junctions
// the wires join. Each net is walked breadth first from its first pin in
// sheet order, so each pin but the first is reached by a wire of its own.
std::vector<std::vector<TNetPin>> Nets(TDiagramModel &diagram)
{
    std::unordered_map<const TSchNode *, std::vector<std::pair<Tconnection *, TSchNode *>>> wiresAt;
    for (int i = 0; i < diagram.ConnectionCount(); ++i) {
        Tconnection *w = diagram.GetConnection(i);
        TSchNode *a = w->StartNode(), *b = w->EndNode();
        if (!a || !b || a == b)
            continue;
        wiresAt[a].emplace_back(w, b);
        wiresAt[b].emplace_back(w, a);
    }
    std::vector<std::vector<TNetPin>> nets;
    std::unordered_set<const TSchNode *> seen;
    for (const auto &item : diagram.Items()) {
        auto *s = dynamic_cast<schem::Tsymbol *>(item.get());
        if (!s)
            continue;
        for (const auto &start : s->Nodes) {
            if (!start || seen.count(start.get()) || !wiresAt.count(start.get()))
                continue;
            std::vector<TNetPin> net;
            std::deque<TNetPin> queue{{start.get(), nullptr}};
            seen.insert(start.get());
            while (!queue.empty()) {
                const TNetPin at = queue.front();
                queue.pop_front();
                if (FootprintOf(at.Pin))
                    net.push_back(at);
                for (auto [w, other] : wiresAt[at.Pin])
                    if (seen.insert(other).second)
                        queue.push_back({other, w});
            }
            if (net.size() > 1)
                nets.push_back(std::move(net));
        }
    }
    return nets;
}

// A footprint of the type the schematic text placed for the symbol stands
// where it says, turned as it says.
bool PlaceAsWritten(TportedItem &fp, const schem::Tsymbol &s)
{
    const TFootprintPlace &place = s.FootprintPlace;
    if (!place.Set || place.Type.compare(fp.TypeName, Qt::CaseInsensitive) != 0)
        return false;
    fp.SetOrientation(place.Orientation);
    fp.Setpos(place.Pos);
    fp.Invalidate(true);
    return true;
}

// The layout's connections become exactly the nets' pins joined: per net a
// tree over its pins, no link between nets, none to a pin on no net, none
// redundant. Tracks come first, so that what the user routed stays routed:
// a connection with a track (in the layout or withheld) realises its link
// while its pads share a net, the last routed first; its track leaves the
// layout with it when its pads are parted and comes back when they share a
// net again. A track realising no link gets one between its pads when they
// share a net. Then a connection without a track stays where it is still
// wanted and goes elsewhere; the links still missing join each pin to the
// one the walk met before it, held by the wire the walk reached it by, so
// that deleting that wire takes the link along. Returns the number of
// connections made.
int FollowNets(TLayout &layout, const std::vector<std::vector<TNetPin>> &nets)
{
    using TPort = std::pair<const TportedItem *, int>;
    std::unordered_set<const TlayoutItem *> present;
    for (int i = 0; i < layout.Count(); ++i)
        present.insert(layout.Item(i));
    const auto portOf = [](const TSchNode *pin) {
        const TportedItem *fp = FootprintOf(pin);
        return TPort(fp, PortOfPin(*fp, pin->ParentPortNo()));
    };
    // The pins of each net whose footprints stand in the layout, and a
    // union-find over them of what the kept connections join.
    std::vector<std::vector<TNetPin>> pins(nets.size());
    std::map<TPort, std::size_t> netOf;
    std::map<TPort, TPort> up;
    for (std::size_t n = 0; n < nets.size(); ++n)
        for (const TNetPin &p : nets[n])
            if (present.count(FootprintOf(p.Pin))) {
                pins[n].push_back(p);
                netOf[portOf(p.Pin)] = n;
                up[portOf(p.Pin)] = portOf(p.Pin);
            }
    const auto root = [&up](TPort p) {
        while (up[p] != p)
            p = up[p] = up[up[p]];
        return p;
    };

    const auto shareNet = [&netOf](const TPort &a, const TPort &b) {
        const auto na = netOf.find(a), nb = netOf.find(b);
        return na != netOf.end() && nb != netOf.end() && na->second == nb->second;
    };
    // Whether a link between the two ports is wanted: both on one net and
    // not joined yet. Joins them when it is.
    const auto wanted = [&](const TPort &a, const TPort &b) {
        if (!shareNet(a, b) || root(a) == root(b))
            return false;
        up[root(a)] = root(b);
        return true;
    };
    // The links that tracks realise or realised: the connections with a
    // track, in the layout or withheld. Newer routing first: a link two
    // tracks could realise is the one last routed, whatever was edited or
    // undone in between, so that the outcome depends on the nets alone and
    // an Undo gets back exactly what its edit changed.
    std::unordered_set<const TLOconnection *> listed;
    std::vector<TLOconnection *> routed, trackless;
    int newest = 0, oldest = 0;
    for (int i = 0; i < layout.ConnectionCount(); ++i) {
        TLOconnection *c = layout.Connection(i);
        listed.insert(c);
        (c->Track ? routed : trackless).push_back(c);
    }
    for (TLOconnection *c : layout.WithheldConnections())
        if (c->Track)
            routed.push_back(c);
    for (const TLOconnection *c : routed) {
        newest = std::max(newest, c->Routed);
        oldest = std::min(oldest, c->Routed);
    }
    for (TLOconnection *c : routed)
        if (!c->Routed)
            c->Routed = ++newest; // tied to its track since the last time
    std::stable_sort(routed.begin(), routed.end(),
                     [](const TLOconnection *a, const TLOconnection *b) { return a->Routed > b->Routed; });
    int made = 0;
    for (TLOconnection *c : routed) {
        const TPort a(c->StartItem, c->StartNum), b(c->EndItem, c->EndNum);
        if (wanted(a, b)) {
            if (!listed.count(c)) {
                layout.ReturnConnection(c);
                ++made;
            }
            continue;
        }
        // Its pads are parted: the track leaves with its connection, unless
        // it was drawn without one (it stays as drawn, marked while it joins
        // two nets). Or the link is realised by newer routing: the track
        // stays, a track of its net. Either way the connection waits.
        const bool stays = shareNet(a, b) || c->Adopted;
        if (listed.count(c))
            layout.WithholdConnection(c, !stays);
        else
            layout.PlaceWithheldTrack(c, stays);
    }
    // A track that realises no link (drawn where none was, or left by the
    // layout's own Undo) realises the link between its pads when the nets
    // want one there.
    listed.clear();
    for (int i = 0; i < layout.ConnectionCount(); ++i)
        listed.insert(layout.Connection(i));
    for (int i = 0; i < layout.Count(); ++i) {
        auto *t = dynamic_cast<Ttrack *>(layout.Item(i));
        if (!t || !t->StartPort() || !t->Endport() || (t->Connection() && t->Connection()->Track == t))
            continue;
        const TTrackEnds ends{t->StartItem, t->EndItem, t->StartNum, t->EndNum};
        if (!wanted({ends.StartItem, ends.StartNum}, {ends.EndItem, ends.EndNum}))
            continue;
        layout.AttachTrack(t, ends); // realises a connection between its pads, when there is one
        if (!t->Connection()) {
            TLOconnection *c = layout.AddConnection(ends.StartItem, ends.StartNum, ends.EndItem, ends.EndNum);
            LinkTrack(t, c);
            ++made;
        }
        // Below all routing there is: the edit that let it adopt the link
        // must not outrank, once undone, the tracks that realised it before.
        t->Connection()->Routed = --oldest;
        t->Connection()->Adopted = true;
    }
    // Tracks first: a connection without one stays where it is still wanted.
    for (TLOconnection *c : trackless)
        if (!c->Track && !wanted({c->StartItem, c->StartNum}, {c->EndItem, c->EndNum}))
            layout.DeleteConnection(c);

    for (const std::vector<TNetPin> &net : pins)
        for (std::size_t k = 1; k < net.size(); ++k) {
            TSchNode *a = net[k - 1].Pin, *b = net[k].Pin;
            if (root(portOf(a)) == root(portOf(b)))
                continue;
            up[root(portOf(a))] = root(portOf(b));
            TportedItem *fa = FootprintOf(a), *fb = FootprintOf(b);
            TLOconnection *c =
                layout.AddConnection(fa, PortOfPin(*fa, a->ParentPortNo()), fb, PortOfPin(*fb, b->ParentPortNo()));
            if (Tconnection *w = net[k].Wire; w && !w->LayoutConnection)
                c->Hold(w->LayoutConnection);
            ++made;
        }
    return made;
}

// The net a ground or a rail puts the pins wired to it on, as the netlist
// numbers them: "GND" for every ground, the rail's designator for each
// rail; empty for another symbol.
QString CommonNetOf(const schem::Tsymbol &s)
{
    const QString def = s.FLibItem ? s.FLibItem->Name() : QString();
    if (def.compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GND");
    if (def.compare(QLatin1String("RAIL"), Qt::CaseInsensitive) == 0)
        return s.RefDesig().toUpper();
    return {};
}

// Every footprint port learns the common net its pin's wires reach, if
// any: pins wired to grounds are one net on the board (its ground plane)
// with no connection between them in the layout, so no ratsnest line and
// no snapping ground pad to ground pad, and a track between two is none
// the schematic does not want.
void MarkCommonNets(const TDiagramModel &diagram)
{
    std::unordered_map<const TSchNode *, const TSchNode *> up;
    const auto root = [&up](const TSchNode *n) {
        for (auto it = up.find(n); it != up.end(); it = up.find(n))
            n = it->second;
        return n;
    };
    for (int i = 0; i < diagram.ConnectionCount(); ++i) {
        const Tconnection *w = diagram.GetConnection(i);
        const TSchNode *a = root(w->StartNode()), *b = root(w->EndNode());
        if (a && b && a != b)
            up[a] = b;
    }
    std::unordered_map<const TSchNode *, QString> common;
    for (const auto &item : diagram.Items())
        if (const auto *s = dynamic_cast<const schem::Tsymbol *>(item.get()))
            if (const QString net = CommonNetOf(*s); !net.isEmpty())
                for (const auto &pin : s->Nodes)
                    if (pin) {
                        QString &at = common[root(pin.get())];
                        if (at != QLatin1String("GND")) // a rail wired to a ground is ground
                            at = net;
                    }
    for (const auto &item : diagram.Items()) {
        const auto *s = dynamic_cast<const schem::Tsymbol *>(item.get());
        TportedItem *fp = s && !s->Nodes.empty() ? FootprintOf(s->Nodes.front().get()) : nullptr;
        if (!fp)
            continue;
        for (int k = 0; k < s->NodeCount(); ++k)
            if (TlayoutPort *port = fp->Port(PortOfPin(*fp, k)))
                if (const TSchNode *pin = s->Nodes[std::size_t(k)].get()) {
                    const auto it = common.find(root(pin));
                    port->CommonNet = it == common.end() ? QString() : it->second;
                }
    }
}

} // namespace

TSchematicLayout LinkSchematicLayout(TDiagramModel &diagram, TLayout &layout, TcellLibrary *cells)
{
    // Each footprint shows the designator of the part it stands for.
    layout.DesignatorOf = [](const TlayoutItem &item) {
        const auto *s = static_cast<const schem::Tsymbol *>(item.Symbol);
        return s && dynamic_cast<const TportedItem *>(&item) ? s->RefDesig() : QString();
    };
    // The program places these footprints: they are no step of the user's
    // to undo (an Undo right after would take them off one by one).
    struct TLoading {
        TLayout &L;
        bool Was;
        explicit TLoading(TLayout &l) : L(l), Was(l.Loading) { L.Loading = true; }
        ~TLoading() { L.Loading = Was; }
    } loading(layout);
    // What the layout held before stays where the user left it.
    std::vector<TlayoutItem *> kept;
    for (int i = 0; i < layout.Count(); ++i)
        kept.push_back(layout.Item(i));
    TSchematicLayout r;
    std::vector<TportedItem *> made;
    for (const auto &item : diagram.Items()) {
        auto *s = dynamic_cast<schem::Tsymbol *>(item.get());
        if (!s || s->Footprint)
            continue;
        const QString name = FootprintName(*s);
        if (name.isEmpty())
            continue;
        TlayoutItem *fresh = layout.NewFootPrint(name, s->Circuit->Properties.get(), s->NodeCount());
        if (Tcell *cell = !fresh && cells ? cells->FindItem(name) : nullptr) {
            auto placed = std::make_unique<TFootprint>(&layout, cell);
            auto *fp = static_cast<TFootprint *>(layout.AddFootPrint(std::move(placed), {0, 0}));
            fp->Symbol = s;
            fp->Hold(s->Footprint);
            if (PlaceAsWritten(*fp, *s))
                kept.push_back(fp);
            else
                made.push_back(fp);
            ++r.Footprints;
            continue;
        }
        auto *fp = dynamic_cast<TportedItem *>(fresh);
        if (!fp) {
            delete fresh;
            r.Missing << s->RefDesig();
            continue;
        }
        if (auto *line = dynamic_cast<TLineFootprint *>(fp))
            line->PropertyOwner = s->Circuit->Properties;
        fp->Symbol = s;
        if (dynamic_cast<TsubPort *>(fp)) {
            fp->pos = {s->Left(), -s->Top()}; // kept apart, off the drawing
        } else {
            layout.AddItem(std::unique_ptr<TlayoutItem>(fp));
            if (PlaceAsWritten(*fp, *s))
                kept.push_back(fp);
            else
                made.push_back(fp);
        }
        fp->Hold(s->Footprint);
        ++r.Footprints;
    }
    PlaceFootprints(diagram, made);

    r.Connections = FollowNets(layout, Nets(diagram));
    MarkCommonNets(diagram);
    // Only the new footprints snap onto their neighbours: the others hold
    // still as if locked while they do.
    std::vector<TlayoutItem *> unlocked;
    for (TlayoutItem *item : kept)
        if (!item->Locked) {
            item->Locked = true;
            unlocked.push_back(item);
        }
    // Parts in a row snap pad to pad. Where three footprints meet (a shunt
    // part between two series ones) snapping would turn each part to face
    // the one before and lay them over each other: those keep their places
    // apart, as their symbols stand, joined by their connections.
    std::unordered_set<const TlayoutPort *> branching;
    for (const std::vector<TNetPin> &net : Nets(diagram))
        if (net.size() > 2)
            for (const TNetPin &at : net)
                if (TportedItem *fp = FootprintOf(at.Pin))
                    branching.insert(fp->Port(PortOfPin(*fp, at.Pin->ParentPortNo())));
    struct TPose {
        TportedItem *Item;
        Tvertex Pos;
        double Orientation;
    };
    std::vector<TPose> placed;
    for (TportedItem *fp : made)
        placed.push_back({fp, fp->pos, fp->Orientation()});
    layout.SnapTogether([&branching](const TLOconnection &c) {
        return !branching.count(c.StartPort()) && !branching.count(c.Endport());
    });
    // Nor does a snap stack parts: chip cells whose ports sit in their pads
    // would meet pad on pad. A new footprint that came to lie on another
    // goes back where it was placed.
    const auto onAnother = [&layout](const TportedItem *fp) {
        const TPextents e = fp->GetExtents();
        for (int i = 0; i < layout.Count(); ++i) {
            const TlayoutItem *other = layout.Item(i);
            if (other == fp || !dynamic_cast<const TportedItem *>(other) || other->Disabled())
                continue;
            const TPextents f = other->GetExtents();
            const double across = std::min(e.Right, f.Right) - std::max(e.Left, f.Left);
            const double up = std::min(e.top, f.top) - std::max(e.bot, f.bot);
            if (across > 1e-6 && up > 1e-6)
                return true;
        }
        return false;
    };
    for (const TPose &p : placed)
        if ((p.Item->pos.x != p.Pos.x || p.Item->pos.y != p.Pos.y || p.Item->Orientation() != p.Orientation) &&
            onAnother(p.Item)) {
            p.Item->SetOrientation(p.Orientation);
            p.Item->pos = p.Pos;
            p.Item->Invalidate(true);
        }
    for (TlayoutItem *item : unlocked)
        item->Locked = false;
    return r;
}

int FollowSchematicNets(TDiagramModel &diagram, TLayout &layout)
{
    // No step of the user's: the pairing follows from the nets and the tracks.
    const bool was = layout.Loading;
    layout.Loading = true;
    const int made = FollowNets(layout, Nets(diagram));
    MarkCommonNets(diagram);
    layout.Loading = was;
    return made;
}

bool HasLayout(const TDiagramModel &diagram)
{
    for (const auto &item : diagram.Items())
        if (auto *s = dynamic_cast<const schem::Tsymbol *>(item.get()); s && s->Footprint)
            return true;
    return false;
}

void UnlinkSchematicLayout(TDiagramModel &diagram)
{
    // The symbols keep where their footprints stood: the schematic writes
    // it, and a layout made again puts them there.
    for (const auto &item : diagram.Items())
        if (auto *s = dynamic_cast<schem::Tsymbol *>(item.get()); s && s->Footprint) {
            if (const TFootprintPlace place = s->Footprint->Place(); place.Set)
                s->FootprintPlace = place;
            s->Footprint->Unhold();
        }
    for (int i = 0; i < diagram.ConnectionCount(); ++i)
        if (TLayoutLink *link = diagram.GetConnection(i)->LayoutConnection)
            link->Unhold();
    // Symbols and wires kept by the sheet's history let go when the
    // layout's items go (each link clears its holder).
}
