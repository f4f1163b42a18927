#pragma once
// The joins of the S-parameter solver on raw storage: S-matrices and their
// noise-wave correlation matrices stored row by row, ports 0-based, results
// written into memory the caller owns. They never allocate, so a solve can
// run a whole frequency sweep through them without touching the heap.
// ConnectedJoinS and InnerJoinS (NetworkParams.h) are these kernels behind
// matrix values.
//
// A connected join joins port a of S1 (p ports) to port b of S2 (q ports);
// the result's ports are those of S1 but a, then those of S2 but b, each in
// ascending order. An inner join joins ports a and b of one network of n
// ports; the other ports keep their order. When the join's denominator is
// exactly zero (an ideal lossless loop) the factor 0.999999999998765 stands
// in for 1, so the numbers stay finite.
//
// The S joins tell which lanes' joins were ill-conditioned: bit f is set
// when lane f's denominator is kJoinPivotFloor or less of its terms, where
// the join loses about as many digits as the factor has; the caller may
// then reach the answer another way.
//
// The noise joins take the noise of the two networks of a connected join to
// be uncorrelated. Output must not overlap any input. Scratch holds at least
// 2 (p + q) (connected) or 2 n (inner) values.
//
// The kernels join up to kJoinLanes networks of the same shape at once, one
// per lane (a solve's frequencies); 1, kJoinLanesFew and kJoinLanes lanes
// have kernels of their own, built for the widest registers the processor
// has (JoinKernelsIsa), any other count is joined lane by lane. Entry e = r * n + c of an n-port takes
// `lanes` complex places: the real parts of its lanes, then their imaginary
// parts, so that a loop over lanes runs on whole registers. With one lane
// that is the plain row-by-row matrix of complex numbers. Each lane's
// numbers are those a one-lane join gives, to the bit.

#include "numeric/Complex.h"

#include <cstddef>

// Enough lanes that the joins of a chain, each waiting on the one before,
// keep the processor's arithmetic busy; few for short sweeps.
inline constexpr int kJoinLanes = 32;
inline constexpr int kJoinLanesFew = 8;
inline constexpr double kJoinPivotFloor = 1e-5;

// Lane f of entry e of a matrix in that layout.
inline Tcomplex LaneEntry(const Tcomplex *M, int lanes, int e, int f)
{
    const double *d = reinterpret_cast<const double *>(M) + 2 * std::size_t(e) * std::size_t(lanes);
    return {d[f], d[lanes + f]};
}
inline void SetLaneEntry(Tcomplex *M, int lanes, int e, int f, const Tcomplex &z)
{
    double *d = reinterpret_cast<double *>(M) + 2 * std::size_t(e) * std::size_t(lanes);
    d[f] = z.r;
    d[lanes + f] = z.i;
}

// The instruction sets the kernels are built for, widest last. Every one
// gives the same numbers, to the bit.
enum class TjoinIsa { Base, Avx2, Avx512 };
// The set in use: at start the widest the processor has.
TjoinIsa JoinKernelsIsa();
// Uses isa from now on (for comparing them); false, and no change, when the
// processor does not have it.
bool UseJoinKernels(TjoinIsa isa);

unsigned ConnectedJoinKernel(const Tcomplex *S1, int p, const Tcomplex *S2, int q, int a, int b, Tcomplex *out,
                             int lanes = 1);
unsigned InnerJoinKernel(const Tcomplex *S, int n, int a, int b, Tcomplex *out, int lanes = 1);

void NoiseConnectedJoinKernel(const Tcomplex *S1, const Tcomplex *C1, int p, const Tcomplex *S2, const Tcomplex *C2,
                              int q, int a, int b, Tcomplex *out, Tcomplex *scratch, int lanes = 1);
void NoiseInnerJoinKernel(const Tcomplex *S, const Tcomplex *C, int n, int a, int b, Tcomplex *out, Tcomplex *scratch,
                          int lanes = 1);
