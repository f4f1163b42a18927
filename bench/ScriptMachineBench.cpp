#include <benchmark/benchmark.h>

#include "analysis/EqInstructions.h"
#include "analysis/EqRuntime.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"
#include "scriptlang/ValueHeap.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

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

// The same kind of loop as a user runs it on a code page: a routine of a
// compiled module called by an immediate command, through the run loop
// that serves the window on its clock. python3 runs the same loop in the
// same run; "x_python3" is this loop's time over python3's (0 without python3).
namespace {

double PythonSumLoopSeconds(std::int64_t n)
{
    const std::string cmd = "/usr/bin/python3 -c 'import time\nt = time.perf_counter()\ns = 0.0\n"
                            "for i in range(1, " + std::to_string(n) +
                            " + 1): s += i\nprint(time.perf_counter() - t)' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1)
        seconds = -1;
    pclose(p);
    return seconds;
}

} // namespace

static void BM_ScriptCommandSumLoop(benchmark::State &state)
{
    qelt::TQeltparser p;
    qelt::Tmodule &m = *p.CurrentModule;
    m.Settext({"Func sum(n: Int): Float", "  s := 0.0;", "  For i := 1 To n do s := s + i;", "  result := s",
               "EndProc"});
    p.Compile(m);
    const std::string command = "sum(" + std::to_string(state.range(0)) + ")";
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.execute(command, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.ResultVal.Fval);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    const double python = PythonSumLoopSeconds(state.range(0));
    state.counters["x_python3"] = python > 0 ? seconds / double(state.iterations()) / python : 0.0;
}
BENCHMARK(BM_ScriptCommandSumLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);
