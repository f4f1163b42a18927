#pragma once
// Script pages in the main window: the page maker, their list under
// "Scripts" in the project tree, their blocks in the project file, the
// commands that reach them (new, import, export, run, stop, rename,
// delete) and opening ".vbs" and ".js" files. A run clears the program's
// stop flag first; "Stop script" sets it, and the page's run ends at the
// script's next statement.

#include <QList>
#include <QString>

class QTreeWidgetItem;
class TMainForm;
class TScriptFrame;

void InstallScriptPages(TMainForm &form);

// A new page of the project named name (numbered while the name is taken),
// of language lang (0 VBScript, 1 JavaScript), listed under Scripts. Its
// tab waits hidden until the page is shown.
TScriptFrame *AddScriptPage(const QString &name, int lang);
// A new page holding the file, named after it and shown; a file that cannot
// be read leaves no page behind and raises its error.
TScriptFrame *OpenScriptFile(const QString &fn);
// The project's script pages in tree order, and the page of a node.
QList<TScriptFrame *> ScriptPages();
TScriptFrame *ScriptOfNode(const QTreeWidgetItem *node);

// The commands. New asks for the name; Run clears the stop flag and offers
// Stop meanwhile; a page that runs is neither deleted nor run again.
void NewScript(int lang);
void ImportScript();
void RunScriptPage(TScriptFrame &page);
void StopScripts();
void ShowScriptPage(TScriptFrame &page);
void RenameScript(QTreeWidgetItem *node);
void DeleteScript(QTreeWidgetItem *node);
