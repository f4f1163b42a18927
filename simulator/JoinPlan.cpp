#include "simulator/JoinPlan.h"

#include "numeric/Errors.h"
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
        pinNets[std::size_t(A)].clear();
        pinNets[std::size_t(B)].clear();
        pinNets.push_back(std::move(resultNets));
        for (int n : pinNets[std::size_t(R)])
            enqueue(n);
    }

    for (std::size_t k = 0; k < Ports.size(); ++k) {
        const TnetPins &n = nets[std::size_t(portNet[k])];
        const bool mine = n.pin[0].matrix == -1 - int(k);
        PortPartner.push_back(mine ? n.pin[1] : n.pin[0]);
    }
}

void TjoinWork::Reserve(const TjoinPlan &plan, bool noise, int lanes)
{
    Lanes = lanes;
    S.resize(plan.Workspace * std::size_t(lanes));
    N.resize(noise ? plan.Workspace * std::size_t(lanes) : 0);
    Scratch.resize(noise ? std::size_t(4 * plan.MaxSize) : 0);
}

void RunJoinPlan(const TjoinPlan &plan, const Tcomplex *const *leafS, const Tcomplex *const *leafN, TjoinWork &w)
{
    const int L = w.Lanes;
    for (const TjoinPlan::Tstep &s : plan.Steps) {
        const int nA = plan.Matrices[std::size_t(s.A)].size;
        const std::size_t at = plan.Matrices[std::size_t(s.R)].offset * std::size_t(L);
        const Tcomplex *SA = PlanMatrixData(plan, s.A, leafS, w.S, L);
        if (s.inner) {
            InnerJoinKernel(SA, nA, s.a, s.b, w.S.data() + at, L);
            if (leafN)
                NoiseInnerJoinKernel(SA, PlanMatrixData(plan, s.A, leafN, w.N, L), nA, s.a, s.b, w.N.data() + at,
                                     w.Scratch.data(), L);
            continue;
        }
        const int nB = plan.Matrices[std::size_t(s.B)].size;
        const Tcomplex *SB = PlanMatrixData(plan, s.B, leafS, w.S, L);
        ConnectedJoinKernel(SA, nA, SB, nB, s.a, s.b, w.S.data() + at, L);
        if (leafN)
            NoiseConnectedJoinKernel(SA, PlanMatrixData(plan, s.A, leafN, w.N, L), nA, SB,
                                     PlanMatrixData(plan, s.B, leafN, w.N, L), nB, s.a, s.b, w.N.data() + at,
                                     w.Scratch.data(), L);
    }
}
