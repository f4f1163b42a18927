// Schematic scale: an LC ladder of N sections (two ports, N series
// inductors, N shunt capacitors, N grounds: 3N + 2 symbols and 3N + 1 wires)
// drawn on a schematic page by the page's own placing calls, as a script
// draws it; the page saved as a ".sch" file and loaded into a fresh page;
// and its netlist numbered and flattened (best of three). Prints the processor seconds (the
// machine is shared: wall time would count the waits for a core) of each step at
// N = 100, 1,000 and 3,000, the microseconds per symbol, the growth from
// N = 100 to 3,000 and the targets of the 1000-section ladder (drawn < 1 s,
// loaded < 0.5 s), each with met or not. Usage: bench_schematic [N...]
// (other sizes; a growth line needs the first and last of them).
//
// Then the path from a solve to the charts, as the program takes it: a
// 1000-section ladder (and a 10-section one, where the solver's own share
// is small) on a schematic page of the project, swept at 10,001
// frequencies, drawn by four measurements on an XY page (S11, S21, S12 and
// S22 in dB) and two on a Smith page (S11, S22). It prints the median
// processor milliseconds of the solve alone, of the simulation run after a
// change (solve, measurements, curves), of the same run while the results
// stand (each measurement answered from the solved results) and of one
// answer from standing results, and the pages' drawing. The solver runs on
// one thread here.

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "measurements/Measurement.h"
#include "measurements/SimulationRun.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Processor seconds of the process: every step here runs on one thread.
double Now()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct TTimes {
    double draw = 0, save = 0, load = 0, netlist = 0, netlistCold = 0;
    bool ok = false;
};

TSchNode *Pin(schem::Tsymbol *s, int k) { return s && k < s->NodeCount() ? s->Nodes[std::size_t(k)].get() : nullptr; }

// The ladder drawn on page: every symbol apart from the others, so that the
// wires, not touching pins, join them. False when a call refused.
bool DrawLadder(TSchemFrame &page, int N)
{
    const auto wire = [&](TSchNode *a, TSchNode *b) { return a && b && page.Diagram().Newconnection(a, b); };
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *prev = p1;
    int prevPin = 0;
    for (int k = 1; k <= N; ++k) {
        const int x = 40 * k;
        schem::Tsymbol *L = page.Addcomponent("IND", 0, x, 0);
        schem::Tsymbol *C = page.Addcomponent("CAP", 1, x + 20, 20);
        schem::Tsymbol *G = page.Addcomponent("GND", 0, x + 20, 50);
        if (!wire(Pin(prev, prevPin), Pin(L, 0)) || !wire(Pin(L, 1), Pin(C, 0)) || !wire(Pin(C, 1), Pin(G, 0)))
            return false;
        prev = L;
        prevPin = 1;
    }
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 2, 40 * N + 60, 0);
    return wire(Pin(prev, prevPin), Pin(p2, 0)) && p2->RefDesig() == u"P2";
}

TTimes Run(int N, const QString &dir)
{
    TTimes t;
    const QString file = dir + "/ladder" + QString::number(N) + ".sch";
    {
        TSchemFrame page(nullptr, QStringLiteral("Ladder"));
        double t0 = Now();
        const bool drawn = DrawLadder(page, N);
        t.draw = Now() - t0;
        if (!drawn || page.Diagram().ItemCount() != 3 * N + 2 || page.Diagram().ConnectionCount() != 3 * N + 1) {
            std::printf("N = %d: the ladder was not drawn as asked\n", N);
            return t;
        }
        t0 = Now();
        page.SaveToFile(file);
        t.save = Now() - t0;
    }
    TSchemFrame page(nullptr, QStringLiteral("Loaded"));
    double t0 = Now();
    page.LoadfromFile(file);
    t.load = Now() - t0;
    // The first netlist also pays for the fresh memory its circuits take (on
    // this machine a fresh page costs microseconds, which grows the cost per
    // symbol with N); the best of three, which find the memory the first one
    // freed, is the netlisting itself.
    std::unique_ptr<Tnet> net;
    for (int run = 0; run < 3; ++run) {
        net.reset();
        t0 = Now();
        net = page.Doc().GetExpanded();
        const double seconds = Now() - t0;
        if (run == 0)
            t.netlistCold = t.netlist = seconds;
        t.netlist = std::min(t.netlist, seconds);
    }
    // The last section's parts keep their designators, and the netlist has
    // every element: the inductors and capacitors, the two ports.
    const schem::Tsymbol *last = page.Diagram().FindItem("C" + QString::number(N));
    t.ok = page.Diagram().ItemCount() == 3 * N + 2 && page.Diagram().ConnectionCount() == 3 * N + 1 && last &&
           net->Count() == 2 * N + 2 && net->PortCount() == 2;
    if (!t.ok)
        std::printf("N = %d: the loaded page or its netlist differs from the drawn one\n", N);
    QFile::remove(file);
    return t;
}

std::string Met(bool met) { return met ? "met" : "NOT met"; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TChartTimes {
    double solve = 0, run = 0, rerun = 0, answer = 0, draw = 0;
    bool ok = false;
};

// The ladder on a schematic page of form's project, swept at M frequencies
// into six measurements on two chart pages; each step timed rounds times.
TChartTimes SolveToChart(TMainForm &form, int N, int M, int rounds)
{
    TChartTimes t;
    TProjectTree &project = form.Project();
    const QString name = "Ladder" + QString::number(N);
    auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic(name));
    if (!page || !DrawLadder(*page, N))
        return t;
    TSchematicDoc &doc = page->Doc();
    TSweep *sweep = project.Addsweep(name + ".Freq");
    sweep->start = 0.01;
    sweep->step = 0.0001;
    sweep->stop = sweep->start + sweep->step * (M - 1);
    TChartFrame *xy = AddChart(name + " response", gtXY);
    TChartFrame *smith = AddChart(name + " match", gtSmith);
    const auto add = [&](TChartFrame *chart, int from, int to) {
        auto m = std::make_unique<Tmeasurement>(chart, &doc);
        const bool dB = chart == xy;
        m->Text = (name + QString(dB ? ".DB.S[%1,%2]" : ".S[%1,%2]").arg(to).arg(from)).toStdString();
        m->From = from;
        m->FTo = to;
        m->IsdB = dB;
        m->Xsweep = sweep;
        project.AddMeasurement(chart, std::move(m));
    };
    for (const auto &[from, to] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}})
        add(xy, from, to);
    add(smith, 1, 1);
    add(smith, 2, 2);
    xy->resize(800, 500);
    smith->resize(600, 600);

    // One thread: processor time is then the time a user waits, and the
    // solver's share does not hide the rest under its threads' noise.
    doc.Solve(*sweep, false);
    doc.SPsolver->Threads = 0;
    std::vector<double> solve, run, rerun, answer, draw;
    for (int r = 0; r < rounds; ++r) {
        // The solve alone, as a measurement asks for it.
        doc.Clearresults();
        double t0 = Now();
        doc.Solve(*sweep, false);
        solve.push_back(Now() - t0);
        // A change to the schematic: its results go, and every measurement
        // that draws from it runs again (the first solves it).
        doc.Clearresults();
        t0 = Now();
        Checkdependency(&doc);
        run.push_back(Now() - t0);
        // The measurements run again while the results stand.
        for (const TChartMeasurements &c : MeasurementServices().Measurements())
            for (Tmeasurement *m : c.Measurements) {
                m->Done = false;
                m->Clear();
            }
        t0 = Now();
        DoSimulate(false);
        rerun.push_back(Now() - t0);
        t0 = Now();
        doc.Solve(*sweep, false);
        answer.push_back(Now() - t0);
        t0 = Now();
        const QImage a = xy->grab().toImage(), b = smith->grab().toImage();
        draw.push_back(Now() - t0);
        t.ok = !a.isNull() && !b.isNull();
    }
    t.solve = Median(solve);
    t.run = Median(run);
    t.rerun = Median(rerun);
    t.answer = Median(answer);
    t.draw = Median(draw);
    const QStringList errors = form.MessageLines(1);
    const TXYchart *chart = xy->XY();
    t.ok = t.ok && errors.isEmpty() && chart && chart->Getcurve(0) && chart->Getcurve(0)->PointCount() == M;
    if (!errors.isEmpty())
        std::printf("N = %d: %s\n", N, qPrintable(errors.join("; ")));
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0)
            sizes.push_back(n);
    if (sizes.empty())
        sizes = {100, 1000, 3000};
    const QString program = QStringLiteral(TRELLIN_PROGRAM_DIR);
    if (!LoadSymbolLibrary(program + "/Circuit.vlb").isEmpty()) {
        std::printf("no symbol library in %s\n", qPrintable(program));
        return 1;
    }
    LoadElementDefinitions(program + "/Properties.dat");
    QTemporaryDir tmp;
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("\nLC ladder of N sections on a schematic page: 3N+2 symbols, 3N+1 wires (processor seconds; us per symbol)\n");
    std::printf("%6s %8s %9s %9s %9s %9s %10s %10s %10s %10s\n", "N", "symbols", "draw", "save", "load", "netlist",
                "draw us", "load us", "netl us", "1st netl");
    std::vector<TTimes> times;
    bool ok = true;
    for (const int N : sizes) {
        const TTimes t = Run(N, tmp.path());
        ok = ok && t.ok;
        times.push_back(t);
        const double symbols = 3.0 * N + 2;
        std::printf("%6d %8.0f %9.4f %9.4f %9.4f %9.4f %10.2f %10.2f %10.2f %10.2f\n", N, symbols, t.draw, t.save,
                    t.load, t.netlist, t.draw / symbols * 1e6, t.load / symbols * 1e6, t.netlist / symbols * 1e6,
                    t.netlistCold / symbols * 1e6);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == 1000) {
            std::printf("\n1000-section ladder: drawn in %.3f s (target < 1 s: %s), loaded in %.3f s (target < 0.5 s: "
                        "%s)\n",
                        times[i].draw, Met(times[i].draw < 1).c_str(), times[i].load,
                        Met(times[i].load < 0.5).c_str());
        }
    if (sizes.size() >= 2) {
        // O(N log N) lets the cost per symbol grow by the ratio of the
        // logarithms; 1.5 times that leaves room for the caches. A quadratic
        // step grows by the ratio of the sizes.
        const double a = 3.0 * sizes.front() + 2, b = 3.0 * sizes.back() + 2;
        const double allowed = 1.5 * std::log(b) / std::log(a);
        std::printf("\nGrowth of the cost per symbol from N = %d to N = %d (flat 1.00, N log N allows %.2f, N^2 %.0f):\n",
                    sizes.front(), sizes.back(), allowed, b / a);
        const TTimes &s = times.front(), &l = times.back();
        const auto row = [&](const char *step, double small, double large) {
            const double g = (large / b) / (small / a);
            std::printf("  %-8s %6.2f  %s\n", step, g, Met(g <= allowed).c_str());
        };
        row("draw", s.draw, l.draw);
        row("save", s.save, l.save);
        row("load", s.load, l.load);
        row("netlist", s.netlist, l.netlist);
        std::printf("  (the first netlist, fresh memory included: %.2f)\n",
                    (l.netlistCold / b) / (s.netlistCold / a));
    }

    {
        constexpr int M = 10001, rounds = 5;
        // The main window with the program folder of the build and settings
        // in a folder of its own, never the user's.
        QTemporaryDir settings;
        qputenv("XDG_CONFIG_HOME", settings.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", settings.filePath("data").toUtf8());
        SetProgramFolders();
        ProgramFolder = program + "/";
        TMainForm form;
        std::printf("\nSolve to chart: the ladder swept at %d frequencies into 4 XY and 2 Smith measurements\n"
                    "(processor ms, median of %d; 'run' = the measurements after a change to the schematic, 'rerun' =\n"
                    "the same with the results standing, 'answer' = one Solve answered from standing results, 'draw' = both pages painted)\n",
                    M, rounds);
        std::printf("%6s %9s %9s %9s %9s %9s %12s\n", "N", "solve", "run", "rerun", "answer", "draw", "run - solve");
        for (const int N : {10, 1000}) {
            const TChartTimes t = SolveToChart(form, N, M, rounds);
            ok = ok && t.ok;
            if (!t.ok)
                std::printf("N = %d: the charts were not drawn as asked\n", N);
            std::printf("%6d %9.2f %9.2f %9.2f %9.3f %9.2f %12.2f\n", N, t.solve * 1e3, t.run * 1e3, t.rerun * 1e3,
                        t.answer * 1e3, t.draw * 1e3, (t.run - t.solve) * 1e3);
        }
    }
    return ok ? 0 : 1;
}
