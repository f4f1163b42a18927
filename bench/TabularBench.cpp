// The Tabular view of a big page as a user meets it: a 16-port Touchstone
// file of 10,001 points (about 100 MB) opened as a chart page, then its
// Tabular view shown and painted, a cell typed into and written back, and
// the page closed. Each run is a child process of its own, which gives the
// time of each step, the peak memory and the memory still held after the
// page is gone. Usage: bench_tabular [points] (10001 by default).

#include "bench/ChildProcess.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/NumTable.h"
#include "charts/SmithChart.h"
#include "platform/FreedMemory.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The memory the process holds now, in MB.
double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A 16-port file of MA data at full precision, four pairs a line.
std::string MakeFile(const std::string &dir, int ports, int points)
{
    const std::string fn = dir + "/tabular" + std::to_string(ports) + ".s" + std::to_string(ports) + "p";
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> mag(0.01, 0.99), ang(-180, 180);
    std::string out = "! generated for the benchmark\n# HZ S MA R 50\n";
    char buf[64];
    const auto num = [&](double v) {
        out += ' ';
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    for (int k = 0; k < points; ++k) {
        out.append(buf, std::to_chars(buf, buf + sizeof buf, 1e6 + 1e5 * k).ptr);
        for (int i = 0; i < ports; ++i) {
            for (int j = 0; j < ports; ++j) {
                if (j > 0 && j % 4 == 0)
                    out += "\n";
                num(mag(rng));
                num(ang(rng));
            }
            out += '\n';
        }
    }
    std::ofstream(fn, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    return fn;
}

struct TFigures {
    double open = -1, table = -1, writeBack = -1, close = -1; // seconds
    double openMB = 0, tableMB = 0, closedMB = 0, peakMB = 0;
};

// What the table view does in a run.
enum class TRun { Shown, CellTyped, RowInserted, ItemPerCell };

// The table as it was built before: a widget item per cell, every cell's
// text made at once (the baseline of the figures).
void ItemsPerCell(TChartFrame &page, QTableWidget &grid)
{
    const TSmithChart &smith = *page.Smith();
    const int n = smith.CurveCount(), points = smith.GetCurve(0)->PointCount(-1);
    grid.setRowCount(points);
    grid.setColumnCount(2 * n + 1);
    for (int p = 0; p < points; ++p) {
        grid.setItem(p, 0, new QTableWidgetItem(NumTableText(smith.GetCurve(0)->points[std::size_t(p)].Frequency)));
        for (int c = 0; c < n; ++c) {
            const auto [x, y] = NumTableCells(0, smith.GetCurve(c)->points[std::size_t(p)].Data);
            grid.setItem(p, 2 * c + 1, new QTableWidgetItem(NumTableText(x)));
            grid.setItem(p, 2 * c + 2, new QTableWidgetItem(NumTableText(y)));
        }
    }
    grid.horizontalHeader()->setResizeContentsPrecision(200);
    grid.resizeColumnsToContents();
}

// The steps in a child process with the application on the offscreen
// platform.
TFigures InChild(const std::string &fn, TRun run)
{
    const TChildRun<TFigures> r = RunInChild<TFigures>([&] {
        TFigures f;
        {
            int argc = 1;
            char name[] = "bench";
            char *argv[] = {name, nullptr};
            QApplication app(argc, argv);
            double t = Now();
            auto *page = new TChartFrame(nullptr, QStringLiteral("big"), gtSmith);
            page->resize(1200, 800);
            page->show();
            page->OpenFile(QString::fromStdString(fn));
            QApplication::processEvents();
            f.open = Now() - t;
            f.openMB = ResidentMB();
            t = Now();
            QTableWidget *items = nullptr;
            if (run == TRun::ItemPerCell) {
                items = new QTableWidget(page);
                ItemsPerCell(*page, *items);
                items->resize(1200, 700);
                QImage shot = items->grab().toImage();
            } else {
                page->Setview(5);
                // Painted once, as the window shows it.
                QImage shot = page->NumGrid->grab().toImage();
            }
            f.table = Now() - t;
            f.tableMB = ResidentMB();
            if (run == TRun::CellTyped || run == TRun::RowInserted) {
                t = Now();
                if (run == TRun::CellTyped)
                    page->NumTable->SetText(10, 1, QStringLiteral("0.5"));
                else
                    page->InsertAfter(10);
                page->Setview(0);
                f.writeBack = Now() - t;
            }
            t = Now();
            delete page;
            QApplication::processEvents();
            ReturnFreedMemory();
            f.close = Now() - t;
            f.closedMB = ResidentMB();
        }
        return f;
    });
    TFigures f = r.Value;
    f.peakMB = r.PeakMB;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // `make bench` passes Google Benchmark's options, which this program has none of.
    const int points = argc > 1 && argv[1][0] >= '1' && argv[1][0] <= '9' ? std::atoi(argv[1]) : 10001;
    QTemporaryDir dir;
    const std::string fn = MakeFile(dir.path().toStdString(), 16, points);
    std::ifstream f(fn, std::ios::binary | std::ios::ate);
    std::printf("Tabular view of a 16-port page: %d points, %.0f MB file, %d x %d cells\n", points,
                double(f.tellg()) / (1 << 20), points, 2 * 16 * 16 + 1);
    std::printf("  %-40s %9s %9s %9s %9s\n", "run", "open s", "table s", "back s", "close s");
    const std::pair<TRun, const char *> runs[] = {
        {TRun::Shown, "shown"},
        {TRun::CellTyped, "shown, a cell typed, written back"},
        {TRun::RowInserted, "shown, a row inserted, written back"},
        {TRun::ItemPerCell, "baseline: an item per cell (as before)"},
    };
    for (const auto &[run, name] : runs) {
        const TFigures r = InChild(fn, run);
        char back[16] = "-";
        if (r.writeBack >= 0)
            std::snprintf(back, sizeof back, "%.3f", r.writeBack);
        std::printf("  %-40s %9.3f %9.3f %9s %9.3f\n", name, r.open, r.table, back, r.close);
        std::printf("  %-40s open %.0f MB, with the table %.0f MB (+%.0f), peak %.0f MB, after close %.0f MB\n", "",
                    r.openMB, r.tableMB, r.tableMB - r.openMB, r.peakMB, r.closedMB);
    }
    return 0;
}
