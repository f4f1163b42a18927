#include "simulator/JoinPlan.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"
#include "numeric/JoinKernels.h"
#include "simulator/NetList.h"

#include <QHash>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// No join leaving this many pins or more is made.
constexpr int kJoinBound = 10000;

struct TnetPins {
    TjoinPlan::Tpin pin[2];
    int count = 0;
};

} // namespace

TjoinPlan::TjoinPlan(const Tnet &net)
{
    QHash<QString, int> netIds;
    std::vector<TnetPins> nets;
    std::vector<QString> netNames;
    std::vector<std::vector<int>> pinNets; // per matrix: the net of each pin
    std::vector<int> order;                // per matrix: its place in the pin ordering
    std::vector<int> portNet;

    const auto addPin = [&](const QString &name, Tpin pin) {
        auto it = netIds.constFind(name);
        int id = 0;
        if (it == netIds.constEnd()) {
            id = int(nets.size());
            netIds.insert(name, id);
            nets.emplace_back();
            netNames.push_back(name);
        } else {
            id = it.value();
        }
        TnetPins &n = nets[std::size_t(id)];
        if (n.count == 2)
            throw ETrellinError(("Net \"" + name + "\" joins more than two pins").toStdString());
        n.pin[n.count++] = pin;
        return id;
    };

    for (int i = 0; i < net.Count(); ++i) {
        Tcircuit *c = net.Circuits(i);
        if (c->Disabled() || c->Size() < 1)
            continue;
        if (c->IsPort) {
            portNet.push_back(addPin(c->getNode(1)->Name, {-1 - int(Ports.size()), 0}));
            Ports.push_back(c);
            continue;
        }
        const int m = int(Matrices.size());
        Leaves.push_back(c);
        Matrices.push_back({c->Size(), m, 0});
        MaxSize = std::max(MaxSize, c->Size());
        order.push_back(i);
        std::vector<int> pins;
        for (int p = 1; p <= c->Size(); ++p)
            pins.push_back(addPin(c->getNode(p)->Name, {m, p - 1}));
        pinNets.push_back(std::move(pins));
    }
    for (std::size_t id = 0; id < nets.size(); ++id)
        if (nets[id].count != 2)
            throw ETrellinError(("Net \"" + netNames[id] + "\" has a single pin").toStdString());

    // The join candidates: (pins left, place of the earlier pin, its number, net).
    using Tkey = std::tuple<int, int, int, int>;
    std::set<Tkey> queue;
    std::vector<Tkey> keyOf(nets.size());
    std::vector<char> queued(nets.size(), 0);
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
        keyOf[std::size_t(id)] = {cost, order[std::size_t(p.matrix)], p.pos, id};
        queued[std::size_t(id)] = 1;
        queue.insert(keyOf[std::size_t(id)]);
    };
    const auto dequeue = [&](int id) {
        if (queued[std::size_t(id)]) {
            queue.erase(keyOf[std::size_t(id)]);
            queued[std::size_t(id)] = 0;
        }
    };
    for (int id = 0; id < int(nets.size()); ++id)
        enqueue(id);

    // Workspace blocks of join results, by size, free for reuse once joined again.
    std::vector<std::vector<std::size_t>> freeBlocks;
    const auto allocate = [&](int size) {
        if (std::size_t(size) >= freeBlocks.size())
            freeBlocks.resize(std::size_t(size) + 1);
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
    while (!queue.empty()) {
        const int id = std::get<3>(*queue.begin());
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
        std::vector<int> resultNets;
        std::vector<Tpin> from;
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
        pinNets.push_back(std::move(resultNets));
        for (int n : pinNets[std::size_t(R)])
            enqueue(n);
    }

    for (std::size_t k = 0; k < Ports.size(); ++k) {
        const TnetPins &n = nets[std::size_t(portNet[k])];
        const bool mine = n.pin[0].matrix == -1 - int(k);
        PortPartner.push_back(mine ? n.pin[1] : n.pin[0]);
    }
    PinNets = std::move(pinNets);
    NetCount = int(nets.size());
    Final.resize(Matrices.size());
    for (std::size_t m = 0; m < Final.size(); ++m)
        Final[m] = int(m);
    for (auto s = Steps.rbegin(); s != Steps.rend(); ++s)
        Final[std::size_t(s->A)] = Final[std::size_t(s->B)] = Final[std::size_t(s->R)];
}

void TjoinWork::Reserve(const TjoinPlan &plan, bool noise, int lanes)
{
    Lanes = lanes;
    S.resize(plan.Workspace * std::size_t(lanes));
    N.resize(noise ? plan.Workspace * std::size_t(lanes) : 0);
    Scratch.resize(noise ? std::size_t(4 * plan.MaxSize) : 0);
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
                 const Tcomplex *const *leafN, TjoinWork &w)
{
    const int L = w.Lanes;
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
    const std::vector<int> &finalNets = plan.PinNets[std::size_t(F)];
    for (std::size_t r = 0; r < finalNets.size(); ++r)
        facing[std::size_t(finalNets[r])] = int(r);
    const int Q = int(finalNets.size());
    std::vector<int> portPin(std::size_t(Q), -1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::vector<int> &nets = plan.PinNets[std::size_t(parts[i].id)];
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
    const auto entry = [&](const Tcomplex *const *leaves, const std::vector<Tcomplex> &work, int u, int v) {
        const Tpart &p = parts[std::size_t(block[std::size_t(u)])];
        const int size = plan.Matrices[std::size_t(p.id)].size;
        const Tcomplex *M = PlanMatrixData(plan, p.id, leaves, work, L);
        return M[((u - p.first) * size + (v - p.first)) * L + f];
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

} // namespace

void RunJoinPlan(const TjoinPlan &plan, const Tcomplex *const *leafS, const Tcomplex *const *leafN, TjoinWork &w)
{
    const int L = w.Lanes;
    w.Solved.clear();
    for (std::size_t k = 0; k < plan.Steps.size(); ++k) {
        const TjoinPlan::Tstep &s = plan.Steps[k];
        const int nA = plan.Matrices[std::size_t(s.A)].size;
        const std::size_t at = plan.Matrices[std::size_t(s.R)].offset * std::size_t(L);
        const Tcomplex *SA = PlanMatrixData(plan, s.A, leafS, w.S, L);
        unsigned ill = 0;
        if (s.inner) {
            ill = InnerJoinKernel(SA, nA, s.a, s.b, w.S.data() + at, L);
            if (leafN)
                NoiseInnerJoinKernel(SA, PlanMatrixData(plan, s.A, leafN, w.N, L), nA, s.a, s.b, w.N.data() + at,
                                     w.Scratch.data(), L);
        } else {
            const int nB = plan.Matrices[std::size_t(s.B)].size;
            const Tcomplex *SB = PlanMatrixData(plan, s.B, leafS, w.S, L);
            ill = ConnectedJoinKernel(SA, nA, SB, nB, s.a, s.b, w.S.data() + at, L);
            if (leafN)
                NoiseConnectedJoinKernel(SA, PlanMatrixData(plan, s.A, leafN, w.N, L), nA, SB,
                                         PlanMatrixData(plan, s.B, leafN, w.N, L), nB, s.a, s.b, w.N.data() + at,
                                         w.Scratch.data(), L);
        }
        // The operands are still in place: the result never shares their storage.
        for (int f = 0; ill; ++f, ill >>= 1) {
            const int F = plan.Final[std::size_t(s.R)];
            if ((ill & 1) && std::none_of(w.Solved.begin(), w.Solved.end(), [&](const TjoinWork::Tsolved &x) {
                    return x.matrix == F && x.lane == f;
                }))
                SolveAtOnce(plan, k, f, leafS, leafN, w);
        }
    }
    // What was solved at once stands in for the joins' numbers.
    for (const TjoinWork::Tsolved &x : w.Solved) {
        const TjoinPlan::Tmatrix &m = plan.Matrices[std::size_t(x.matrix)];
        const std::size_t base = m.offset * std::size_t(L) + std::size_t(x.lane);
        for (std::size_t e = 0; e < x.S.size(); ++e)
            w.S[base + e * std::size_t(L)] = x.S[e];
        for (std::size_t e = 0; e < x.N.size(); ++e)
            w.N[base + e * std::size_t(L)] = x.N[e];
    }
}
