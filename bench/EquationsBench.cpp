#include <benchmark/benchmark.h>

#include "analysis/EqParser.h"

// A typical measurement equation over a sweep: a complex measurement S and
// the frequency X, evaluated once per point.
namespace {

const char *const typicalEquation = "20*Log10(Cmag(S)) + X/1e9 > 0 ? Cangle(S) : -Cangle(S)";

struct Sweep {
    TEQparser eq{"bench"};
    Tsymbol *x = nullptr;
    Tsymbol *s = nullptr;

    Sweep()
    {
        eq.OnGetVariable = [](const std::string &name, TNumtype &type) {
            type = name == "S" ? NTcomplex : NTfloat;
        };
        eq.Compile(typicalEquation);
        x = eq.FindSymbol("X");
        s = eq.FindSymbol("S");
    }
};

} // namespace

// Values set through the symbols found once, as a measurement loop does.
static void BM_EquationEvaluate(benchmark::State &state)
{
    Sweep sweep;
    double f = 1e9;
    for (auto _ : state) {
        sweep.x->value.FVal = f;
        sweep.s->value.Cval = Tcomplex{0.5, f * 1e-10};
        benchmark::DoNotOptimize(sweep.eq.EvaluateF());
        f += 1e3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquationEvaluate);

// Values set by name for every point.
static void BM_EquationEvaluateByName(benchmark::State &state)
{
    Sweep sweep;
    double f = 1e9;
    for (auto _ : state) {
        sweep.eq.SetVarF("X", f);
        sweep.eq.SetVarC("S", Tcomplex{0.5, f * 1e-10});
        benchmark::DoNotOptimize(sweep.eq.EvaluateF());
        f += 1e3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquationEvaluateByName);

// One million evaluations: the points of a long sweep.
static void BM_EquationMillionPoints(benchmark::State &state)
{
    Sweep sweep;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 1000000; ++k) {
            sweep.x->value.FVal = 1e9 + k * 1e3;
            sweep.s->value.Cval = Tcomplex{0.5, k * 1e-6};
            sum += sweep.eq.EvaluateF();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_EquationMillionPoints)->Unit(benchmark::kMillisecond);

// The cost of the machine itself: a short equation of cheap instructions.
static void BM_EquationShort(benchmark::State &state)
{
    TEQparser eq("short");
    eq.OnGetVariable = [](const std::string &, TNumtype &type) { type = NTfloat; };
    eq.Compile("X*2.5+1");
    Tsymbol *x = eq.FindSymbol("X");
    double f = 1;
    for (auto _ : state) {
        x->value.FVal = f;
        benchmark::DoNotOptimize(eq.EvaluateF());
        f += 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquationShort);

// Compiling the equation, as loading a project does once per equation.
static void BM_EquationCompile(benchmark::State &state)
{
    Sweep sweep;
    for (auto _ : state)
        benchmark::DoNotOptimize(sweep.eq.Compile(typicalEquation));
}
BENCHMARK(BM_EquationCompile);
