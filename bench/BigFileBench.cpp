// Large network files as a user meets them: a Touchstone file read by the
// data-set reader, opened as a chart page, saved back as Touchstone, the
// page saved into and read from the project, and curves of 10,001 points
// repainted. Each step runs in a fresh child process, which gives its peak
// memory too; scikit-rf (bench/skrf_touchstone.py) reads and writes the same
// files in the same run, and a bare from_chars pass over the file and a bare
// QPainter polyline give the floors. Prints tables with the ratios, then the
// growth in points and ports. The files come from a seeded generator of our
// own; last, the start of the program to its main window against a bare Qt
// main window. Usage: bench_bigfiles [--quick | --read | --growth | --project
// | --paint | --repaint | --start [program...] | --files DIR | --read-file F
// | --open-file F] (--quick: the growth table without its 100,001 points;
// --read, --growth: that table alone; --project: the chart page's table
// alone; --paint: the repaint and the open to the first painted page alone;
// --repaint: the repaint alone; --start: the start alone, also of the other
// builds of the program given; --files DIR: writes the random and the smooth
// 16-port files into DIR for a run by hand; --read-file, --open-file: the
// read of file F on one thread, or its open to the first painted page, alone
// in this process, for a profiler).

#include "bench/ChildProcess.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/SmithPageBlock.h"
#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "data/TouchstoneFile.h"
#include "numeric/PairFormat.h"
#include "platform/ParallelFor.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <complex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The processor time of this process: on a shared machine, the time it was
// not given the processor is left out, which wall time would count.
double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The goals of the big-file work, gathered as the tables are made and
// printed last with their figures: met or not.
struct TGoal {
    std::string what;
    double value;
    double limit;
    bool atMost; // value <= limit meets it; otherwise value >= limit
    std::string unit;
};

std::vector<TGoal> &Goals()
{
    static std::vector<TGoal> goals;
    return goals;
}

void PrintGoals()
{
    if (Goals().empty())
        return;
    std::printf("\nGoals\n");
    for (const TGoal &g : Goals()) {
        const bool measured = g.value > 0;
        const bool met = measured && (g.atMost ? g.value <= g.limit : g.value >= g.limit);
        std::printf("  %-72s %8.3f%-2s (goal %s %.2f%s)  %s\n", g.what.c_str(), g.value, g.unit.c_str(),
                    g.atMost ? "<=" : ">=", g.limit, g.unit.c_str(), !measured ? "not measured" : met ? "met" : "NOT met");
    }
}

// How the generator writes its numbers: shortest round trip, or as
// "%.9e" and "%+.9e" write them (instruments and tools often sign every
// number).
enum class TNumberStyle { Shortest, Exponent, SignedExponent };

struct TReadCase {
    int ports = 0;
    int points = 0;
    TNumberStyle style = TNumberStyle::Shortest;
};

// A Touchstone 1.x file of MA data at full precision, four pairs a line as
// multiport analysers write them, with a few comment lines.
std::string MakeTouchstone(const std::string &dir, int ports, int points,
                           TNumberStyle style = TNumberStyle::Shortest)
{
    const std::string fn = dir + "/big" + std::to_string(ports) + "x" + std::to_string(points) +
                           (style == TNumberStyle::Exponent         ? "e"
                            : style == TNumberStyle::SignedExponent ? "se"
                                                                    : "") +
                           ".s" + std::to_string(ports) + "p";
    std::mt19937_64 rng(ports * 1000003ull + points);
    std::uniform_real_distribution<double> mag(0.01, 0.99);
    std::uniform_real_distribution<double> ang(-180, 180);
    std::string out = "! generated for the benchmark\n! " + std::to_string(ports) + " ports\n# HZ S MA R 50\n";
    char buf[64];
    const auto num = [&](double v) {
        if (style == TNumberStyle::SignedExponent && !std::signbit(v))
            out += '+';
        const auto r = style == TNumberStyle::Shortest ? std::to_chars(buf, buf + sizeof buf, v)
                                                       : std::to_chars(buf, buf + sizeof buf, v,
                                                                       std::chars_format::scientific, 9);
        out.append(buf, r.ptr);
    };
    for (int k = 0; k < points; ++k) {
        num(1e6 + 1e5 * k);
        for (int i = 0; i < ports; ++i) {
            for (int j = 0; j < ports; ++j) {
                if (j > 0 && j % 4 == 0)
                    out += "\n ";
                out += ' ';
                num(mag(rng));
                out += ' ';
                num(ang(rng));
            }
            out += '\n';
        }
    }
    std::ofstream(fn, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    return fn;
}

// A measured-like file of the same size: the smooth curves of a resonant
// n-port, S = Q diag(lambda_k) Q^T times a line delay, each mode k of an
// orthonormal (cosine) basis Q resonating once in the band with a little
// loss. Written as MakeTouchstone writes.
std::string MakeResonantTouchstone(const std::string &dir, int ports, int points)
{
    const std::string fn = dir + "/smooth" + std::to_string(ports) + "x" + std::to_string(points) + ".s" +
                           std::to_string(ports) + "p";
    using C = std::complex<double>;
    const double pi = std::acos(-1.0);
    std::vector<double> q(std::size_t(ports * ports));
    for (int i = 0; i < ports; ++i)
        for (int k = 0; k < ports; ++k)
            q[std::size_t(i * ports + k)] =
                std::sqrt((k == 0 ? 1.0 : 2.0) / ports) * std::cos(pi * (i + 0.5) * k / ports);
    const double f0 = 1e6, step = 1e5, span = step * (points - 1);
    std::string out = "! resonant model for the benchmark\n! " + std::to_string(ports) + " ports\n# HZ S MA R 50\n";
    char buf[64];
    const auto num = [&](double v) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    };
    std::vector<C> lambda(static_cast<std::size_t>(ports));
    for (int n = 0; n < points; ++n) {
        const double f = f0 + step * n;
        const C delay = std::polar(1.0, -2 * pi * f * 0.5e-9);
        for (int k = 0; k < ports; ++k) {
            const double fk = f0 + span * (k + 0.5) / ports, gamma = span / (8.0 * ports);
            const C d(gamma, f - fk);
            lambda[std::size_t(k)] = 0.97 * std::conj(d) / d * delay;
        }
        num(f);
        for (int i = 0; i < ports; ++i) {
            for (int j = 0; j < ports; ++j) {
                C v = 0;
                for (int k = 0; k < ports; ++k)
                    v += q[std::size_t(i * ports + k)] * q[std::size_t(j * ports + k)] * lambda[std::size_t(k)];
                if (j > 0 && j % 4 == 0)
                    out += "\n ";
                out += ' ';
                num(std::abs(v));
                out += ' ';
                num(std::arg(v) * 180 / pi);
            }
            out += '\n';
        }
    }
    std::ofstream(fn, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    return fn;
}

// The floor: the file read into memory and every number of its data lines
// parsed, nothing kept but their sum. With ma, each pair of magnitude and
// angle is also turned into real and imaginary part, as every reader of
// the bench's files must: the generator writes whole pairs on each line,
// and a record's first line alone starts without a blank (its frequency).
double FromCharsFloor(const std::string &fn, bool ma = false)
{
    const QByteArray bytes = ReadWholeFile(QString::fromStdString(fn), MaxDataFileSize, "a file");
    const char *p = bytes.constData();
    const char *e = p + bytes.size();
    double sum = 0;
    while (p < e) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', std::size_t(e - p)));
        if (!eol)
            eol = e;
        if (*p != '!' && *p != '#') {
            double pair[2] = {0, 0};
            int k = *p == ' ' || !ma ? 0 : -1; // -1: the frequency comes first
            while (p < eol) {
                while (p < eol && (*p == ' ' || *p == '\t' || *p == '\r'))
                    ++p;
                double v = 0;
                if (p < eol && *p == '+') // what from_chars refuses, a reader must skip
                    ++p;
                const auto r = std::from_chars(p, eol, v);
                if (r.ptr == p)
                    break;
                p = r.ptr;
                if (!ma || k < 0) {
                    sum += v;
                    k = 0;
                    continue;
                }
                pair[k++] = v;
                if (k == 2) {
                    const Tcomplex z = PairToRI(TPairFormat::MA, pair[0], pair[1]);
                    sum += z.r + z.i;
                    k = 0;
                }
            }
        }
        p = eol + 1;
    }
    return sum;
}

struct TStep {
    double seconds = -1;
    double peakMB = 0;
};

// Runs step in a child process; step returns its own time in seconds.
TStep InChild(const std::function<double()> &step)
{
    const TChildRun<double> r = RunInChild<double>([&] {
        try {
            return step();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "step failed: %s\n", e.what());
            return -1.0;
        }
    });
    return {r.Ok ? r.Value : -1, r.PeakMB};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The median of three runs of a step, each in a fresh process (its peak
// memory with it); a failed run counts as the slowest.
TStep Median3(const std::function<TStep()> &run)
{
    std::vector<TStep> runs;
    for (int round = 0; round < 3; ++round)
        runs.push_back(run());
    const auto slower = [](const TStep &a, const TStep &b) {
        return b.seconds < 0 ? a.seconds >= 0 : a.seconds >= 0 && a.seconds < b.seconds;
    };
    std::sort(runs.begin(), runs.end(), slower);
    return runs[1];
}

// The data-set reader's values alone, timed in a fresh process; with
// threads > 0 on that many threads of the pool at most. On one thread the
// processor seconds, as the floors give them: the machine is shared.
TStep ReadValuesStep(const std::string &fn, int threads = 0)
{
    return InChild([&] {
        if (threads > 0)
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const auto now = threads == 1 ? CpuNow : Now;
        const double t0 = now();
        TtouchstoneFile d;
        QStringList comments;
        d.ReadValues(QString::fromStdString(fn), comments);
        return now() - t0;
    });
}

// A child with the application and nothing else: the memory every step has.
double BaselineMB()
{
    return InChild([] {
               int argc = 1;
               char name[] = "bench";
               char *argv[] = {name, nullptr};
               QApplication app(argc, argv);
               return 0.0;
           })
        .peakMB;
}

// Runs a step that needs the application (widgets on the offscreen platform).
TStep WithApp(const std::function<double()> &step)
{
    return InChild([&] {
        int argc = 1;
        char name[] = "bench";
        char *argv[] = {name, nullptr};
        QApplication app(argc, argv);
        return step();
    });
}

// scikit-rf's read and write of the file, timed in its own process; -1 when
// it is not installed. An out of "-" reads alone.
std::pair<double, double> SkrfReadWrite(const std::string &fn, const std::string &out)
{
    const std::string cmd = "/usr/bin/python3 " TRELLIN_BENCH_DIR "/skrf_touchstone.py '" + fn + "' '" + out +
                            "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return {-1, -1};
    double r = -1, w = -1;
    if (std::fscanf(p, "%lf %lf", &r, &w) != 2)
        r = w = -1;
    pclose(p);
    return {r, w};
}

double FileMB(const std::string &fn)
{
    std::ifstream f(fn, std::ios::binary | std::ios::ate);
    return double(f.tellg()) / (1 << 20);
}

// Opens the file as a chart page would and paints it once.
double OpenAndPaint(const std::string &fn, TSmithChart &chart)
{
    const double t0 = Now();
    TnoiseDataList noise;
    LoadTouchstoneChart(QString::fromStdString(fn), chart, noise, false);
    QImage img(1000, 700, QImage::Format_RGB32);
    QPainter p(&img);
    chart.GetCanvas(p, 1000, 700, 0, 0, 0, 0, false);
    return Now() - t0;
}

double SaveTouchstone(TSmithChart &chart, const std::string &out, int ports)
{
    const double t0 = Now();
    SaveTouchstoneChart(QString::fromStdString(out), chart, 9, 50, "HZ", 0, 0, ports, 2);
    return Now() - t0;
}

double SaveProject(TSmithChart &chart, const std::string &out)
{
    const double t0 = Now();
    QStringList F;
    WriteSmithPageBlock(F, "big", TPageWindow{}, QString(), chart, TSmithPageState{});
    WriteWholeFile(QString::fromStdString(out), KeywordTextBytes(F), TFileAccess::Private);
    return Now() - t0;
}

double LoadProject(const std::string &fn)
{
    const double t0 = Now();
    TFileParser F(QString::fromStdString(fn));
    F.GetLine();
    F.GetString();
    F.GetInt();
    TSmithChart chart;
    TPageWindow w;
    QString name;
    bool fromDisk = false;
    TSmithPageState state;
    ReadSmithPageBlock(F, w, name, fromDisk, chart, state);
    return Now() - t0;
}

std::string Ratio(double a, double b)
{
    if (a <= 0 || b <= 0)
        return "   -  ";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6.2f", a / b);
    return buf;
}

void ReadTable(const std::string &dir, const std::vector<TReadCase> &cases, double base)
{
    std::printf("\nTouchstone read, fresh process (seconds, median of 3: floor, flr+MA and val 1t processor seconds, the "
                "others wall; memory: peak above a bare process, MB)\n");
    std::printf("(flr+MA: the floor that also turns each magnitude-angle pair into real and imaginary part, on "
                "one thread;\n values: on the pool's %d threads, as many as the machine's load leaves cores for (%d as the "
                "table starts); val 1t: on one thread)\n",
                QThreadPool::globalInstance()->maxThreadCount(), WorkThreads());
    std::printf("%-14s %7s %8s %8s %8s %8s %8s %8s %9s %9s %9s %9s %8s %8s %8s %9s\n", "file", "MB", "floor",
                "flr+MA", "values", "val 1t", "dataset", "skrf", "skrf/val", "1t/floor", "1t/f+MA", "skrf/flr",
                "mem val", "mem set", "2xmatr", "mem/goal");
    std::printf("(a file name ending in \"e\": numbers written as %%.9e writes them; \"se\": as %%+.9e, a sign before each)\n");
    for (const auto &[ports, points, style] : cases) {
        const std::string fn = MakeTouchstone(dir, ports, points, style);
        const char *const styleMark = style == TNumberStyle::Exponent         ? "e"
                                      : style == TNumberStyle::SignedExponent ? "se"
                                                                              : "";
        // The median of three runs each: the machine is shared.
        const TStep floor = Median3([&] {
            return InChild([&] {
                const double t0 = CpuNow();
                volatile double s = FromCharsFloor(fn);
                (void)s;
                return CpuNow() - t0;
            });
        });
        const TStep floorMA = Median3([&] {
            return InChild([&] {
                const double t0 = CpuNow();
                volatile double s = FromCharsFloor(fn, true);
                (void)s;
                return CpuNow() - t0;
            });
        });
        const TStep values = Median3([&] { return ReadValuesStep(fn); });
        const TStep single = Median3([&] { return ReadValuesStep(fn, 1); });
        const TStep dataset = Median3([&] {
            return InChild([&] {
                const double t0 = Now();
                TtouchstoneFile d;
                d.ImportFile(QString::fromStdString(fn));
                return Now() - t0;
            });
        });
        std::vector<double> skrfReads;
        for (int round = 0; round < 3; ++round) {
            const double r = SkrfReadWrite(fn, "-").first;
            skrfReads.push_back(r > 0 ? r : 1e300);
        }
        double skrfRead = Median(skrfReads);
        if (skrfRead >= 1e300)
            skrfRead = -1;
        // The memory goal: the file and twice its matrices.
        const double matrices = 2.0 * points * ports * ports * 16 / (1 << 20);
        const double goal = FileMB(fn) + matrices;
        std::printf("%2dp x %-6d%-2s %7.1f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %9s %9s %9s %9s %8.0f %8.0f %8.0f %9s\n",
                    ports, points, styleMark, FileMB(fn), floor.seconds, floorMA.seconds, values.seconds, single.seconds,
                    dataset.seconds, skrfRead, Ratio(skrfRead, values.seconds).c_str(),
                    Ratio(single.seconds, floor.seconds).c_str(), Ratio(single.seconds, floorMA.seconds).c_str(),
                    Ratio(skrfRead, floor.seconds).c_str(), values.peakMB - base, dataset.peakMB - base, matrices,
                    Ratio(values.peakMB - base, goal).c_str());
        if (ports == 16 && style == TNumberStyle::Shortest) {
            const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1; };
            const std::string file = std::to_string(ports) + "-port file";
            Goals().push_back({"Touchstone read of the " + file + ": scikit-rf cold / ours (x)",
                               ratio(skrfRead, values.seconds), 6, false, "x"});
            Goals().push_back({"Touchstone read of the " + file + " on one thread / the floor with MA (x)",
                               ratio(single.seconds, floorMA.seconds), 1.5, true, "x"});
        }
        std::remove(fn.c_str());
    }
}

void SaveTable(const std::string &dir, const std::vector<std::pair<int, int>> &cases, double base)
{
    std::printf("\nChart page: open and first paint, Touchstone save (RI, 9 decimals), project page save and "
                "load (seconds)\n");
    std::printf("%-14s %8s %8s %8s %8s %8s %8s %9s %9s %8s\n", "file", "open", "save", "skrf wr", "prj save",
                "prj load", "skrf/sv", "psave/sv", "pload/rd", "mem open");
    for (const auto &[ports, points] : cases) {
        const std::string fn = MakeTouchstone(dir, ports, points);
        const std::string ts = dir + "/saved" + ".s" + std::to_string(ports) + "p";
        const std::string prj = dir + "/page.cfg";
        double save = -1, psave = -1;
        const TStep open = WithApp([&] {
            TSmithChart chart;
            return OpenAndPaint(fn, chart);
        });
        // Save and project save from one loaded chart; the time of each goes back as a pair.
        int fd[2];
        if (pipe(fd) == 0) {
            WithApp([&] {
                TSmithChart chart;
                OpenAndPaint(fn, chart);
                double t[2] = {SaveTouchstone(chart, ts, ports), SaveProject(chart, prj)};
                if (write(fd[1], t, sizeof t) != sizeof t)
                    return -1.0;
                return 0.0;
            });
            double t[2] = {-1, -1};
            if (read(fd[0], t, sizeof t) == sizeof t) {
                save = t[0];
                psave = t[1];
            }
            close(fd[0]);
            close(fd[1]);
        }
        const TStep pload = WithApp([&] { return LoadProject(prj); });
        const TStep read = ReadValuesStep(fn);
        const auto [skrfRead, skrfWrite] = SkrfReadWrite(fn, dir + "/skrf_out");
        (void)skrfRead;
        std::printf("%2dp x %-8d %8.3f %8.3f %8.3f %8.3f %8.3f %8s %9s %9s %8.0f\n", ports, points, open.seconds,
                    save, skrfWrite, psave, pload.seconds, Ratio(skrfWrite, save).c_str(),
                    Ratio(psave, save).c_str(), Ratio(pload.seconds, read.seconds).c_str(), open.peakMB - base);
        for (const std::string &f : {fn, ts, prj})
            std::remove(f.c_str());
    }
}

// Four curves of n points: the same data for the charts and the bare polyline.
double Curve(int c, int i, int n) { return 0.9 * std::sin(12.0 * i / n + c) * (1 - 0.5 * i / n); }

// The three pictures take turns, round after round, in one process and into
// one image, so that a change of the machine's load falls on all three
// alike; the first rounds warm the caches and are not counted. Gives the
// median and the fastest round of each, in seconds.
struct TRepaintTimes {
    double median[3];
    double best[3];
};

TRepaintTimes TimeRepaints(QImage &img, const std::function<void(QPainter &)> (&draw)[3])
{
    const int warm = 5, rounds = 61;
    std::vector<double> t[3];
    for (int r = 0; r < warm + rounds; ++r)
        for (int k = 0; k < 3; ++k) {
            const double t0 = CpuNow();
            img.fill(Qt::white);
            {
                QPainter p(&img);
                draw[k](p);
            }
            if (r >= warm)
                t[k].push_back(CpuNow() - t0);
        }
    TRepaintTimes out{};
    for (int k = 0; k < 3; ++k) {
        out.median[k] = Median(t[k]);
        out.best[k] = *std::min_element(t[k].begin(), t[k].end());
    }
    return out;
}

void RepaintTable()
{
    const int n = 10001;
    std::printf("\nRepaint, 4 curves x %d points into 1000 x 700 (processor milliseconds, median and best of "
                "61 rounds taken in turn)\n",
                n);
    std::printf("%-8s %8s %8s %8s %8s %8s %8s\n", "chart", "chart", "polyline", "ratio", "best", "best pl",
                "ratio");
    int fd[2];
    if (pipe(fd) != 0)
        return;
    TRepaintTimes t{};
    WithApp([&] {
        TXYchart xy;
        for (int c = 0; c < 4; ++c) {
            const int k = xy.Addcurve(QStringLiteral("S%1").arg(c), LeftScale);
            for (int i = 0; i < n; ++i)
                xy.Addpoint(k, 1 + 5.0 * i / (n - 1), 10 * Curve(c, i, n));
        }
        xy.RescaleAll();
        TSmithChart smith;
        for (int c = 0; c < 4; ++c) {
            const int k = smith.Addcurve(QStringLiteral("S%1").arg(c), QStringLiteral("GHz"));
            for (int i = 0; i < n; ++i)
                smith.Addpoint(k, 1 + 5.0 * i / (n - 1), CPolar(0.5 + 0.45 * Curve(c, i, n), 0.002 * i + c));
        }
        smith.RescaleX();
        std::vector<QPolygon> lines(4);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < n; ++i)
                lines[std::size_t(c)].append(
                    QPoint(60 + 880 * i / (n - 1), 350 - int(std::lround(300 * Curve(c, i, n)))));
        QImage img(1000, 700, QImage::Format_RGB32);
        const std::function<void(QPainter &)> draw[3] = {
            [&](QPainter &p) { xy.GetCanvas(p, 1000, 700, 0, 0, 0, 0, false); },
            [&](QPainter &p) { smith.GetCanvas(p, 1000, 700, 0, 0, 0, 0, false); },
            [&](QPainter &p) {
                for (const QPolygon &l : lines)
                    p.drawPolyline(l);
            }};
        const TRepaintTimes r = TimeRepaints(img, draw);
        return write(fd[1], &r, sizeof r) == sizeof r ? 0.0 : -1.0;
    });
    if (read(fd[0], &t, sizeof t) != sizeof t)
        t = {{-1, -1, -1}, {-1, -1, -1}};
    close(fd[0]);
    close(fd[1]);
    const char *names[2] = {"XY", "Smith"};
    for (int k = 0; k < 2; ++k) {
        std::printf("%-8s %8.2f %8.2f %8s %8.2f %8.2f %8s\n", names[k], t.median[k] * 1e3, t.median[2] * 1e3,
                    Ratio(t.median[k], t.median[2]).c_str(), t.best[k] * 1e3, t.best[2] * 1e3,
                    Ratio(t.best[k], t.best[2]).c_str());
        Goals().push_back({std::string(names[k]) + " repaint of 4 curves x 10,001 points / a bare polyline, medians (x)",
                           t.median[k] > 0 && t.median[2] > 0 ? t.median[k] / t.median[2] : -1, 1.0, true, ""});
    }
}

// File > Open of a big file to its first painted page as the program does
// it, in a fresh process with the chart page shown on the offscreen
// platform (wall seconds, the round of the median open of 3): the values read, the page's curves
// built from them (read included), then the page's first paint. A random
// file and the resonant model's smooth one. The processor seconds of the
// same steps (every thread's) follow: on a shared machine the wall time
// counts the waits for a core.
void OpenTable(const std::string &dir, int ports, int points)
{
    std::printf("\nFile > Open to the first painted page, %d-port, %d points, page 1000 x 700 (wall seconds, the "
                "round of the median open of 3; %d threads in the pool, %d of them free for the work as the table starts)\n",
                ports, points, QThreadPool::globalInstance()->maxThreadCount(), WorkThreads());
    std::printf("%-8s %7s %8s %8s %8s %8s %8s | %8s %8s %8s %8s\n", "file", "MB", "read", "curves", "paint", "open",
                "repaint", "cpu read", "curves", "paint", "open");
    for (const bool smooth : {false, true}) {
        const std::string fn =
            smooth ? MakeResonantTouchstone(dir, ports, points) : MakeTouchstone(dir, ports, points);
        // Wall seconds of the read, the curves, the first paint and a
        // repaint, then the processor seconds of the first three.
        std::vector<std::array<double, 7>> rounds;
        for (int round = 0; round < 3; ++round) {
            int fd[2];
            if (pipe(fd) != 0)
                return;
            double t[7] = {-1, -1, -1, -1, -1, -1, -1};
            WithApp([&] {
                double r[7];
                double t0 = Now(), c0 = CpuNow();
                {
                    TtouchstoneFile d;
                    QStringList comments;
                    d.ReadValues(QString::fromStdString(fn), comments);
                }
                r[0] = Now() - t0;
                r[4] = CpuNow() - c0;
                TChartFrame page(nullptr, QStringLiteral("big"), gtSmith);
                page.resize(1000, 700);
                page.show();
                t0 = Now();
                c0 = CpuNow();
                page.OpenFile(QString::fromStdString(fn));
                r[1] = Now() - t0;
                r[5] = CpuNow() - c0;
                for (int k = 2; k < 4; ++k) {
                    page.Smith()->Repaint();
                    t0 = Now();
                    c0 = CpuNow();
                    const QPixmap shot = page.grab();
                    r[k] = Now() - t0;
                    if (k == 2)
                        r[6] = CpuNow() - c0;
                }
                return write(fd[1], r, sizeof r) == sizeof r ? 0.0 : -1.0;
            });
            if (read(fd[0], t, sizeof t) != sizeof t)
                t[0] = -1;
            close(fd[0]);
            close(fd[1]);
            std::array<double, 7> kept;
            std::copy(t, t + 7, kept.begin());
            rounds.push_back(kept);
        }
        // A failed round counts as the slowest.
        const auto open3 = [](const std::array<double, 7> &t) { return t[0] > 0 ? t[1] + t[2] : 1e300; };
        std::sort(rounds.begin(), rounds.end(),
                  [&](const std::array<double, 7> &a, const std::array<double, 7> &b) { return open3(a) < open3(b); });
        const std::array<double, 7> &best = rounds[1];
        const double open = best[1] + best[2];
        std::printf("%-8s %7.1f %8.3f %8.3f %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f %8.3f\n", smooth ? "smooth" : "random",
                    FileMB(fn), best[0], best[1], best[2], best[0] > 0 ? open : -1, best[3], best[4], best[5], best[6],
                    best[0] > 0 ? best[5] + best[6] : -1);
        Goals().push_back({"File > Open of the " + std::string(smooth ? "smooth" : "random") + " " +
                               std::to_string(ports) + "-port file to the first painted page (s)",
                           best[0] > 0 ? open : -1, smooth ? 0.5 : 0.8, true, " s"});
        // The same in processor seconds (every thread's): what the open costs
        // where the load leaves it no free core.
        Goals().push_back({"  the same in processor seconds of all its threads (s)",
                           best[0] > 0 ? best[5] + best[6] : -1, smooth ? 0.5 : 0.8, true, " s"});
        std::remove(fn.c_str());
    }
}

// Programs started with a fresh settings folder until their window is up
// and they have quit again: the median of eleven starts each in seconds of
// the clock, and the median CPU time (user and system) of the eleven. The rounds take the programs in turn, so
// that a change of the machine's load during the run meets all of them
// alike; CPU time is the steadier figure on a shared machine, the clock's
// includes the waits (the settings written to disk at the end among them).
// A command marked kept starts on the same settings folder every round, made
// by one start before the rounds that is not counted: a later start, as a
// user meets it every day after the first.
constexpr int kStartRounds = 11;

struct TStartTimes {
    std::vector<double> wall, cpu;
};

struct TStartCommand {
    std::string line;
    bool kept = false;
};

double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// settle: seconds to wait after each start, for a server it talked to to
// finish what it did for it before the next start is timed.
TStartTimes StartSeconds(const std::vector<TStartCommand> &commands, const std::string &dir, double settle = 0)
{
    std::vector<std::vector<double>> walls(commands.size()), cpus(commands.size());
    std::vector<bool> failed(commands.size(), false);
    const auto home = [&](std::size_t c) { return dir + "/start" + std::to_string(c); };
    const auto makeHome = [&](std::size_t c) {
        std::system(("mkdir -p '" + home(c) + "/data' '" + home(c) + "/config' '" + home(c) + "/run' && chmod 700 '" +
                     home(c) + "/run'")
                        .c_str());
    };
    const auto run = [&](std::size_t c) {
        const std::string cmd = "XDG_DATA_HOME='" + home(c) + "/data' XDG_CONFIG_HOME='" + home(c) +
                                "/config' XDG_RUNTIME_DIR='" + home(c) + "/run' " + commands[c].line + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    for (std::size_t c = 0; c < commands.size(); ++c)
        if (commands[c].kept) {
            makeHome(c);
            failed[c] = run(c) != 0;
        }
    for (int round = 0; round < kStartRounds; ++round)
        for (std::size_t c = 0; c < commands.size(); ++c) {
            if (failed[c])
                continue; // it failed once
            if (!commands[c].kept)
                makeHome(c);
            const double c0 = ChildrenCpu();
            const double t0 = Now();
            const int rc = run(c);
            const double t = Now() - t0;
            const double cpu = ChildrenCpu() - c0;
            if (settle > 0)
                usleep(useconds_t(settle * 1e6));
            if (!commands[c].kept)
                std::system(("rm -rf '" + home(c) + "'").c_str());
            if (rc != 0) {
                failed[c] = true;
                continue;
            }
            walls[c].push_back(t);
            cpus[c].push_back(cpu);
        }
    for (std::size_t c = 0; c < commands.size(); ++c)
        if (commands[c].kept)
            std::system(("rm -rf '" + home(c) + "'").c_str());
    TStartTimes median;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        median.wall.push_back(failed[c] ? -1 : Median(walls[c]));
        median.cpu.push_back(failed[c] ? -1 : Median(cpus[c]));
    }
    return median;
}

// The main window against a bare Qt main window, each in a process of its
// own: the program quits at its first activation when started with "/I",
// after its window has been painted; the bare window quits after its first
// paint too, so both pay for a painted window (its backing store filled).
// The bare window that quits before it is ever painted is shown too: what
// painting the first window costs at all.
// An X server of the bench's own (Xvfb) while it lives, on the first free
// display, for the starts on an X display as users run the program: there
// the window's picture goes to the server through shared memory, where the
// offscreen platform keeps it in the process. Display() is empty without one.
class TXvfb {
public:
    TXvfb()
    {
        int fd[2];
        if (pipe(fd) != 0)
            return;
        // Made before the fork: the child of a process with threads may
        // only call what is safe after a fork until it execs.
        const std::string out = std::to_string(fd[1]);
        FPid = fork();
        if (FPid == 0) {
            close(fd[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", out.c_str(), "-screen", "0", "1400x1000x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        char number[16] = {};
        // The server writes its display's number once it takes clients.
        const ssize_t n = FPid > 0 ? read(fd[0], number, sizeof number - 1) : -1;
        close(fd[0]);
        if (n > 0 && number[0] >= '0' && number[0] <= '9')
            FDisplay = ":" + std::string(number, std::strcspn(number, "\n"));
    }
    ~TXvfb()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;
    const std::string &Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

// A bare window with a line of text shows what the fonts cost, which the
// empty window does not pay. Other builds of the program (an older one, to
// compare) may be given.
void StartTable(const std::string &dir, const char *self, const std::vector<std::string> &others = {})
{
    std::printf("\nStart to the main window, fresh settings folder (seconds of the clock, median of %d; CPU seconds,\n"
                "user and system, median of %d), against a bare Qt main window shown and painted\n",
                kStartRounds, kStartRounds);
    std::printf("%-12s %8s %8s %8s | %8s %8s %8s\n", "program", "start", "bare Qt", "ratio", "CPU", "bare CPU",
                "ratio");
    // The program again with the Qt modules it loads only on first use
    // preloaded, as every start loaded them before: what the modules cost.
    std::vector<TStartCommand> commands{
        {std::string("'") + self + "' --bare-window painted"},
        {"'" TRELLIN_PROGRAM "' /I"},
        {"LD_PRELOAD=libQt6Network.so.6:libQt6Qml.so.6:libQt6Svg.so.6:libQt6SerialPort.so.6 '" TRELLIN_PROGRAM "' /I"},
        {std::string("'") + self + "' --bare-window text"},
        {std::string("'") + self + "' --bare-window"},
        {std::string("'") + self + "' --bare-window toolbar"},
        {"'" TRELLIN_PROGRAM "' /I", true}};
    for (const std::string &other : others)
        commands.push_back({"'" + other + "' /I"});
    const TStartTimes t = StartSeconds(commands, dir);
    // The bare window and the program again on an X display, in rounds of
    // their own after the others: the server goes on working for a client
    // that has ended, which would slow whatever start came next. The target
    // stays the offscreen pair's.
    TStartTimes onX;
    const TXvfb x;
    if (!x.Display().empty()) {
        const std::string env = "QT_QPA_PLATFORM=xcb DISPLAY=" + x.Display() + " ";
        onX = StartSeconds({{env + commands[0].line}, {env + commands[1].line}}, dir, 0.1);
    }
    const char *names[] = {"", "Trellin3", "+modules", "bare+text", "unpainted", "bare+bar", "later"};
    constexpr std::size_t kOwn = 6;
    for (std::size_t c = 1; c < commands.size(); ++c)
        std::printf("%-12s %8.3f %8.3f %8s | %8.3f %8.3f %8s%s%s\n", c <= kOwn ? names[c] : "other", t.wall[c],
                    t.wall[0], Ratio(t.wall[c], t.wall[0]).c_str(), t.cpu[c], t.cpu[0],
                    Ratio(t.cpu[c], t.cpu[0]).c_str(), c <= kOwn ? "" : "  ",
                    c <= kOwn ? "" : others[c - kOwn - 1].c_str());
    std::printf("(+modules: the program with QtNetwork, QtQml, QtSvg and QtSerialPort loaded at start, as before;\n"
                " bare+text: the bare window with a label, which loads the fonts;\n"
                " unpainted: the bare window quitting before it is ever painted;\n"
                " bare+bar: the bare window with a tool bar of one button, whose painting starts the painter's threads;\n"
                " later: the program on a settings folder kept from the start before, as every start after the first;\n"
                " the target is the first row's, a first start on a fresh folder)\n");
    const bool measured = t.wall[1] > 0 && t.wall[0] > 0;
    const double wall = measured ? t.wall[1] / t.wall[0] : -1, cpu = measured ? t.cpu[1] / t.cpu[0] : -1;
    std::printf("target: start <= 1.2 x bare Qt: clock %.2f %s, CPU %.2f %s\n", wall,
                wall > 0 && wall <= 1.2 ? "met" : "NOT met", cpu, cpu > 0 && cpu <= 1.2 ? "met" : "NOT met");
    if (t.wall[4] > 0 && t.wall[1] > 0)
        std::printf("against the unpainted bare window: clock %.2f, CPU %.2f\n", t.wall[1] / t.wall[4],
                    t.cpu[1] / t.cpu[4]);
    if (onX.wall.size() == 2 && onX.wall[0] > 0 && onX.wall[1] > 0)
        std::printf("on an X display (Xvfb %s, rounds of their own): start %.3f s, bare Qt %.3f s: clock %.2f, CPU "
                    "%.3f / %.3f s = %.2f\n",
                    x.Display().c_str(), onX.wall[1], onX.wall[0], onX.wall[1] / onX.wall[0], onX.cpu[1], onX.cpu[0],
                    onX.cpu[1] / onX.cpu[0]);
    else
        std::printf("on an X display: not measured (no Xvfb, or a start on it failed)\n");
    Goals().push_back({"Start to the main window / a bare Qt window, clock (x)", wall, 1.2, true, ""});
    Goals().push_back({"Start to the main window / a bare Qt window, CPU time (x)", cpu, 1.2, true, ""});
}

// Quits the application once the window it watches has been painted.
class TQuitAfterPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(o, e);
    }
};

// The floor of StartTable: a main window shown and quit after its first
// paint; with "text", a line of text in it as well; with "toolbar", a tool
// bar of one button; with no word, quit at once, before it is ever painted.
int BareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1100, 760);
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool painted = !mode.empty();
    if (mode == "text")
        w.setCentralWidget(new QLabel(QStringLiteral("Trellin3"), &w));
    if (mode == "toolbar")
        w.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Open"));
    TQuitAfterPaint quitter;
    if (painted)
        w.installEventFilter(&quitter);
    w.show();
    if (!painted)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

void GrowthTable(const std::string &dir, bool quick, double readBase, double base)
{
    std::printf("\nGrowth in points and ports: read (values) and Touchstone save, each in a fresh process\n"
                "(seconds, the read median of 3; per number in microseconds; peak memory in MB above a bare process for\n"
                "the read, above an idle application for the save, which loads the chart first)\n");
    std::printf("%-14s %7s %8s %8s %10s %10s %8s %8s\n", "file", "MB", "read s", "save s", "read us/nr",
                "save us/nr", "mem rd", "mem sv");
    for (const int ports : {2, 4, 8, 16}) {
        for (const int points : {1001, 10001, 100001}) {
            if (quick && points > 10001)
                continue;
            const double numbers = double(points) * (2.0 * ports * ports + 1);
            // About 18 bytes a number: past 100 MB the file and the chart
            // holding it would take gigabytes of a shared machine.
            if (numbers > 6e6) {
                std::printf("%2dp x %-8d %7.0f   (left out: a file of this size would take gigabytes)\n", ports,
                            points, numbers * 18.6 / (1 << 20));
                continue;
            }
            const std::string fn = MakeTouchstone(dir, ports, points);
            const TStep read = Median3([&] { return ReadValuesStep(fn); });
            const std::string ts = dir + "/saved" + ".s" + std::to_string(ports) + "p";
            const TStep save = WithApp([&] {
                TSmithChart chart;
                TnoiseDataList noise;
                LoadTouchstoneChart(QString::fromStdString(fn), chart, noise, false);
                return SaveTouchstone(chart, ts, ports);
            });
            std::printf("%2dp x %-8d %7.1f %8.3f %8.3f %10.4f %10.4f %8.0f %8.0f\n", ports, points, FileMB(fn),
                        read.seconds, save.seconds, read.seconds / numbers * 1e6, save.seconds / numbers * 1e6,
                        read.peakMB - readBase, save.peakMB - base);
            std::remove(fn.c_str());
            std::remove(ts.c_str());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    const bool quick = only == "--quick";
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString();
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    if (only == "--files" && argc > 2) {
        // The two 16-port files of the open table, kept for a run by hand.
        std::printf("%s\n%s\n", MakeTouchstone(argv[2], 16, 10001).c_str(),
                    MakeResonantTouchstone(argv[2], 16, 10001).c_str());
        return 0;
    }
    if ((only == "--read-file" || only == "--open-file") && argc > 2) {
        // One step on a file of one's own in this process, for a profiler:
        // the read on one thread, or the open to the first painted page.
        const QString fn = QString::fromLocal8Bit(argv[2]);
        QApplication app(argc, argv);
        const double t0 = Now(), c0 = CpuNow();
        if (only == "--read-file") {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            TtouchstoneFile d;
            QStringList comments;
            d.ReadValues(fn, comments);
        } else {
            TChartFrame page(nullptr, QStringLiteral("big"), gtSmith);
            page.resize(1000, 700);
            page.show();
            page.OpenFile(fn);
            const QPixmap shot = page.grab();
        }
        std::printf("%.3f s, %.3f s processor\n", Now() - t0, CpuNow() - c0);
        return 0;
    }
    if (only == "--start") {
        StartTable(dir, argv[0], {argv + 2, argv + argc});
        PrintGoals();
        return 0;
    }
    if (only == "--repaint") {
        RepaintTable();
        PrintGoals();
        return 0;
    }
    if (only == "--paint") {
        RepaintTable();
        OpenTable(dir, 16, 10001);
        PrintGoals();
        return 0;
    }
    const double base = BaselineMB();
    if (only == "--project") {
        SaveTable(dir, {{16, 10001}, {2, 100001}}, base);
        return 0;
    }
    // The reads run without the application: their memory is counted above a bare process.
    const double readBase = InChild([] { return 0.0; }).peakMB;
    if (only == "--read") {
        ReadTable(dir,
                  {{16, 10001},
                   {4, 10001},
                   {4, 10001, TNumberStyle::Exponent},
                   {4, 10001, TNumberStyle::SignedExponent},
                   {2, 100001}},
                  readBase);
        PrintGoals();
        return 0;
    }
    if (!quick && only != "--growth") {
        ReadTable(dir,
                  {{16, 10001},
                   {4, 10001},
                   {4, 10001, TNumberStyle::Exponent},
                   {4, 10001, TNumberStyle::SignedExponent},
                   {2, 100001}},
                  readBase);
        SaveTable(dir, {{16, 10001}, {2, 100001}}, base);
        RepaintTable();
        OpenTable(dir, 16, 10001);
        StartTable(dir, argv[0]);
    }
    GrowthTable(dir, quick, readBase, base);
    PrintGoals();
    return 0;
}
