#include <benchmark/benchmark.h>

#include "analysis/EqInstructions.h"
#include "analysis/EqRuntime.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/ValueHeap.h"

#include <cstdint>

// The script machine's inner loop as the compiler lays it out: For i := 1 To
// n do sum := sum + v[i - 1] over an Rvector v of n elements, in locals v at
// LP + 0, i at 1 and sum at 2..3. Items are loop iterations.
namespace {

struct SumLoop {
    TRTframe frame{qelt::ScriptCodeCells, qelt::ScriptStackWords};
    Teqruntime rt{&frame};

    explicit SumLoop(std::int64_t n)
    {
        rt.ClearCode();
        for (int k = 0; k < 4; ++k)
            rt.Addcode(ILIT, std::int64_t{0});
        rt.Addcode(qelt::VALLOC, std::int64_t{0});
        rt.Addint(n * 8);
        rt.Addcode(ILIT, std::int64_t{1});
        rt.Addcode(qelt::LSTORE, std::int64_t{1});
        rt.Addint(1);
        rt.Addcode(ILIT, n);
        const int test = rt.CP;
        rt.Addcode(qelt::FORTEST, std::int64_t{1});
        rt.Addint(0);
        const int exitCell = rt.CP - 1;
        rt.Addcode(FLVAR, std::int64_t{2});
        rt.Addcode(ILVAR, std::int64_t{1});
        rt.Addcode(ILIT, std::int64_t{1});
        rt.Addcode(IsubI);
        rt.Addcode(qelt::VLELOAD, std::int64_t{0});
        rt.Addint(8);
        rt.Addcode(FaddF);
        rt.Addcode(qelt::LSTORE, std::int64_t{2});
        rt.Addint(2);
        rt.Addcode(qelt::LINC, std::int64_t{1});
        rt.Addcode(BRA, std::int64_t{0});
        rt.ChangeData(rt.CP - 1, test - rt.CP);
        rt.ChangeData(exitCell, rt.CP - exitCell - 1);
        rt.Addcode(qelt::LFREE, std::int64_t{0});
        rt.Addcode(Halt);
    }
};

} // namespace

static void BM_ScriptVectorSumLoop(benchmark::State &state)
{
    SumLoop loop(state.range(0));
    for (auto _ : state) {
        loop.rt.RunScript();
        benchmark::DoNotOptimize(loop.frame.stack[2]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptVectorSumLoop)->Arg(10000);
