#include "simulator/SPsolver.h"

#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "simulator/NetList.h"
#include "simulator/Sweep.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/Transformers.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// The entry of two ports whose pins end on different elements.
const Tcomplex kUnconnected{1e-12, 0};
// Frequencies whose elements are evaluated before their joins are handed to the workers.
constexpr int kBlock = 32;

// The pins of each net name, in netlist order (element place, then pin
// number), kept up to date while the solver renames pins and adds or takes
// away its auxiliary elements.
class TpinIndex {
public:
    void AddElement(Tcircuit *c, int place)
    {
        Fplace[c] = place;
        for (int p = 1; p <= c->Size(); ++p)
            Add(c->getNode(p));
    }
    void RemoveElement(Tcircuit *c)
    {
        for (int p = 1; p <= c->Size(); ++p)
            Remove(c->getNode(p));
        Fplace.erase(c);
    }
    void Rename(Tnode *pin, const QString &name)
    {
        Remove(pin);
        pin->Name = name;
        Add(pin);
    }
    const std::vector<Tnode *> &PinsOf(const QString &name) const
    {
        static const std::vector<Tnode *> none;
        const auto it = Fnets.constFind(name);
        return it == Fnets.constEnd() ? none : it.value();
    }
    bool Has(const QString &name) const { return Fnets.contains(name); }
    // The first pin in netlist order on pin's net other than pin itself.
    Tnode *Connected(const Tnode *pin) const
    {
        for (Tnode *n : PinsOf(pin->Name))
            if (n != pin)
                return n;
        return nullptr;
    }

private:
    bool Before(const Tnode *a, const Tnode *b) const
    {
        const int pa = Fplace.at(a->Circuit()), pb = Fplace.at(b->Circuit());
        return pa != pb ? pa < pb : a->Port() < b->Port();
    }
    void Add(Tnode *pin)
    {
        auto &pins = Fnets[pin->Name];
        pins.insert(std::upper_bound(pins.begin(), pins.end(), pin,
                                     [this](const Tnode *a, const Tnode *b) { return Before(a, b); }),
                    pin);
    }
    void Remove(Tnode *pin)
    {
        const auto it = Fnets.find(pin->Name);
        if (it == Fnets.end())
            return;
        std::erase(it.value(), pin);
        if (it.value().empty())
            Fnets.erase(it);
    }

    QHash<QString, std::vector<Tnode *>> Fnets;
    std::unordered_map<const Tcircuit *, int> Fplace;
};

TpinIndex IndexOf(const Tnet &net)
{
    TpinIndex index;
    for (int i = 0; i < net.Count(); ++i)
        index.AddElement(net.Circuits(i), i);
    return index;
}

// Linear in magnitude and in phase, the phase taking the shorter way round.
Tcomplex InterpolatePolar(const Tcomplex &y0, const Tcomplex &y1, double f, double f0, double f1)
{
    const double m = ((f1 - f) * CMag(y0) + (f - f0) * CMag(y1)) / (f1 - f0);
    const double p0 = CArg(y0);
    double p1 = CArg(y1);
    if (p1 - p0 > M_PI)
        p1 -= 2 * M_PI;
    else if (p1 - p0 < -M_PI)
        p1 += 2 * M_PI;
    return CPolar(m, ((f1 - f) * p0 + (f - f0) * p1) / (f1 - f0));
}

} // namespace

Tspsolver::Tspsolver(const QString &c) : Name(c) {}

Tspsolver::~Tspsolver() = default;

void Tspsolver::Clear()
{
    Results.clear();
    Nresults.clear();
    Hasresults = false;
    HasNresults = false;
}

Tcircuit *Tspsolver::Findport(int p) const
{
    if (!Subnet)
        return nullptr;
    for (int i = 0; i < Subnet->Count(); ++i) {
        Tcircuit *c = Subnet->Circuits(i);
        if (c->IsPort && c->getPropertyInt(QStringLiteral("P")) == p)
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the netlist

void Tspsolver::dropConnections()
{
    if (!Subnet)
        return;
    Tnet &net = *Subnet;
    std::vector<Tcircuit *> inserted;
    for (int i = 0; i < net.Count(); ++i)
        if (net.Circuits(i)->Inserted() >= 0)
            inserted.push_back(net.Circuits(i));
    if (!inserted.empty()) {
        // The last inserted first, so each one gives back the names it took.
        std::stable_sort(inserted.begin(), inserted.end(),
                         [](const Tcircuit *a, const Tcircuit *b) { return a->Inserted() > b->Inserted(); });
        TpinIndex index = IndexOf(net);
        for (Tcircuit *c : inserted) {
            if (dynamic_cast<Ttee *>(c)) {
                for (int p = 2; p <= 3; ++p)
                    if (Tnode *other = index.Connected(c->getNode(p)))
                        index.Rename(other, c->getNode(1)->Name);
            } else if (dynamic_cast<Titrafo *>(c) && c->Ctype() == CIR_ITRAFO) {
                if (Tnode *other = index.Connected(c->getNode(1))) {
                    Tcircuit *e = other->Circuit();
                    index.Rename(e->getNode(1), c->getNode(2)->Name);
                    index.Rename(e->getNode(2), c->getNode(3)->Name);
                }
            } else if (dynamic_cast<Tground *>(c)) {
                if (Tnode *other = index.Connected(c->getNode(1)))
                    index.Rename(other, QStringLiteral("GND"));
            }
            index.RemoveElement(c);
            c->SetOriginal(false);
        }
        net.removeCircuits(inserted);
    }
    net.inserted = 0;
    net.insertedNodes = 0;
}

void Tspsolver::InsertAuxiliaries()
{
    Tnet &net = *Subnet;
    TpinIndex index = IndexOf(net);
    int place = net.Count();
    const auto insert = [&](std::unique_ptr<Tcircuit> c) {
        c->SetOriginal(true);
        Tcircuit *e = net.insertCircuit(std::move(c));
        index.AddElement(e, place++);
        return e;
    };
    // A fresh net name, never one the netlist uses already.
    const auto freshName = [&](Tnode *pin) {
        do
            net.insertedNode(pin);
        while (index.Has(pin->Name));
    };

    const int existing = net.Count();
    for (int i = 0; i < existing; ++i) {
        Tcircuit *c = net.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p) {
            Tnode *pin = c->getNode(p);
            // Every ground pin gets a short of its own.
            if (pin->Name == QLatin1String("GND")) {
                auto ground = std::make_unique<Tground>();
                net.insertedCircuit(ground.get());
                Tnode *g = ground->getNode(1);
                freshName(g);
                ground->setNode(1, g->Name, false);
                index.Rename(pin, g->Name);
                insert(std::move(ground));
            }
            // A net of m pins becomes a chain of m - 2 tees, two pins at a time.
            const QString name = pin->Name;
            const std::vector<Tnode *> others = index.PinsOf(name);
            Tnode *first = nullptr;
            for (Tnode *other : others) {
                if (other == pin)
                    continue;
                if (!first) {
                    first = other;
                    continue;
                }
                auto tee = std::make_unique<Ttee>();
                net.insertedCircuit(tee.get());
                tee->setNode(1, name, false);
                freshName(tee->getNode(2));
                freshName(tee->getNode(3));
                index.Rename(first, tee->getNode(2)->Name);
                index.Rename(other, tee->getNode(3)->Name);
                first = insert(std::move(tee))->getNode(1);
            }
            // A pin that nothing else touches gets an open.
            if (index.PinsOf(pin->Name).size() == 1) {
                auto open = std::make_unique<Topen>();
                net.insertedCircuit(open.get());
                open->setNode(1, pin->Name, false);
                insert(std::move(open));
            }
        }
    }
}

// ---------------------------------------------------------------- the steps

void Tspsolver::init()
{
    if (!Subnet)
        throw ETrellinError("No netlist to solve");
    dropConnections();
    for (int i = Subnet->Count() - 1; i >= 0; --i) {
        Tcircuit *c = Subnet->Circuits(i);
        if (c->Disabled()) {
            Subnet->removeCircuit(c);
            continue;
        }
        if (c->CanEM)
            c->FreqList = FreqList;
        c->InitSP();
    }
    Prepare();
}

void Tspsolver::Prepare()
{
    InsertAuxiliaries();
    Fplan = TjoinPlan(*Subnet);
    FindPorts();
    const int P = int(FportOf.size());
    xresults = TCmatrix(P);
    xnresults = Fnoise ? TCmatrix(P) : TCmatrix();
    Fwork.Reserve(Fplan, Fnoise);
    FleafS.assign(Fplan.Leaves.size(), nullptr);
    FleafN.assign(Fplan.Leaves.size(), nullptr);
}

void Tspsolver::FindPorts()
{
    const int P = Subnet->PortCount();
    FportOf.assign(std::size_t(P), 0);
    PortZ = TCvector(P);
    Frenormalise = false;
    for (int i = 1; i <= P; ++i) {
        Tcircuit *port = Findport(i);
        if (!port)
            throw ETrellinError("Cant find port " + std::to_string(i));
        FportOf[std::size_t(i - 1)] =
            int(std::find(Fplan.Ports.begin(), Fplan.Ports.end(), port) - Fplan.Ports.begin());
        const double Z = port->GetPropertyDouble(QStringLiteral("Z"));
        PortZ[i - 1] = Tcomplex(Z, 0);
        Frenormalise = Frenormalise || Z != 50;
    }
}

void Tspsolver::calc(double freq)
{
    for (int i = Subnet->Count() - 1; i >= 0; --i) {
        Tcircuit *c = Subnet->Circuits(i);
        if (c->Disabled()) {
            Subnet->removeCircuit(c);
            continue;
        }
        c->CalcSP(freq);
        if (Fnoise)
            c->CalcNoiseSP(freq);
    }
}

void Tspsolver::TakeLeafMatrices(const Tcomplex **S, const Tcomplex **N) const
{
    for (std::size_t i = 0; i < Fplan.Leaves.size(); ++i) {
        const Tcircuit *e = Fplan.Leaves[i];
        const int n = e->Size();
        if (e->MatrixS.GetRows() != n || e->MatrixS.GetCols() != n || (N && e->MatrixN.GetRows() != n))
            throw ETrellinError((e->Name() + " gives a matrix of the wrong size").toStdString());
        S[i] = e->MatrixS.data();
        if (N)
            N[i] = e->MatrixN.data();
    }
}

void Tspsolver::ReadPorts(const Tcomplex *const *leafS, const Tcomplex *const *leafN, const TjoinWork &w,
                          TCmatrix &S, TCmatrix *N) const
{
    const int P = int(FportOf.size());
    for (int i = 0; i < P; ++i) {
        const TjoinPlan::Tpin pi = Fplan.PortPartner[std::size_t(FportOf[std::size_t(i)])];
        const int size = pi.matrix >= 0 ? Fplan.Matrices[std::size_t(pi.matrix)].size : 0;
        const Tcomplex *s = pi.matrix >= 0 ? PlanMatrixData(Fplan, pi.matrix, leafS, w.S) : nullptr;
        const Tcomplex *n = pi.matrix >= 0 && N ? PlanMatrixData(Fplan, pi.matrix, leafN, w.N) : nullptr;
        for (int j = 0; j < P; ++j) {
            const TjoinPlan::Tpin pj = Fplan.PortPartner[std::size_t(FportOf[std::size_t(j)])];
            Tcomplex sij = kUnconnected, nij = kUnconnected;
            if (pi.matrix >= 0 && pi.matrix == pj.matrix) {
                sij = s[pi.pos * size + pj.pos];
                if (N)
                    nij = n[pi.pos * size + pj.pos];
            } else if (pi.matrix < 0) {
                // Two ports wired straight to each other: a matched through.
                const bool through = FportOf[std::size_t(j)] == -1 - pi.matrix;
                if (through || i == j) {
                    sij = through ? 1 : 0;
                    nij = 0;
                }
            }
            S(i, j) = sij;
            if (N)
                (*N)(i, j) = nij;
        }
    }
    if (Frenormalise) {
        // The noise waves follow the ports' impedances as the S-parameters do.
        if (N)
            *N = StoNPortZ(S, *N, PortZ);
        S = StoSPortZ(S, PortZ);
    }
}

void Tspsolver::SolveOnce(double Frequency)
{
    const int before = Subnet->Count();
    calc(Frequency);
    if (Subnet->Count() != before)
        Prepare(); // an element was disabled since the plan was made
    TakeLeafMatrices(FleafS.data(), Fnoise ? FleafN.data() : nullptr);
    RunJoinPlan(Fplan, FleafS.data(), Fnoise ? FleafN.data() : nullptr, Fwork);
    ReadPorts(FleafS.data(), FleafN.data(), Fwork, xresults, Fnoise ? &xnresults : nullptr);
}

// ---------------------------------------------------------------- the sweep

void Tspsolver::solve(const TSweep &freqSweep, bool Noise)
{
    Tdoublearray frequencies(std::size_t(freqSweep.count()));
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = freqSweep.getAbs(int(i));
    solve(frequencies, Noise);
}

void Tspsolver::solve(const Tdoublearray &frequencies, bool Noise)
{
    if (!Subnet)
        throw ETrellinError("No netlist to solve");
    FreqList = frequencies;
    Fnoise = Noise;
    Hasresults = false;
    HasNresults = false;
    const auto restore = [this] {
        Subnet->getDroppedCircuits(nlist.get());
        dropConnections();
        Fplan = TjoinPlan();
        FleafS.clear();
        FleafN.clear();
    };
    try {
        init();
        SolveSweep();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    Hasresults = true;
    HasNresults = Noise;
}

void Tspsolver::SolveSweep()
{
    const int M = int(FreqList.size());
    const int P = int(FportOf.size());
    Results.assign(std::size_t(M), TCmatrix(P));
    Nresults.assign(Fnoise ? std::size_t(M) : 0, TCmatrix(P));
    const int blocks = (M + kBlock - 1) / kBlock;
    const int workers = std::min(Threads, blocks);
    if (workers <= 0 || blocks < 2) {
        for (int k = 0; k < M; ++k) {
            SolveOnce(FreqList[std::size_t(k)]);
            Results[std::size_t(k)] = xresults;
            if (Fnoise)
                Nresults[std::size_t(k)] = xnresults;
        }
        return;
    }

    // The calling thread evaluates the elements of a block of frequencies and
    // copies their matrices; the workers join them, a frequency each at a
    // time. Two blocks are in flight, each in a slot of its own.
    const std::size_t L = Fplan.Leaves.size();
    const std::size_t perMatrix = Fnoise ? 2 : 1;
    std::vector<std::size_t> copyAt(L);
    std::size_t stride = 0;
    for (std::size_t i = 0; i < L; ++i) {
        copyAt[i] = stride;
        // The solver's own tees, grounds and opens never change: they are read where they are.
        if (Fplan.Leaves[i]->Inserted() < 0)
            stride += perMatrix * std::size_t(Fplan.Leaves[i]->Size() * Fplan.Leaves[i]->Size());
    }
    struct Tslot {
        std::vector<Tcomplex> data;
        std::vector<const Tcomplex *> S, N;
    };
    Tslot buffers[2];
    for (Tslot &s : buffers) {
        s.data.resize(stride * kBlock);
        s.S.resize(L * kBlock);
        s.N.resize(Fnoise ? L * kBlock : 0);
    }

    std::atomic<int> next{0};
    std::mutex m;
    std::condition_variable cv;
    int available = 0; // frequencies whose matrices are in their slot
    int finished = 0;
    std::vector<int> blockDone(std::size_t(blocks), 0);
    bool stop = false;
    std::exception_ptr failure;
    const auto fail = [&](std::exception_ptr e) {
        std::lock_guard lock(m);
        if (!failure)
            failure = e;
        stop = true;
        cv.notify_all();
    };

    const auto work = [&] {
        TjoinWork w;
        w.Reserve(Fplan, Fnoise);
        for (;;) {
            const int k = next.fetch_add(1);
            if (k >= M)
                return;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return stop || available > k; });
                if (stop)
                    return;
            }
            try {
                const Tslot &s = buffers[(k / kBlock) % 2];
                const std::size_t row = std::size_t(k % kBlock) * L;
                const Tcomplex *const *leafS = s.S.data() + row;
                const Tcomplex *const *leafN = Fnoise ? s.N.data() + row : nullptr;
                RunJoinPlan(Fplan, leafS, leafN, w);
                ReadPorts(leafS, leafN, w, Results[std::size_t(k)], Fnoise ? &Nresults[std::size_t(k)] : nullptr);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            std::lock_guard lock(m);
            ++blockDone[std::size_t(k / kBlock)];
            ++finished;
            cv.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t)
        pool.emplace_back(work);

    try {
        const int count = Subnet->Count();
        for (int b = 0; b < blocks; ++b) {
            const int first = b * kBlock;
            const int size = std::min(kBlock, M - first);
            if (b >= 2) {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return stop || blockDone[std::size_t(b - 2)] == kBlock; });
                if (stop)
                    break;
            }
            Tslot &s = buffers[b % 2];
            for (int r = 0; r < size; ++r) {
                calc(FreqList[std::size_t(first + r)]);
                if (Subnet->Count() != count)
                    throw ETrellinError("The netlist changed during the solve");
                TakeLeafMatrices(FleafS.data(), Fnoise ? FleafN.data() : nullptr);
                for (std::size_t i = 0; i < L; ++i) {
                    const std::size_t at = std::size_t(r) * L + i;
                    if (Fplan.Leaves[i]->Inserted() >= 0) {
                        s.S[at] = FleafS[i];
                        if (Fnoise)
                            s.N[at] = FleafN[i];
                        continue;
                    }
                    const std::size_t n2 = std::size_t(Fplan.Leaves[i]->Size() * Fplan.Leaves[i]->Size());
                    Tcomplex *d = s.data.data() + std::size_t(r) * stride + copyAt[i];
                    s.S[at] = std::copy_n(FleafS[i], n2, d) - n2;
                    if (Fnoise)
                        s.N[at] = std::copy_n(FleafN[i], n2, d + n2) - n2;
                }
            }
            std::lock_guard lock(m);
            available = first + size;
            cv.notify_all();
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stop || finished == M; });
    } catch (...) {
        fail(std::current_exception());
    }
    {
        std::lock_guard lock(m);
        stop = true;
        cv.notify_all();
    }
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- results

TCmatrix Tspsolver::Getvalue(double Freq) const
{
    const int P = Subnet ? Subnet->PortCount() : 0;
    TCmatrix out(P);
    const int N = int(std::min(FreqList.size(), Results.size()));
    if (N == 0)
        return out;
    const auto take = [&](int k) {
        const TCmatrix &m = Results[std::size_t(k)];
        for (int r = 0; r < std::min(P, m.GetRows()); ++r)
            for (int c = 0; c < std::min(P, m.GetCols()); ++c)
                out(r, c) = m(r, c);
        return out;
    };
    if (N == 1)
        return take(0);
    // The last solved frequency at or below Freq (the list ascends).
    int lo = 0, hi = N;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (FreqList[std::size_t(mid)] <= Freq)
            lo = mid + 1;
        else
            hi = mid;
    }
    int k = lo - 1;
    if (k >= 0 && FreqList[std::size_t(k)] == Freq)
        return take(k);
    k = std::clamp(k, 0, N - 2);
    const TCmatrix &y0 = Results[std::size_t(k)], &y1 = Results[std::size_t(k + 1)];
    const double f0 = FreqList[std::size_t(k)], f1 = FreqList[std::size_t(k + 1)];
    for (int r = 0; r < std::min({P, y0.GetRows(), y1.GetRows()}); ++r)
        for (int c = 0; c < std::min({P, y0.GetCols(), y1.GetCols()}); ++c)
            out(r, c) = f1 == f0 ? y0(r, c) : InterpolatePolar(y0(r, c), y1(r, c), Freq, f0, f1);
    return out;
}
