#pragma once
// Schematic pages in the main window: the page maker, "New Schematic", the
// schematic toolbar's element palette, the "Schematics" list of the project
// tree and the pages' blocks in the project file, and the project services
// the pages ask for (data sets, the tree's drags, the status bar).

class TMainForm;

void InstallSchematicPages(TMainForm &form);
