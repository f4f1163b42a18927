#pragma once
// The chart tools in the main window: the Functions menu's quick analysis
// charts of the active Smith page, the Tools menu's and toolbar's circle
// switches, and a "Statistics" menu for XY pages under Tools; and what the
// project offers the eye diagram and mixed-mode dialogs, which the chart-page
// host (shell/ChartPageHost.h) answers with.

#include "chartpages/ChartPageHost.h"

#include <QStringList>

#include <vector>

class TMainForm;

void InstallChartTools(TMainForm &form);

// The eye diagram sends its pattern through the project's schematics
// (solved over the project frequencies when the pattern is sent) and its
// Touchstone data files.
std::vector<TEyeSource> ProjectEyeSources(TMainForm &form);
// The networks the mixed-mode dialog converts: single-ended Touchstone data
// sets, then simulated schematics, each of an even port count of four or more.
std::vector<TMixedModeSource> ProjectMixedModeSources(const TMainForm &form);
// The four-port (or more, even) Touchstone files open as chart pages that
// are no data file of the project yet.
QStringList MixedModeImportableFiles(TMainForm &form);
// Imports the files as data files of the project; each failure is shown.
void ImportMixedModeFiles(const QStringList &files);
