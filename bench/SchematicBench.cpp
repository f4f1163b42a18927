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

#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"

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

using schem::Tsymbol;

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

TSchNode *Pin(Tsymbol *s, int k) { return s && k < s->NodeCount() ? s->Nodes[std::size_t(k)].get() : nullptr; }

// The ladder drawn on page: every symbol apart from the others, so that the
// wires, not touching pins, join them. False when a call refused.
bool DrawLadder(TSchemFrame &page, int N)
{
    const auto wire = [&](TSchNode *a, TSchNode *b) { return a && b && page.Diagram().Newconnection(a, b); };
    Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    Tsymbol *prev = p1;
    int prevPin = 0;
    for (int k = 1; k <= N; ++k) {
        const int x = 40 * k;
        Tsymbol *L = page.Addcomponent("IND", 0, x, 0);
        Tsymbol *C = page.Addcomponent("CAP", 1, x + 20, 20);
        Tsymbol *G = page.Addcomponent("GND", 0, x + 20, 50);
        if (!wire(Pin(prev, prevPin), Pin(L, 0)) || !wire(Pin(L, 1), Pin(C, 0)) || !wire(Pin(C, 1), Pin(G, 0)))
            return false;
        prev = L;
        prevPin = 1;
    }
    Tsymbol *p2 = page.Addcomponent("PORT", 2, 40 * N + 60, 0);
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
    const Tsymbol *last = page.Diagram().FindItem("C" + QString::number(N));
    t.ok = page.Diagram().ItemCount() == 3 * N + 2 && page.Diagram().ConnectionCount() == 3 * N + 1 && last &&
           net->Count() == 2 * N + 2 && net->PortCount() == 2;
    if (!t.ok)
        std::printf("N = %d: the loaded page or its netlist differs from the drawn one\n", N);
    QFile::remove(file);
    return t;
}

std::string Met(bool met) { return met ? "met" : "NOT met"; }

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
    return ok ? 0 : 1;
}
