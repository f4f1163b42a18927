#pragma once
// The project tree's commands on data files: the menu of the "Data Files"
// root ("Delete All", "Import", "Help") and the menu of each data file
// ("Properties", "Show Text", "Rename", "Place on Schematic", "Delete",
// "Export", "Reload").

#include <QString>

class QMenu;
class QTreeWidgetItem;
class TMainForm;
class Tdataset;

// "Import": an open dialog of several files; each is imported in the order
// the dialog lists them, and one that cannot be read is reported without
// stopping the others.
void AddDataFileClick();

// "Show Text": the data set's stored text in the text window. An edited text
// is parsed again; a text that does not parse is refused with the reader's
// message and the data set keeps its text and values.
void ShowDataText(Tdataset &d);

// "Export": a Touchstone data set written as Touchstone 1.x, or 2.0 when the
// name chosen ends in ".ts". False when nothing was written.
bool ExportDataFile(Tdataset &d);

// "Place on Schematic": the data file of that name as a sub-circuit block of
// the active schematic page; false when the page, the kind or a port count
// above 12 does not allow it.
bool PlaceOnSchematic(const QString &name);

// "Reload": reads the data set's file again; measurements that use it are
// computed again. A file that cannot be read leaves the data set as it was.
void ReloadDataFile(Tdataset &d);

// The menu the tree shows for the node (made anew, owned by the caller):
// the Data Files root's or a data file's; nullptr for any other node.
QMenu *DataFilePopup(TMainForm &form, QTreeWidgetItem *node);

// The tree's context menu on the Data Files root and the data files, and
// what deleting and renaming data files asks of charts and schematics.
void InstallDataFileCommands(TMainForm &form);
