#include "simulator/SPsolver.h"

#include "numeric/CMatrixVector.h"
#include "numeric/Errors.h"
#include "numeric/JoinKernels.h"
#include "numeric/MemoryBlock.h"
#include "numeric/NetworkParams.h"
#include "platform/ParallelFor.h"
#include "simulator/NetList.h"
#include "simulator/Sweep.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/Transformers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// How a sweep of M frequencies is cut: blocks of `lanes` frequencies, one
// per lane of the join kernels.
int SweepLanes(int M)
{
    return M >= kJoinLanes ? kJoinLanes : std::min(kJoinLanesFew, M);
}

bool IsGround(const Tnode *pin)
{
    return pin->Name == QLatin1String("GND");
}

// The pins of each net name, in netlist order (element place, then pin
// number), kept up to date while dropConnections takes the auxiliary
// elements away one by one, giving back the names they took. The ground net
// is left out: each ground pin gets a short of its own and is never joined
// by its name, and a list of every ground pin, taken from the front one by
// one, would cost the square of their number.
class TpinIndex {
public:
    // A pin with its element's place in the netlist and its number, which
    // order a net's pins.
    struct Tentry {
        int place = 0;
        int port = 0;
        Tnode *pin = nullptr;
    };
    // Most nets have two or three pins: their lists live in the table itself.
    using Tpins = QVarLengthArray<Tentry, 4>;

    // Room for elements and pins, so that the tables are not rebuilt as they grow.
    void Reserve(int elements, int pins)
    {
        Fplace.reserve(elements);
        Fnets.reserve(pins);
    }
    void AddElement(Tcircuit *c, int place)
    {
        Fplace[c] = place;
        for (int p = 1; p <= c->Size(); ++p)
            Add(c->getNode(p), place);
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
        Add(pin, Place(pin->Circuit()));
    }
    const Tpins &PinsOf(const QString &name) const
    {
        static const Tpins none;
        const auto it = Fnets.find(name);
        return it == Fnets.end() ? none : it->second;
    }
    // The first pin in netlist order on pin's net other than pin itself.
    Tnode *Connected(const Tnode *pin) const
    {
        for (const Tentry &e : PinsOf(pin->Name))
            if (e.pin != pin)
                return e.pin;
        return nullptr;
    }

private:
    int Place(const Tcircuit *c) const
    {
        const auto it = Fplace.find(c);
        return it == Fplace.end() ? 0 : it->second;
    }
    void Add(Tnode *pin, int place)
    {
        if (IsGround(pin))
            return;
        auto &pins = Fnets[pin->Name];
        const Tentry e{place, pin->Port(), pin};
        pins.insert(std::upper_bound(pins.begin(), pins.end(), e,
                                     [](const Tentry &a, const Tentry &b) {
                                         return a.place != b.place ? a.place < b.place : a.port < b.port;
                                     }),
                    e);
    }
    void Remove(Tnode *pin)
    {
        if (IsGround(pin))
            return;
        const auto it = Fnets.find(pin->Name);
        if (it == Fnets.end())
            return;
        it->second.removeIf([pin](const Tentry &e) { return e.pin == pin; });
        if (it->second.empty())
            Fnets.erase(it);
    }

    std::unordered_map<QString, Tpins> Fnets;
    std::unordered_map<const Tcircuit *, int> Fplace;
};

TpinIndex IndexOf(const Tnet &net)
{
    TpinIndex index;
    index.Reserve(net.Count(), net.PinCount());
    for (int i = 0; i < net.Count(); ++i)
        index.AddElement(net.Circuits(i), i);
    return index;
}

// The leaves' matrices for a run of the join plan: with frequencies, the
// elements evaluated at them; without, the matrices the elements hold. The
// solver's own parts are never evaluated. An element giving a matrix of the
// wrong size ends the solve. Forms, when given, holds each leaf's closed
// form for a block of frequencies (none for a leaf evaluated otherwise).
class TleafMatrices final : public TleafSource {
public:
    // elements: one per leaf.
    TleafMatrices(Tcircuit *const *elements, bool noise, int lanes, const Tcircuit::TlanesSP *forms = nullptr)
        : Felements(elements), Fforms(forms), Fnoise(noise), Flanes(lanes)
    {
    }
    // Lanes frequencies, or null.
    const double *Frequencies = nullptr;

    void Evaluate(int leaf, Tcomplex *S, Tcomplex *N) override
    {
        if (Frequencies && Fforms) {
            const Tcircuit::TlanesSP &form = Fforms[leaf];
            if (form.calc) {
                form.calc(form.value, Frequencies, Flanes, S);
                return;
            }
        }
        Tcircuit *c = Felements[leaf];
        const bool evaluate = Frequencies && c->Inserted() < 0;
        const int n = c->Size();
        for (int f = 0; f < Flanes; ++f) {
            if (evaluate) {
                c->CalcSP(Frequencies[f]);
                if (Fnoise)
                    c->CalcNoiseSP(Frequencies[f]);
            }
            if (c->MatrixS.GetRows() != n || c->MatrixS.GetCols() != n || (Fnoise && c->MatrixN.GetRows() != n))
                throw ETrellinError((c->Name() + " gives a matrix of the wrong size").toStdString());
            for (int e = 0; e < n * n; ++e)
                SetLaneEntry(S, Flanes, e, f, c->MatrixS.data()[e]);
            if (N)
                for (int e = 0; e < n * n; ++e)
                    SetLaneEntry(N, Flanes, e, f, c->MatrixN.data()[e]);
        }
    }

private:
    Tcircuit *const *Felements;
    const Tcircuit::TlanesSP *Fforms;
    bool Fnoise;
    int Flanes;
};

// The netlist's own nets (the ground left out: each ground pin gets a short
// of its own), each with its pins in netlist order: element place, then pin
// number. A net is made whole at its first pin, before any of its pins is
// renamed, so these lists are all it needs; every later pin of it then
// shares a net of two pins and needs nothing.
class TownNets {
public:
    struct Tmember {
        Tnode *pin = nullptr;
        int at = 0; // its place in netlist order
    };

    TownNets(const Tnet &net, int pins, const TMatrixAllocator &storage)
        : netOf(0, std::hash<QString>(), std::equal_to<QString>(), storage), pinNet(storage), from(storage),
          members(storage)
    {
        netOf.reserve(std::size_t(pins));
        pinNet.assign(std::size_t(pins), -1);
        Number(net);
        Gather(net);
    }
    // The pins of net n.
    int Count(std::size_t n) const { return from[n + 1] - from[n]; }
    const Tmember *Members(std::size_t n) const { return members.data() + from[n]; }
    // The pins the auxiliaries bring: a ground short has one pin, an open
    // one and a tee three.
    std::size_t AddedPins() const
    {
        std::size_t added = std::size_t(grounds);
        for (std::size_t n = 0; n < nets; ++n) {
            const int count = Count(n);
            added += count == 1 ? 1 : count > 2 ? 3 * std::size_t(count - 2) : 0;
        }
        return added;
    }
    // The pins they rename: a tee two, a ground short one.
    std::size_t Renames() const
    {
        std::size_t renames = std::size_t(grounds);
        for (std::size_t n = 0; n < nets; ++n)
            renames += 2 * std::size_t(std::max(Count(n) - 2, 0));
        return renames;
    }

    std::unordered_map<QString, int, std::hash<QString>, std::equal_to<QString>,
                       TBlockAllocator<std::pair<const QString, int>>>
        netOf;
    std::vector<int, TBlockAllocator<int>> pinNet; // per pin in netlist order
    std::size_t nets = 0;
    bool clash = false; // a net of the netlist's own named like a fresh one
    int grounds = 0;

private:
    void Number(const Tnet &net);
    void Gather(const Tnet &net);

    std::vector<int, TBlockAllocator<int>> from; // per net: where its pins start
    std::vector<Tmember, TBlockAllocator<Tmember>> members;
};

// Each pin's net, each net counted.
void TownNets::Number(const Tnet &net)
{
    for (int i = 0, k = 0; i < net.Count(); ++i) {
        const Tcircuit *c = net.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p, ++k) {
            const Tnode *pin = c->getNode(p);
            if (IsGround(pin)) {
                ++grounds;
                continue;
            }
            const auto [it, added] = netOf.try_emplace(pin->Name, int(from.size()));
            if (added) {
                from.push_back(0);
                clash = clash || pin->Name.startsWith(QLatin1String("inode"));
            }
            pinNet[std::size_t(k)] = it->second;
            ++from[std::size_t(it->second)];
        }
    }
}

// The pins of each net together, counted sort: from[n] .. from[n + 1].
void TownNets::Gather(const Tnet &net)
{
    nets = from.size();
    from.push_back(0);
    for (std::size_t n = 0, at = 0; n <= nets; ++n)
        at += std::exchange(from[n], int(at));
    members.assign(std::size_t(from[nets]), Tmember{});
    std::vector<int, TBlockAllocator<int>> filled(from.begin(), from.end() - 1, from.get_allocator());
    for (int i = 0, k = 0; i < net.Count(); ++i) {
        Tcircuit *c = net.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p, ++k)
            if (const int n = pinNet[std::size_t(k)]; n >= 0)
                members[std::size_t(filled[std::size_t(n)]++)] = {c->getNode(p), k};
    }
}

using TpinNetList = std::vector<int, TBlockAllocator<int>>;
using TrenameLog = std::vector<std::pair<Tnode *, QString>, TBlockAllocator<std::pair<Tnode *, QString>>>;

// Puts the auxiliaries in, pin by pin in netlist order, and keeps the net
// of every pin for the join plan: the netlist's own pins first, then the
// auxiliaries' in the order they are inserted (at the netlist's end). The
// netlist's own nets keep their numbers and every fresh name takes the next
// one, so that pins share a number exactly when they share a name, and the
// plan needs no names.
class TauxiliaryInserter {
public:
    TauxiliaryInserter(Tnet &net, const TownNets &own, const TMatrixAllocator &storage, TpinNetList &pinNets,
                       TrenameLog &renamed)
        : Fnet(net), Fown(own), Fstorage(storage), FpinNets(pinNets), Frenamed(renamed),
          FnetCount(int(own.nets)), Fmade(own.nets, 0, own.pinNet.get_allocator())
    {
    }
    // The number of nets then.
    int InsertAll();

private:
    void Rename(Tnode *pin, const QString &name)
    {
        Frenamed.emplace_back(pin, pin->Name);
        pin->Name = name;
    }
    Tcircuit *Insert(std::unique_ptr<Tcircuit> c)
    {
        c->SetOriginal(true);
        return Fnet.insertCircuit(std::move(c));
    }
    // A fresh net name, never one the netlist uses already. Fresh names
    // never meet each other (their numbers only grow), so only the
    // netlist's own can be in the way.
    int FreshName(Tnode *pin)
    {
        do
            Fnet.insertedNode(pin);
        while (Fown.clash && Fown.netOf.contains(pin->Name));
        return FnetCount++;
    }
    void Ground(Tnode *pin, int k);
    void Open(Tnode *pin, std::size_t n);
    void Tees(Tnode *pin, std::size_t n);

    Tnet &Fnet;
    const TownNets &Fown;
    const TMatrixAllocator Fstorage;
    TpinNetList &FpinNets;
    TrenameLog &Frenamed;
    int FnetCount;
    std::vector<char, TBlockAllocator<char>> Fmade; // per own net
};

int TauxiliaryInserter::InsertAll()
{
    const int existing = Fnet.Count();
    for (int i = 0, k = 0; i < existing; ++i) {
        Tcircuit *c = Fnet.Circuits(i);
        for (int p = 1; p <= c->Size(); ++p, ++k) {
            Tnode *pin = c->getNode(p);
            if (IsGround(pin)) {
                Ground(pin, k);
                continue;
            }
            const std::size_t n = std::size_t(Fown.pinNet[std::size_t(k)]);
            if (Fmade[n])
                continue;
            Fmade[n] = 1;
            if (Fown.Count(n) == 1)
                Open(pin, n);
            else
                Tees(pin, n);
        }
    }
    return FnetCount;
}

// Every ground pin gets a short of its own.
void TauxiliaryInserter::Ground(Tnode *pin, int k)
{
    auto ground = MakeIn<Tground>(Fstorage);
    Fnet.insertedCircuit(ground.get());
    Tnode *g = ground->getNode(1);
    const int fresh = FreshName(g);
    ground->setNode(1, g->Name, false);
    Rename(pin, g->Name);
    FpinNets[std::size_t(k)] = fresh;
    FpinNets.push_back(fresh);
    Insert(std::move(ground));
}

// A pin that nothing else touches gets an open.
void TauxiliaryInserter::Open(Tnode *pin, std::size_t n)
{
    auto open = MakeIn<Topen>(Fstorage);
    Fnet.insertedCircuit(open.get());
    open->setNode(1, pin->Name, false);
    FpinNets.push_back(int(n));
    Insert(std::move(open));
}

// A net of m pins becomes a chain of m - 2 tees, two pins at a time, pin
// being its first.
void TauxiliaryInserter::Tees(Tnode *pin, std::size_t n)
{
    const TownNets::Tmember *const others = Fown.Members(n) + 1;
    const int count = Fown.Count(n) - 1;
    const QString name = pin->Name;
    TownNets::Tmember joined = others[0];
    for (int o = 1; o < count; ++o) {
        auto tee = MakeIn<Ttee>(Fstorage);
        Fnet.insertedCircuit(tee.get());
        tee->setNode(1, name, false);
        const int second = FreshName(tee->getNode(2));
        const int third = FreshName(tee->getNode(3));
        Rename(joined.pin, tee->getNode(2)->Name);
        Rename(others[o].pin, tee->getNode(3)->Name);
        FpinNets[std::size_t(joined.at)] = second;
        FpinNets[std::size_t(others[o].at)] = third;
        const int at = int(FpinNets.size());
        FpinNets.push_back(int(n));
        FpinNets.push_back(second);
        FpinNets.push_back(third);
        joined = {Insert(std::move(tee))->getNode(1), at};
    }
}

} // namespace

Tspsolver::Tspsolver(const QString &c)
    : Name(c)
{
}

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
    Frenamed = Trenamed(); // and with it its hold on the auxiliaries' block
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

void Tspsolver::PutBackNetlist()
{
    Subnet->getDroppedCircuits(nlist.get());
    UndoAuxiliaries();
}

void Tspsolver::UndoAuxiliaries()
{
    Tnet &net = *Subnet;
    for (auto it = Frenamed.rbegin(); it != Frenamed.rend(); ++it)
        it->first->Name = it->second;
    Frenamed = Trenamed(); // and with it its hold on the auxiliaries' block
    net.removeInserted();
    net.inserted = 0;
    net.insertedNodes = 0;
}

int Tspsolver::InsertAuxiliaries(TpinNets &pinNets)
{
    Tnet &net = *Subnet;
    const int pins = net.PinCount();
    // The auxiliaries, at most one a pin, lie with their pins and matrices
    // in one room of the arena, and so do the tables of the nets and the
    // log of the renames (on the heap they would take fresh pages on every
    // solve); the room left goes back to the arena for the plan.
    const TsetupRoom room = Farena.Auxiliaries(pins);
    const TMatrixAllocator storage = room.For<Tcomplex>();
    const TownNets own(net, pins, Farena.NetTables(room));
    pinNets = TpinNets(storage);
    pinNets.reserve(std::size_t(pins) + own.AddedPins());
    pinNets.assign(own.pinNet.begin(), own.pinNet.end());
    Frenamed = Trenamed(storage);
    Frenamed.reserve(own.Renames());
    return TauxiliaryInserter(net, own, storage, pinNets, Frenamed).InsertAll();
}

// ---------------------------------------------------------------- the steps

void Tspsolver::init()
{
    Setup(nullptr);
}

TresultsShape Tspsolver::ResultsShape(int P) const
{
    const std::size_t M = FreqList.size();
    return {M, std::size_t(P), Fnoise, std::size_t(SweepLanes(int(M)))};
}

void Tspsolver::Setup(std::unique_ptr<Tcrew> *crew)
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
    Farena.Open(std::size_t(std::max(Subnet->PinCount(), 0)), std::size_t(Subnet->Count()),
                ResultsShape(Subnet->PortCount()));
    Prepare(crew);
}

void Tspsolver::Prepare(std::unique_ptr<Tcrew> *crew)
{
    TpinNets pinNets;
    const int nets = InsertAuxiliaries(pinNets);
    Farena.NetTablesDone();
    // A sweep's further threads start here rather than as the solve starts:
    // starting them slows the calling thread's work at the same time by
    // about a millisecond on this kind of virtual machine, the
    // auxiliaries' page faults more than the plan's arithmetic, and they
    // are ready about when the plan is.
    if (crew && !*crew)
        *crew = StartCrew();
    Fplan = TjoinPlan(*Subnet, pinNets.data(), nets, Farena);
    FindPorts();
    const int P = int(FportOf.size());
    xresults = TCmatrix(P);
    xnresults = Fnoise ? TCmatrix(P) : TCmatrix();
    TleafMatrices current(Fplan.Leaves.data(), Fnoise, 1);
    Fwork.Reserve(Fplan, Fnoise, 1, current);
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

void Tspsolver::ReadPorts(const TjoinWork &w, int count, TCmatrix *S, TCmatrix *N) const
{
    const int P = int(FportOf.size());
    const int L = w.Lanes;
    // Entry by entry, each for every lane: the entry's place is found once a block.
    for (int i = 0; i < P; ++i) {
        const TjoinPlan::Tpin pi = Fplan.PortPartner[std::size_t(FportOf[std::size_t(i)])];
        const int size = pi.matrix >= 0 ? Fplan.Matrices[std::size_t(pi.matrix)].size : 0;
        const Tcomplex *s = pi.matrix >= 0 ? PlanMatrixData(Fplan, pi.matrix, w.S, L) : nullptr;
        const Tcomplex *n = pi.matrix >= 0 && N ? PlanMatrixData(Fplan, pi.matrix, w.N, L) : nullptr;
        for (int j = 0; j < P; ++j) {
            const TjoinPlan::Tpin pj = Fplan.PortPartner[std::size_t(FportOf[std::size_t(j)])];
            if (pi.matrix >= 0 && pi.matrix == pj.matrix) {
                const int e = pi.pos * size + pj.pos;
                for (int f = 0; f < count; ++f)
                    S[f](i, j) = LaneEntry(s, L, e, f);
                if (N)
                    for (int f = 0; f < count; ++f)
                        N[f](i, j) = LaneEntry(n, L, e, f);
                continue;
            }
            // Ports of different pieces of the circuit do not see each other
            // at all; two ports wired straight to each other are a matched through.
            const Tcomplex sij = pi.matrix < 0 && FportOf[std::size_t(j)] == -1 - pi.matrix ? Tcomplex(1) : Tcomplex();
            for (int f = 0; f < count; ++f)
                S[f](i, j) = sij;
            if (N)
                for (int f = 0; f < count; ++f)
                    N[f](i, j) = Tcomplex();
        }
    }
    if (Frenormalise)
        for (int f = 0; f < count; ++f) {
            // The noise waves follow the ports' impedances as the S-parameters do.
            if (N)
                N[f] = StoNPortZ(S[f], N[f], PortZ);
            S[f] = StoSPortZ(S[f], PortZ);
        }
}

void Tspsolver::SolveOnce(double Frequency)
{
    const int before = Subnet->Count();
    calc(Frequency);
    if (Subnet->Count() != before)
        Prepare(); // an element was disabled since the plan was made
    TleafMatrices current(Fplan.Leaves.data(), Fnoise, 1);
    RunJoinPlan(Fplan, current, Fwork);
    ReadPorts(Fwork, 1, &xresults, Fnoise ? &xnresults : nullptr);
}

// ---------------------------------------------------------------- the sweep

// The threads of a sweep. Each thread takes whole blocks of frequencies:
// the calling thread with the netlist's elements, every further one with
// copies of those that cannot be shared. The further threads start once
// the auxiliaries are in, so that their start and the first touches of
// their memory overlap the calling thread's plan: the first makes the
// result lists' block when init's page has no room for it, each readies its
// workspace once the plan is made, and takes blocks once the calling thread
// has made the copies it evaluates.
struct Tspsolver::Tcrew {
    struct Tthread {
        // The elements it evaluates, one per leaf, when they are not the
        // plan's own (empty then): a copy of thousands of pointers per
        // thread would take fresh pages of the calling thread's.
        std::vector<Tcircuit *> leaves;
        std::vector<std::unique_ptr<Tcircuit>> copies;
        std::vector<double> frequencies;
        TjoinWork work;
    };
    enum Tstage { Starting, Planned, Going, Stopping };

    std::vector<Tthread> threads; // the calling thread's first
    // The first further thread, started by the calling thread, and the
    // others, started by the first: each start costs the starting thread
    // a good part of a millisecond (its stack mapped, the clone), which the
    // calling thread's set-up need not wait for.
    std::thread first;
    std::vector<std::thread> others;
    // Made by the first further thread when there is one, with the block
    // that holds them and every port matrix.
    TCmatrixList results, nresults;
    TresultsBlock resultsBlock;
    bool listsMade = false;
    // The threads that take blocks, the calling one among them, and the
    // loop over the blocks they run: set before Going.
    int working = 1;
    std::function<void(Tthread &)> sweep;
    std::exception_ptr failure;
    // The further threads whose workspace holds the constant leaves: past
    // that they read none of the netlist's elements but their copies.
    std::atomic<int> readied{0};

    void Advance(Tstage s)
    {
        {
            const std::lock_guard lock(Fm);
            Fstage = s;
        }
        Fchanged.notify_all();
    }
    // False when the solve stopped before.
    bool WaitFor(Tstage s)
    {
        std::unique_lock lock(Fm);
        Fchanged.wait(lock, [&] { return Fstage >= s; });
        return Fstage != Stopping;
    }
    void ListsMade()
    {
        {
            const std::lock_guard lock(Fm);
            listsMade = true;
        }
        Fchanged.notify_all();
    }
    void WaitForLists()
    {
        std::unique_lock lock(Fm);
        Fchanged.wait(lock, [&] { return listsMade; });
    }
    void Fail(std::exception_ptr e)
    {
        const std::lock_guard lock(Fm);
        if (!failure)
            failure = e;
    }
    // Waits for every further thread: the first before the others, which
    // it alone starts.
    void Join()
    {
        if (first.joinable())
            first.join();
        for (std::thread &t : others)
            t.join();
        others.clear();
    }
    ~Tcrew()
    {
        Advance(Stopping);
        Join();
    }

private:
    std::mutex Fm;
    std::condition_variable Fchanged;
    Tstage Fstage = Starting;
};

void Tspsolver::solve(const TSweep &freqSweep, bool Noise)
{
    Tdoublearray frequencies(std::size_t(freqSweep.count()));
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = freqSweep.getAbs(int(i));
    solve(std::move(frequencies), Noise);
}

void Tspsolver::solve(Tdoublearray frequencies, bool Noise)
{
    if (!Subnet)
        throw ETrellinError("No netlist to solve");
    FreqList = std::move(frequencies);
    Fnoise = Noise;
    Hasresults = false;
    HasNresults = false;
    const auto restore = [this] {
        PutBackNetlist();
        Fplan = TjoinPlan();
        Fwork = TjoinWork();
        Farena.Close();
    };
    try {
        // The crew starts once the auxiliaries are in (see Prepare).
        std::unique_ptr<Tcrew> crew;
        Setup(&crew);
        crew->Advance(Tcrew::Planned);
        SolveSweep(*crew);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    Hasresults = true;
    HasNresults = Noise;
}

namespace {

// A copy of e for another thread: its own properties, each bound one fixed
// to the value it has now, so that computing it reads nothing shared. Null
// when e may not run elsewhere or a value cannot be had.
std::unique_ptr<Tcircuit> FrozenClone(const Tcircuit &e)
{
    if (!e.ConcurrentSP)
        return nullptr;
    std::unique_ptr<Tcircuit> c = e.clone();
    c->SetProperties(e.Properties->dup());
    c->Subnet = e.Subnet;
    c->FreqList = e.FreqList;
    for (int i = 0; i < c->Properties->count(); ++i) {
        Tproperty *p = c->Properties->getitems(i);
        if (p->IsValue || (p->Proptype != PT_Float && p->Proptype != PT_Int))
            continue;
        try {
            if (p->Proptype == PT_Int)
                p->Valueint = e.getPropertyInt(p->Name);
            else
                p->Value = e.GetPropertyDouble(p->Name);
        } catch (const std::exception &) {
            return nullptr; // the netlist's own element raises it in its turn
        }
        p->IsValue = true;
    }
    c->InitSP();
    return c;
}

} // namespace

std::unique_ptr<Tspsolver::Tcrew> Tspsolver::StartCrew()
{
    auto crew = std::make_unique<Tcrew>();
    const int M = int(FreqList.size());
    // A further thread has buffers of its own and copies of the elements
    // that cannot be shared: it pays when it gets a fair number of
    // frequencies (64 and more each).
    const int most = Threads >= 0 ? Threads : ThreadsFreeNow(4) - 1;
    const int helpers = std::max(0, std::min(most, M / 64 - 1));
    crew->threads.resize(std::size_t(1 + helpers));
    if (helpers == 0)
        return crew;
    // Every thread's port matrices lie in the lists' block (TresultsBlock).
    const TresultsShape shape = ResultsShape(Subnet->PortCount());
    const int lanes = int(shape.lanes);
    // Results on the set-up's page: the calling thread makes the lists then.
    const bool lists = !shape.OnSetupPage();
    Tcrew &c = *crew;
    if (!lists)
        c.ListsMade(); // nothing for the calling thread to wait for
    const auto helper = [this, &c, shape, lanes, lists](int k) {
        Tcrew::Tthread &t = c.threads[std::size_t(k)];
        try {
            if (k == 1 && lists) {
                // Its pages taken here, while the calling thread plans.
                TresultsBlock own = TresultsBlock::Own(shape, true);
                own.MakeLists(shape, c.results, c.nresults);
                c.resultsBlock = std::move(own);
            }
            if (k == 1 && lists)
                c.ListsMade();
            if (!c.WaitFor(Tcrew::Planned))
                return;
            // The solver's own parts are the constants: the same elements on every thread.
            t.frequencies.resize(std::size_t(lanes));
            TleafMatrices constants(Fplan.Leaves.data(), Fnoise, lanes);
            t.work.Reserve(Fplan, Fnoise, lanes, constants);
            c.readied.fetch_add(1, std::memory_order_release);
            if (!c.WaitFor(Tcrew::Going) || k >= c.working)
                return;
            c.sweep(t);
        } catch (...) {
            c.Fail(std::current_exception());
            if (k == 1)
                c.ListsMade(); // without them: the calling thread makes its own
        }
    };
    crew->first = std::thread([&c, helper, helpers] {
        // The others first, so that they ready themselves as early as this one.
        for (int k = 2; k <= helpers; ++k) {
            try {
                c.others.emplace_back(helper, k);
            } catch (...) {
                break; // fewer threads: the blocks go to those there are
            }
        }
        helper(1);
    });
    return crew;
}

// One sweep: its blocks of frequencies, taken in turn by the calling
// thread and the crew's, each element evaluated for the whole block just
// before its join.
struct Tspsolver::Tsweep {
    using Tthread = Tcrew::Tthread;

    Tsweep(Tspsolver &owner, Tcrew &workers)
        : solver(owner), crew(workers), shape(owner.ResultsShape(int(owner.FportOf.size()))),
          lanes(int(shape.lanes)), blocks(int((shape.M + shape.lanes - 1) / shape.lanes))
    {
    }
    // The closed forms of the elements evaluated that way, read once, and
    // the leaves a further thread evaluates copies of.
    void ReadForms();
    // Each further thread's copies of those leaves: the threads that take
    // blocks are those up to the first that cannot have them.
    void CopyLeaves();
    // The result lists, made by the crew or here.
    void MakeResults();
    // The calling thread's blocks, after readying its buffers.
    void RunCallingThread();
    // The blocks a thread takes in turn until none is left or one failed;
    // between runs before each.
    void Run(Tthread &t, const std::function<void()> &between = nullptr);

    Tspsolver &solver;
    Tcrew &crew;
    const TresultsShape shape;
    const int lanes, blocks;
    std::vector<Tcircuit::TlanesSP, TBlockAllocator<Tcircuit::TlanesSP>> forms;
    std::vector<std::size_t> own;
    int working = 1;

private:
    Tcircuit *const *LeavesOf(const Tthread &t) const
    {
        return t.leaves.empty() ? solver.Fplan.Leaves.data() : t.leaves.data();
    }
    void SolveBlock(Tthread &t, int first);

    TresultsBlock Fresults;
    std::atomic<int> Fnext{0};
    std::atomic<bool> Fstop{false};
};

void Tspsolver::Tsweep::ReadForms()
{
    const auto shared = [&](const Tcircuit *e) { return e->Inserted() >= 0 || (!solver.Fnoise && e->HasLanesSP()); };
    const std::size_t leafCount = solver.Fplan.Leaves.size();
    // On the set-up's page when it has room: on the heap they would take fresh pages.
    forms = decltype(forms)(leafCount, {}, solver.Farena.SweepTable<Tcircuit::TlanesSP>(leafCount));
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const Tcircuit *e = solver.Fplan.Leaves[i];
        if (!solver.Fnoise && e->Inserted() < 0)
            forms[i] = e->LanesSP();
        if (!shared(e))
            own.push_back(i);
    }
}

void Tspsolver::Tsweep::CopyLeaves()
{
    const TjoinPlan &plan = solver.Fplan;
    for (; working < int(crew.threads.size()); ++working) {
        Tthread &t = crew.threads[std::size_t(working)];
        if (own.empty())
            continue;
        t.leaves.assign(plan.Leaves.begin(), plan.Leaves.end());
        t.copies.reserve(own.size());
        for (std::size_t i : own) {
            std::unique_ptr<Tcircuit> c = FrozenClone(*plan.Leaves[i]);
            if (!c)
                break;
            t.leaves[i] = c.get();
            t.copies.push_back(std::move(c));
        }
        if (t.copies.size() != own.size())
            break; // the elements run on the calling thread only
    }
}

void Tspsolver::Tsweep::MakeResults()
{
    if (crew.threads.size() > 1) {
        crew.WaitForLists();
        solver.Results = std::move(crew.results);
        solver.Nresults = std::move(crew.nresults);
        Fresults = std::move(crew.resultsBlock);
    }
    if (solver.Results.size() != shape.M) {
        Fresults = solver.Farena.TakeResults(shape);
        Fresults.MakeLists(shape, solver.Results, solver.Nresults);
    }
}

void Tspsolver::Tsweep::SolveBlock(Tthread &t, int first)
{
    const int M = int(shape.M), P = int(shape.P);
    const int size = std::min(lanes, M - first);
    // A short last block repeats its last frequency in the lanes left.
    for (int f = 0; f < lanes; ++f)
        t.frequencies[std::size_t(f)] = solver.FreqList[std::size_t(first + std::min(f, size - 1))];
    TleafMatrices leaves(LeavesOf(t), solver.Fnoise, lanes, forms.data());
    leaves.Frequencies = t.frequencies.data();
    RunJoinPlan(solver.Fplan, leaves, t.work);
    const TMatrixAllocator storage = Fresults.Piece(shape, std::size_t(size));
    TCmatrix *const Sf = &solver.Results[std::size_t(first)];
    TCmatrix *const Nf = solver.Fnoise ? &solver.Nresults[std::size_t(first)] : nullptr;
    for (int f = 0; f < size; ++f) {
        Sf[f] = TCmatrix(P, storage);
        if (Nf)
            Nf[f] = TCmatrix(P, storage);
    }
    solver.ReadPorts(t.work, size, Sf, Nf);
}

void Tspsolver::Tsweep::Run(Tthread &t, const std::function<void()> &between)
{
    try {
        for (int k = Fnext++; k < blocks && !Fstop; k = Fnext++) {
            if (between)
                between();
            SolveBlock(t, k * lanes);
        }
    } catch (...) {
        crew.Fail(std::current_exception());
        Fstop = true;
    }
}

void Tspsolver::Tsweep::RunCallingThread()
{
    // The further threads are waited for whatever happens, since they run
    // this sweep's loop.
    try {
        Tthread &t = crew.threads[0];
        t.frequencies.resize(std::size_t(lanes));
        TleafMatrices constants(LeavesOf(t), solver.Fnoise, lanes);
        t.work.Reserve(solver.Fplan, solver.Fnoise, lanes, constants);
        // When every leaf is a closed form or a constant, the blocks read
        // nothing of the netlist once each workspace holds the constants:
        // the calling thread then puts the netlist back between its blocks
        // while the further threads go on, where after the sweep they would
        // wait for it.
        const int further = int(crew.threads.size()) - 1;
        bool early = working > 1 && own.empty();
        Run(t, [&] {
            if (early && crew.readied.load(std::memory_order_acquire) == further) {
                early = false;
                solver.PutBackNetlist();
            }
        });
    } catch (...) {
        crew.Fail(std::current_exception());
        Fstop = true;
    }
}

void Tspsolver::SolveSweep(Tcrew &crew)
{
    const int M = int(FreqList.size());
    const int P = int(FportOf.size());
    Results.clear();
    Nresults.clear();
    if (M == 0)
        return;
    Tsweep sweep(*this, crew);
    sweep.ReadForms();
    sweep.CopyLeaves();
    sweep.MakeResults();
    crew.working = sweep.working;
    crew.sweep = [&sweep](Tcrew::Tthread &t) { sweep.Run(t); };
    crew.Advance(Tcrew::Going);
    sweep.RunCallingThread();
    crew.Join();
    if (crew.failure) {
        // The frequencies not solved keep zeros, as their matrices had before.
        for (TCmatrixList *list : {&Results, &Nresults})
            for (TCmatrix &matrix : *list)
                if (matrix.GetRows() != P)
                    matrix = TCmatrix(P);
        std::rethrow_exception(crew.failure);
    }
}

// ---------------------------------------------------------------- results

TCmatrix Tspsolver::Getvalue(double Freq, bool Noise) const
{
    const int P = Subnet ? Subnet->PortCount() : 0;
    TCmatrix out(P);
    const TCmatrixList &list = Noise ? Nresults : Results;
    // Results may lag FreqList (cleared results keep their frequencies).
    if (list.empty() || FreqList.size() < list.size())
        return out;
    const TCmatrix m = MatInterpolate(list, FreqList, Freq);
    for (int r = 0; r < std::min(P, m.GetRows()); ++r)
        for (int c = 0; c < std::min(P, m.GetCols()); ++c)
            out(r, c) = m(r, c);
    return out;
}
