/*
 * Pages made through the shell's hook stay owned here, and the shell gets raw pointers to them.
 */
#pragma once
// A recording shell whose pages are chart pages held by the test.

#include "chartpages/ChartFrame.h"
#include "ui/ShellServices.h"

#include <memory>
#include <vector>

struct TChartShell {
    TRecordingShell shell;
    std::vector<std::unique_ptr<TChartFrame>> pages;
    // Declared last, so it is destroyed before the pages and shell.
    TShellScope scope{&shell};
    TChartShell()
    {
        // Captures this, so the struct must not move; kinds other than ptsmith become gtXY.
        shell.MakePage = [this](const QString &name, TpageType kind) {
            pages.push_back(std::make_unique<TChartFrame>(nullptr, name, kind == ptsmith ? gtSmith : gtXY));
            pages.back()->SetTitler(name);
            TPageFrame::ActiveFrame = pages.back().get();
            return pages.back().get();
        };
    }
    TChartFrame *Add(const QString &name, TpageType kind) { return static_cast<TChartFrame *>(shell.AddPage(name, kind, false)); }
};
