#pragma once
// The analyser captures in the main window: the host the capture forms ask
// for instruments, pages, data sets and the stop flag; the "VNA" class word
// of the project file; the Capture menu's "Multiport S-parameters"; the
// capture toolbar's instrument box and, for an analyser, its Single Shot,
// snapshot, live and trace-selector buttons; live capture, the timed
// measurements and the main window's Stop; the remote communicator.

class TInstrument;
class TMainForm;

void InstallCapture(TMainForm &form);
// The "Remote Communicator" for inst, modal.
void CommunicateWith(TInstrument &inst);
