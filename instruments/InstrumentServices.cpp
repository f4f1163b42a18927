/*
 * Supplies the fallback answers for a program without a window, a lookup by name, and the check
 * that refuses a command while a bus wait is under way. That check rests on the count of waits
 * alone, whatever instrument is involved.
 */
#include "instruments/InstrumentServices.h"

#include "instruments/Instrument.h"
#include "instruments/bus/BusWait.h"
#include "numeric/Errors.h"

namespace {

class TNoInstruments : public TInstrumentServices {
public:
    std::vector<TInstrument *> Instruments() override { return {}; }
    void DeleteAllInstruments() override {}
    TGPIB *Controller() override { return nullptr; }
    void RequestStop() override {}
};

} // namespace

template <>
TInstrumentServices &TSeam<TInstrumentServices>::Default()
{
    static TNoInstruments none;
    return none;
}

void TInstrumentServices::Rename(TInstrument &inst, const QString &name)
{
    // Blanks alone count as empty, yet an accepted name is stored with its outer blanks.
    if (name.trimmed().isEmpty())
        throw ETrellinError("An instrument's name cannot be empty");
    inst.Name = name;
}

TInstrument *FindInstrument(const QString &name)
{
    // The first match in list order wins when two names differ only in case.
    for (TInstrument *inst : InstrumentServices().Instruments())
        if (inst->Name.compare(name, Qt::CaseInsensitive) == 0)
            return inst;
    return nullptr;
}

QString CaptureWaitRefusal(const QString &command)
{
    if (BusWaitsUnderWay() == 0)
        return {};
    return "Can't " + command +
           " while a capture waits for an instrument's answer. Try again when it has ended "
           "(at the latest after the instrument's time-out).";
}

void RefuseWhileCaptureWaits(const QString &command)
{
    if (const QString why = CaptureWaitRefusal(command); !why.isEmpty())
        throw ETrellinError(why.toStdString());
}
