#pragma once
// The join sequence of the S-parameter solver, planned once per solve from
// the netlist's topology. Every net must carry exactly two pins (the solver's
// tees, grounds and opens see to that). The elements that are not ports are
// the plan's leaves; each step joins the two pins of one net, always the net
// whose join leaves the smallest element: a connected join of elements of n
// and m pins leaves n + m - 2, an inner join of an element of n pins n - 2.
// Among equal joins the one whose earlier pin comes first wins, pins ordered
// by their element's place in the netlist (join results after all the
// elements, in the order they are made) and then by pin number. So the plan
// is the sequence that searching the whole netlist before every join would
// find, found through an index from each net to its pins in O(J log J) for J
// joins of small elements.
//
// The steps run in another order than they are planned: each join result
// right after the results it joins, the larger part first, and each
// element's matrices evaluated just before the step that joins them. What
// a step computes depends only on its operands, so the numbers are the
// planned order's; but the matrices alive at once stay few (a ladder of any
// length keeps a handful), and a run touches a workspace of cache size in
// place of one that grows with the circuit. The solver's own tees, grounds
// and opens never change: each different one is stored once. Running the
// plan allocates nothing.
//
// The order suits the topology, not the numbers: a join may meet a loop that
// nearly resonates (a denominator near zero, say a tee's 25 ohm meeting a
// series -75 ohm) though the circuit around it is well behaved. Where a
// kernel reports such a join in a lane, the run is made again in the planned
// order, and that lane of the part of the network the join belongs to is
// solved at once instead, from the matrices it has at that point: every
// remaining connection together, by elimination with partial pivoting, which
// allocates. A part that is singular itself (an ideal lossless loop), or of
// some hundreds of pins at that point, keeps the pairwise joins' numbers.

#include "numeric/Complex.h"
#include "numeric/MemoryBlock.h"
#include "simulator/SetupArena.h"

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

class Tcircuit;
class Tnet;

// The plan's tables lie in one room of the set-up's arena, on huge pages
// when it is large: a plan of thousands of joins fills a megabyte or more of
// fresh memory on every solve, and page by page that costs more than
// planning it.
template <typename T>
using TplanVector = std::vector<T, TBlockAllocator<T>>;

class TjoinPlan {
public:
    // A pin of a plan matrix (leaf or join result), 0-based.
    struct Tpin {
        int matrix = -1;
        int pos = 0;
    };
    struct Tmatrix {
        int size = 0;
        int leaf = -1;          // the element's index in Leaves, or -1 for a join result
        std::size_t offset = 0; // of a join result in the workspace of the planned order
        std::size_t at = 0;     // in the workspace of the running order
    };
    struct Tstep {
        bool inner = false; // a and b both on A
        int A = 0, B = 0;   // matrix ids (B == A for an inner join)
        int a = 0, b = 0;   // the joined pins
        int R = 0;          // the result's matrix id
    };

    TjoinPlan() = default;
    // The most room the tables of a plan of that many pins and elements take.
    static std::size_t Room(std::size_t pins, std::size_t elements);
    // Plans the joins of the enabled elements of net in list order. Raises
    // when a net does not carry exactly two pins. The tables take their room
    // from arena (an arena with no page gives them a block of their own).
    explicit TjoinPlan(const Tnet &net, const TsetupArena &arena = TsetupArena());
    // The same plan from nets given as numbers, so that no name is hashed:
    // pinNets holds, for every element of net in list order (disabled ones
    // too), one number a pin, below netCount and equal exactly for pins on
    // one net. Names are read only to report a net of the wrong size.
    TjoinPlan(const Tnet &net, const int *pinNets, int netCount, const TsetupArena &arena = TsetupArena());

    TplanVector<Tcircuit *> Leaves; // the elements joined, in netlist order
    std::vector<Tcircuit *> Ports;  // the port elements, in netlist order
    TplanVector<Tmatrix> Matrices; // leaves first, then the join results
    TplanVector<Tstep> Steps;
    // Per matrix: the net of each pin, and the join result it ends in (itself
    // when it is never joined again). The nets of all matrices lie in one
    // table, one matrix after another: a list of its own for each of
    // thousands of matrices costs more to make and free than the search.
    struct TnetLists {
        TplanVector<int> Nets;
        TplanVector<std::size_t> From; // per matrix where its nets start, and where the last ends
        std::span<const int> operator[](std::size_t m) const { return {Nets.data() + From[m], From[m + 1] - From[m]}; }
    };
    TnetLists PinNets;
    TplanVector<int> Final;
    int NetCount = 0;
    // For each port element: the pin its pin meets once every join is done.
    // A pin of another port k is given as matrix -1 - k.
    std::vector<Tpin> PortPartner;
    std::size_t Workspace = 0; // complex values of the join results of one frequency
    int MaxSize = 0;           // the most pins of any matrix

    // The running order. A step with step < 0 only evaluates (a leaf never
    // joined, whose matrix is a final one); a step evaluates leaves evalA and
    // evalB (when >= 0) into their places, then joins. Every place is in
    // entries of one lane in the running workspace, whose first
    // RunConstants entries hold the constant leaves' matrices.
    struct Trun {
        int step = -1;
        int evalA = -1, evalB = -1;
        bool inner = false;
        int nA = 0, nB = 0, a = 0, b = 0;
        std::size_t atA = 0, atB = 0, atR = 0;
    };
    TplanVector<Trun> Run;
    // Per leaf: whether its matrices never change (the solver's own parts).
    TplanVector<char> Constant;
    std::size_t RunConstants = 0;
    std::size_t RunWorkspace = 0;

private:
    void Plan(const Tnet &net, const int *netOfPin, int netCount, const TsetupArena &arena);
    void UseStorage(const TBlockAllocator<char> &storage);
    void FinalMatrices();
    // The running order.
    void PlanRun();
    void PlaceConstants();
};

// Where a run gets the leaves' matrices: leaf i's S in the lanes layout of
// the join kernels at S, its noise likewise at N (null when no noise is
// solved).
// Constant leaves are asked once, when the workspace is reserved.
class TleafSource {
public:
    virtual void Evaluate(int leaf, Tcomplex *S, Tcomplex *N) = 0;

protected:
    ~TleafSource() = default;
};

// The allocator of the lanes' storage: each matrix entry's lanes start on
// a cache line (32 or 8 lanes of 16 bytes fill whole lines), so that the
// kernels' wide loads never straddle two lines, wherever the heap puts the
// storage (its own alignment is 16 bytes).
template <typename T>
struct TlineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};
    TlineAllocator() noexcept = default;
    template <typename U>
    TlineAllocator(const TlineAllocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T *p, std::size_t) noexcept { ::operator delete(p, kLine); }
    template <typename U>
    bool operator==(const TlineAllocator<U> &) const noexcept
    {
        return true;
    }
};
using TlaneVector = std::vector<Tcomplex, TlineAllocator<Tcomplex>>;

// One thread's storage for running a plan on a number of lanes (frequencies
// joined together, numeric/JoinKernels.h): every matrix's S and noise in the
// running order, the noise joins' scratch, and what a run in the planned
// order needs (made when a run first falls back on it).
struct TjoinWork {
    int Lanes = 1;
    bool Noise = false;
    TlaneVector S, N;
    std::vector<Tcomplex> Scratch;
    // Sized for the plan; the constant leaves' matrices taken from source.
    void Reserve(const TjoinPlan &plan, bool noise, int lanes, TleafSource &source);

    // A lane of a final join result solved at once (S and N empty when its
    // part of the network is singular).
    struct Tsolved {
        int matrix = 0, lane = 0;
        std::vector<Tcomplex> S, N;
    };
    struct TplannedOrder {
        TlaneVector S, N, LeafS, LeafN;
        std::vector<const Tcomplex *> leafS, leafN;
        std::vector<Tsolved> Solved;
    } Planned;
};

// Runs the plan for w.Lanes frequencies, the leaves' matrices taken from source.
void RunJoinPlan(const TjoinPlan &plan, TleafSource &source, TjoinWork &w);

// The S (or, with noise, N) data of matrix id after RunJoinPlan.
inline const Tcomplex *PlanMatrixData(const TjoinPlan &plan, int id, const TlaneVector &work, int lanes)
{
    return work.data() + plan.Matrices[std::size_t(id)].at * std::size_t(lanes);
}
