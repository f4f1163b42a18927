#include <benchmark/benchmark.h>

#include "bench/LcLadder.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Lumped.h"
#include "simulator/expressions/Equations.h"

#include <cmath>

// A tuning step: a variable changes and an equation compiled once is
// evaluated again, as a sweep or the tuner does at every value.
static void BM_ExpressionEvaluate(benchmark::State &state)
{
    TExpressionParser p;
    double f = 1e9, Lbase = 2e-9;
    p.DefineVariable("f", &f);
    p.DefineVariable("Lbase", &Lbase);
    const int i = p.AddExpression("L1 = 2*Lbase + if(f > 1.5e9, 1e-9, 0) * sqrt(f / 1e9) - max(Lbase, 1e-9) / 4");
    for (auto _ : state) {
        f += 1e6;
        benchmark::DoNotOptimize(p.AsFloat(i));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionEvaluate);

// Compiling a fresh line: tokenizing, checking, building, folding and linking.
static void BM_ExpressionCompile(benchmark::State &state)
{
    TExpressionParser p;
    double x = 1;
    p.DefineVariable("x", &x);
    long n = 0;
    for (auto _ : state) {
        const QString text = "y" + QString::number(n++) + " = 2*x + sin(x)/3 - (1 + 2) * 4 ^ 2";
        benchmark::DoNotOptimize(p.AddExpression(text));
        if (n % 1000 == 0) {
            state.PauseTiming();
            p.ClearExpressions();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionCompile);

// Setvalue on a netlist of N equation lines: one pass over every line.
static void BM_EquationsSetvalue(benchmark::State &state)
{
    QStringList text = {"x = 1"};
    for (int k = 0; k < state.range(0); ++k)
        text << "d" + QString::number(k) + " = x * " + QString::number(k + 1) + " + sqrt(x)";
    TEquations eq;
    eq.Setequations(nullptr, &text);
    double v = 1;
    for (auto _ : state)
        eq.Setvalue("x", v += 0.5);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EquationsSetvalue)->Arg(10)->Arg(100)->Arg(1000);

// A lumped element read (once per solve) and its S-matrix at one frequency,
// its value bound to a netlist variable.
static void BM_CapacitorCalcSP(benchmark::State &state)
{
    Tnet net;
    const QStringList eqs = {"Cb = 1.5"};
    net.SetEquations(&eqs);
    auto c = std::make_unique<Tcapacitor>();
    Tproperty *C = c->Addproperty("C", 1e-12, false);
    C->UnitType = UTCap;
    C->ScaleIndex = 1;
    if (state.range(0))
        C->SetPropScaled("Cb");
    Tcircuit *e = net.insertCircuit(std::move(c));
    double f = 1e9;
    for (auto _ : state) {
        e->InitSP();
        e->CalcSP(f += 1e3);
        benchmark::DoNotOptimize(e->MatrixS(0, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapacitorCalcSP)->ArgName("bound")->Arg(0)->Arg(1);

// A solve of an LC ladder of N sections (series 5 nH, shunt 2 pF) over 1001
// frequencies on one thread, netlist and plan included: items are joins
// times frequencies, so the rate shows the cost per join as N grows.
static void BM_LadderSolve(benchmark::State &state)
{
    const int N = int(state.range(0)), M = 1001;
    Tdoublearray freqs(M);
    for (int k = 0; k < M; ++k)
        freqs[std::size_t(k)] = 1e6 + (10e9 - 1e6) * k / (M - 1);
    for (auto _ : state) {
        Tnet net;
        LcLadder(net, N, 5e-9, 2e-12);
        Tspsolver solver;
        solver.Subnet = &net;
        solver.Threads = 0;
        solver.solve(freqs, false);
        benchmark::DoNotOptimize(solver.Results.back()(1, 0));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(M) * (4 * N - 1));
}
BENCHMARK(BM_LadderSolve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
