#include "simulator/JoinPlan.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"
#include "numeric/JoinKernels.h"
#include "simulator/NetList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace {

using Tpin = TjoinPlan::Tpin;

// No join leaving this many pins or more is made.
constexpr int kJoinBound = 10000;

// The data of matrix id in the planned order: a leaf's given, a result's in the workspace.
const Tcomplex *PlannedData(const TjoinPlan &plan, int id, const Tcomplex *const *leaves,
                            const TlaneVector &work, int lanes)
{
    const TjoinPlan::Tmatrix &m = plan.Matrices[std::size_t(id)];
    return m.leaf >= 0 ? leaves[m.leaf] : work.data() + m.offset * std::size_t(lanes);
}

struct TnetPins {
    Tpin pin[2];
    int count = 0;
};

// A join candidate's key: (pins left, place of the earlier pin, its number,
// net), compared in that order. Every part is a count or a place, never
// negative, so two words compare as the four numbers do, in two steps
// where a tuple takes four.
struct TjoinKey {
    std::uint64_t high = 0; // pins left, place
    std::uint64_t low = 0;  // pin number, net
    TjoinKey() = default;
    TjoinKey(int cost, int place, int pos, int net)
        : high(std::uint64_t(std::uint32_t(cost)) << 32 | std::uint32_t(place)),
          low(std::uint64_t(std::uint32_t(pos)) << 32 | std::uint32_t(net))
    {
    }
    int Net() const { return int(std::uint32_t(low)); }
    bool operator==(const TjoinKey &) const = default;
    bool operator>(const TjoinKey &o) const { return high != o.high ? high > o.high : low > o.low; }
};

// The join candidates, the least key first, in a binary heap that holds
// each net once at most: a net queued again has its key changed in place
// (where a heap of entries passed over would take a push and a pop more for
// each). A net taken out (its element joined) stays in it until it comes
// up, and is then dropped. Keys are unique (the net is in them), so the
// joins come in the order of the least key, as from an ordered set.
class TjoinQueue {
public:
    TjoinQueue(std::size_t nets, const TBlockAllocator<char> &storage)
        : FHeap(storage), FAt(storage), FQueued(storage)
    {
        FHeap.reserve(nets);
        FAt.assign(nets, -1);
        FQueued.assign(nets, 0);
    }
    bool Queued(int net) const { return FQueued[std::size_t(net)]; }
    // Queues the key's net, or gives it that key where it is.
    void Put(const TjoinKey &key)
    {
        const std::size_t net = std::size_t(key.Net());
        FQueued[net] = 1;
        const int where = FAt[net];
        if (where < 0) {
            FHeap.push_back(key);
            SiftUp(FHeap.size() - 1);
            return;
        }
        const bool less = FHeap[std::size_t(where)] > key;
        FHeap[std::size_t(where)] = key;
        if (less)
            SiftUp(std::size_t(where));
        else
            SiftDown(std::size_t(where));
    }
    void TakeOut(int net) { FQueued[std::size_t(net)] = 0; }
    // The net of the least key still queued, or -1; drops the nets taken
    // out from the top.
    int Least()
    {
        while (!FHeap.empty()) {
            const int net = FHeap.front().Net();
            if (FQueued[std::size_t(net)])
                return net;
            FAt[std::size_t(net)] = -1;
            const TjoinKey last = FHeap.back();
            FHeap.pop_back();
            if (!FHeap.empty()) {
                FHeap.front() = last;
                SiftDown(0);
            }
        }
        return -1;
    }

private:
    void Place(std::size_t i, const TjoinKey &k)
    {
        FHeap[i] = k;
        FAt[std::size_t(k.Net())] = int(i);
    }
    void SiftUp(std::size_t i)
    {
        const TjoinKey k = FHeap[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (!(FHeap[parent] > k))
                break;
            Place(i, FHeap[parent]);
            i = parent;
        }
        Place(i, k);
    }
    void SiftDown(std::size_t i)
    {
        const TjoinKey k = FHeap[i];
        const std::size_t size = FHeap.size();
        for (std::size_t child = 2 * i + 1; child < size; child = 2 * i + 1) {
            if (child + 1 < size && FHeap[child] > FHeap[child + 1])
                ++child;
            if (!(k > FHeap[child]))
                break;
            Place(i, FHeap[child]);
            i = child;
        }
        Place(i, k);
    }

    TplanVector<TjoinKey> FHeap;
    TplanVector<int> FAt; // per net: its place in the heap, or -1
    TplanVector<char> FQueued;
};

// Places in a workspace by matrix size, free for reuse once their matrix is
// joined.
class TfreePlaces {
public:
    explicit TfreePlaces(const TBlockAllocator<char> &storage) : FBySize(storage), FStorage(storage) {}
    // A place of a matrix of size pins: a free one, else one more at end,
    // the workspace's end so far.
    std::size_t Take(int size, std::size_t &end)
    {
        while (std::size_t(size) >= FBySize.size())
            FBySize.emplace_back(FStorage);
        auto &places = FBySize[std::size_t(size)];
        if (places.empty())
            return std::exchange(end, end + std::size_t(size) * std::size_t(size));
        const std::size_t at = places.back();
        places.pop_back();
        return at;
    }
    void Give(int size, std::size_t at) { FBySize[std::size_t(size)].push_back(at); }

private:
    TplanVector<TplanVector<std::size_t>> FBySize;
    TBlockAllocator<char> FStorage;
};

// The planning of the joins: the leaves and their nets, then the joins one
// by one, each the least of the queue, until none is left.
class TjoinPlanner {
public:
    TjoinPlanner(TjoinPlan &plan, int netCount, const TBlockAllocator<char> &storage);
    // Every vector sized once: a plan of thousands of joins would otherwise
    // spend much of its time growing them.
    void Reserve(std::size_t elements, std::size_t pins);
    // The enabled elements' pins on their nets: the ports', and the leaves'.
    void AddElements(const Tnet &net, const int *netOfPin);
    // Raises unless every net carries two pins.
    void CheckNets() const;
    // Every join, in the queue's order; results are placed after the elements.
    void JoinAll(int firstPlace);
    // Where each port's pin ends up.
    void PartnerPorts();
    int NetCount() const { return int(Fnets.size()); }

private:
    int AddPin(int given, const Tnode *node, Tpin pin);
    bool Earlier(const Tpin &x, const Tpin &y) const
    {
        const int ox = Forder[std::size_t(x.matrix)], oy = Forder[std::size_t(y.matrix)];
        return ox != oy ? ox < oy : x.pos < y.pos;
    }
    int SizeOf(int id) const { return P.Matrices[std::size_t(id)].size; }
    void Enqueue(TjoinQueue &queue, int net);
    void Join(TjoinQueue &queue, int net, int place);
    void ResultPins(Tpin p, Tpin q);
    void Release(int id);

    TjoinPlan &P;
    // The nets numbered in the order their first pins come, whatever
    // numbers they are given: the order of the joins depends on it.
    TplanVector<int> FidOf;
    TplanVector<TnetPins> Fnets;
    TplanVector<const Tnode *> FnetPin; // per net: its first pin, for its name in a report
    TplanVector<int> Forder;            // per matrix: its place in the pin ordering
    std::vector<int> FportNet;
    TfreePlaces FfreePlaces; // of join results in the workspace
    // The join being made: its result's nets and where each pin comes from.
    std::vector<int> FresultNets;
    std::vector<Tpin> Ffrom;
};

TjoinPlanner::TjoinPlanner(TjoinPlan &plan, int netCount, const TBlockAllocator<char> &storage)
    : P(plan), FidOf(std::size_t(std::max(netCount, 0)), -1, storage), Fnets(storage), FnetPin(storage),
      Forder(storage), FfreePlaces(storage)
{
    Fnets.reserve(std::size_t(std::max(netCount, 0)));
    FnetPin.reserve(std::size_t(std::max(netCount, 0)));
}

void TjoinPlanner::Reserve(std::size_t elements, std::size_t pins)
{
    // A join takes one net, so there are fewer joins than nets (pins / 2).
    P.Leaves.reserve(elements);
    P.Matrices.reserve(elements + pins / 2);
    Forder.reserve(P.Matrices.capacity());
    P.PinNets.From.reserve(P.Matrices.capacity() + 1);
    P.PinNets.From.push_back(0);
    // The leaves' pins, and as many again for the join results: a ladder's
    // results are of two or three pins.
    P.PinNets.Nets.reserve(2 * pins);
    P.Steps.reserve(pins / 2);
}

int TjoinPlanner::AddPin(int given, const Tnode *node, Tpin pin)
{
    int &id = FidOf[std::size_t(given)];
    if (id < 0) {
        id = int(Fnets.size());
        Fnets.emplace_back();
        FnetPin.push_back(node);
    }
    TnetPins &n = Fnets[std::size_t(id)];
    if (n.count == 2)
        throw ETrellinError(("Net \"" + node->Name + "\" joins more than two pins").toStdString());
    n.pin[n.count++] = pin;
    return id;
}

void TjoinPlanner::AddElements(const Tnet &net, const int *netOfPin)
{
    for (int i = 0, at = 0; i < net.Count(); ++i) {
        Tcircuit *c = net.Circuits(i);
        const int *given = netOfPin + at;
        at += std::max(c->Size(), 0);
        if (c->Disabled() || c->Size() < 1)
            continue;
        if (c->IsPort) {
            FportNet.push_back(AddPin(given[0], c->getNode(1), {-1 - int(P.Ports.size()), 0}));
            P.Ports.push_back(c);
            continue;
        }
        const int m = int(P.Matrices.size());
        P.Leaves.push_back(c);
        P.Matrices.push_back({c->Size(), m, 0});
        P.MaxSize = std::max(P.MaxSize, c->Size());
        Forder.push_back(i);
        for (int p = 1; p <= c->Size(); ++p)
            P.PinNets.Nets.push_back(AddPin(given[p - 1], c->getNode(p), {m, p - 1}));
        P.PinNets.From.push_back(P.PinNets.Nets.size());
    }
}

void TjoinPlanner::CheckNets() const
{
    for (std::size_t id = 0; id < Fnets.size(); ++id)
        if (Fnets[id].count != 2)
            throw ETrellinError(("Net \"" + FnetPin[id]->Name + "\" has a single pin").toStdString());
}

// Queues the join of net's two pins when both are on matrices and it
// leaves fewer pins than the bound; its key as TjoinKey says.
void TjoinPlanner::Enqueue(TjoinQueue &queue, int id)
{
    const TnetPins &n = Fnets[std::size_t(id)];
    if (queue.Queued(id) || n.pin[0].matrix < 0 || n.pin[1].matrix < 0)
        return;
    const int A = n.pin[0].matrix, B = n.pin[1].matrix;
    const int cost = A == B ? SizeOf(A) - 2 : SizeOf(A) + SizeOf(B) - 2;
    if (cost >= kJoinBound)
        return;
    const Tpin &p = Earlier(n.pin[0], n.pin[1]) ? n.pin[0] : n.pin[1];
    queue.Put(TjoinKey(cost, Forder[std::size_t(p.matrix)], p.pos, id));
}

void TjoinPlanner::JoinAll(int firstPlace)
{
    TjoinQueue queue(Fnets.size(), P.Matrices.get_allocator());
    for (int id = 0; id < int(Fnets.size()); ++id)
        Enqueue(queue, id);
    int place = firstPlace;
    for (int id = queue.Least(); id >= 0; id = queue.Least())
        Join(queue, id, place++);
}

// The result's pins: A's but the joined ones, then B's.
void TjoinPlanner::ResultPins(Tpin p, Tpin q)
{
    const int A = p.matrix, B = q.matrix;
    const bool inner = A == B;
    FresultNets.clear();
    Ffrom.clear();
    for (int k = 0; k < SizeOf(A); ++k)
        if (k != p.pos && !(inner && k == q.pos)) {
            FresultNets.push_back(P.PinNets[std::size_t(A)][std::size_t(k)]);
            Ffrom.push_back({A, k});
        }
    if (!inner)
        for (int k = 0; k < SizeOf(B); ++k)
            if (k != q.pos) {
                FresultNets.push_back(P.PinNets[std::size_t(B)][std::size_t(k)]);
                Ffrom.push_back({B, k});
            }
}

void TjoinPlanner::Release(int id)
{
    const TjoinPlan::Tmatrix &m = P.Matrices[std::size_t(id)];
    if (m.leaf < 0)
        FfreePlaces.Give(m.size, m.offset);
}

// Joins the two pins of net id into a new matrix at place in the pin
// ordering, and queues the joins of the result's nets.
void TjoinPlanner::Join(TjoinQueue &queue, int id, int place)
{
    const TnetPins joined = Fnets[std::size_t(id)];
    const bool firstEarlier = Earlier(joined.pin[0], joined.pin[1]);
    const Tpin p = firstEarlier ? joined.pin[0] : joined.pin[1];
    const Tpin q = firstEarlier ? joined.pin[1] : joined.pin[0];
    const int A = p.matrix, B = q.matrix;
    const bool inner = A == B;
    for (int n : P.PinNets[std::size_t(A)])
        queue.TakeOut(n);
    if (!inner)
        for (int n : P.PinNets[std::size_t(B)])
            queue.TakeOut(n);

    ResultPins(p, q);
    const int R = int(P.Matrices.size());
    const int size = int(FresultNets.size());
    P.Matrices.push_back({size, -1, FfreePlaces.Take(size, P.Workspace)});
    P.MaxSize = std::max(P.MaxSize, size);
    Forder.push_back(place);
    P.Steps.push_back({inner, A, B, p.pos, q.pos, R});
    Release(A);
    if (!inner)
        Release(B);
    for (int r = 0; r < size; ++r)
        for (Tpin &x : Fnets[std::size_t(FresultNets[std::size_t(r)])].pin)
            if (x.matrix == Ffrom[std::size_t(r)].matrix && x.pos == Ffrom[std::size_t(r)].pos) {
                x = {R, r};
                break;
            }
    Fnets[std::size_t(id)] = {};
    P.PinNets.Nets.insert(P.PinNets.Nets.end(), FresultNets.begin(), FresultNets.end());
    P.PinNets.From.push_back(P.PinNets.Nets.size());
    for (int n : P.PinNets[std::size_t(R)])
        Enqueue(queue, n);
}

void TjoinPlanner::PartnerPorts()
{
    for (std::size_t k = 0; k < P.Ports.size(); ++k) {
        const TnetPins &n = Fnets[std::size_t(FportNet[k])];
        const bool mine = n.pin[0].matrix == -1 - int(k);
        P.PortPartner.push_back(mine ? n.pin[1] : n.pin[0]);
    }
}

} // namespace

TjoinPlan::TjoinPlan(const Tnet &net, const TsetupArena &arena)
{
    // Each name numbered at its first pin.
    std::unordered_map<QString, int> numbers;
    std::vector<int> pinNets;
    for (int i = 0; i < net.Count(); ++i) {
        const Tcircuit *c = net.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p)
            pinNets.push_back(numbers.try_emplace(c->getNode(p)->Name, int(numbers.size())).first->second);
    }
    Plan(net, pinNets.data(), int(numbers.size()), arena);
}

TjoinPlan::TjoinPlan(const Tnet &net, const int *pinNets, int netCount, const TsetupArena &arena)
{
    Plan(net, pinNets, netCount, arena);
}

void TjoinPlan::UseStorage(const TBlockAllocator<char> &storage)
{
    Matrices = TplanVector<Tmatrix>(storage);
    Steps = TplanVector<Tstep>(storage);
    PinNets.Nets = TplanVector<int>(storage);
    PinNets.From = TplanVector<std::size_t>(storage);
    Final = TplanVector<int>(storage);
    Run = TplanVector<Trun>(storage);
    Constant = TplanVector<char>(storage);
    Leaves = TplanVector<Tcircuit *>(storage);
}

void TjoinPlan::Plan(const Tnet &net, const int *netOfPin, int netCount, const TsetupArena &arena)
{
    // The tables, and the planning's own vectors beside them (on the heap
    // they would take fresh small pages, a fault each). When the room goes,
    // what follows in the arena starts where the tables end.
    const std::size_t most = std::size_t(std::max(net.PinCount(), 0));
    const TsetupRoom room = arena.Plan(Room(most, std::size_t(net.Count())));
    UseStorage(room.For<char>());
    {
        TjoinPlanner planner(*this, netCount, room.For<char>());
        planner.Reserve(std::size_t(net.Count()), most);
        planner.AddElements(net, netOfPin);
        planner.CheckNets();
        planner.JoinAll(net.Count());
        planner.PartnerPorts();
        NetCount = planner.NetCount();
    }
    FinalMatrices();
    PlanRun();
}

// About 136 bytes a pin for the nets and 160 a matrix, leaves and join
// results (a ladder fills 250 bytes a pin; a request beyond the room goes
// to the heap). Only the pages touched are taken.
std::size_t TjoinPlan::Room(std::size_t pins, std::size_t elements)
{
    return std::max(std::size_t(64) << 10, 136 * pins + 160 * (elements + pins / 2));
}

// Per matrix the join result it ends in.
void TjoinPlan::FinalMatrices()
{
    Final.resize(Matrices.size());
    for (std::size_t m = 0; m < Final.size(); ++m)
        Final[m] = int(m);
    for (auto s = Steps.rbegin(); s != Steps.rend(); ++s)
        Final[std::size_t(s->A)] = Final[std::size_t(s->B)] = Final[std::size_t(s->R)];
}

namespace {

// Whether two constant leaves hold the same matrices.
bool SameMatrices(const Tcircuit &x, const Tcircuit &y)
{
    const auto same = [](const TCmatrix &a, const TCmatrix &b) {
        return a.GetRows() == b.GetRows() && a.GetCols() == b.GetCols() &&
               std::equal(a.data(), a.data() + a.GetRows() * a.GetCols(), b.data(),
                          [](const Tcomplex &u, const Tcomplex &v) { return u.r == v.r && u.i == v.i; });
    };
    return x.Size() == y.Size() && same(x.MatrixS, y.MatrixS) && same(x.MatrixN, y.MatrixN);
}

// The running order, each final matrix's tree, children before their join
// and the larger part of a join first, so that the smaller one's result
// waits the shorter time; each leaf evaluated just before the step that
// joins it, into a place of the running workspace freed by a matrix joined
// before.
class TrunScheduler {
public:
    TrunScheduler(TjoinPlan &plan, const TBlockAllocator<char> &storage)
        : P(plan), Fleaves(int(plan.Leaves.size())), FfreePlaces(storage), Fweight(storage), Fstack(storage)
    {
        // Steps in a subtree.
        Fweight.assign(P.Matrices.size(), 0);
        for (const TjoinPlan::Tstep &s : P.Steps)
            Fweight[std::size_t(s.R)] = 1 + Fweight[std::size_t(s.A)] + (s.inner ? 0 : Fweight[std::size_t(s.B)]);
    }
    // The run of final matrix m's tree.
    void Tree(int m);

private:
    bool Evaluated(int id) const { return id < Fleaves && !P.Constant[std::size_t(id)]; }
    void Allocate(int id)
    {
        TjoinPlan::Tmatrix &m = P.Matrices[std::size_t(id)];
        m.at = FfreePlaces.Take(m.size, P.RunWorkspace);
    }
    void Release(int id)
    {
        if (id >= Fleaves || Evaluated(id))
            FfreePlaces.Give(P.Matrices[std::size_t(id)].size, P.Matrices[std::size_t(id)].at);
    }
    void Schedule(int k);

    TjoinPlan &P;
    const int Fleaves;
    TfreePlaces FfreePlaces;
    TplanVector<int> Fweight;
    TplanVector<std::pair<int, bool>> Fstack;
};

void TrunScheduler::Schedule(int k)
{
    const TjoinPlan::Tstep &s = P.Steps[std::size_t(k)];
    TjoinPlan::Trun r;
    r.step = k;
    r.inner = s.inner;
    r.a = s.a;
    r.b = s.b;
    r.nA = P.Matrices[std::size_t(s.A)].size;
    r.nB = P.Matrices[std::size_t(s.B)].size;
    if (Evaluated(s.A)) {
        Allocate(s.A);
        r.evalA = s.A;
    }
    if (!s.inner && Evaluated(s.B)) {
        Allocate(s.B);
        r.evalB = s.B;
    }
    Allocate(s.R); // never on an operand's place: the kernels need that
    Release(s.A);
    if (!s.inner)
        Release(s.B);
    r.atA = P.Matrices[std::size_t(s.A)].at;
    r.atB = P.Matrices[std::size_t(s.B)].at;
    r.atR = P.Matrices[std::size_t(s.R)].at;
    P.Run.push_back(r);
}

void TrunScheduler::Tree(int m)
{
    if (m < Fleaves) {
        if (Evaluated(m)) {
            Allocate(m);
            TjoinPlan::Trun r;
            r.evalA = m;
            r.atA = P.Matrices[std::size_t(m)].at;
            P.Run.push_back(r);
        }
        return;
    }
    Fstack.emplace_back(m, false);
    while (!Fstack.empty()) {
        const auto [id, ready] = Fstack.back();
        Fstack.pop_back();
        if (id < Fleaves)
            continue;
        const int k = id - Fleaves;
        if (ready) {
            Schedule(k);
            continue;
        }
        const TjoinPlan::Tstep &s = P.Steps[std::size_t(k)];
        Fstack.emplace_back(id, true);
        int first = s.A, second = s.B;
        if (Fweight[std::size_t(second)] > Fweight[std::size_t(first)])
            std::swap(first, second);
        if (!s.inner)
            Fstack.emplace_back(second, false);
        Fstack.emplace_back(first, false);
    }
}

} // namespace

// The constant leaves first in the running workspace, each different one
// stored once.
void TjoinPlan::PlaceConstants()
{
    Constant.assign(Leaves.size(), 0);
    std::vector<int> kept; // one leaf of each different constant
    RunConstants = 0;
    for (std::size_t i = 0; i < Leaves.size(); ++i) {
        if (Leaves[i]->Inserted() < 0)
            continue;
        Constant[i] = 1;
        const auto same = std::find_if(kept.begin(), kept.end(), [&](int k) {
            return SameMatrices(*Leaves[std::size_t(k)], *Leaves[i]);
        });
        if (same != kept.end()) {
            Matrices[i].at = Matrices[std::size_t(*same)].at;
            continue;
        }
        kept.push_back(int(i));
        Matrices[i].at = RunConstants;
        const std::size_t n = std::size_t(Matrices[i].size);
        RunConstants += n * n;
    }
}

void TjoinPlan::PlanRun()
{
    PlaceConstants();
    RunWorkspace = RunConstants;
    // Its working lists beside the tables.
    TrunScheduler scheduler(*this, Matrices.get_allocator());
    Run.reserve(Steps.size() + Leaves.size());
    for (int m = 0; m < int(Matrices.size()); ++m)
        if (Final[std::size_t(m)] == m)
            scheduler.Tree(m);
}

void TjoinWork::Reserve(const TjoinPlan &plan, bool noise, int lanes, TleafSource &source)
{
    Lanes = lanes;
    Noise = noise;
    S.assign(plan.RunWorkspace * std::size_t(lanes), Tcomplex{});
    N.assign(noise ? plan.RunWorkspace * std::size_t(lanes) : 0, Tcomplex{});
    Scratch.resize(noise ? std::size_t(4 * plan.MaxSize) : 0);
    Planned = {};
    std::vector<char> placed(plan.RunConstants, 0);
    for (std::size_t i = 0; i < plan.Leaves.size(); ++i) {
        const std::size_t at = plan.Matrices[i].at;
        if (plan.Constant[i] && !placed[at]) {
            placed[at] = 1;
            source.Evaluate(int(i), S.data() + at * std::size_t(lanes),
                            noise ? N.data() + at * std::size_t(lanes) : nullptr);
        }
    }
}

namespace {

// The elimination is dense: a part of more pins than this at the ill join
// would cost seconds a lane, and keeps the pairwise joins' numbers.
constexpr int kMostPinsAtOnce = 400;

// Lane f of the part of the network that step k belongs to, solved at once
// from the matrices it has before step k: the S (and noise) matrix of the
// join result that part ends in. The matrices' pins are numbered
// u = 0 .. n-1 one matrix after another; S is theirs, block by block, and G
// pairs the pins of each net left to join. With incident waves
// x = G b + (the ports' waves) and outgoing waves b = S x + c, the outgoing
// waves are b = (I - S G)^-1 (S x_ports + c): the rows of (I - S G)^-1 of
// the pins that face the ports, Y, are found from (I - S G)^T Y^T = P^T.
class TatOnce {
public:
    TatOnce(const TjoinPlan &plan, std::size_t k, int f, int L)
        : P(plan), Fk(k), Ff(f), FL(L), FF(plan.Final[std::size_t(plan.Steps[k].R)])
    {
    }
    // The join result the part ends in.
    int Final() const { return FF; }
    // The part's matrices and how their pins meet: false when the plan
    // leaves the part unjoined (nothing to stand in for) or it is too large.
    bool Gather();
    // Y from the part's S: false when the part is singular.
    bool Eliminate(const Tcomplex *const *leafS, const TlaneVector &S);
    // S of F: Y S E.
    void ReadS(const Tcomplex *const *leafS, const TlaneVector &S, std::vector<Tcomplex> &out) const;
    // The noise of F: Y C Y^H, C block by block.
    void ReadN(const Tcomplex *const *leafN, const TlaneVector &N, std::vector<Tcomplex> &out) const;

private:
    struct Tpart {
        int id, first;
    };
    void FindParts();
    void PairPins();
    bool SameBlock(int u, int v) const { return Fblock[std::size_t(u)] == Fblock[std::size_t(v)]; }
    Tcomplex Entry(const Tcomplex *const *leaves, const TlaneVector &work, int u, int v) const
    {
        const Tpart &p = Fparts[std::size_t(Fblock[std::size_t(u)])];
        const int size = P.Matrices[std::size_t(p.id)].size;
        return LaneEntry(PlannedData(P, p.id, leaves, work, FL), FL, (u - p.first) * size + (v - p.first), Ff);
    }
    Tcomplex Y(int r, int u) const { return FY[std::size_t(u * FQ + r)]; }

    const TjoinPlan &P;
    const std::size_t Fk;
    const int Ff, FL, FF;
    std::vector<Tpart> Fparts;
    int Fn = 0; // pins of the part
    int FQ = 0; // pins of F
    std::vector<int> Fpartner, Fblock, FportPin;
    std::vector<Tcomplex> FY;
};

// The matrices of the part before step k: made by then, not joined yet.
void TatOnce::FindParts()
{
    const int made = int(P.Leaves.size() + Fk);
    std::vector<char> joined(std::size_t(made), 0);
    for (std::size_t j = 0; j < Fk; ++j)
        joined[std::size_t(P.Steps[j].A)] = joined[std::size_t(P.Steps[j].B)] = 1;
    for (int m = 0; m < made; ++m)
        if (!joined[std::size_t(m)] && P.Final[std::size_t(m)] == FF) {
            Fparts.push_back({m, Fn});
            Fn += P.Matrices[std::size_t(m)].size;
        }
}

// Each net's pins in the part; a net with one faces a port, and F has it.
void TatOnce::PairPins()
{
    const std::size_t pins = std::size_t(Fn);
    Fpartner.assign(pins, -1);
    Fblock.assign(pins, 0);
    std::vector<int> firstPin(std::size_t(P.NetCount), -1);
    std::vector<int> facing(std::size_t(P.NetCount), -1);
    const std::span<const int> finalNets = P.PinNets[std::size_t(FF)];
    for (std::size_t r = 0; r < finalNets.size(); ++r)
        facing[std::size_t(finalNets[r])] = int(r);
    FQ = int(finalNets.size());
    FportPin.assign(std::size_t(FQ), -1);
    for (std::size_t i = 0; i < Fparts.size(); ++i) {
        const std::span<const int> nets = P.PinNets[std::size_t(Fparts[i].id)];
        for (std::size_t pos = 0; pos < nets.size(); ++pos) {
            const int u = Fparts[i].first + int(pos), net = nets[pos];
            Fblock[std::size_t(u)] = int(i);
            if (facing[std::size_t(net)] >= 0) {
                FportPin[std::size_t(facing[std::size_t(net)])] = u;
            } else if (const int v = firstPin[std::size_t(net)]; v >= 0) {
                Fpartner[std::size_t(u)] = v;
                Fpartner[std::size_t(v)] = u;
            } else {
                firstPin[std::size_t(net)] = u;
            }
        }
    }
}

bool TatOnce::Gather()
{
    FindParts();
    PairPins();
    for (int u : FportPin)
        if (u < 0)
            return false;
    return Fn <= kMostPinsAtOnce;
}

bool TatOnce::Eliminate(const Tcomplex *const *leafS, const TlaneVector &S)
{
    const int n = Fn;
    // (I - S G)^T, row v column u: (I - S G)(u, v) = [u == v] - S(u, partner(v)).
    std::vector<Tcomplex> A(std::size_t(n) * std::size_t(n));
    FY.assign(std::size_t(n) * std::size_t(FQ), Tcomplex{});
    double largest = 1;
    for (int v = 0; v < n; ++v) {
        A[std::size_t(v * n + v)] = 1.0;
        if (const int pv = Fpartner[std::size_t(v)]; pv >= 0)
            for (int u = 0; u < n; ++u)
                if (SameBlock(u, pv)) {
                    Tcomplex &a = A[std::size_t(v * n + u)];
                    a -= Entry(leafS, S, u, pv);
                    largest = std::max(largest, CMagSqr(a));
                }
    }
    for (int r = 0; r < FQ; ++r)
        FY[std::size_t(FportPin[std::size_t(r)] * FQ + r)] = 1.0;
    // A pivot at rounding level of the largest entry: a singular part.
    constexpr double kSingular = 1e-13;
    return gauss_jordan::TrySolve(A.data(), n, FY.data(), FQ, kSingular * kSingular * largest);
}

void TatOnce::ReadS(const Tcomplex *const *leafS, const TlaneVector &S, std::vector<Tcomplex> &out) const
{
    out.assign(std::size_t(FQ * FQ), Tcomplex{});
    for (int r = 0; r < FQ; ++r)
        for (int c = 0; c < FQ; ++c) {
            const int v = FportPin[std::size_t(c)];
            Tcomplex sum;
            for (int u = 0; u < Fn; ++u)
                if (SameBlock(u, v))
                    sum += Y(r, u) * Entry(leafS, S, u, v);
            out[std::size_t(r * FQ + c)] = sum;
        }
}

void TatOnce::ReadN(const Tcomplex *const *leafN, const TlaneVector &N, std::vector<Tcomplex> &out) const
{
    out.assign(std::size_t(FQ * FQ), Tcomplex{});
    const std::size_t pins = std::size_t(Fn);
    std::vector<Tcomplex> YC(pins);
    for (int r = 0; r < FQ; ++r) {
        for (int v = 0; v < Fn; ++v) {
            Tcomplex sum;
            for (int u = 0; u < Fn; ++u)
                if (SameBlock(u, v))
                    sum += Y(r, u) * Entry(leafN, N, u, v);
            YC[std::size_t(v)] = sum;
        }
        for (int c = 0; c < FQ; ++c) {
            Tcomplex sum;
            for (int v = 0; v < Fn; ++v)
                sum += YC[std::size_t(v)] * CConj(Y(c, v));
            out[std::size_t(r * FQ + c)] = sum;
        }
    }
}

// Lane f of the part step k belongs to solved at once, into w.Solved (S and
// N left empty when the part is singular).
void SolveAtOnce(const TjoinPlan &plan, std::size_t k, int f, const Tcomplex *const *leafS,
                 const Tcomplex *const *leafN, TjoinWork::TplannedOrder &w, int L)
{
    TatOnce part(plan, k, f, L);
    TjoinWork::Tsolved &solved = w.Solved.emplace_back();
    solved.matrix = part.Final();
    solved.lane = f;
    if (!part.Gather() || !part.Eliminate(leafS, w.S))
        return;
    part.ReadS(leafS, w.S, solved.S);
    if (leafN)
        part.ReadN(leafN, w.N, solved.N);
}

// The planned order: every leaf's matrices given, the results in the
// workspace of that order, ill joins solved at once.
void RunPlannedOrder(const TjoinPlan &plan, const Tcomplex *const *leafS, const Tcomplex *const *leafN,
                     TjoinWork::TplannedOrder &w, Tcomplex *scratch, int L)
{
    w.Solved.clear();
    for (std::size_t k = 0; k < plan.Steps.size(); ++k) {
        const TjoinPlan::Tstep &s = plan.Steps[k];
        const int nA = plan.Matrices[std::size_t(s.A)].size;
        const std::size_t at = plan.Matrices[std::size_t(s.R)].offset * std::size_t(L);
        const Tcomplex *SA = PlannedData(plan, s.A, leafS, w.S, L);
        unsigned ill = 0;
        if (s.inner) {
            ill = InnerJoinKernel(SA, nA, s.a, s.b, w.S.data() + at, L);
            if (leafN)
                NoiseInnerJoinKernel(SA, PlannedData(plan, s.A, leafN, w.N, L), nA, s.a, s.b, w.N.data() + at,
                                     scratch, L);
        } else {
            const int nB = plan.Matrices[std::size_t(s.B)].size;
            const Tcomplex *SB = PlannedData(plan, s.B, leafS, w.S, L);
            ill = ConnectedJoinKernel(SA, nA, SB, nB, s.a, s.b, w.S.data() + at, L);
            if (leafN)
                NoiseConnectedJoinKernel(SA, PlannedData(plan, s.A, leafN, w.N, L), nA, SB,
                                         PlannedData(plan, s.B, leafN, w.N, L), nB, s.a, s.b, w.N.data() + at,
                                         scratch, L);
        }
        // The operands are still in place: the result never shares their storage.
        for (int f = 0; ill; ++f, ill >>= 1) {
            const int F = plan.Final[std::size_t(s.R)];
            if ((ill & 1) && std::none_of(w.Solved.begin(), w.Solved.end(), [&](const TjoinWork::Tsolved &x) {
                    return x.matrix == F && x.lane == f;
                }))
                SolveAtOnce(plan, k, f, leafS, leafN, w, L);
        }
    }
    // What was solved at once stands in for the joins' numbers.
    for (const TjoinWork::Tsolved &x : w.Solved) {
        const std::size_t at = plan.Matrices[std::size_t(x.matrix)].offset * std::size_t(L);
        for (std::size_t e = 0; e < x.S.size(); ++e)
            SetLaneEntry(w.S.data() + at, L, int(e), x.lane, x.S[e]);
        for (std::size_t e = 0; e < x.N.size(); ++e)
            SetLaneEntry(w.N.data() + at, L, int(e), x.lane, x.N[e]);
    }
}

// The run again in the planned order, every leaf evaluated at once; its
// final matrices then replace the running order's.
void FallBackOnPlannedOrder(const TjoinPlan &plan, TleafSource &source, TjoinWork &w)
{
    const std::size_t L = std::size_t(w.Lanes);
    TjoinWork::TplannedOrder &p = w.Planned;
    const std::size_t leaves = plan.Leaves.size();
    if (p.leafS.size() != leaves) {
        std::vector<std::size_t> at(leaves);
        std::size_t total = 0;
        for (std::size_t i = 0; i < leaves; ++i) {
            at[i] = total;
            total += std::size_t(plan.Matrices[i].size * plan.Matrices[i].size);
        }
        p.S.assign(plan.Workspace * L, Tcomplex{});
        p.N.assign(w.Noise ? plan.Workspace * L : 0, Tcomplex{});
        p.LeafS.assign(total * L, Tcomplex{});
        p.LeafN.assign(w.Noise ? total * L : 0, Tcomplex{});
        p.leafS.assign(leaves, nullptr);
        p.leafN.assign(leaves, nullptr);
        for (std::size_t i = 0; i < leaves; ++i) {
            p.leafS[i] = p.LeafS.data() + at[i] * L;
            if (w.Noise)
                p.leafN[i] = p.LeafN.data() + at[i] * L;
        }
    }
    for (std::size_t i = 0; i < leaves; ++i) {
        const std::size_t n2 = std::size_t(plan.Matrices[i].size * plan.Matrices[i].size) * L;
        Tcomplex *S = const_cast<Tcomplex *>(p.leafS[i]);
        Tcomplex *N = const_cast<Tcomplex *>(p.leafN[i]);
        if (plan.Constant[i]) {
            const std::size_t from = plan.Matrices[i].at * L;
            std::copy_n(w.S.data() + from, n2, S);
            if (w.Noise)
                std::copy_n(w.N.data() + from, n2, N);
        } else {
            source.Evaluate(int(i), S, N);
        }
    }
    RunPlannedOrder(plan, p.leafS.data(), w.Noise ? p.leafN.data() : nullptr, p, w.Scratch.data(), int(L));
    for (std::size_t m = 0; m < plan.Matrices.size(); ++m) {
        if (plan.Final[m] != int(m))
            continue;
        const std::size_t n2 = std::size_t(plan.Matrices[m].size * plan.Matrices[m].size) * L;
        const std::size_t to = plan.Matrices[m].at * L;
        std::copy_n(PlannedData(plan, int(m), p.leafS.data(), p.S, int(L)), n2, w.S.data() + to);
        if (w.Noise)
            std::copy_n(PlannedData(plan, int(m), p.leafN.data(), p.N, int(L)), n2, w.N.data() + to);
    }
}

} // namespace

void RunJoinPlan(const TjoinPlan &plan, TleafSource &source, TjoinWork &w)
{
    const std::size_t L = std::size_t(w.Lanes);
    Tcomplex *S = w.S.data();
    Tcomplex *N = w.Noise ? w.N.data() : nullptr;
    unsigned ill = 0;
    for (const TjoinPlan::Trun &r : plan.Run) {
        if (r.evalA >= 0)
            source.Evaluate(r.evalA, S + r.atA * L, N ? N + r.atA * L : nullptr);
        if (r.evalB >= 0)
            source.Evaluate(r.evalB, S + r.atB * L, N ? N + r.atB * L : nullptr);
        if (r.step < 0)
            continue;
        const Tcomplex *SA = S + r.atA * L, *SB = S + r.atB * L;
        Tcomplex *SR = S + r.atR * L;
        if (r.inner) {
            ill |= InnerJoinKernel(SA, r.nA, r.a, r.b, SR, int(L));
            if (N)
                NoiseInnerJoinKernel(SA, N + r.atA * L, r.nA, r.a, r.b, N + r.atR * L, w.Scratch.data(), int(L));
        } else {
            ill |= ConnectedJoinKernel(SA, r.nA, SB, r.nB, r.a, r.b, SR, int(L));
            if (N)
                NoiseConnectedJoinKernel(SA, N + r.atA * L, r.nA, SB, N + r.atB * L, r.nB, r.a, r.b, N + r.atR * L,
                                         w.Scratch.data(), int(L));
        }
    }
    if (ill)
        FallBackOnPlannedOrder(plan, source, w);
}
