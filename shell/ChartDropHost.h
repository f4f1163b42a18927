#pragma once
// What a chart page is told about a drag out of the project tree: the
// measurement or network data set of the tree's selected node.

class TMainForm;

void InstallChartDropHost(TMainForm &form);
