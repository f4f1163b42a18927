// A script page's speed as a user meets it, on a VBScript page and on a
// JavaScript page run by F9's route (the page connects its engine, which
// asks the page to pump its events and read Stop between statements):
//  - a 1,000,000-step summing loop, and the same loop in python3 in the same
//    run, timed inside each (python3 around its loop, the page from its
//    run's start to its end); prints the times and the ratio of each page to
//    python3; the VBScript page's goal is 3x or less. The python3 is
//    Debian's (/usr/bin/python3, from scripts/install-deps), named with its
//    version in the output.
//  - a loop of 10,000 reads of Trellin.Charts.Count, each a call on the
//    program's objects (on a JavaScript page a round trip to its engine's
//    process), timed by each script around its loop; prints both times and
//    their ratio; the JavaScript page's goal is 10x the VBScript page's or
//    less.
// Usage: bench_scriptpage [steps].

#include "automation/ScriptEngines.h"
#include "automation/ScriptFrame.h"
#include "automation/vbscript/VbsEngine.h"
#include "platform/AppFolders.h"
#include "platform/ProgramModules.h"
#include "ui/ShellServices.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The best of a few runs: the machine is shared.
template <class F>
double Best(int runs, F run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, run());
    return best;
}

// Runs the page; the one line it printed, or the bench ends saying what
// went wrong.
QString PagePrinted(int lang, const QStringList &lines)
{
    TRecordingShell shell;
    TShellScope scope(&shell);
    TScriptFrame page(nullptr, QStringLiteral("Bench"), lang);
    page.SetLines(lines);
    const bool ok = page.Runscript();
    const QStringList printed = shell.Lines[int(TMessageList::Output)];
    if (!ok || printed.size() != 1) {
        std::fprintf(stderr, "the %s page printed [%s], errors [%s]\n", lang ? "JavaScript" : "VBScript",
                     qPrintable(printed.join(u'|')), qPrintable(shell.Lines[int(TMessageList::Errors)].join(u'|')));
        std::exit(1);
    }
    return printed[0];
}

double PageRun(int lang, const QStringList &lines, const QString &expected)
{
    const double t0 = Now();
    const QString printed = PagePrinted(lang, lines);
    const double t = Now() - t0;
    if (printed != expected) {
        std::fprintf(stderr, "the %s page printed %s\n", lang ? "JavaScript" : "VBScript", qPrintable(printed));
        std::exit(1);
    }
    return t;
}

// The seconds a page's loop of calls took, as the script timed it: it
// prints the count it read and the seconds.
double CallsRun(int lang, const QStringList &lines)
{
    const QStringList printed = PagePrinted(lang, lines).split(u' ');
    bool count = false, seconds = false;
    printed.value(0).toInt(&count);
    const double t = printed.value(1).toDouble(&seconds);
    if (printed.size() != 2 || !count || !seconds) {
        std::fprintf(stderr, "the %s page printed %s\n", lang ? "JavaScript" : "VBScript",
                     qPrintable(printed.join(u' ')));
        std::exit(1);
    }
    return t;
}

// The python3 the program's scripts/install-deps installs (Debian's), not
// whichever is first on the path.
const char *const Python = "/usr/bin/python3";

// python3 as its users run a script: a file of its own, the loop at the
// top level; the script times its loop and prints the seconds.
double PythonRun(int steps, const QString &expected)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("loop.py"));
    FILE *f = std::fopen(qPrintable(fn), "w");
    std::fprintf(f,
                 "import time\nt0 = time.perf_counter()\ns = 0\nfor i in range(1, %d + 1):\n    s = s + i\n"
                 "t = time.perf_counter() - t0\nprint(s)\nprint(t)\n",
                 steps);
    std::fclose(f);
    QProcess python;
    python.start(QString::fromLatin1(Python), {fn});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 did not run the loop\n");
        std::exit(1);
    }
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    if (out.value(0) != expected) {
        std::fprintf(stderr, "python3 printed %s\n", qPrintable(out.value(0)));
        std::exit(1);
    }
    return out.value(1).toDouble();
}

// "/usr/bin/python3 (Python 3.11.2)": which python3 the comparison ran.
QString PythonVersion()
{
    QProcess python;
    python.start(QString::fromLatin1(Python), {QStringLiteral("--version")});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        std::fprintf(stderr, "%s did not start: install it with scripts/install-deps\n", Python);
        std::exit(1);
    }
    return QString::fromLatin1(Python) + QStringLiteral(" (") +
           QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed() + u')';
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
    SetModuleFolder(QStringLiteral(TRELLIN_PROGRAM_DIR));
    RegisterVbsEngineFactory([] { return MakeVbsEngine(); });
    // `make bench` passes every program its benchmark options: only a number counts here.
    const int steps = argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : 1000000;
    const QString expected = QString::number(qint64(steps) * (steps + 1) / 2);

    const QString n = QString::number(steps);
    const double vbs = Best(3, [&] {
        return PageRun(0, {"Sub Main", "  s = 0", "  For i = 1 To " + n, "    s = s + i", "  Next", "  Print s", "End Sub"},
                       expected);
    });
    const double js = Best(3, [&] {
        return PageRun(1, {"function Main() {", "  var s = 0;", "  for (var i = 1; i <= " + n + "; i++)",
                           "    s = s + i;", "  Print(s);", "}"},
                       expected);
    });
    const double py = Best(3, [&] { return PythonRun(steps, expected); });

    std::printf("%d-step summing loop   %10s %10s\n", steps, "seconds", "/ python3");
    std::printf("%-24s %10.4f %9.1fx   (goal: 3x or less: %s)\n", "VBScript page", vbs, vbs / py,
                vbs / py <= 3 ? "met" : "NOT met");
    std::printf("%-24s %10.4f %9.1fx\n", "JavaScript page", js, js / py);
    std::printf("%-24s %10.4f %9.1fx\n", "python3", py, 1.0);
    std::printf("python3 that ran: %s\n", qPrintable(PythonVersion()));

    const int reads = 10000;
    const QString r = QString::number(reads);
    const double vbsCalls = Best(3, [&] {
        return CallsRun(0, {"Sub Main", "  t = Timer", "  For i = 1 To " + r, "    n = Trellin.Charts.Count", "  Next",
                            "  Print n & \" \" & (Timer - t)", "End Sub"});
    });
    const double jsCalls = Best(3, [&] {
        return CallsRun(1, {"function Main() {", "  var t = Date.now(), n;", "  for (var i = 1; i <= " + r + "; i++)",
                            "    n = Trellin.Charts.Count;", "  Print(n + ' ' + (Date.now() - t) / 1000);", "}"});
    });
    std::printf("\n%d reads of Trellin.Charts.Count   %10s %10s\n", reads, "seconds", "/ VBScript");
    std::printf("%-24s %10.4f %9.1fx\n", "VBScript page", vbsCalls, 1.0);
    std::printf("%-24s %10.4f %9.1fx   (goal: 10x or less: %s)\n", "JavaScript page", jsCalls, jsCalls / vbsCalls,
                jsCalls <= 10 * vbsCalls ? "met" : "NOT met");
    return 0;
}
