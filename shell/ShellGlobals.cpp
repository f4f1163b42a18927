#include "shell/ShellGlobals.h"

TIniFile *SettingsIni = nullptr;
TMainForm *MainForm = nullptr;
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
