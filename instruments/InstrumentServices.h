#pragma once
// What the instruments' users ask of the main window about the project's
// instruments: the list in the order the project tree lists them, deleting
// them all, the program's GPIB controller and the Stop flag. The captures,
// the automation objects and the shell all ask here. The shell installs its
// implementation for its lifetime; tests install their own. Until then a
// program without a window answers: no instruments, no controller, nothing
// to delete or stop.

#include "platform/Seam.h"

#include <QString>

#include <vector>

class TGPIB;
class TInstrument;

class TInstrumentServices {
public:
    virtual ~TInstrumentServices() = default;
    virtual std::vector<TInstrument *> Instruments() = 0;
    // Frees every project instrument, drops their tree nodes and empties the
    // capture toolbar's instrument box.
    virtual void DeleteAllInstruments() = 0;
    // The program's one controller; null when there is none.
    virtual TGPIB *Controller() = 0;
    // Sets the flag that captures and bus waits poll (the Stop button's).
    virtual void RequestStop() = 0;
    // Gives the instrument a new name everywhere it is shown and found (a
    // project's tree, capture box and measurements, as the tree's Rename
    // does); raises ETrellinError for an empty name or one the project
    // holds already. Without a project the driver alone takes it.
    virtual void Rename(TInstrument &inst, const QString &name);
};

template <>
TInstrumentServices &TSeam<TInstrumentServices>::Default();
inline TInstrumentServices &InstrumentServices() { return TSeam<TInstrumentServices>::Get(); }
using TInstrumentServicesScope = TSeamScope<TInstrumentServices>;

// While a capture waits for an instrument's answer, the window's commands
// run inside that wait, and the capture holds its instrument and pages: a
// command that would free an instrument, change how one is reached, or
// clear or read the project is refused then. Empty while nothing waits;
// else the refusal, naming the command ("delete \"SpecAna1\"").
QString CaptureWaitRefusal(const QString &command);
// Raises the refusal when a capture waits.
void RefuseWhileCaptureWaits(const QString &command);

// The project instrument of that name (without regard to case); nullptr when none.
TInstrument *FindInstrument(const QString &name);
