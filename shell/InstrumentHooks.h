#pragma once
// The project's instruments in the main window: their blocks in the project
// file, their nodes under "Instruments" in the project tree (alphabetical; a
// node's tip names the model and where the instrument connects), the capture
// toolbar's instrument box and the active instrument, the add, rename and
// delete commands, the IO library scan, the program's GPIB controller with
// its [System] settings, the Stop button's reach into bus waits, and the
// "Remote log" command.

#include <QString>

#include <memory>

class QMenu;
class QTreeWidgetItem;
class TGPIB;
class TIniFile;
class TInstrument;
class TMainForm;
class TProjectInstruments;

void InstallInstruments(TMainForm &form);

// The program's one GPIB controller and the project's instruments; null
// before InstallInstruments.
TGPIB *ProgramGpib();
TProjectInstruments *ProjectInstruments();

// The [System] settings of the GPIB controller, written with the other
// settings at exit (nothing is written at start).
void WriteInstrumentSettings(TIniFile &ini);

// Adds an instrument whose name is set: a node under Instruments (selected),
// an entry in the instrument box when it has a screen (the first one becomes
// the active instrument).
TInstrument *AddInstrument(std::unique_ptr<TInstrument> inst);
// "Add Instrument" > caption ("VNA", "Spectrum Analyser", ...): the kind's
// base name and the first free number ("VNA1", "VNA2"), then its set-up
// dialog. nullptr for a kind without a driver.
TInstrument *AddInstrumentOfKind(const QString &caption);
// The instrument chosen in the instrument box; nullptr when none.
TInstrument *ActiveInstrument();
void SetActiveInstr(TInstrument *inst);
// Asks a new name; measurements named after the instrument ("VNA1." as their
// prefix), live-analyser blocks and the box entry follow.
void RenameInstrument(const QString &name);
// Asks first; refused while a schematic uses it as live analyser.
void DeleteInstrument(const QString &name);
void DeleteAllInstruments();
// The instrument's set-up dialog; OK makes it the active instrument. False
// when the user cancelled.
bool EditInstrument(TInstrument &inst);
// Adds a node under "IO Libraries" for each bus library that loads.
void ScanForInterfaces();
// "Add Instrument", "Scan for Instruments", "Delete All": the Instruments root's menu.
void FillInstrumentsMenu(QMenu &menu);
// The model and transport of the instrument of a node, for its hint.
QString InstrumentHint(const TInstrument &inst);
