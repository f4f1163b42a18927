#pragma once
// Items of the project tree dropped on a chart page: a measurement gets an
// empty curve of its name that the next simulation run fills; a Touchstone
// or MDIF data set is plotted, one curve per S-parameter. The page learns
// what is dragged from the project through its host (ChartPageHost.h), which
// the shell installs; until then (and in tests that install none) nothing is taken.

#include "chartpages/ChartPageHost.h"

class TChartFrame;

// Whether a page takes the item: a measurement or a network data set.
bool AcceptsDrop(const TDraggedItem &item);
// Adds the measurement's curve (none when the page has a curve of that name
// already) or plots the data set, then fits the X scale. False when the
// item is refused.
bool DropOnChart(TChartFrame &page, const TDraggedItem &item);
// Hands drags over and drops onto the page's chart to the two above.
void InstallChartDrops(TChartFrame &page);
