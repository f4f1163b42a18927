// The S-parameter solver on an LC ladder of N sections (series 10 nH, shunt
// 4 pF: a 50 ohm low-pass) over M frequencies from 1 MHz to 1 GHz, with and
// without noise, and the same ladder through ngspice in the same run: as an
// AC analysis (.ac) and as its S-parameter analysis (.sp, with noise where we
// solve noise). Prints one row per case with wall-clock times and the ratio
// ngspice / ours; the ratios use our serial solve (one thread, as ngspice).
// Also checks our S21 against ngspice's at N = 10.

#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Lumped.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr double kStart = 1e6, kStop = 1e9;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void Ladder(Tnet &net, int N)
{
    const auto port = [&](int number, const QString &node) {
        auto p = std::make_unique<Tport>();
        Tproperty *P = p->Addproperty("P", number, false);
        P->Proptype = PT_Int;
        P->Valueint = number;
        p->Addproperty("Z", 50, false);
        p->setNode(1, node, false);
        net.insertCircuit(std::move(p));
    };
    port(1, "n0");
    for (int k = 1; k <= N; ++k) {
        auto L = std::make_unique<Tinductor>();
        L->Addproperty("L", 10e-9, false);
        L->setNode(1, "n" + QString::number(k - 1), false);
        L->setNode(2, "n" + QString::number(k), false);
        net.insertCircuit(std::move(L));
        auto C = std::make_unique<Tcapacitor>();
        C->Addproperty("C", 4e-12, false);
        C->setNode(1, "n" + QString::number(k), false);
        C->setNode(2, "GND", false);
        net.insertCircuit(std::move(C));
    }
    port(2, "n" + QString::number(N));
}

Tdoublearray Frequencies(int M)
{
    Tdoublearray f(static_cast<std::size_t>(M));
    for (int k = 0; k < M; ++k)
        f[std::size_t(k)] = kStart + (kStop - kStart) * k / (M - 1);
    return f;
}

// Seconds of the fastest of at least three solves (building the netlist
// included), repeated to at least 0.3 s in all; cpu gets its processor
// seconds, all threads'. The fastest run is the one least disturbed by the
// machine's other work.
double OurTime(int N, int M, bool noise, int threads, double &cpu, Tspsolver *keep = nullptr)
{
    const Tdoublearray freqs = Frequencies(M);
    int runs = 0;
    double best = 1e300;
    const double start = Now();
    do {
        const double cpu0 = ProcessCpu();
        const double t0 = Now();
        Tnet net;
        Ladder(net, N);
        Tspsolver solver;
        solver.Subnet = &net;
        solver.Threads = threads;
        solver.solve(freqs, noise);
        if (keep && runs == 0)
            keep->Results = solver.Results;
        ++runs;
        if (Now() - t0 < best) {
            best = Now() - t0;
            cpu = ProcessCpu() - cpu0;
        }
    } while (runs < 3 || Now() - start < 0.3);
    return best;
}

// The ladder as a SPICE deck whose control block runs analysis ("ac" or
// "sp") over the frequencies, the S-parameter analysis with noise when asked.
QString SpiceDeck(int N, int M, const QString &analysis, bool noise = false)
{
    QString s;
    QTextStream t(&s);
    t << "ladder\nV1 n0 0 dc 0 ac 1 portnum 1 z0 50\n";
    for (int k = 1; k <= N; ++k)
        t << "L" << k << " n" << (k - 1) << " n" << k << " 10n\nC" << k << " n" << k << " 0 4p\n";
    t << "V2 n" << N << " 0 dc 0 ac 0 portnum 2 z0 50\n.control\n"
      << analysis << " lin " << M << " " << kStart << " " << kStop << (analysis == "sp" ? (noise ? " 1" : " 0") : "")
      << "\n";
    // Without it a batch run ends with status 1 even when the analysis ran.
    t << "quit 0\n";
    return s;
}

// Runs ngspice in batch mode on deck; wall seconds, or -1 when it failed.
double RunSpice(const QString &file, double &cpu)
{
    const double cpu0 = ChildrenCpu();
    const double start = Now();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("ngspice", "ngspice", "-b", file.toLocal8Bit().constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double wall = Now() - start;
    cpu = ChildrenCpu() - cpu0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? wall : -1;
}

// The fastest of two runs (three when a run is short), as for ours.
double Spice(const QTemporaryDir &dir, int N, int M, const QString &analysis, bool noise, double &cpu)
{
    const QString name = dir.filePath("ladder.cir");
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((SpiceDeck(N, M, analysis, noise) + ".endc\n.end\n").toLatin1());
    f.close();
    double best = -1;
    for (int run = 0; run < 3 && (run < 2 || best < 1); ++run) {
        double c = 0;
        const double wall = RunSpice(name, c);
        if (wall < 0)
            return -1;
        if (best < 0 || wall < best) {
            best = wall;
            cpu = c;
        }
    }
    return best;
}

// The largest difference between our S21 and ngspice's on the 10-section ladder.
double CrossCheck(const QTemporaryDir &dir)
{
    const int N = 10, M = 101;
    Tspsolver ours;
    double cpu = 0;
    OurTime(N, M, false, 0, cpu, &ours);
    const QString out = dir.filePath("s21.txt");
    const QString name = dir.filePath("check.cir");
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString deck = SpiceDeck(N, M, "sp");
    deck.replace("quit 0\n", "set wr_singlescale\nwrdata " + out + " S_2_1\nquit 0\n");
    f.write((deck + ".endc\n.end\n").toLatin1());
    f.close();
    if (RunSpice(name, cpu) < 0)
        return NAN;
    QFile r(out);
    if (!r.open(QIODevice::ReadOnly))
        return NAN;
    double worst = 0;
    int k = 0;
    while (!r.atEnd() && k < M) {
        const QStringList v = QString::fromLatin1(r.readLine()).simplified().split(' ');
        if (v.size() < 3)
            continue;
        const Tcomplex s21 = ours.Results[std::size_t(k++)](1, 0);
        worst = std::max(worst, std::hypot(s21.r - v[1].toDouble(), s21.i - v[2].toDouble()));
    }
    return k == M ? worst : NAN;
}

void PrintLoad(const char *when)
{
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%s: load average %.2f %.2f %.2f on %u cores\n", when, load[0], load[1], load[2],
                std::thread::hardware_concurrency());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // "bench_solver N M [noise [threads]]": that one case of ours, for profiling.
    const QStringList args = app.arguments();
    if (args.size() >= 3 && !args[1].startsWith('-')) {
        const int N = args[1].toInt(), M = args[2].toInt();
        const bool noise = args.size() > 3 && args[3].toInt() != 0;
        const int threads = args.size() > 4 ? args[4].toInt() : 0;
        double cpu = 0;
        const double wall = OurTime(N, M, noise, threads, cpu);
        std::printf("N %d M %d noise %d threads %d: %.1f ms, %.1f ms of processor time\n", N, M, int(noise), threads,
                    wall * 1e3, cpu * 1e3);
        return 0;
    }
    QTemporaryDir dir;
    PrintLoad("start");
    std::printf("S21 against ngspice .sp, 10 sections, 101 frequencies: largest difference %.3g\n", CrossCheck(dir));
    const int threads = int(std::min(3u, std::max(2u, std::thread::hardware_concurrency()) - 1));
    std::printf("Times in ms of the fastest of repeated runs, wall clock (processor time of all threads).\n"
                "ours: one thread; ours xT: %d threads more. ngspice runs whole, netlist and start-up included;\n"
                "so do we (netlist built, solved). Ratios: ngspice processor time over ours on one thread, and\n"
                "ngspice .sp wall over ours xT wall.\n",
                threads);
    std::printf("\n%5s %6s %5s | %17s %9s %7s | %17s %17s | %7s %7s %8s\n", "N", "M", "noise", "ours", "ours xT",
                "ns/join", "ngspice .ac", "ngspice .sp", ".ac/us", ".sp/us", ".sp/usxT");
    for (int N : {10, 100, 1000})
        for (int M : {101, 1001, 10001})
            for (bool noise : {false, true}) {
                double cpu = 0, cpuT = 0, acCpu = 0, spCpu = 0;
                const double serial = OurTime(N, M, noise, 0, cpu);
                const double parallel = OurTime(N, M, noise, threads, cpuT);
                // Joins per frequency: every pin but the ports' two, two at a time.
                const double joins = double(M) * (4.0 * N - 1);
                const double ac = noise ? -1 : Spice(dir, N, M, "ac", false, acCpu);
                const double sp = Spice(dir, N, M, "sp", noise, spCpu);
                const auto times = [](double wall, double proc) {
                    char b[40];
                    if (wall < 0)
                        std::snprintf(b, sizeof b, "-");
                    else
                        std::snprintf(b, sizeof b, "%.1f (%.1f)", wall * 1e3, proc * 1e3);
                    return std::string(b);
                };
                const auto ratio = [](double wall, double x) {
                    char b[32];
                    std::snprintf(b, sizeof b, wall < 0 ? "-" : "%.2f", x);
                    return std::string(b);
                };
                std::printf("%5d %6d %5s | %17s %9.1f %7.1f | %17s %17s | %7s %7s %8s\n", N, M, noise ? "yes" : "no",
                            times(serial, cpu).c_str(), parallel * 1e3, cpu / joins * 1e9, times(ac, acCpu).c_str(),
                            times(sp, spCpu).c_str(), ratio(ac, acCpu / cpu).c_str(), ratio(sp, spCpu / cpu).c_str(),
                            ratio(sp, sp / parallel).c_str());
                std::fflush(stdout);
            }
    PrintLoad("end");
    return 0;
}
