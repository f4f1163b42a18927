// The S-parameter solver on an LC ladder of N sections (series 10 nH, shunt
// 4 pF: a 50 ohm low-pass) over M frequencies from 1 MHz to 1 GHz, with and
// without noise, and the same ladder through ngspice in the same run: as an
// AC analysis (.ac) and as its S-parameter analysis (.sp, with noise where we
// solve noise). Prints one row per case with wall-clock times and the ratio
// ngspice / ours; the ratios use our serial solve (one thread, as ngspice).
// Also checks our S21 against ngspice's at N = 10.
//
// Then the solver's goals, on a ladder of series 5 nH and shunt 2 pF from
// 1 MHz to 10 GHz, each ratio against its peer or floor measured in the same
// run, and whether it is met:
// - ngspice .sp over ours on one thread (processor time), N = 1000, M = 10001;
// - ours over a bare join chain on one thread: the same element matrices and
//   the same four joins a section (the capacitor onto its ground short, the
//   tee onto that, the inductor, the chain), each as straight-line complex
//   arithmetic on blocks of frequencies, the chain left to right: what the
//   joins cost without a plan, buffers or elements to call;
// - the cost per join and frequency from N = 100 to 10000 (processor time);
// - threads against one thread at M = 101, 1001 and 10001 (wall clock, with
//   the machine's load): the solver as the program runs it, never slower
//   than one thread, and the calling thread with three more, whose speed-up
//   wants free cores.

#include "bench/LcLadder.h"
#include "numeric/JoinKernels.h"
#include "platform/ParallelFor.h"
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
#include <string>
#include <thread>

namespace {

// A ladder's part values and sweep.
struct Tladder {
    double L, C, start, stop;
};
constexpr Tladder kTable{10e-9, 4e-12, 1e6, 1e9};
constexpr Tladder kGoal{5e-9, 2e-12, 1e6, 10e9};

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

void Ladder(Tnet &net, int N, const Tladder &x)
{
    LcLadder(net, N, x.L, x.C);
}

Tdoublearray Frequencies(int M, const Tladder &x)
{
    Tdoublearray f(static_cast<std::size_t>(M));
    for (int k = 0; k < M; ++k)
        f[std::size_t(k)] = x.start + (x.stop - x.start) * k / (M - 1);
    return f;
}

// Seconds of the fastest of at least three solves (building the netlist
// included), repeated to at least 0.3 s in all; cpu gets its processor
// seconds, all threads'. The fastest run is the one least disturbed by the
// machine's other work.
double OurTime(int N, int M, bool noise, int threads, double &cpu, Tspsolver *keep = nullptr,
               const Tladder &x = kTable)
{
    const Tdoublearray freqs = Frequencies(M, x);
    int runs = 0;
    double best = 1e300;
    const double start = Now();
    do {
        const double cpu0 = ProcessCpu();
        const double t0 = Now();
        Tnet net;
        Ladder(net, N, x);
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
QString SpiceDeck(int N, int M, const QString &analysis, bool noise = false, const Tladder &x = kTable)
{
    QString s;
    QTextStream t(&s);
    t << "ladder\nV1 n0 0 dc 0 ac 1 portnum 1 z0 50\n";
    for (int k = 1; k <= N; ++k)
        t << "L" << k << " n" << (k - 1) << " n" << k << " " << x.L << "\nC" << k << " n" << k << " 0 " << x.C << "\n";
    t << "V2 n" << N << " 0 dc 0 ac 0 portnum 2 z0 50\n.control\n"
      << analysis << " lin " << M << " " << x.start << " " << x.stop
      << (analysis == "sp" ? (noise ? " 1" : " 0") : "") << "\n";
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
double Spice(const QTemporaryDir &dir, int N, int M, const QString &analysis, bool noise, double &cpu,
             const Tladder &x = kTable)
{
    const QString name = dir.filePath("ladder.cir");
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((SpiceDeck(N, M, analysis, noise, x) + ".endc\n.end\n").toLatin1());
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

// ---------------------------------------------------------------- the floor

// A complex number in each of the lanes of a block of frequencies.
constexpr int kLanes = kJoinLanes;
struct Tz {
    double r[kLanes], i[kLanes];
};

inline Tz Mul(const Tz &x, const Tz &y)
{
    Tz z;
    for (int f = 0; f < kLanes; ++f) {
        z.r[f] = x.r[f] * y.r[f] - x.i[f] * y.i[f];
        z.i[f] = x.r[f] * y.i[f] + x.i[f] * y.r[f];
    }
    return z;
}

// s + w x
inline Tz MulAdd(const Tz &s, const Tz &w, const Tz &x)
{
    Tz z;
    for (int f = 0; f < kLanes; ++f) {
        z.r[f] = s.r[f] + (w.r[f] * x.r[f] - w.i[f] * x.i[f]);
        z.i[f] = s.i[f] + (w.r[f] * x.i[f] + w.i[f] * x.r[f]);
    }
    return z;
}

// 1 / (1 - x y)
inline Tz LoopFactor(const Tz &x, const Tz &y)
{
    const Tz xy = Mul(x, y);
    Tz z;
    for (int f = 0; f < kLanes; ++f) {
        const double r = 1 - xy.r[f], i = -xy.i[f];
        const double k = 1 / (r * r + i * i);
        z.r[f] = r * k;
        z.i[f] = -i * k;
    }
    return z;
}

inline Tz Constant(double r, double i = 0)
{
    Tz z;
    for (int f = 0; f < kLanes; ++f) {
        z.r[f] = r;
        z.i[f] = i;
    }
    return z;
}

// A two-port, row by row.
struct Ttwo {
    Tz s00, s01, s10, s11;
};

// Port 1 of x joined to port 0 of y.
inline Ttwo Cascade(const Ttwo &x, const Ttwo &y)
{
    const Tz inv = LoopFactor(x.s11, y.s00);
    Ttwo z;
    Tz ci = Mul(x.s01, inv), w = Mul(ci, y.s00);
    z.s00 = MulAdd(x.s00, w, x.s10);
    z.s01 = Mul(ci, y.s01);
    ci = Mul(y.s10, inv);
    w = Mul(ci, x.s11);
    z.s10 = Mul(ci, x.s10);
    z.s11 = MulAdd(y.s11, w, y.s01);
    return z;
}

// A two-pin part of normalised series impedance z (1 / (z + 2) given):
// S11 = S22 = z / (z + 2), S12 = S21 = 2 / (z + 2).
inline Ttwo Series(const Tz &z, const Tz &d)
{
    Ttwo s;
    s.s00 = s.s11 = Mul(z, d);
    for (int f = 0; f < kLanes; ++f) {
        s.s01.r[f] = 2 * d.r[f];
        s.s01.i[f] = 2 * d.i[f];
    }
    s.s10 = s.s01;
    return s;
}

// S21 of the N-section ladder at each frequency, by the bare join chain.
void BareChain(int N, const Tladder &x, const Tdoublearray &freqs, std::vector<Tcomplex> &s21)
{
    const int M = int(freqs.size());
    s21.resize(std::size_t(M));
    // The tee and the ground short.
    const Tz third = Constant(-1.0 / 3), twoThirds = Constant(2.0 / 3), ground = Constant(-1);
    for (int first = 0; first < M; first += kLanes) {
        Tz w;
        for (int f = 0; f < kLanes; ++f)
            w.r[f] = w.i[f] = kTwoPi * freqs[std::size_t(std::min(first + f, M - 1))];
        Ttwo chain{};
        for (int k = 0; k < N; ++k) {
            // The inductor: z = j w L / Z0.
            Tz z, d;
            for (int f = 0; f < kLanes; ++f) {
                z.r[f] = 0;
                z.i[f] = w.i[f] * x.L / Z0;
                const double k2 = 1 / (4 + z.i[f] * z.i[f]);
                d.r[f] = 2 * k2;
                d.i[f] = -z.i[f] * k2;
            }
            const Ttwo inductor = Series(z, d);
            // The capacitor as a series part: S11 = 1 / (1 + 2y), S21 = 2y / (1 + 2y), y = j w C Z0.
            Ttwo cap;
            for (int f = 0; f < kLanes; ++f) {
                const double y2 = 2 * w.i[f] * x.C * Z0;
                const double k2 = 1 / (1 + y2 * y2);
                cap.s00.r[f] = k2;
                cap.s00.i[f] = -y2 * k2;
            }
            cap.s11 = cap.s00;
            for (int f = 0; f < kLanes; ++f) {
                const double y2 = 2 * w.i[f] * x.C * Z0;
                cap.s01.r[f] = -y2 * cap.s00.i[f];
                cap.s01.i[f] = y2 * cap.s00.r[f];
            }
            cap.s10 = cap.s01;
            // The capacitor's far pin onto its ground short: a reflection.
            Tz inv = LoopFactor(cap.s11, ground);
            Tz ci = Mul(cap.s01, inv);
            const Tz gamma = MulAdd(cap.s00, Mul(ci, ground), cap.s10);
            // The tee's middle pin onto it: the shunt two-port.
            inv = LoopFactor(third, gamma);
            ci = Mul(twoThirds, inv);
            Tz wt = Mul(ci, gamma);
            Ttwo shunt;
            shunt.s00 = MulAdd(third, wt, twoThirds);
            shunt.s01 = MulAdd(twoThirds, wt, twoThirds);
            // The row of the tee's third pin is the same arithmetic again.
            ci = Mul(twoThirds, inv);
            wt = Mul(ci, gamma);
            shunt.s10 = MulAdd(twoThirds, wt, twoThirds);
            shunt.s11 = MulAdd(third, wt, twoThirds);
            chain = k == 0 ? inductor : Cascade(chain, inductor);
            chain = Cascade(chain, shunt);
        }
        for (int f = 0; f < kLanes && first + f < M; ++f)
            s21[std::size_t(first + f)] = {chain.s10.r[f], chain.s10.i[f]};
    }
}

// Processor seconds of the fastest of repeated bare chains (at least three,
// 0.3 s in all); worst, when given, gets the largest difference of its S21
// from ours.
double FloorTime(int N, int M, const Tladder &x, double *worst = nullptr)
{
    const Tdoublearray freqs = Frequencies(M, x);
    std::vector<Tcomplex> s21;
    int runs = 0;
    double best = 1e300;
    const double start = Now();
    do {
        const double t0 = ProcessCpu();
        BareChain(N, x, freqs, s21);
        best = std::min(best, ProcessCpu() - t0);
        ++runs;
    } while (runs < 3 || Now() - start < 0.3);
    if (!worst)
        return best;
    Tnet net;
    Ladder(net, N, x);
    Tspsolver solver;
    solver.Subnet = &net;
    solver.Threads = 0;
    solver.solve(freqs, false);
    *worst = 0;
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const Tcomplex ours = solver.Results[k](1, 0);
        *worst = std::max(*worst, std::hypot(ours.r - s21[k].r, ours.i - s21[k].i));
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

const char *Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

// The goals on the 5 nH / 2 pF ladder, each ratio with its peer or floor.
void Goals(const QTemporaryDir &dir)
{
    const Tladder &x = kGoal;
    std::printf("Goals: ladder of series %g nH and shunt %g pF, 50 ohm ports, %g MHz to %g GHz.\n", x.L * 1e9,
                x.C * 1e12, x.start * 1e-6, x.stop * 1e-9);
    const int N = 1000, M = 10001;
    double cpu = 0, spCpu = 0, worst = 0;
    OurTime(N, M, false, 0, cpu, nullptr, x);
    const double sp = Spice(dir, N, M, "sp", false, spCpu, x);
    if (sp < 0) {
        std::printf("  ngspice .sp: did not run\n");
    } else {
        const double r = spCpu / cpu;
        std::printf("  N %d, M %d: ngspice .sp %.0f ms / ours %.0f ms (processor time, one thread) = %.2f"
                    " (goal >= 4): %s\n",
                    N, M, spCpu * 1e3, cpu * 1e3, r, Verdict(r >= 4));
    }
    // Ours and the floor take turns, three rounds, each its least processor
    // time: a change of the machine's load meets both alike.
    double bare = FloorTime(N, M, x, &worst), ours = 1e300;
    for (int round = 0; round < 3; ++round) {
        OurTime(N, M, false, 0, cpu, nullptr, x);
        ours = std::min(ours, cpu);
        if (round > 0)
            bare = std::min(bare, FloorTime(N, M, x));
    }
    std::printf("  N %d, M %d: ours %.0f ms / bare join chain %.0f ms (processor time, one thread) = %.2f"
                " (goal <= 1.3): %s; S21 apart by %.1e at most\n",
                N, M, ours * 1e3, bare * 1e3, ours / bare, Verdict(ours / bare <= 1.3), worst);

    // Cost per join and frequency: every pin but the ports' two, two at a
    // time. The sizes take turns, three rounds, each its least processor time.
    const int perJoinM = M;
    const int sizes[] = {100, 1000, 10000};
    double perJoin[3] = {1e300, 1e300, 1e300};
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 3; ++k) {
            OurTime(sizes[k], perJoinM, false, 0, cpu, nullptr, x);
            perJoin[k] = std::min(perJoin[k], cpu / (double(perJoinM) * (4.0 * sizes[k] - 1)) * 1e9);
        }
    double least = 1e300, most = 0;
    std::printf("  cost per join and frequency, M %d, one thread, the whole solve:", perJoinM);
    for (int k = 0; k < 3; ++k) {
        least = std::min(least, perJoin[k]);
        most = std::max(most, perJoin[k]);
        std::printf(" N %d %.2f ns;", sizes[k], perJoin[k]);
    }
    std::printf(" largest / smallest %.2f (goal <= 1.2): %s\n", most / least, Verdict(most / least <= 1.2));

    // Threads: the solver as the program runs it (further threads only for
    // the cores the machine's load leaves free) against the calling thread
    // alone; then the calling thread and three more, whatever the load.
    const unsigned cores = std::thread::hardware_concurrency();
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const int helpers = ThreadsFreeNow(4) - 1;
    std::printf("  threads, N %d, wall clock (load average %.2f on %u cores: about %.1f free, so %d further "
                "thread%s):\n",
                N, load[0], cores, std::max(0.0, cores - load[0]), helpers, helpers == 1 ? "" : "s");
    // The kinds take turns, five rounds, each its fastest: a change of the
    // machine's load meets all of them alike.
    bool never = true;
    double at10001 = 0;
    std::string automaticRow, forcedRow, workRow;
    for (int m : {101, 1001, 10001}) {
        double one = 1e300, automatic = 1e300, four = 1e300, c = 0, oneCpu = 1e300, fourCpu = 1e300;
        for (int round = 0; round < 5; ++round) {
            one = std::min(one, OurTime(N, m, false, 0, c, nullptr, x));
            oneCpu = std::min(oneCpu, c);
            automatic = std::min(automatic, OurTime(N, m, false, -1, c, nullptr, x));
            four = std::min(four, OurTime(N, m, false, 3, c, nullptr, x));
            fourCpu = std::min(fourCpu, c);
        }
        // Within a twentieth: the fastest runs still move that much on a busy machine.
        never = never && automatic <= 1.05 * one;
        at10001 = one / four;
        char b[120];
        std::snprintf(b, sizeof b, " M %d %.1f / %.1f ms = %.2f;", m, automatic * 1e3, one * 1e3, automatic / one);
        automaticRow += b;
        std::snprintf(b, sizeof b, " M %d %.1f / %.1f ms = %.2f;", m, one * 1e3, four * 1e3, one / four);
        forcedRow += b;
        std::snprintf(b, sizeof b, " M %d %.2f;", m, fourCpu / oneCpu);
        workRow += b;
    }
    std::printf("    as the program runs it / one thread:%s never slower than one thread (goal <= 1.05): %s\n",
                automaticRow.c_str(), Verdict(never));
    std::printf("    one thread / 1 + 3 threads whatever the load (speed-up):%s", forcedRow.c_str());
    // What the threads cost in all, which the load does not hide: on free
    // cores the speed-up is about the thread count over this.
    std::printf("\n    processor time of 1 + 3 threads / one thread (the threads' extra work):%s", workRow.c_str());
    std::printf("\n    speed-up at M 10001 %.2f (goal >= 3 on 4 free cores): %s%s\n", at10001,
                Verdict(at10001 >= 3), cores - load[0] < 4 ? " (fewer than 4 cores free in this run)" : "");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // "bench_solver N M [noise [threads]]": that one case of ours on the goals'
    // ladder, for profiling; "bench_solver floor N M": the bare join chain;
    // "bench_solver goals": the goals only.
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == "goals") {
        QTemporaryDir dir;
        PrintLoad("start");
        Goals(dir);
        PrintLoad("end");
        return 0;
    }
    if (args.size() >= 4 && args[1] == "floor") {
        double worst = 0;
        const double cpu = FloorTime(args[2].toInt(), args[3].toInt(), kGoal, &worst);
        std::printf("bare join chain: %.1f ms, S21 apart from ours by %.1e at most\n", cpu * 1e3, worst);
        return 0;
    }
    if (args.size() >= 3 && !args[1].startsWith('-')) {
        const int N = args[1].toInt(), M = args[2].toInt();
        const bool noise = args.size() > 3 && args[3].toInt() != 0;
        const int threads = args.size() > 4 ? args[4].toInt() : 0;
        double cpu = 0;
        const double wall = OurTime(N, M, noise, threads, cpu, nullptr, kGoal);
        std::printf("N %d M %d noise %d threads %d: %.1f ms, %.1f ms of processor time\n", N, M, int(noise), threads,
                    wall * 1e3, cpu * 1e3);
        return 0;
    }
    QTemporaryDir dir;
    PrintLoad("start");
    std::printf("S21 against ngspice .sp, 10 sections, 101 frequencies: largest difference %.3g\n", CrossCheck(dir));
    Goals(dir);
    PrintLoad("after the goals");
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
