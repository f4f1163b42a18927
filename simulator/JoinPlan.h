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
// Running the plan at one frequency costs the joins and nothing else: every
// join result has its place in a workspace of the plan's size, reused once
// the result is joined again, and the kernels never allocate.
//
// The order suits the topology, not the numbers: a join may meet a loop that
// nearly resonates (a denominator near zero, say a tee's 25 ohm meeting a
// series -75 ohm) though the circuit around it is well behaved. Where a
// kernel reports such a join in a lane, that lane of the part of the network
// the join belongs to is solved at once instead, from the matrices it has at
// that point: every remaining connection together, by elimination with
// partial pivoting, which allocates. A part that is singular itself (an
// ideal lossless loop), or of some hundreds of pins at that point, keeps the
// pairwise joins' numbers.

#include "numeric/Complex.h"

#include <cstddef>
#include <vector>

class Tcircuit;
class Tnet;

class TjoinPlan {
public:
    // A pin of a plan matrix (leaf or join result), 0-based.
    struct Tpin {
        int matrix = -1;
        int pos = 0;
    };
    struct Tmatrix {
        int size = 0;
        int leaf = -1;           // the element's index in Leaves, or -1 for a join result
        std::size_t offset = 0;  // of a join result in the workspace
    };
    struct Tstep {
        bool inner = false; // a and b both on A
        int A = 0, B = 0;   // matrix ids (B == A for an inner join)
        int a = 0, b = 0;   // the joined pins
        int R = 0;          // the result's matrix id
    };

    TjoinPlan() = default;
    // Plans the joins of the enabled elements of net in list order. Raises
    // when a net does not carry exactly two pins.
    explicit TjoinPlan(const Tnet &net);

    std::vector<Tcircuit *> Leaves; // the elements joined, in netlist order
    std::vector<Tcircuit *> Ports;  // the port elements, in netlist order
    std::vector<Tmatrix> Matrices;  // leaves first, then the join results
    std::vector<Tstep> Steps;
    // Per matrix: the net of each pin, and the join result it ends in (itself
    // when it is never joined again).
    std::vector<std::vector<int>> PinNets;
    std::vector<int> Final;
    int NetCount = 0;
    // For each port element: the pin its pin meets once every join is done.
    // A pin of another port k is given as matrix -1 - k.
    std::vector<Tpin> PortPartner;
    std::size_t Workspace = 0; // complex values of the join results of one frequency
    int MaxSize = 0;           // the most pins of any matrix
};

// One thread's storage for running a plan on a number of lanes (frequencies
// joined together, numeric/JoinKernels.h): the join results' S and noise and
// the noise joins' scratch.
struct TjoinWork {
    int Lanes = 1;
    std::vector<Tcomplex> S, N, Scratch;
    void Reserve(const TjoinPlan &plan, bool noise, int lanes = 1);

    // A lane of a final join result solved at once (S and N empty when its
    // part of the network is singular).
    struct Tsolved {
        int matrix = 0, lane = 0;
        std::vector<Tcomplex> S, N;
    };
    std::vector<Tsolved> Solved;
};

// Runs the plan for w.Lanes frequencies. leafS[i] (and leafN[i]) hold the S
// (and noise) matrix of plan.Leaves[i] in those lanes; leafN null joins S only.
void RunJoinPlan(const TjoinPlan &plan, const Tcomplex *const *leafS, const Tcomplex *const *leafN, TjoinWork &w);

// The S (or, with noise, N) data of matrix id after RunJoinPlan.
inline const Tcomplex *PlanMatrixData(const TjoinPlan &plan, int id, const Tcomplex *const *leaves,
                                      const std::vector<Tcomplex> &work, int lanes)
{
    const TjoinPlan::Tmatrix &m = plan.Matrices[std::size_t(id)];
    return m.leaf >= 0 ? leaves[m.leaf] : work.data() + m.offset * std::size_t(lanes);
}
