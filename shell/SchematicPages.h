#pragma once
// Schematic pages in the main window: the page maker, "New Schematic", the
// schematic toolbar's element palette, the "Schematics" list of the project
// tree and the pages' blocks in the project file, and the project services
// the pages ask for (data sets, the tree's drags, the status bar).

#include <QString>

class TMainForm;
class TSchemFrame;

void InstallSchematicPages(TMainForm &form);

// A new schematic page of the project made from a ".sch" file and shown,
// named after the file (made unique); a file that cannot be read leaves no
// page behind and raises its error.
TSchemFrame *OpenSchematicFile(const QString &fn);
// Asks for a file name ("Export Schematic") and writes the page there: a
// ".sch" file, or the solved results for another extension.
void ExportSchematicPage(TSchemFrame &page);
