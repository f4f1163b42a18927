#pragma once
// The chart tools in the main window: the Functions menu's quick analysis
// charts of the active Smith page, the Tools menu's and toolbar's circle
// switches, and a "Statistics" menu for XY pages under Tools.

class TMainForm;

void InstallChartTools(TMainForm &form);
