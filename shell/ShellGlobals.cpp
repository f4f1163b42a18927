/*
 * Defines the shell's shared variables and nothing more; the pointers start null and the tables
 * empty until other code fills them.
 */
#include "shell/ShellGlobals.h"

#include "ui/PageFrame.h"

QString ProgramFolder;
QString SettingsFolder;
QString DataFolder;
QString ScriptsFolder;
TIniFile *SettingsIni = nullptr;
TMainForm *MainForm = nullptr;
// Becomes null by itself when the frame is destroyed. It is a separate variable from
// TPageFrame::ActiveFrame.
QPointer<TPageFrame> ActiveFrame;
bool AbortRequested = false;

QTreeWidgetItem *DataFilesNode = nullptr;
QTreeWidgetItem *SweepsNode = nullptr;
QTreeWidgetItem *LimitsNode = nullptr;
QTreeWidgetItem *SchematicsNode = nullptr;
QTreeWidgetItem *ChartsNode = nullptr;
QTreeWidgetItem *ScriptsNode = nullptr;
QTreeWidgetItem *IOLibrariesNode = nullptr;
QTreeWidgetItem *InstrumentsNode = nullptr;
QTreeWidgetItem *EquationsNode = nullptr;

TTraceTable SpecanaTraces;
TTraceTable ScalarTraces;
TTraceTable ScopeTraces;
TTraceTable NFmeterTraces;
