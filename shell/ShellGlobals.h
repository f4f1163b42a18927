#pragma once
// The shell's program-wide state: the settings file, the main window, the
// stop flag of long operations, the project tree's nine roots and the trace
// lists of the capture toolbar. The folders are platform/AppFolders.h's.

#include "platform/AppFolders.h"

#include <QString>
#include <QStringList>
#include <vector>

class TIniFile;
class TMainForm;
class QTreeWidgetItem;

// The settings file; set while the main window exists, nullptr otherwise.
extern TIniFile *SettingsIni;
// The one main window; nullptr before it exists and after it is gone.
extern TMainForm *MainForm;
// Set to stop long operations (the close sets it for a running timed test).
extern bool AbortRequested;

extern QTreeWidgetItem *DataFilesNode;
extern QTreeWidgetItem *SweepsNode;
extern QTreeWidgetItem *LimitsNode;
extern QTreeWidgetItem *SchematicsNode;
extern QTreeWidgetItem *ChartsNode;
extern QTreeWidgetItem *ScriptsNode;
extern QTreeWidgetItem *IOLibrariesNode;
extern QTreeWidgetItem *InstrumentsNode;
extern QTreeWidgetItem *EquationsNode;

// Trace names per instrument model (row = model number), from "Itraces.txt".
using TTraceTable = std::vector<QStringList>;
extern TTraceTable SpecanaTraces;
extern TTraceTable ScalarTraces;
extern TTraceTable ScopeTraces;
extern TTraceTable NFmeterTraces;
