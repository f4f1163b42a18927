#pragma once
// What the instrument automation objects ask of the main window: the
// project's instruments in the order the project tree lists them, deleting
// them all, the program's GPIB controller and the Stop flag. The shell
// installs its implementation for its lifetime; tests install their own.
// Until then a program without a window answers: no instruments, no
// controller, nothing to delete or stop.

#include "platform/Seam.h"

#include <vector>

class TGPIB;
class TInstrument;

class IInstrumentServices {
public:
    virtual ~IInstrumentServices() = default;
    virtual std::vector<TInstrument *> Instruments() = 0;
    // Frees every project instrument, drops their tree nodes and empties the
    // capture toolbar's instrument box.
    virtual void DeleteAllInstruments() = 0;
    // The program's one controller; null when there is none.
    virtual TGPIB *Controller() = 0;
    // Sets the flag that captures and bus waits poll (the Stop button's).
    virtual void RequestStop() = 0;
};

template <>
IInstrumentServices &TSeam<IInstrumentServices>::Default();
inline IInstrumentServices &InstrumentServices() { return TSeam<IInstrumentServices>::Get(); }
using TInstrumentServicesScope = TSeamScope<IInstrumentServices>;
