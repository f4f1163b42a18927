// Snap Together: the footprints turned and moved so that the ports their
// connections join meet, none on another nor on copper of another net (the
// tracks that stay are obstacles), the tracks going along or drawn again
// round other nets' copper, as is a track marked for touching copper of
// another net where its footprints stay; one undo step. A track that finds
// no way clear is left marked as shorting (TLayout::ShortingTracks).

#include "layout/Layout.h"
#include "layout/LayoutCopper.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"
#include "layout/TrackRouter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

void TLayout::SnapTogether(TportedItem *Item1, TportedItem *Item2, int node1, int node2)
{
    if (!Item1 || !Item2 || (Item1->snapped && Item2->snapped))
        return;
    if (Item1->snapped) {
        Item2->SetPosByNode(node2, Item1->GetPortPos(node1 - 1));
        Item2->snapped = true;
    } else {
        Item1->SetPosByNode(node1, Item2->GetPortPos(node2 - 1));
        Item1->snapped = true;
    }
}

namespace {

constexpr double Tiny = 1e-6;
// How far copper of two nets is kept apart where the snap places it.
constexpr double CopperGap = 0.2;

double Normalised(double a)
{
    a = std::fmod(a, 360);
    return a < 0 ? a + 360 : a;
}

bool SameTurn(double a, double b)
{
    const double d = Normalised(a - b);
    return d < 1e-9 || d > 360 - 1e-9;
}

bool Overlap(const TPextents &a, const TPextents &b)
{
    return std::min(a.Right, b.Right) - std::max(a.Left, b.Left) > Tiny &&
           std::min(a.top, b.top) - std::max(a.bot, b.bot) > Tiny;
}

TPextents Grown(const TPextents &e, double by)
{
    return {e.Left - by, e.top + by, e.Right + by, e.bot - by};
}

TPextents Shifted(const TPextents &e, const Tvertex &d)
{
    return {e.Left + d.x, e.top + d.y, e.Right + d.x, e.bot + d.y};
}

using TNets = std::vector<const TlayoutPort *>;

bool ShareNet(const TNets &a, const TNets &b)
{
    return std::ranges::any_of(a, [&b](const TlayoutPort *n) { return std::ranges::find(b, n) != b.end(); });
}

// Something a footprint covers: its whole box, or one of its pads with the
// nets it holds (a pad of no net is left out).
struct TPart {
    TPextents Box;
    TNets Nets;
    bool Body = false;
};

// What a footprint being placed must keep off: another footprint's box
// (touching is fine: parts meet pad to pad), or copper of another net by
// CopperGap: a pad, a leg of a track that stays.
struct TObstacle {
    TPextents Box;
    const TNets *Nets = nullptr;
    bool Body = false;
    const TportedItem *Item = nullptr;
};

// The obstacle's box the part must clear, or nothing when they do not
// meet: a box against a box, a pad against copper of other nets.
bool Against(const TPart &m, const TObstacle &o, TPextents &clear)
{
    if (m.Body != o.Body || (!m.Body && ShareNet(m.Nets, *o.Nets)))
        return false;
    clear = m.Body ? o.Box : Grown(o.Box, CopperGap);
    return true;
}

// A footprint where the snap puts it: its position and the turn added to
// its orientation. Its ports and its box go along as one rigid piece.
struct TSpot {
    TportedItem *Item = nullptr;
    Tvertex From; // the position before
    Tvertex Pos;
    double Turn = 0;
    TPextents Box; // what it covers, before
    bool Settled = false;
    std::vector<TPart> Parts; // its box and pads, before

    // A point that goes along with the item.
    Tvertex Along(const Tvertex &v) const { return Pos + RotateVertex(v - From, Turn); }
    Tvertex PortAt(const TlayoutPort &p) const { return Along(p.Abspos()); }
    double PortFacing(const TlayoutPort &p) const { return Normalised(p.AbsOrientation() + Turn); }
    bool Moved() const
    {
        return std::abs(Pos.x - From.x) > 1e-12 || std::abs(Pos.y - From.y) > 1e-12 || !SameTurn(Turn, 0);
    }
    // The box where it stands: the corners of the box before, turned with it.
    TPextents Covers() const { return Turned(Box); }
    // A box of it before, where it stands.
    TPextents Turned(const TPextents &b) const
    {
        TPextents e;
        bool first = true;
        for (const Tvertex &c :
             {Tvertex(b.Left, b.bot), Tvertex(b.Left, b.top), Tvertex(b.Right, b.bot), Tvertex(b.Right, b.top)}) {
            const Tvertex v = Along(c);
            if (first) {
                e = {v.x, v.y, v.x, v.y};
                first = false;
            }
            e.Left = std::min(e.Left, v.x);
            e.Right = std::max(e.Right, v.x);
            e.bot = std::min(e.bot, v.y);
            e.top = std::max(e.top, v.y);
        }
        return e;
    }
    // Turned so that port p faces the given way, then moved to put it on at.
    void PortOn(const TlayoutPort &p, double facing, const Tvertex &at)
    {
        Turn = Normalised(facing - p.AbsOrientation());
        Pos = From;
        Pos += at - PortAt(p);
    }
};

// A track whose footprints may both stay: its legs, its width about them.
struct TStayingTrack {
    std::vector<TPextents> Legs;
    TNets Nets;
    const TportedItem *Start = nullptr, *End = nullptr;
};

// The placing of every footprint a connection without a track reaches.
class TSnapPlan {
public:
    TSnapPlan(const std::vector<TportedItem *> &items, const std::vector<TLOconnection *> &links,
              const TLayoutCopper &copper, const std::vector<const Ttrack *> &tracks)
        : FItems(items), FLinks(links)
    {
        for (TportedItem *i : items) {
            TSpot &s = FSpots[i] = {i, i->pos, i->pos, 0, i->Covered(), false, {}};
            s.Parts.push_back({s.Box, {}, true});
            for (const TCopperPiece &pad : copper.PadsOf(*i))
                if (!pad.Nets.empty())
                    s.Parts.push_back({pad.Box, pad.Nets, false});
        }
        for (const Ttrack *t : tracks) {
            TStayingTrack st{{}, copper.TrackPiece(*t).Nets, t->StartItem, t->EndItem};
            if (st.Nets.empty())
                continue;
            const double w = t->Trackwidth / 2;
            for (int k = 0; k + 1 < t->Points.Fsize; ++k) {
                const Tvertex a = t->pos + t->Points.GetVertex(k), b = t->pos + t->Points.GetVertex(k + 1);
                st.Legs.push_back({std::min(a.x, b.x) - w, std::max(a.y, b.y) + w, std::max(a.x, b.x) + w,
                                   std::min(a.y, b.y) - w});
            }
            FTracks.push_back(std::move(st));
        }
        for (const TLOconnection *c : links)
            Join(c->StartPort(), c->Endport());
    }

    void Place()
    {
        // What a connection does not reach, and what is locked, stays.
        std::set<const TportedItem *> linked;
        for (const TLOconnection *c : FLinks)
            linked.insert({c->StartItem, c->EndItem});
        for (auto &[item, spot] : FSpots)
            spot.Settled = item->Locked || !linked.count(item);
        // Each group of footprints the connections join snaps to its locked
        // ones, else to the first of its connections' start items. Every
        // one of these stays where it is: they are all in place before any
        // footprint moves, so that none is laid on one that stays.
        std::map<const TportedItem *, const TportedItem *> group;
        const auto root = [&group](const TportedItem *i) {
            while (group.count(i) && group[i] != i)
                i = group[i];
            return i;
        };
        for (const TLOconnection *c : FLinks)
            if (root(c->StartItem) != root(c->EndItem))
                group[root(c->StartItem)] = root(c->EndItem);
        std::vector<TportedItem *> seeds;
        std::set<const TportedItem *> seeded;
        for (TportedItem *item : FItems)
            if (item->Locked && linked.count(item)) {
                seeds.push_back(item);
                seeded.insert(root(item));
            }
        for (const TLOconnection *c : FLinks)
            if (seeded.insert(root(c->StartItem)).second) {
                seeds.push_back(c->StartItem);
                FSpots[c->StartItem].Settled = true;
            }
        for (TportedItem *seed : seeds)
            Spread(seed);
    }

    const std::map<TportedItem *, TSpot> &Spots() const { return FSpots; }

private:
    const TlayoutPort *Net(const TlayoutPort *p)
    {
        while (FUp.count(p) && FUp[p] != p)
            p = FUp[p] = FUp[FUp[p]];
        return p;
    }
    void Join(const TlayoutPort *a, const TlayoutPort *b)
    {
        FUp.try_emplace(a, a);
        FUp.try_emplace(b, b);
        FUp[Net(a)] = Net(b);
    }
    // A footprint with ports on two nets or more carries the chain on; one
    // on a single net ends there.
    bool GoesOn(const TportedItem *item)
    {
        std::set<const TlayoutPort *> nets;
        for (const auto &p : item->Ports)
            if (FUp.count(p.get()))
                nets.insert(Net(p.get()));
        return nets.size() > 1;
    }

    // From each placed footprint, the others of each of its nets join it
    // at its port there.
    void Spread(TportedItem *seed)
    {
        std::deque<TportedItem *> queue{seed};
        while (!queue.empty()) {
            TportedItem *hub = queue.front();
            queue.pop_front();
            for (const auto &port : hub->Ports) {
                if (!FUp.count(port.get()) || !FNetsDone.insert(Net(port.get())).second)
                    continue;
                for (auto [item, p] : Members(Net(port.get()), hub)) {
                    Meet(FSpots[item], *p, FSpots[hub], *port);
                    queue.push_back(item);
                }
            }
        }
    }

    // The footprints still to place that a connection ties to the net, each
    // with its port there: those that carry the chain on first.
    std::vector<std::pair<TportedItem *, const TlayoutPort *>> Members(const TlayoutPort *net, const TportedItem *hub)
    {
        std::vector<std::pair<TportedItem *, const TlayoutPort *>> m;
        const auto add = [&](TportedItem *item, const TlayoutPort *p) {
            if (item == hub || FSpots[item].Settled || Net(p) != net)
                return;
            if (std::ranges::none_of(m, [item](const auto &e) { return e.first == item; }))
                m.emplace_back(item, p);
        };
        for (const TLOconnection *c : FLinks) {
            add(c->StartItem, c->StartPort());
            add(c->EndItem, c->Endport());
        }
        std::stable_partition(m.begin(), m.end(), [this](const auto &e) { return GoesOn(e.first); });
        return m;
    }

    // Port p of the moving footprint meets the hub's port: pad to pad,
    // facing it, unless that lays it on another footprint or on copper of
    // another net; then beside the hub's port, facing it from whichever
    // side is nearer free.
    void Meet(TSpot &moving, const TlayoutPort &p, const TSpot &hub, const TlayoutPort &at)
    {
        const Tvertex where = hub.PortAt(at);
        const double facing = hub.PortFacing(at);
        moving.PortOn(p, facing + 180, where);
        moving.Item->snapped = true;
        moving.Settled = true;
        if (!Blocked(moving, hub.Item))
            return;
        TSpot best = moving;
        double bestGap = -1;
        for (double side : {90.0, -90.0}) {
            const double out = (facing + side) * M_PI / 180;
            const Tvertex n(std::cos(out), std::sin(out));
            moving.PortOn(p, facing + side + 180, where);
            const double gap = Clearance(moving, n);
            if (bestGap < 0 || gap < bestGap - 1e-9) {
                bestGap = gap;
                best = moving;
                best.Pos += Tvertex(n.x * gap, n.y * gap);
            }
        }
        moving = best;
    }

    // The spot's parts where it stands.
    static std::vector<TPart> PartsAt(const TSpot &s)
    {
        std::vector<TPart> parts = s.Parts;
        for (TPart &p : parts)
            p.Box = s.Turned(p.Box);
        return parts;
    }

    // What the spot must keep off: the footprints placed, and the tracks
    // whose footprints are placed and stay where they were.
    std::vector<TObstacle> Obstacles(const TSpot &s) const
    {
        std::vector<TObstacle> all;
        for (const auto &[item, o] : FSpots)
            if (item != s.Item && o.Settled)
                for (const TPart &p : o.Parts)
                    all.push_back({o.Turned(p.Box), &p.Nets, p.Body, item});
        const auto stays = [this](const TportedItem *i) {
            const auto it = FSpots.find(const_cast<TportedItem *>(i));
            return it == FSpots.end() || (it->second.Settled && !it->second.Moved());
        };
        for (const TStayingTrack &t : FTracks)
            if (stays(t.Start) && stays(t.End))
                for (const TPextents &leg : t.Legs)
                    all.push_back({leg, &t.Nets, false, nullptr});
        return all;
    }

    // It lies on a footprint placed (but the one it meets, except
    // where copper of two nets would touch) or on copper of another net.
    bool Blocked(const TSpot &s, const TportedItem *meets) const
    {
        const std::vector<TObstacle> obstacles = Obstacles(s);
        for (const TPart &m : PartsAt(s))
            for (const TObstacle &o : obstacles) {
                TPextents clear;
                if (Against(m, o, clear) && !(m.Body && o.Item == meets) && Overlap(m.Box, clear))
                    return true;
            }
        return false;
    }

    // How far the footprint must go along the unit vector n to lie on no
    // placed footprint and off copper of other nets. Once clear of one it
    // stays clear going on.
    double Clearance(const TSpot &s, const Tvertex &n) const
    {
        const std::vector<TPart> parts = PartsAt(s);
        const std::vector<TObstacle> obstacles = Obstacles(s);
        double t = 0;
        for (bool again = true; again;) {
            again = false;
            for (const TPart &m : parts) {
                const TPextents e = m.Box;
                for (const TObstacle &o : obstacles) {
                    TPextents f;
                    if (!Against(m, o, f) || !Overlap(Shifted(e, Tvertex(t * n.x, t * n.y)), f))
                        continue;
                    double out = 1e300;
                    if (n.x > 1e-12)
                        out = std::min(out, (f.Right - e.Left) / n.x);
                    else if (n.x < -1e-12)
                        out = std::min(out, (f.Left - e.Right) / n.x);
                    if (n.y > 1e-12)
                        out = std::min(out, (f.top - e.bot) / n.y);
                    else if (n.y < -1e-12)
                        out = std::min(out, (f.bot - e.top) / n.y);
                    t = std::max(t, out);
                    again = true;
                }
            }
        }
        return t;
    }

    std::vector<TportedItem *> FItems;
    std::vector<TLOconnection *> FLinks;
    std::map<TportedItem *, TSpot> FSpots;
    std::map<const TlayoutPort *, const TlayoutPort *> FUp;
    std::set<const TlayoutPort *> FNetsDone;
    std::vector<TStayingTrack> FTracks;
};

// How far the square centre line runs over the footprints, its width
// about it: a track drawn again must not cross a pad of another net (a
// tee's track came down over the far pad of the part it joins).
double Across(const Tpolygon &line, double halfWidth, const std::vector<TportedItem *> &items)
{
    double over = 0;
    for (int k = 0; k + 1 < line.Fsize; ++k) {
        const Tvertex a = line.GetVertex(k), b = line.GetVertex(k + 1);
        const bool flat = std::abs(a.y - b.y) <= 1e-9;
        for (const TportedItem *i : items) {
            const TPextents f = i->Covered();
            const double lo = flat ? std::max(std::min(a.x, b.x), f.Left) : std::max(std::min(a.y, b.y), f.bot);
            const double hi = flat ? std::min(std::max(a.x, b.x), f.Right) : std::min(std::max(a.y, b.y), f.top);
            const double side = flat ? a.y : a.x;
            const bool beside = flat ? side > f.bot - halfWidth + Tiny && side < f.top + halfWidth - Tiny
                                     : side > f.Left - halfWidth + Tiny && side < f.Right + halfWidth - Tiny;
            if (beside && hi > lo)
                over += hi - lo;
        }
    }
    return over;
}

// A track whose footprints went together, as one piece: it goes along
// with them (true); else it must be drawn again.
bool CarriedAlong(Ttrack &t, const TSpot *s, const TSpot *e)
{
    if (!s || !e || !SameTurn(s->Turn, e->Turn) || std::abs(s->Along(e->From).x - e->Pos.x) >= Tiny ||
        std::abs(s->Along(e->From).y - e->Pos.y) >= Tiny)
        return false;
    t.Points.Rotate(s->Turn);
    t.pos = s->Along(t.pos);
    // Squared legs stay square under a quarter turn; others keep their slant.
    if (std::abs(std::remainder(s->Turn, 90)) > 1e-9)
        t.SetOrientation(t.Orientation() + s->Turn);
    return true;
}

// The centre line without repeated points and corners that go straight
// on; false when a corner turns back on its leg.
bool Tidy(Tpolygon &line)
{
    for (int k = line.Fsize - 1; k > 0; --k)
        if (VertexDistance(line.GetVertex(k), line.GetVertex(k - 1)) < 1e-9)
            line.DeleteVertex(k);
    for (int k = line.Fsize - 2; k > 0; --k) {
        const Tvertex a = line.GetVertex(k - 1), b = line.GetVertex(k), c = line.GetVertex(k + 1);
        const bool straight =
            (std::abs(a.x - b.x) <= 1e-9 && std::abs(b.x - c.x) <= 1e-9) || (std::abs(a.y - b.y) <= 1e-9 && std::abs(b.y - c.y) <= 1e-9);
        if (!straight)
            continue;
        if ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
            return false;
        line.DeleteVertex(k);
    }
    return true;
}

double LineLength(const Tpolygon &line)
{
    double l = 0;
    for (int k = 0; k + 1 < line.Fsize; ++k)
        l += VertexDistance(line.GetVertex(k), line.GetVertex(k + 1));
    return l;
}

// The square centre lines a track drawn again between ports a and b may
// take, the one the track would take among footprints alone first: one
// corner (leaving the start port along its own axis unless the other
// corner runs over less of the footprints), then two corners with the
// middle leg stepped aside, shortest first.
std::vector<Tpolygon> Ways(const Ttrack &t, const Tvertex &a, const Tvertex &b, const std::vector<TportedItem *> &items)
{
    const auto through = [&a, &b](std::initializer_list<Tvertex> corners) {
        Tpolygon line;
        line.AddVertex(a);
        for (const Tvertex &c : corners)
            line.AddVertex(c);
        line.AddVertex(b);
        return line;
    };
    const double facing = t.StartPort()->AbsOrientation() * M_PI / 180;
    const bool alongX = std::abs(std::cos(facing)) >= std::abs(std::sin(facing));
    Tpolygon first = through({alongX ? Tvertex(b.x, a.y) : Tvertex(a.x, b.y)});
    Tpolygon second = through({alongX ? Tvertex(a.x, b.y) : Tvertex(b.x, a.y)});
    if (Across(second, t.Trackwidth / 2, items) < Across(first, t.Trackwidth / 2, items) - Tiny)
        std::swap(first, second);
    std::vector<Tpolygon> ways{first, second};
    std::vector<Tpolygon> stepped;
    const double step = std::max(2 * t.Trackwidth, 0.5);
    std::vector<double> xs{(a.x + b.x) / 2}, ys{(a.y + b.y) / 2};
    for (int k = 1; k <= 24; ++k)
        for (double d : {k * step, -k * step}) {
            xs.insert(xs.end(), {a.x + d, b.x + d});
            ys.insert(ys.end(), {a.y + d, b.y + d});
        }
    for (double x : xs)
        stepped.push_back(through({Tvertex(x, a.y), Tvertex(x, b.y)}));
    for (double y : ys)
        stepped.push_back(through({Tvertex(a.x, y), Tvertex(b.x, y)}));
    std::ranges::stable_sort(stepped, {}, LineLength);
    ways.insert(ways.end(), stepped.begin(), stepped.end());
    std::erase_if(ways, [](Tpolygon &w) { return !Tidy(w); });
    return ways;
}

// The track drawn again from port to port, the first way that keeps its
// copper CopperGap off copper of other nets on its layer, else the first
// that touches none, else the first way (and the track is marked).
// others: the copper it must keep off.
void Reroute(Ttrack &t, const std::vector<TportedItem *> &items, const TLayoutCopper &copper,
             const std::vector<TCopperPiece> &others)
{
    const Tvertex a = t.StartPort()->Abspos(), b = t.Endport()->Abspos();
    const std::vector<Tpolygon> ways = Ways(t, a, b, items);
    if (ways.empty())
        return;
    const auto clearBy = [&](const Tpolygon &line, double gap) {
        Tpolygon outline;
        PathToPolygon(line, Pet_flush, t.JointType, outline, t.Trackwidth);
        const TCopperPiece piece = copper.TrackPiece(t, outline);
        // Copper of no net is kept off too: it would carry the track's net
        // on to what it touches.
        return std::ranges::none_of(others, [&](const TCopperPiece &o) {
            return TLayoutCopper::Shorts(piece, o, gap) || (o.Nets.empty() && TLayoutCopper::Touch(piece, o, gap));
        });
    };
    Tpolygon line;
    if (const auto it = std::ranges::find_if(ways, [&](const Tpolygon &w) { return clearBy(w, CopperGap); });
        it != ways.end()) {
        line = *it;
    } else {
        // A way round: searched on a grid over the copper, and taken when
        // it touches no other net's copper.
        const TCopperPiece self = copper.TrackPiece(t, Tpolygon());
        TpolyArray obstacles;
        TPextents area{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
        for (const TCopperPiece &o : others) {
            area.Merge(o.Box);
            if (o.Layer == t.Layer && (o.Nets.empty() || !TLayoutCopper::ShareNet(self, o)))
                obstacles.push_back(o.Outline.Copy());
        }
        const double margin = 10 * std::max(t.Trackwidth, 0.5);
        area = {area.Left - margin, area.top + margin, area.Right + margin, area.bot - margin};
        line = RouteAround(a, b, t.Trackwidth, CopperGap, obstacles, area, std::max(t.Trackwidth / 2, 0.25));
        if (line.Fsize < 2 || !clearBy(line, 0))
            line = ways.front(); // nowhere clear: the track is marked where it lies
    }
    line.Translate(Tvertex() - t.pos);
    t.Points = std::move(line);
}

} // namespace

void TLayout::SnapTogether(const std::function<bool(const TLOconnection &)> &joins)
{
    std::vector<TportedItem *> items;
    for (const auto &item : FItems) {
        item->snapped = false;
        if (auto *p = dynamic_cast<TportedItem *>(item.get()); p && !p->Disabled())
            items.push_back(p);
    }
    const auto present = [&items](const TportedItem *i) { return std::ranges::find(items, i) != items.end(); };
    std::vector<TLOconnection *> links;
    for (const auto &c : Connections)
        if (!c->Track && c->Disabled <= 0 && present(c->StartItem) && present(c->EndItem) &&
            c->StartItem != c->EndItem && c->StartPort() && c->Endport() && (!joins || joins(*c)))
            links.push_back(c.get());
    std::vector<Ttrack *> all;
    for (const auto &item : FItems)
        if (auto *t = dynamic_cast<Ttrack *>(item.get()); t && !t->Disabled() && t->StartPort() && t->Endport())
            all.push_back(t);
    const TLayoutCopper copper(*this);
    TSnapPlan plan(items, links, copper, {all.begin(), all.end()});
    plan.Place();
    const auto moved = [&plan](const TportedItem *i) -> const TSpot * {
        const auto it = plan.Spots().find(const_cast<TportedItem *>(i));
        return it != plan.Spots().end() && it->second.Moved() ? &it->second : nullptr;
    };
    // The tracks to draw again: those on footprints that move, and those
    // marked for touching copper of another net where they lie.
    const std::vector<const Ttrack *> shorting = ShortingTracks();
    std::vector<Ttrack *> tracks;
    for (Ttrack *t : all)
        if (moved(t->StartItem) || moved(t->EndItem) || std::ranges::find(shorting, t) != shorting.end())
            tracks.push_back(t);
    if (std::ranges::none_of(items, moved) && tracks.empty())
        return;

    BeginUpdate();
    for (TportedItem *i : items)
        if (const TSpot *s = moved(i)) {
            UpdateItem(i);
            i->SetOrientation(Normalised(i->Orientation() + s->Turn));
            i->pos = s->Pos;
            i->Invalidate(true);
        }
    // The tracks after the footprints, so that an undo puts the footprints
    // back under the tracks' ends: those carried along first, then each of
    // the others drawn again round the copper that stands by then.
    std::vector<Ttrack *> redrawn;
    for (Ttrack *t : tracks) {
        UpdateItem(t);
        if (CarriedAlong(*t, moved(t->StartItem), moved(t->EndItem)))
            t->Invalidate(true);
        else
            redrawn.push_back(t);
    }
    for (auto t = redrawn.begin(); t != redrawn.end(); ++t) {
        // Not itself, nor the tracks still to draw, which lie where they were.
        std::vector<TCopperPiece> others = copper.Pieces();
        std::erase_if(others, [&](const TCopperPiece &p) { return std::find(t, redrawn.end(), p.Item) != redrawn.end(); });
        Reroute(**t, items, copper, others);
        (*t)->Invalidate(true);
    }
    EndUpdate();
    if (!Loading)
        DoDataChanged();
    Repaint();
}
