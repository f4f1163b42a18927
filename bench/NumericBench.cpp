#include <benchmark/benchmark.h>

#include "numeric/Errors.h"

// Placeholder until the matrix routines land: measures the cost of raising
// and catching the program's error, which every failed conversion pays.
static void BM_RaiseAndCatch(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            throw ETrellinError("x");
        } catch (const ETrellinError &e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_RaiseAndCatch);
