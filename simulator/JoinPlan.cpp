#include "simulator/JoinPlan.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"
#include "numeric/JoinKernels.h"
#include "simulator/NetList.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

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
    TjoinPlan::Tpin pin[2];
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

} // namespace

TjoinPlan::TjoinPlan(const Tnet &net, const std::shared_ptr<TMemoryBlock> &room)
{
    // Each name numbered at its first pin.
    std::unordered_map<QString, int> numbers;
    std::vector<int> pinNets;
    for (int i = 0; i < net.Count(); ++i) {
        const Tcircuit *c = net.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p)
            pinNets.push_back(numbers.try_emplace(c->getNode(p)->Name, int(numbers.size())).first->second);
    }
    Plan(net, pinNets.data(), int(numbers.size()), room);
}

TjoinPlan::TjoinPlan(const Tnet &net, const int *pinNets, int netCount, const std::shared_ptr<TMemoryBlock> &room)
{
    Plan(net, pinNets, netCount, room);
}

void TjoinPlan::Plan(const Tnet &net, const int *netOfPin, int netCount, const std::shared_ptr<TMemoryBlock> &room)
{
    // Room for the tables and the planning's own vectors as they are
    // reserved below: about 136 bytes a pin for the nets and 160 a matrix,
    // leaves and join results (a ladder fills 250 bytes a pin; a request
    // beyond the room goes to the heap). Only the pages touched are taken;
    // a plan smaller than a huge page stays on small pages, since a huge
    // page is zeroed whole at its first touch (for a short ladder, ten
    // times what the plan fills), unless it finds room on one taken anyway.
    const std::size_t most = std::size_t(std::max(net.PinCount(), 0));
    const std::size_t bytes = Room(most, std::size_t(net.Count()));
    std::shared_ptr<TMemoryBlock> block = TMemoryBlock::Part(room, bytes);
    if (!block)
        block = TMemoryBlock::Make(bytes);
    const TBlockAllocator<char> storage(block);
    Matrices = TplanVector<Tmatrix>(storage);
    Steps = TplanVector<Tstep>(storage);
    PinNets.Nets = TplanVector<int>(storage);
    PinNets.From = TplanVector<std::size_t>(storage);
    Final = TplanVector<int>(storage);
    Run = TplanVector<Trun>(storage);
    Constant = TplanVector<char>(storage);
    Leaves = TplanVector<Tcircuit *>(storage);

    // The nets numbered in the order their first pins come, whatever
    // numbers they are given: the order of the joins depends on it.
    TplanVector<int> idOf(std::size_t(std::max(netCount, 0)), -1, storage);
    TplanVector<TnetPins> nets(storage);
    TplanVector<const Tnode *> netPin(storage);     // per net: its first pin, for its name in a report
    TnetLists &pinNets = PinNets;                   // grows as the matrices are made
    TplanVector<int> order(storage);                // per matrix: its place in the pin ordering
    std::vector<int> portNet;

    const auto addPin = [&](int given, const Tnode *node, Tpin pin) {
        int &id = idOf[std::size_t(given)];
        if (id < 0) {
            id = int(nets.size());
            nets.emplace_back();
            netPin.push_back(node);
        }
        TnetPins &n = nets[std::size_t(id)];
        if (n.count == 2)
            throw ETrellinError(("Net \"" + node->Name + "\" joins more than two pins").toStdString());
        n.pin[n.count++] = pin;
        return id;
    };

    // Every vector sized once: a plan of thousands of joins would otherwise
    // spend much of its time growing them.
    nets.reserve(std::size_t(std::max(netCount, 0)));
    netPin.reserve(std::size_t(std::max(netCount, 0)));
    // A join takes one net, so there are fewer joins than nets (pins / 2).
    Leaves.reserve(std::size_t(net.Count()));
    Matrices.reserve(std::size_t(net.Count()) + most / 2);
    order.reserve(Matrices.capacity());
    pinNets.From.reserve(Matrices.capacity() + 1);
    pinNets.From.push_back(0);
    // The leaves' pins, and as many again for the join results: a ladder's
    // results are of two or three pins.
    pinNets.Nets.reserve(2 * most);
    Steps.reserve(most / 2);

    for (int i = 0, at = 0; i < net.Count(); ++i) {
        Tcircuit *c = net.Circuits(i);
        const int *given = netOfPin + at;
        at += std::max(c->Size(), 0);
        if (c->Disabled() || c->Size() < 1)
            continue;
        if (c->IsPort) {
            portNet.push_back(addPin(given[0], c->getNode(1), {-1 - int(Ports.size()), 0}));
            Ports.push_back(c);
            continue;
        }
        const int m = int(Matrices.size());
        Leaves.push_back(c);
        Matrices.push_back({c->Size(), m, 0});
        MaxSize = std::max(MaxSize, c->Size());
        order.push_back(i);
        for (int p = 1; p <= c->Size(); ++p)
            pinNets.Nets.push_back(addPin(given[p - 1], c->getNode(p), {m, p - 1}));
        pinNets.From.push_back(pinNets.Nets.size());
    }
    for (std::size_t id = 0; id < nets.size(); ++id)
        if (nets[id].count != 2)
            throw ETrellinError(("Net \"" + netPin[id]->Name + "\" has a single pin").toStdString());

    // The join candidates: (pins left, place of the earlier pin, its number,
    // net), the least first, in a binary heap that holds each net once at
    // most: a net queued again has its key changed in place (where a heap
    // of entries passed over would take a push and a pop more for each). A
    // net taken out (its element joined) stays in it until it comes up, and
    // is then dropped. Keys are unique (the net is in them), so the joins
    // come in the order of the least key, as from an ordered set.
    using Tkey = TjoinKey;
    TplanVector<Tkey> heap(storage);
    heap.reserve(nets.size());
    TplanVector<int> heapAt(nets.size(), -1, storage); // per net: its place in the heap, or -1
    TplanVector<char> queued(nets.size(), 0, storage);
    const auto put = [&](std::size_t i, const Tkey &k) {
        heap[i] = k;
        heapAt[std::size_t(k.Net())] = int(i);
    };
    const auto siftUp = [&](std::size_t i) {
        const Tkey k = heap[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (!(heap[parent] > k))
                break;
            put(i, heap[parent]);
            i = parent;
        }
        put(i, k);
    };
    const auto siftDown = [&](std::size_t i) {
        const Tkey k = heap[i];
        const std::size_t size = heap.size();
        for (std::size_t child = 2 * i + 1; child < size; child = 2 * i + 1) {
            if (child + 1 < size && heap[child] > heap[child + 1])
                ++child;
            if (!(k > heap[child]))
                break;
            put(i, heap[child]);
            i = child;
        }
        put(i, k);
    };
    const auto earlier = [&](const Tpin &x, const Tpin &y) {
        const int ox = order[std::size_t(x.matrix)], oy = order[std::size_t(y.matrix)];
        return ox != oy ? ox < oy : x.pos < y.pos;
    };
    const auto sizeOf = [&](int id) { return Matrices[std::size_t(id)].size; };
    const auto enqueue = [&](int id) {
        const TnetPins &n = nets[std::size_t(id)];
        if (queued[std::size_t(id)] || n.pin[0].matrix < 0 || n.pin[1].matrix < 0)
            return;
        const int A = n.pin[0].matrix, B = n.pin[1].matrix;
        const int cost = A == B ? sizeOf(A) - 2 : sizeOf(A) + sizeOf(B) - 2;
        if (cost >= kJoinBound)
            return;
        const Tpin &p = earlier(n.pin[0], n.pin[1]) ? n.pin[0] : n.pin[1];
        const Tkey key(cost, order[std::size_t(p.matrix)], p.pos, id);
        queued[std::size_t(id)] = 1;
        const int where = heapAt[std::size_t(id)];
        if (where < 0) {
            heap.push_back(key);
            siftUp(heap.size() - 1);
            return;
        }
        const bool less = heap[std::size_t(where)] > key;
        heap[std::size_t(where)] = key;
        if (less)
            siftUp(std::size_t(where));
        else
            siftDown(std::size_t(where));
    };
    const auto dequeue = [&](int id) { queued[std::size_t(id)] = 0; };
    // Drops the nets taken out from the top; false when none is left.
    const auto current = [&] {
        while (!heap.empty()) {
            const int id = heap.front().Net();
            if (queued[std::size_t(id)])
                return true;
            heapAt[std::size_t(id)] = -1;
            const Tkey last = heap.back();
            heap.pop_back();
            if (!heap.empty()) {
                heap.front() = last;
                siftDown(0);
            }
        }
        return false;
    };
    for (int id = 0; id < int(nets.size()); ++id)
        enqueue(id);

    // Workspace blocks of join results, by size, free for reuse once joined again.
    TplanVector<TplanVector<std::size_t>> freeBlocks(storage);
    const auto allocate = [&](int size) {
        while (std::size_t(size) >= freeBlocks.size())
            freeBlocks.emplace_back(storage);
        auto &blocks = freeBlocks[std::size_t(size)];
        if (!blocks.empty()) {
            const std::size_t at = blocks.back();
            blocks.pop_back();
            return at;
        }
        const std::size_t at = Workspace;
        Workspace += std::size_t(size) * std::size_t(size);
        return at;
    };
    const auto release = [&](int id) {
        const Tmatrix &m = Matrices[std::size_t(id)];
        if (m.leaf < 0)
            freeBlocks[std::size_t(m.size)].push_back(m.offset);
    };

    int nextOrder = net.Count();
    std::vector<int> resultNets;
    std::vector<Tpin> from;
    while (current()) {
        const int id = heap.front().Net();
        const TnetPins joined = nets[std::size_t(id)];
        const bool firstEarlier = earlier(joined.pin[0], joined.pin[1]);
        const Tpin p = firstEarlier ? joined.pin[0] : joined.pin[1];
        const Tpin q = firstEarlier ? joined.pin[1] : joined.pin[0];
        const int A = p.matrix, B = q.matrix;
        const bool inner = A == B;
        for (int n : pinNets[std::size_t(A)])
            dequeue(n);
        if (!inner)
            for (int n : pinNets[std::size_t(B)])
                dequeue(n);

        // The result's pins: A's but the joined ones, then B's.
        resultNets.clear();
        from.clear();
        for (int k = 0; k < sizeOf(A); ++k)
            if (k != p.pos && !(inner && k == q.pos)) {
                resultNets.push_back(pinNets[std::size_t(A)][std::size_t(k)]);
                from.push_back({A, k});
            }
        if (!inner)
            for (int k = 0; k < sizeOf(B); ++k)
                if (k != q.pos) {
                    resultNets.push_back(pinNets[std::size_t(B)][std::size_t(k)]);
                    from.push_back({B, k});
                }
        const int R = int(Matrices.size());
        const int size = int(resultNets.size());
        Matrices.push_back({size, -1, allocate(size)});
        MaxSize = std::max(MaxSize, size);
        order.push_back(nextOrder++);
        Steps.push_back({inner, A, B, p.pos, q.pos, R});
        release(A);
        if (!inner)
            release(B);
        for (int r = 0; r < size; ++r)
            for (Tpin &x : nets[std::size_t(resultNets[std::size_t(r)])].pin)
                if (x.matrix == from[std::size_t(r)].matrix && x.pos == from[std::size_t(r)].pos) {
                    x = {R, r};
                    break;
                }
        nets[std::size_t(id)] = {};
        pinNets.Nets.insert(pinNets.Nets.end(), resultNets.begin(), resultNets.end());
        pinNets.From.push_back(pinNets.Nets.size());
        for (int n : pinNets[std::size_t(R)])
            enqueue(n);
    }

    for (std::size_t k = 0; k < Ports.size(); ++k) {
        const TnetPins &n = nets[std::size_t(portNet[k])];
        const bool mine = n.pin[0].matrix == -1 - int(k);
        PortPartner.push_back(mine ? n.pin[1] : n.pin[0]);
    }
    NetCount = int(nets.size());
    Final.resize(Matrices.size());
    for (std::size_t m = 0; m < Final.size(); ++m)
        Final[m] = int(m);
    for (auto s = Steps.rbegin(); s != Steps.rend(); ++s)
        Final[std::size_t(s->A)] = Final[std::size_t(s->B)] = Final[std::size_t(s->R)];
    PlanRun();
    // The tables are made: what follows in room starts where they end.
    block->Trim();
}

std::size_t TjoinPlan::Room(std::size_t pins, std::size_t elements)
{
    return std::max(std::size_t(64) << 10, 136 * pins + 160 * (elements + pins / 2));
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

} // namespace

void TjoinPlan::PlanRun()
{
    // Its working lists beside the tables: on the heap they would take fresh
    // small pages, a fault each.
    const TBlockAllocator<char> storage(Matrices.get_allocator());
    const int leaves = int(Leaves.size());
    const auto area = [&](int id) {
        const std::size_t n = std::size_t(Matrices[std::size_t(id)].size);
        return n * n;
    };

    // The constant leaves, each different one stored once.
    Constant.assign(Leaves.size(), 0);
    std::vector<int> kept; // one leaf of each different constant
    RunConstants = 0;
    for (int i = 0; i < leaves; ++i) {
        if (Leaves[std::size_t(i)]->Inserted() < 0)
            continue;
        Constant[std::size_t(i)] = 1;
        const auto same = std::find_if(kept.begin(), kept.end(), [&](int k) {
            return SameMatrices(*Leaves[std::size_t(k)], *Leaves[std::size_t(i)]);
        });
        if (same != kept.end()) {
            Matrices[std::size_t(i)].at = Matrices[std::size_t(*same)].at;
            continue;
        }
        kept.push_back(i);
        Matrices[std::size_t(i)].at = RunConstants;
        RunConstants += area(i);
    }

    // Places of the running workspace by size, free for reuse once their
    // matrix is joined.
    RunWorkspace = RunConstants;
    TplanVector<TplanVector<std::size_t>> freeBlocks(storage);
    const auto allocate = [&](int id) {
        const int size = Matrices[std::size_t(id)].size;
        while (std::size_t(size) >= freeBlocks.size())
            freeBlocks.emplace_back(storage);
        auto &blocks = freeBlocks[std::size_t(size)];
        std::size_t at = RunWorkspace;
        if (!blocks.empty()) {
            at = blocks.back();
            blocks.pop_back();
        } else {
            RunWorkspace += area(id);
        }
        Matrices[std::size_t(id)].at = at;
    };
    const auto evaluated = [&](int id) { return id < leaves && !Constant[std::size_t(id)]; };
    const auto release = [&](int id) {
        if (id >= leaves || evaluated(id))
            freeBlocks[std::size_t(Matrices[std::size_t(id)].size)].push_back(Matrices[std::size_t(id)].at);
    };

    // Steps in a subtree, so that the larger part of a join runs first and
    // the smaller one's result waits the shorter time.
    TplanVector<int> weight(Matrices.size(), 0, storage);
    for (const Tstep &s : Steps)
        weight[std::size_t(s.R)] = 1 + weight[std::size_t(s.A)] + (s.inner ? 0 : weight[std::size_t(s.B)]);

    const auto schedule = [&](int k) {
        const Tstep &s = Steps[std::size_t(k)];
        Trun r;
        r.step = k;
        r.inner = s.inner;
        r.a = s.a;
        r.b = s.b;
        r.nA = Matrices[std::size_t(s.A)].size;
        r.nB = Matrices[std::size_t(s.B)].size;
        if (evaluated(s.A)) {
            allocate(s.A);
            r.evalA = s.A;
        }
        if (!s.inner && evaluated(s.B)) {
            allocate(s.B);
            r.evalB = s.B;
        }
        allocate(s.R); // never on an operand's place: the kernels need that
        release(s.A);
        if (!s.inner)
            release(s.B);
        r.atA = Matrices[std::size_t(s.A)].at;
        r.atB = Matrices[std::size_t(s.B)].at;
        r.atR = Matrices[std::size_t(s.R)].at;
        Run.push_back(r);
    };

    // Each final matrix's tree, children before their join.
    Run.reserve(Steps.size() + std::size_t(leaves));
    TplanVector<std::pair<int, bool>> stack(storage);
    for (int m = 0; m < int(Matrices.size()); ++m) {
        if (Final[std::size_t(m)] != m)
            continue;
        if (m < leaves) {
            if (evaluated(m)) {
                allocate(m);
                Trun r;
                r.evalA = m;
                r.atA = Matrices[std::size_t(m)].at;
                Run.push_back(r);
            }
            continue;
        }
        stack.emplace_back(m, false);
        while (!stack.empty()) {
            const auto [id, ready] = stack.back();
            stack.pop_back();
            if (id < leaves)
                continue;
            const int k = id - leaves;
            if (ready) {
                schedule(k);
                continue;
            }
            const Tstep &s = Steps[std::size_t(k)];
            stack.emplace_back(id, true);
            int first = s.A, second = s.B;
            if (weight[std::size_t(second)] > weight[std::size_t(first)])
                std::swap(first, second);
            if (!s.inner)
                stack.emplace_back(second, false);
            stack.emplace_back(first, false);
        }
    }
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
// from the matrices it has before step k, into w.Solved: the S (and noise)
// matrix of the join result that part ends in. The matrices' pins are
// numbered u = 0 .. n-1 one matrix after another; S is theirs, block by
// block, and G pairs the pins of each net left to join. With incident waves
// x = G b + (the ports' waves) and outgoing waves b = S x + c, the outgoing
// waves are b = (I - S G)^-1 (S x_ports + c): the rows of (I - S G)^-1 of
// the pins that face the ports, Y, are found from (I - S G)^T Y^T = P^T.
void SolveAtOnce(const TjoinPlan &plan, std::size_t k, int f, const Tcomplex *const *leafS,
                 const Tcomplex *const *leafN, TjoinWork::TplannedOrder &w, int L)
{
    const int F = plan.Final[std::size_t(plan.Steps[k].R)];
    TjoinWork::Tsolved &solved = w.Solved.emplace_back();
    solved.matrix = F;
    solved.lane = f;

    // The matrices of the part before step k: made by then, not joined yet.
    const int made = int(plan.Leaves.size() + k);
    std::vector<char> joined(std::size_t(made), 0);
    for (std::size_t j = 0; j < k; ++j)
        joined[std::size_t(plan.Steps[j].A)] = joined[std::size_t(plan.Steps[j].B)] = 1;
    struct Tpart {
        int id, first;
    };
    std::vector<Tpart> parts;
    int n = 0;
    for (int m = 0; m < made; ++m)
        if (!joined[std::size_t(m)] && plan.Final[std::size_t(m)] == F) {
            parts.push_back({m, n});
            n += plan.Matrices[std::size_t(m)].size;
        }

    // Each net's pins in the part; a net with one faces a port, and F has it.
    const std::size_t pins = std::size_t(n);
    std::vector<int> partner(pins, -1), block(pins, 0);
    std::vector<int> firstPin(std::size_t(plan.NetCount), -1);
    std::vector<int> facing(std::size_t(plan.NetCount), -1);
    const std::span<const int> finalNets = plan.PinNets[std::size_t(F)];
    for (std::size_t r = 0; r < finalNets.size(); ++r)
        facing[std::size_t(finalNets[r])] = int(r);
    const int Q = int(finalNets.size());
    std::vector<int> portPin(std::size_t(Q), -1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::span<const int> nets = plan.PinNets[std::size_t(parts[i].id)];
        for (std::size_t pos = 0; pos < nets.size(); ++pos) {
            const int u = parts[i].first + int(pos), net = nets[pos];
            block[std::size_t(u)] = int(i);
            if (facing[std::size_t(net)] >= 0) {
                portPin[std::size_t(facing[std::size_t(net)])] = u;
            } else if (const int v = firstPin[std::size_t(net)]; v >= 0) {
                partner[std::size_t(u)] = v;
                partner[std::size_t(v)] = u;
            } else {
                firstPin[std::size_t(net)] = u;
            }
        }
    }
    for (int u : portPin)
        if (u < 0)
            return; // the plan leaves this part unjoined: nothing to stand in for
    if (n > kMostPinsAtOnce)
        return;
    const auto entry = [&](const Tcomplex *const *leaves, const TlaneVector &work, int u, int v) {
        const Tpart &p = parts[std::size_t(block[std::size_t(u)])];
        const int size = plan.Matrices[std::size_t(p.id)].size;
        return LaneEntry(PlannedData(plan, p.id, leaves, work, L), L, (u - p.first) * size + (v - p.first), f);
    };
    const auto sameBlock = [&](int u, int v) { return block[std::size_t(u)] == block[std::size_t(v)]; };

    // (I - S G)^T, row v column u: (I - S G)(u, v) = [u == v] - S(u, partner(v)).
    std::vector<Tcomplex> A(std::size_t(n) * std::size_t(n)), Y(std::size_t(n) * std::size_t(Q));
    double largest = 1;
    for (int v = 0; v < n; ++v) {
        A[std::size_t(v * n + v)] = 1.0;
        if (const int pv = partner[std::size_t(v)]; pv >= 0)
            for (int u = 0; u < n; ++u)
                if (sameBlock(u, pv)) {
                    Tcomplex &a = A[std::size_t(v * n + u)];
                    a -= entry(leafS, w.S, u, pv);
                    largest = std::max(largest, CMagSqr(a));
                }
    }
    for (int r = 0; r < Q; ++r)
        Y[std::size_t(portPin[std::size_t(r)] * Q + r)] = 1.0;
    // A pivot at rounding level of the largest entry: a singular part.
    constexpr double kSingular = 1e-13;
    if (!gauss_jordan::TrySolve(A.data(), n, Y.data(), Q, kSingular * kSingular * largest))
        return;

    // S of F: Y S E; its noise: Y C Y^H, C block by block.
    const auto y = [&](int r, int u) { return Y[std::size_t(u * Q + r)]; };
    solved.S.assign(std::size_t(Q * Q), Tcomplex{});
    for (int r = 0; r < Q; ++r)
        for (int c = 0; c < Q; ++c) {
            const int v = portPin[std::size_t(c)];
            Tcomplex sum;
            for (int u = 0; u < n; ++u)
                if (sameBlock(u, v))
                    sum += y(r, u) * entry(leafS, w.S, u, v);
            solved.S[std::size_t(r * Q + c)] = sum;
        }
    if (!leafN)
        return;
    solved.N.assign(std::size_t(Q * Q), Tcomplex{});
    std::vector<Tcomplex> YC(pins);
    for (int r = 0; r < Q; ++r) {
        for (int v = 0; v < n; ++v) {
            Tcomplex sum;
            for (int u = 0; u < n; ++u)
                if (sameBlock(u, v))
                    sum += y(r, u) * entry(leafN, w.N, u, v);
            YC[std::size_t(v)] = sum;
        }
        for (int c = 0; c < Q; ++c) {
            Tcomplex sum;
            for (int v = 0; v < n; ++v)
                sum += YC[std::size_t(v)] * CConj(y(c, v));
            solved.N[std::size_t(r * Q + c)] = sum;
        }
    }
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
