// A project of about 1 GB as a user makes and opens it: a 16-port Touchstone
// file of 8,700 points (about 90 MB, numbers of full precision) opened on
// ten pages, File > Save Project, then File > Open of the project in a
// program just started. Each step runs in a process of its own, which
// prints its time and its peak memory: the save's own peak above the pages
// it writes (the peak is reset before it), the open's peak of the whole
// process with every page read back. Usage: bench_project [pages] (default 10).

#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <random>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A figure of /proc/self/status ("VmRSS", "VmHWM"), in MB.
double StatusMB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Sets the peak resident size back to the present one.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Runs a step in a child process with a window of the program of its own.
void InChild(int argc, char **argv, const std::function<void(TMainForm &)> &step)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        QApplication app(argc, argv);
        SetProgramFolders();
        ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
        try {
            TMainForm form;
            step(form);
            form.ProjectFile().ClearProject();
        } catch (const std::exception &e) {
            std::printf("step failed: %s\n", e.what());
        }
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// A 16-port Touchstone file of full-precision numbers.
void WriteTouchstone(const QString &fn, int points)
{
    QFile f(fn);
    if (!f.open(QIODevice::WriteOnly))
        return;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    f.write("# HZ S RI R 50\n");
    QByteArray text;
    for (int i = 0; i < points; ++i) {
        text += QByteArray::number(1e8 + 1e6 * i, 'g', 17);
        for (int k = 0; k < 256; ++k)
            text += ' ' + QByteArray::number(value(random), 'g', 17) + ' ' + QByteArray::number(value(random), 'g', 17) +
                    (k % 4 == 3 ? "\n" : "");
        f.write(text);
        text.clear();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // make bench passes the benchmark library's flags: a number alone is a page count.
    const int pages = argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir;
    // The program's settings in a folder of the run's own.
    setenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("settings"))).constData(), 1);
    const QString data = dir.filePath(QStringLiteral("big.s16p"));
    const QString project = dir.filePath(QStringLiteral("big.cfg"));
    WriteTouchstone(data, 8700);
    std::printf("Project of %d pages of a 16-port file of 8,700 points (%.0f MB)\n", pages,
                double(QFileInfo(data).size()) / (1 << 20));

    InChild(argc, argv, [&](TMainForm &form) {
        for (int k = 0; k < pages; ++k)
            OpenDataFile(data);
        const double pagesMB = StatusMB("VmRSS");
        ResetPeak();
        const double t0 = Now();
        form.ProjectFile().SaveConfig(project);
        const double seconds = Now() - t0;
        std::printf("Save Project: %.2f s for %.0f MB written; pages held %.0f MB, the save's peak %.0f MB above them\n",
                    seconds, double(QFileInfo(project).size()) / (1 << 20), pagesMB, StatusMB("VmHWM") - pagesMB);
    });
    InChild(argc, argv, [&](TMainForm &form) {
        const double startMB = StatusMB("VmRSS");
        const double t0 = Now();
        OpenDataFile(project);
        const double seconds = Now() - t0;
        std::printf("File > Open: %.2f s, %d pages back; the process's peak %.0f MB (%.0f MB at its start), %.0f MB "
                    "after\n",
                    seconds, int(form.Project().Charts().size()), StatusMB("VmHWM"), startMB, StatusMB("VmRSS"));
    });
    return 0;
}
