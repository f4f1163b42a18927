#include <benchmark/benchmark.h>

#include "numeric/Cmatrix.h"
#include "numeric/NetworkParams.h"

#include <random>

namespace {

// A passive-looking n-port: small random elements keep I - S and I + S well
// conditioned, as real S-matrices are.
TCmatrix randomS(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> part(-0.3, 0.3);
    TCmatrix s(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            s(r, c) = Tcomplex{part(gen), part(gen)} * (1.0 / n);
    return s;
}

void BM_StoZ(benchmark::State &state)
{
    const TCmatrix s = randomS(static_cast<int>(state.range(0)), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoZ(s, Tcomplex{50, 0}));
}

void BM_StoY(benchmark::State &state)
{
    const TCmatrix s = randomS(static_cast<int>(state.range(0)), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoY(s, Tcomplex{50, 0}));
}

// Joins the last port of one n-port to the first port of another: one
// reduction step of the S-parameter solver.
void BM_ConnectedJoinS(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const TCmatrix s1 = randomS(n, 3);
    const TCmatrix s2 = randomS(n, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConnectedJoinS(s1, s2, n - 1, 0));
}

} // namespace

BENCHMARK(BM_StoZ)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
BENCHMARK(BM_StoY)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
BENCHMARK(BM_ConnectedJoinS)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
