// Snap Together: the footprints turned and moved so that the ports their
// connections join meet, none on another, the tracks going along; one undo
// step.

#include "layout/Layout.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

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

// A footprint where the snap puts it: its position and the turn added to
// its orientation. Its ports and its box go along as one rigid piece.
struct TSpot {
    TportedItem *Item = nullptr;
    Tvertex From; // the position before
    Tvertex Pos;
    double Turn = 0;
    TPextents Box; // what it covers, before
    bool Settled = false;

    // A point that goes along with the item.
    Tvertex Along(const Tvertex &v) const { return Pos + RotateVertex(v - From, Turn); }
    Tvertex PortAt(const TlayoutPort &p) const { return Along(p.Abspos()); }
    double PortFacing(const TlayoutPort &p) const { return Normalised(p.AbsOrientation() + Turn); }
    bool Moved() const
    {
        return std::abs(Pos.x - From.x) > 1e-12 || std::abs(Pos.y - From.y) > 1e-12 || !SameTurn(Turn, 0);
    }
    // The box where it stands: the corners of the box before, turned with it.
    TPextents Covers() const
    {
        TPextents e;
        bool first = true;
        for (const Tvertex &c : {Tvertex(Box.Left, Box.bot), Tvertex(Box.Left, Box.top), Tvertex(Box.Right, Box.bot),
                                 Tvertex(Box.Right, Box.top)}) {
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

// The placing of every footprint a connection without a track reaches.
class TSnapPlan {
public:
    TSnapPlan(const std::vector<TportedItem *> &items, const std::vector<TLOconnection *> &links)
        : FItems(items), FLinks(links)
    {
        for (TportedItem *i : items)
            FSpots[i] = {i, i->pos, i->pos, 0, i->Covered(), false};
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
        for (TportedItem *item : FItems)
            if (item->Locked && linked.count(item))
                Spread(item);
        // Each group of footprints joined to nothing fixed snaps to the
        // first of its connections' start items.
        for (const TLOconnection *c : FLinks)
            if (!FSpots[c->StartItem].Settled && !FSpots[c->EndItem].Settled) {
                FSpots[c->StartItem].Settled = true;
                Spread(c->StartItem);
            }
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
    // facing it, unless that lays it on another footprint; then beside
    // the hub's port, facing it from whichever side is nearer free.
    void Meet(TSpot &moving, const TlayoutPort &p, const TSpot &hub, const TlayoutPort &at)
    {
        const Tvertex where = hub.PortAt(at);
        const double facing = hub.PortFacing(at);
        moving.PortOn(p, facing + 180, where);
        moving.Item->snapped = true;
        moving.Settled = true;
        if (!OnAnother(moving, hub.Item))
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

    bool OnAnother(const TSpot &s, const TportedItem *except) const
    {
        const TPextents e = s.Covers();
        return std::ranges::any_of(FSpots, [&](const auto &o) {
            return o.first != s.Item && o.first != except && o.second.Settled && Overlap(e, o.second.Covers());
        });
    }

    // How far the footprint must go along the unit vector n to lie on no
    // placed footprint. Once clear of one it stays clear going on.
    double Clearance(const TSpot &s, const Tvertex &n) const
    {
        const TPextents e = s.Covers();
        double t = 0;
        for (bool again = true; again;) {
            again = false;
            const TPextents m{e.Left + t * n.x, e.top + t * n.y, e.Right + t * n.x, e.bot + t * n.y};
            for (const auto &[item, o] : FSpots) {
                if (item == s.Item || !o.Settled)
                    continue;
                const TPextents f = o.Covers();
                if (!Overlap(m, f))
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
                break;
            }
        }
        return t;
    }

    std::vector<TportedItem *> FItems;
    std::vector<TLOconnection *> FLinks;
    std::map<TportedItem *, TSpot> FSpots;
    std::map<const TlayoutPort *, const TlayoutPort *> FUp;
    std::set<const TlayoutPort *> FNetsDone;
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

// The track's centre line once its footprints stand where the snap put
// them (s and e, each null when its footprint stayed): carried along when
// both went together, else drawn again from port to port with one corner,
// leaving the start port along its own axis unless the other corner runs
// over less of the footprints.
void Follow(Ttrack &t, const TSpot *s, const TSpot *e, const std::vector<TportedItem *> &items)
{
    if (s && e && SameTurn(s->Turn, e->Turn) && std::abs(s->Along(e->From).x - e->Pos.x) < Tiny &&
        std::abs(s->Along(e->From).y - e->Pos.y) < Tiny) {
        t.Points.Rotate(s->Turn);
        t.pos = s->Along(t.pos);
        // Squared legs stay square under a quarter turn; others keep their slant.
        if (std::abs(std::remainder(s->Turn, 90)) > 1e-9)
            t.SetOrientation(t.Orientation() + s->Turn);
        return;
    }
    const Tvertex a = t.StartPort()->Abspos(), b = t.Endport()->Abspos();
    const double facing = t.StartPort()->AbsOrientation() * M_PI / 180;
    const auto through = [&a, &b](const Tvertex &corner) {
        Tpolygon line;
        line.AddVertex(a);
        if (std::abs(a.x - b.x) > 1e-9 && std::abs(a.y - b.y) > 1e-9)
            line.AddVertex(corner);
        line.AddVertex(b);
        return line;
    };
    const bool alongX = std::abs(std::cos(facing)) >= std::abs(std::sin(facing));
    Tpolygon line = through(alongX ? Tvertex(b.x, a.y) : Tvertex(a.x, b.y));
    Tpolygon other = through(alongX ? Tvertex(a.x, b.y) : Tvertex(b.x, a.y));
    if (Across(other, t.Trackwidth / 2, items) < Across(line, t.Trackwidth / 2, items) - Tiny)
        line = std::move(other);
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
    TSnapPlan plan(items, links);
    plan.Place();
    const auto moved = [&plan](const TportedItem *i) -> const TSpot * {
        const auto it = plan.Spots().find(const_cast<TportedItem *>(i));
        return it != plan.Spots().end() && it->second.Moved() ? &it->second : nullptr;
    };
    std::vector<Ttrack *> tracks;
    for (const auto &item : FItems)
        if (auto *t = dynamic_cast<Ttrack *>(item.get());
            t && t->StartPort() && t->Endport() && (moved(t->StartItem) || moved(t->EndItem)))
            tracks.push_back(t);
    if (std::ranges::none_of(items, moved))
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
    // back under the tracks' ends.
    for (Ttrack *t : tracks) {
        UpdateItem(t);
        const TSpot *s = moved(t->StartItem), *e = moved(t->EndItem);
        Follow(*t, s, e, items);
        t->Invalidate(true);
    }
    EndUpdate();
    if (!Loading)
        DoDataChanged();
    Repaint();
}
