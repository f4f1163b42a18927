#pragma once
// How the user works the project tree: the context menu of every kind of
// node, the Delete and F2 keys, the double click on an instrument, the hint
// of the node under the mouse and the duplication of a schematic dropped on
// the Schematics root. The item operations themselves belong to the project
// tree and the instrument commands.

#include <QString>

class QMenu;
class QTreeWidgetItem;
class TMainForm;

void InstallTreeEvents(TMainForm &form);

// The context menu of a node (nullptr for a node without one); the caller owns it.
QMenu *TreeMenu(TMainForm &form, QTreeWidgetItem *node);
// The Delete key and F2 on a node, by the kind of its item.
void DeleteTreeItem(TMainForm &form, QTreeWidgetItem *node);
void RenameTreeItem(TMainForm &form, QTreeWidgetItem *node);
// A copy of the schematic page of the node, "<name>_1" (a schematic dropped
// on the Schematics root).
void DuplicateSchematic(TMainForm &form, QTreeWidgetItem *node);
// The hint of a node: an instrument's model and transport, a sweep's range,
// a chart's or data file's file name, an equation's text, a measurement's
// text; empty for nodes without one.
QString TreeHint(TMainForm &form, const QTreeWidgetItem *node);
