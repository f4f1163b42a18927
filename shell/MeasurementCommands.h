#pragma once
// The measurement commands of the main window and the project tree's item
// and root menus (data files keep their own): "Add Measurement" on a chart
// node and on a chart page's chart menu, the measurement dialog on a
// measurement's node (double click or "Properties"), "Toggle Enable" and
// "Help".

class TMainForm;

void InstallMeasurementCommands(TMainForm &form);
