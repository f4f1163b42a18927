// The S-parameter solver on an LC ladder of N sections (series 10 nH, shunt
// 4 pF: a 50 ohm low-pass) over M frequencies from 1 MHz to 1 GHz, with and
// without noise, and the same ladder through ngspice in the same run: as an
// AC analysis (.ac) and as its S-parameter analysis (.sp, with noise where we
// solve noise), each the plain netlist deck run in batch as its users run
// one. Every figure is the median of fresh processes, ours as ngspice's.
// Prints one row per case with wall-clock times and the ratio ngspice /
// ours; the ratios use our serial solve (one thread, as ngspice). Also
// checks our S21 against ngspice's at N = 10.
//
// Then the solver's goals, on a ladder of series 5 nH and shunt 2 pF from
// 1 MHz to 10 GHz, each ratio against its peer or floor measured in the same
// run, and whether it is met:
// - ngspice's plain .sp deck over ours on one thread (processor time:
//   ngspice's whole process, our netlist built and solved, our whole process
//   beside it), N = 1000, M = 10001; the deck with a control block beside it;
// - ours over a bare join chain on one thread: the same element matrices and
//   the same four joins a section (the capacitor onto its ground short, the
//   tee onto that, the inductor, the chain), each as straight-line complex
//   arithmetic on blocks of frequencies, the chain left to right: what the
//   joins cost without a plan, buffers or elements to call;
// - the cost per join and frequency from N = 100 to 10000 (processor time);
// - threads against one thread at M = 101, 1001 and 10001 (wall clock, with
//   the machine's load): the solver as the program runs it, never slower
//   than one thread, and the calling thread with three more, whose speed-up
//   wants free cores; beside it each processor's own speed this run (the
//   one-thread solve pinned to each), since a virtual machine's processors
//   may differ.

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

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// One solve (building the netlist included) in this process: wall seconds;
// cpu gets its processor seconds, all threads'; solve, when given, the wall
// seconds of the solve alone, the netlist built; keep, when given, the results.
double SolveOnce(int N, int M, bool noise, int threads, double &cpu, const Tladder &x = kTable,
                 Tspsolver *keep = nullptr, double *solve = nullptr)
{
    const Tdoublearray freqs = Frequencies(M, x);
    const double cpu0 = ProcessCpu();
    const double t0 = Now();
    Tnet net;
    Ladder(net, N, x);
    const double built = Now();
    Tspsolver solver;
    solver.Subnet = &net;
    solver.Threads = threads;
    solver.solve(freqs, noise);
    const double end = Now();
    const double wall = end - t0;
    cpu = ProcessCpu() - cpu0;
    if (solve)
        *solve = end - built;
    if (keep)
        keep->Results = solver.Results;
    return wall;
}

// The middle of a sorted copy (-1 when empty).
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Runs this program again with args, a fresh process as each of ngspice's
// runs is, and reads the numbers it prints; process gets the processor
// seconds of the whole child, start-up included, as ngspice's are counted.
// With cpus, the child runs on those processors alone.
std::vector<double> RunSelf(const QStringList &args, double *process = nullptr, const std::vector<int> &cpus = {})
{
    int fd[2];
    if (pipe(fd) != 0)
        return {};
    std::vector<QByteArray> bytes{QCoreApplication::applicationFilePath().toLocal8Bit()};
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const double cpu0 = ChildrenCpu();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus)
                CPU_SET(cpu, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0)
                _exit(127);
        }
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fd[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;)
        out.append(buf, std::size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (process)
        *process = ChildrenCpu() - cpu0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<double> v;
    const char *c = out.c_str();
    for (char *end = nullptr;; c = end) {
        const double d = std::strtod(c, &end);
        if (end == c)
            break;
        v.push_back(d);
    }
    return v;
}

// One solve of ours in a fresh process ("once" below).
struct TOurs {
    double wall = -1, cpu = -1; // the netlist built and solved
    double process = -1;        // the whole process, start-up included
    double solve = -1;          // wall: the solve alone, of a netlist built
};

// The join kernels' instruction sets by the names the "once" mode takes.
const char *IsaName(TjoinIsa isa)
{
    return isa == TjoinIsa::Base ? "base" : isa == TjoinIsa::Avx2 ? "avx2" : "avx512";
}

// Keeps this thread busy for a tenth of a second of its own processor
// time. A vCPU of this kind of virtual machine that was idle runs slow for
// its first tens of milliseconds (an identical 25 ms solve takes 25 or 35),
// which a solve of a few milliseconds in a fresh process meets whole.
void WarmProcessor()
{
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    volatile double sink = 1;
    for (const double until = threadCpu() + 0.1; threadCpu() < until;)
        for (int k = 0; k < 10000; ++k)
            sink = sink * 1.0000001 + 1e-9;
}

// With base, the join kernels built for every x86-64 processor, as before
// the wider ones came; otherwise those the program picks. Warm: the fresh
// process brings its processor to speed before its clock starts.
TOurs Ours(int N, int M, bool noise, int threads, bool goalLadder, bool base = false, bool warm = false,
          const std::vector<int> &cpus = {})
{
    TOurs o;
    QStringList args{warm ? "once-warm" : "once", QString::number(N), QString::number(M), QString::number(int(noise)),
                     QString::number(threads), goalLadder ? "goal" : "table"};
    if (base)
        args << IsaName(TjoinIsa::Base);
    const std::vector<double> v = RunSelf(args, &o.process, cpus);
    if (v.size() == 3) {
        o.wall = v[0];
        o.cpu = v[1];
        o.solve = v[2];
    }
    return o;
}

// Medians of runs fresh solves: wall seconds, cpu the processor seconds of
// the solve, process those of the whole process.
double OurTime(int N, int M, bool noise, int threads, double &cpu, double &process, int runs = 3)
{
    std::vector<double> w, c, p;
    for (int k = 0; k < runs; ++k) {
        const TOurs o = Ours(N, M, noise, threads, false);
        if (o.wall < 0)
            return -1;
        w.push_back(o.wall);
        c.push_back(o.cpu);
        p.push_back(o.process);
    }
    cpu = Median(c);
    process = Median(p);
    return Median(w);
}

// How the deck asks for its analysis. Plain: the netlist alone with its
// dot line (".ac" or ".sp"), run as "ngspice -b -r out.raw deck", which is
// how a netlist is run in batch: ngspice writes every node's voltage and
// every source's current at every frequency to the raw file. Control: the
// analysis as a command of a control block, which keeps every vector in
// memory instead and costs ngspice about three times the processor time of
// the plain deck on the 1000-section ladder; printed beside the plain one.
enum class TDeck { Plain, Control };

// The ladder as a SPICE deck that runs analysis ("ac" or "sp") over the
// frequencies, the S-parameter analysis with noise when asked.
QString SpiceDeck(int N, int M, const QString &analysis, bool noise = false, const Tladder &x = kTable,
                  TDeck kind = TDeck::Plain)
{
    QString s;
    QTextStream t(&s);
    t << "ladder\nV1 n0 0 dc 0 ac 1 portnum 1 z0 50\n";
    for (int k = 1; k <= N; ++k)
        t << "L" << k << " n" << (k - 1) << " n" << k << " " << x.L << "\nC" << k << " n" << k << " 0 " << x.C << "\n";
    t << "V2 n" << N << " 0 dc 0 ac 0 portnum 2 z0 50\n";
    if (kind == TDeck::Plain)
        t << ".";
    else
        t << ".control\n";
    t << analysis << " lin " << M << " " << x.start << " " << x.stop
      << (analysis == "sp" ? (noise ? " 1" : " 0") : "") << "\n";
    // Without it a batch run of a control block ends with status 1 even
    // when the analysis ran.
    if (kind == TDeck::Control)
        t << "quit 0\n.endc\n";
    t << ".end\n";
    return s;
}

// Runs ngspice in batch mode on deck, the plain deck's results written to
// raw (and removed again); wall seconds, or -1 when it failed.
double RunSpice(const QString &file, double &cpu, const QString &raw = QString())
{
    const double cpu0 = ChildrenCpu();
    const double start = Now();
    std::fflush(stdout);
    const QByteArray deck = file.toLocal8Bit(), out = raw.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (raw.isEmpty())
            execlp("ngspice", "ngspice", "-b", deck.constData(), static_cast<char *>(nullptr));
        else
            execlp("ngspice", "ngspice", "-b", "-r", out.constData(), deck.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double wall = Now() - start;
    cpu = ChildrenCpu() - cpu0;
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (raw.isEmpty() || QFile::exists(raw));
    if (!raw.isEmpty())
        QFile::remove(raw);
    return ran ? wall : -1;
}

// Medians of runs fresh ngspice processes: wall seconds, or -1 when a run
// failed; cpu gets the processor seconds.
double Spice(const QTemporaryDir &dir, int N, int M, const QString &analysis, bool noise, double &cpu,
             const Tladder &x = kTable, TDeck kind = TDeck::Plain, int runs = 3)
{
    const QString name = dir.filePath("ladder.cir");
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(SpiceDeck(N, M, analysis, noise, x, kind).toLatin1());
    f.close();
    const QString raw = kind == TDeck::Plain ? dir.filePath("ladder.raw") : QString();
    std::vector<double> w, c;
    for (int run = 0; run < runs; ++run) {
        double p = 0;
        const double wall = RunSpice(name, p, raw);
        if (wall < 0)
            return -1;
        w.push_back(wall);
        c.push_back(p);
    }
    cpu = Median(c);
    return Median(w);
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

// Processor seconds of one bare chain in this process; worst, when given,
// gets the largest difference of its S21 from ours.
double FloorTime(int N, int M, const Tladder &x, double *worst = nullptr)
{
    const Tdoublearray freqs = Frequencies(M, x);
    std::vector<Tcomplex> s21;
    const double t0 = ProcessCpu();
    BareChain(N, x, freqs, s21);
    const double cpu = ProcessCpu() - t0;
    if (!worst)
        return cpu;
    Tspsolver solver;
    double solveCpu = 0;
    SolveOnce(N, M, false, 0, solveCpu, x, &solver);
    *worst = 0;
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const Tcomplex ours = solver.Results[k](1, 0);
        *worst = std::max(*worst, std::hypot(ours.r - s21[k].r, ours.i - s21[k].i));
    }
    return cpu;
}

// The largest difference between our S21 and ngspice's on the 10-section ladder.
double CrossCheck(const QTemporaryDir &dir)
{
    const int N = 10, M = 101;
    Tspsolver ours;
    double cpu = 0;
    SolveOnce(N, M, false, 0, cpu, kTable, &ours);
    const QString out = dir.filePath("s21.txt");
    const QString name = dir.filePath("check.cir");
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString deck = SpiceDeck(N, M, "sp", false, kTable, TDeck::Control);
    deck.replace("quit 0\n", "set wr_singlescale\nwrdata " + out + " S_2_1\nquit 0\n");
    f.write(deck.toLatin1());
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

// The processors this process may run on.
std::vector<int> AllowedProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed))
                cpus.push_back(cpu);
    return cpus;
}

// The one-thread solve of N sections at M frequencies pinned to each
// processor this process may run on, median of three fresh processes each:
// the fastest and the slowest processor and their ratio.
void ProcessorSpeeds(int N, int M)
{
    const std::vector<int> allowed = AllowedProcessors();
    double fastest = 1e300, slowest = 0;
    int fast = -1, slow = -1;
    for (int cpu : allowed) {
        std::vector<double> w;
        for (int k = 0; k < 3; ++k)
            if (const TOurs o = Ours(N, M, false, 0, true, false, false, {cpu}); o.wall >= 0)
                w.push_back(o.wall);
        if (w.empty())
            continue;
        const double t = Median(w);
        if (t < fastest)
            fastest = t, fast = cpu;
        if (t > slowest)
            slowest = t, slow = cpu;
    }
    if (fast < 0)
        return;
    std::printf("    each processor's own speed this run (one thread pinned to each of the %d processors, M %d, "
                "median of 3): fastest %.1f ms (processor %d), slowest %.1f ms (processor %d), slowest / fastest "
                "%.2f\n",
                int(allowed.size()), M, fastest * 1e3, fast, slowest * 1e3, slow, slowest / fastest);
}

// The speed-up on four given processors: the one-thread solve pinned to
// each of the first four this process may run on, and the calling thread
// with three more pinned to the four together, taking turns round after
// round. Where a machine's processors run alike this is the speed-up above;
// where they do not, one thread on a fast processor against four of mixed
// speed reads low, and one on a slow one reads high: here both sides run on
// the same four, one thread at their mean speed (the harmonic mean of its
// four times: four threads at best finish the work in a quarter of it).
void SameFourProcessors(int N, int M)
{
    std::vector<int> four = AllowedProcessors();
    if (four.size() < 4)
        return;
    four.resize(4);
    std::vector<std::vector<double>> one(four.size());
    std::vector<double> together;
    for (int round = 0; round < 9; ++round) {
        for (std::size_t k = 0; k < four.size(); ++k)
            if (const TOurs o = Ours(N, M, false, 0, true, false, false, {four[k]}); o.wall >= 0)
                one[k].push_back(o.wall);
        if (const TOurs o = Ours(N, M, false, 3, true, false, false, four); o.wall >= 0)
            together.push_back(o.wall);
    }
    double speed = 0; // solves a second, the four together
    std::string each;
    for (std::size_t k = 0; k < four.size(); ++k) {
        if (one[k].empty())
            return;
        speed += 1 / Median(one[k]);
        char b[48];
        std::snprintf(b, sizeof b, "%s%.1f", k ? ", " : "", Median(one[k]) * 1e3);
        each += b;
    }
    if (together.empty())
        return;
    const double mean = double(four.size()) / speed;
    std::printf("    the same four processors on both sides (%d, %d, %d, %d), M %d, medians of 9 rounds: one thread "
                "pinned to each %s ms, at their mean speed %.1f ms / 1 + 3 threads on the four %.1f ms = %.2f\n",
                four[0], four[1], four[2], four[3], M, each.c_str(), mean * 1e3, Median(together) * 1e3,
                mean / Median(together));
}

// The goals on the 5 nH / 2 pF ladder, each ratio with its peer or floor.
// Every figure is the median of fresh processes, the kinds taking turns
// round after round, so that a change of the machine's load meets all of
// them alike.
void Goals(const QTemporaryDir &dir)
{
    const Tladder &x = kGoal;
    std::printf("Goals: ladder of series %g nH and shunt %g pF, 50 ohm ports, %g MHz to %g GHz; medians of fresh "
                "processes taken in turn.\n",
                x.L * 1e9, x.C * 1e12, x.start * 1e-6, x.stop * 1e-9);
    const int N = 1000, M = 10001;
    {
        // ngspice as a netlist is run in batch, and with its analysis in a
        // control block, against ours on one thread: ngspice's whole
        // process (start-up, parsing and writing included), ours the
        // netlist built and solved in a fresh process, and beside it our
        // whole process (the start-up of this program, Qt's libraries
        // loaded, included).
        std::vector<double> plain, control, ours, oursProcess, oursBase;
        const int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            double c = 0;
            if (Spice(dir, N, M, "sp", false, c, x, TDeck::Plain, 1) >= 0)
                plain.push_back(c);
            const TOurs o = Ours(N, M, false, 0, true);
            ours.push_back(o.cpu);
            oursProcess.push_back(o.process);
            oursBase.push_back(Ours(N, M, false, 0, true, true).cpu);
            if (round < 3 && Spice(dir, N, M, "sp", false, c, x, TDeck::Control, 1) >= 0)
                control.push_back(c);
        }
        const double us = Median(ours), usProcess = Median(oursProcess);
        if (plain.size() < std::size_t(rounds) || us <= 0) {
            std::printf("  ngspice .sp: did not run\n");
        } else {
            const double r = Median(plain) / us;
            std::printf("  N %d, M %d: ngspice's plain .sp deck (ngspice -b -r out.raw) %.0f ms / ours %.0f ms "
                        "(processor time, one thread, %s join kernels) = %.2f (goal >= 6): %s\n",
                        N, M, Median(plain) * 1e3, us * 1e3, IsaName(JoinKernelsIsa()), r, Verdict(r >= 6));
            std::printf("    the same with the join kernels every x86-64 processor runs: %.0f ms / %.0f ms = %.2f\n",
                        Median(plain) * 1e3, Median(oursBase) * 1e3, Median(plain) / Median(oursBase));
            std::printf("    the same against our whole process, start-up included: %.0f ms / %.0f ms = %.2f\n",
                        Median(plain) * 1e3, usProcess * 1e3, Median(plain) / usProcess);
            if (control.size() == 3)
                std::printf("    ngspice's .sp in a control block instead (every vector kept in memory, no raw file): "
                            "%.0f ms / %.0f ms = %.2f\n",
                            Median(control) * 1e3, us * 1e3, Median(control) / us);
        }
    }
    {
        // Ours and the floor: the solve alone, on one thread.
        double worst = 0;
        FloorTime(N, M, x, &worst);
        std::vector<double> ours, bare;
        for (int round = 0; round < 5; ++round) {
            ours.push_back(Ours(N, M, false, 0, true).cpu);
            const std::vector<double> v = RunSelf({"floor", QString::number(N), QString::number(M)});
            bare.push_back(v.empty() ? -1 : v[0]);
        }
        const double r = Median(ours) / Median(bare);
        std::printf("  N %d, M %d: ours %.0f ms / bare join chain %.0f ms (processor time, one thread) = %.2f"
                    " (goal <= 1.3): %s; S21 apart by %.1e at most\n",
                    N, M, Median(ours) * 1e3, Median(bare) * 1e3, r, Verdict(r <= 1.3), worst);
    }

    // Cost per join and frequency: every pin but the ports' two, two at a
    // time; the solve's processor time. Fresh processes doing the same work
    // differ by a fifth and more on a virtual machine (what the host charges
    // for their fresh pages, and a processor woken from idle running slow at
    // first), the shortest ladder most. The goal's figure is taken in
    // processes that bring their processor to speed first (nine rounds);
    // the cold processes (five rounds) are printed beside. Each size's range
    // beside its median.
    const int sizes[] = {100, 1000, 10000};
    const auto perJoinRow = [&](bool warm, int rounds) {
        std::vector<double> perJoin[3];
        for (int round = 0; round < rounds; ++round)
            for (int k = 0; k < 3; ++k)
                perJoin[k].push_back(Ours(sizes[k], M, false, 0, true, false, warm).cpu /
                                     (double(M) * (4.0 * sizes[k] - 1)) * 1e9);
        double least = 1e300, most = 0;
        std::string row;
        for (int k = 0; k < 3; ++k) {
            const double m = Median(perJoin[k]);
            least = std::min(least, m);
            most = std::max(most, m);
            const auto [low, high] = std::minmax_element(perJoin[k].begin(), perJoin[k].end());
            char b[80];
            std::snprintf(b, sizeof b, " N %d %.2f ns (%.2f-%.2f);", sizes[k], m, *low, *high);
            row += b;
        }
        return std::pair{row, most / least};
    };
    const auto [warmRow, warmRatio] = perJoinRow(true, 9);
    const auto [coldRow, coldRatio] = perJoinRow(false, 5);
    std::printf("  cost per join and frequency, M %d, one thread, the whole solve, processor brought to speed first "
                "(median of 9, range):%s largest / smallest %.2f (goal <= 1.2): %s\n",
                M, warmRow.c_str(), warmRatio, Verdict(warmRatio <= 1.2));
    std::printf("    the same in cold processes (median of 5, range):%s largest / smallest %.2f\n", coldRow.c_str(),
                coldRatio);

    // Threads: the solver as the program runs it (further threads only for
    // the cores the machine's load leaves free) against the calling thread
    // alone; then the calling thread and three more, whatever the load.
    // Medians of fresh processes taken in turn: the short sweeps (a few
    // milliseconds, where a process's own start-up and the host's moods
    // weigh most) get more rounds than the long one.
    const auto roundsFor = [](int m) { return m < 10001 ? 15 : 9; };
    const unsigned cores = std::thread::hardware_concurrency();
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const double freeAtStart = cores - load[0];
    const int helpers = ThreadsFreeNow(4) - 1;
    std::printf("  threads, N %d, wall clock, medians of %d rounds (M 10001: %d) (load average %.2f on %u cores: about "
                "%.1f free, so %d further thread%s):\n",
                N, roundsFor(101), roundsFor(10001), load[0], cores, std::max(0.0, freeAtStart), helpers,
                helpers == 1 ? "" : "s");
    bool never = true;
    double at10001 = 0;
    std::string automaticRow, forcedRow, workRow, solveRow;
    for (int m : {101, 1001, 10001}) {
        std::vector<double> one, automatic, four, oneCpu, fourCpu, oneSolve, fourSolve;
        for (int round = 0; round < roundsFor(m); ++round) {
            TOurs o = Ours(N, m, false, 0, true);
            one.push_back(o.wall);
            oneCpu.push_back(o.cpu);
            oneSolve.push_back(o.solve);
            automatic.push_back(Ours(N, m, false, -1, true).wall);
            o = Ours(N, m, false, 3, true);
            four.push_back(o.wall);
            fourCpu.push_back(o.cpu);
            fourSolve.push_back(o.solve);
        }
        const double o1 = Median(one), a = Median(automatic), f4 = Median(four);
        // Within a twentieth: runs still move that much on a busy machine.
        never = never && a <= 1.05 * o1;
        at10001 = o1 / f4;
        char b[120];
        std::snprintf(b, sizeof b, " M %d %.1f / %.1f ms = %.2f;", m, a * 1e3, o1 * 1e3, a / o1);
        automaticRow += b;
        std::snprintf(b, sizeof b, " M %d %.1f / %.1f ms = %.2f;", m, o1 * 1e3, f4 * 1e3, o1 / f4);
        forcedRow += b;
        std::snprintf(b, sizeof b, " M %d %.2f;", m, Median(fourCpu) / Median(oneCpu));
        workRow += b;
        std::snprintf(b, sizeof b, " M %d %.1f / %.1f ms = %.2f;", m, Median(oneSolve) * 1e3, Median(fourSolve) * 1e3,
                      Median(oneSolve) / Median(fourSolve));
        solveRow += b;
    }
    getloadavg(load, 3);
    const double freeAtEnd = cores - load[0];
    std::printf("    as the program runs it / one thread:%s never slower than one thread (goal <= 1.05): %s\n",
                automaticRow.c_str(), Verdict(never));
    std::printf("    one thread / 1 + 3 threads whatever the load (speed-up):%s", forcedRow.c_str());
    // What the threads cost in all, which the load does not hide: on free
    // cores the speed-up is about the thread count over this.
    std::printf("\n    processor time of 1 + 3 threads / one thread (the threads' extra work):%s", workRow.c_str());
    // The same runs with the clock started once the netlist is built: the
    // building (the user's elements, one at a time) is serial whatever the
    // solver does, and weighs on the speed-up above.
    std::printf("\n    the solve alone, its netlist built before (speed-up):%s", solveRow.c_str());
    const bool fourFree = std::min(freeAtStart, freeAtEnd) >= 4;
    std::printf("\n    speed-up at M 10001 %.2f (goal >= 3 on 4 free cores): %s (load average %.2f at the end: "
                "%s)\n",
                at10001, fourFree ? Verdict(at10001 >= 3) : "not judged", load[0],
                fourFree ? "4 cores were free" : "fewer than 4 cores were free, so the threads waited for cores");
    // The processors of a virtual machine need not run alike (the host's
    // placement of its vCPUs, which moves within minutes): the same
    // one-thread solve on each, taken after the rows above so as not to
    // touch them, tells the machine's spread from the program's.
    ProcessorSpeeds(N, 10001);
    SameFourProcessors(N, 10001);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // "bench_solver N M [noise [threads [base|avx2|avx512]]]": one solve of
    // ours on the goals' ladder, for profiling; "bench_solver floor N M": the bare join chain;
    // "bench_solver goals": the goals only; "bench_solver processors": each
    // processor's one-thread speed and the speed-up on the same four, as the
    // goals print them. "bench_solver once N M noise
    // threads goal|table [base|avx2|avx512]" is the fresh process the tables
    // run ours in, the last word naming the join kernels' instruction set;
    // "once-warm" the same after bringing its processor to speed.
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == "processors") {
        ProcessorSpeeds(1000, 10001);
        SameFourProcessors(1000, 10001);
        return 0;
    }
    if (args.size() == 2 && args[1] == "goals") {
        QTemporaryDir dir;
        PrintLoad("start");
        Goals(dir);
        PrintLoad("end");
        return 0;
    }
    if ((args.size() == 7 || args.size() == 8) && (args[1] == "once" || args[1] == "once-warm")) {
        if (args[1] == "once-warm")
            WarmProcessor();
        if (args.size() == 8)
            for (TjoinIsa isa : {TjoinIsa::Base, TjoinIsa::Avx2, TjoinIsa::Avx512})
                if (args[7] == IsaName(isa) && !UseJoinKernels(isa))
                    return 1;
        double cpu = 0, solve = 0;
        const double wall = SolveOnce(args[2].toInt(), args[3].toInt(), args[4].toInt() != 0, args[5].toInt(), cpu,
                                      args[6] == "goal" ? kGoal : kTable, nullptr, &solve);
        std::printf("%.9f %.9f %.9f\n", wall, cpu, solve);
        return 0;
    }
    if (args.size() >= 4 && args[1] == "floor") {
        std::printf("%.6f s of processor time for the bare join chain\n",
                    FloorTime(args[2].toInt(), args[3].toInt(), kGoal));
        return 0;
    }
    if (args.size() >= 3 && !args[1].startsWith('-')) {
        const int N = args[1].toInt(), M = args[2].toInt();
        if (args.size() > 5)
            for (TjoinIsa isa : {TjoinIsa::Base, TjoinIsa::Avx2, TjoinIsa::Avx512})
                if (args[5] == IsaName(isa) && !UseJoinKernels(isa))
                    return 1;
        const bool noise = args.size() > 3 && args[3].toInt() != 0;
        const int threads = args.size() > 4 ? args[4].toInt() : 0;
        double cpu = 0;
        const double wall = SolveOnce(N, M, noise, threads, cpu, kGoal);
        std::printf("N %d M %d noise %d threads %d, %s join kernels: %.1f ms, %.1f ms of processor time\n", N, M,
                    int(noise), threads, IsaName(JoinKernelsIsa()), wall * 1e3, cpu * 1e3);
        return 0;
    }
    QTemporaryDir dir;
    PrintLoad("start");
    std::printf("S21 against ngspice .sp, 10 sections, 101 frequencies: largest difference %.3g\n", CrossCheck(dir));
    Goals(dir);
    PrintLoad("after the goals");
    const int threads = int(std::min(3u, std::max(2u, std::thread::hardware_concurrency()) - 1));
    std::printf("\nTimes in ms, medians of three fresh processes each, wall clock (processor time). ours: the\n"
                "netlist built and solved on one thread, and our whole process's processor time, start-up\n"
                "included; ours xT: %d threads more; ns/join: the solve's processor time. ngspice: its whole process\n"
                "on the plain deck with its .ac or .sp line, run as ngspice -b -r out.raw deck. Ratios: ngspice's\n"
                "processor time over our solve's on one thread, and ngspice .sp wall over ours xT wall.\n",
                threads);
    std::printf("\n%5s %6s %5s | %17s %9s %9s %7s | %17s %17s | %7s %7s %8s\n", "N", "M", "noise", "ours",
                "ours proc", "ours xT", "ns/join", "ngspice .ac", "ngspice .sp", ".ac/us", ".sp/us", ".sp/usxT");
    for (int N : {10, 100, 1000})
        for (int M : {101, 1001, 10001})
            for (bool noise : {false, true}) {
                double cpu = 0, process = 0, cpuT = 0, processT = 0, acCpu = 0, spCpu = 0;
                const double serial = OurTime(N, M, noise, 0, cpu, process);
                const double parallel = OurTime(N, M, noise, threads, cpuT, processT);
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
                std::printf("%5d %6d %5s | %17s %9.1f %9.1f %7.1f | %17s %17s | %7s %7s %8s\n", N, M,
                            noise ? "yes" : "no", times(serial, cpu).c_str(), process * 1e3, parallel * 1e3,
                            cpu / joins * 1e9, times(ac, acCpu).c_str(), times(sp, spCpu).c_str(),
                            ratio(ac, acCpu / cpu).c_str(), ratio(sp, spCpu / cpu).c_str(),
                            ratio(sp, sp / parallel).c_str());
                std::fflush(stdout);
            }
    PrintLoad("end");
    return 0;
}
