#pragma once
// The project's instruments in the main window: their blocks in the project
// file, their nodes under "Instruments" in the project tree (a node's tip
// names where the instrument connects), the program's GPIB controller with
// its [System] settings, the Stop button's reach into bus waits, and the
// "Remote log" command.

class TGPIB;
class TIniFile;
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
