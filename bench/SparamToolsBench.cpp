// The S-parameter tools' maths on a measured four-port (the test fixture):
// the mixed-mode matrices at every frequency and the renormalisation of
// every matrix, each timed against scikit-rf on the same file.
#include "analysis/MixedMode.h"
#include "data/TouchstoneFile.h"
#include "numeric/NetworkParams.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

const QString File = QStringLiteral(TRELLIN_FIXTURES "/analysis/agilent_e5071b.s4p");

// Seconds of the fastest of a few runs.
double Fastest(const std::function<void()> &f)
{
    double best = 1e9;
    for (int r = 0; r < 20; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main()
{
    TtouchstoneFile d;
    QStringList comments;
    d.ReadValues(File, comments);
    TMixedModeSource s;
    s.ports = d.Ports;
    s.impedance = d.impedance;
    s.frequencies = d.Frequencies;
    s.matrices = d.values;
    const std::vector<TDiffPort> map = DefaultPortMap(s.ports);
    // Kept so that the timed work is not optimised away.
    volatile std::size_t sink = 0;
    const double mixed = Fastest([&] { sink = sink + MixedModeMatrices(s, map, s.impedance).size(); });
    const double renorm = Fastest([&] {
        for (const TCmatrix &m : s.matrices)
            sink = sink + std::size_t(StoS(m, Tcomplex(s.impedance, 0), Tcomplex(50, 0)).GetRows());
    });
    std::printf("%zu-point four-port      Trellin3     scikit-rf    scikit-rf / Trellin3\n", s.frequencies.size());
    QProcess py;
    py.start("/usr/bin/python3", {QStringLiteral(TRELLIN_BENCH_DIR "/skrf_sparam_tools.py"), File});
    QStringList t;
    if (py.waitForFinished(120000) && py.exitCode() == 0)
        t = QString(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    const char *names[] = {"mixed mode", "renormalise"};
    const double ours[] = {mixed, renorm};
    for (int i = 0; i < 2; ++i) {
        if (t.size() < 2) {
            std::printf("%-22s %9.3f ms   (scikit-rf comparison skipped)\n", names[i], ours[i] * 1e3);
            continue;
        }
        const double theirs = t[i].toDouble();
        std::printf("%-22s %9.3f ms %9.3f ms %9.2f\n", names[i], ours[i] * 1e3, theirs * 1e3, theirs / ours[i]);
    }
    return 0;
}
