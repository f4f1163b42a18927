#include "instruments/InstrumentServices.h"

#include "instruments/Instrument.h"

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

TInstrument *FindInstrument(const QString &name)
{
    for (TInstrument *inst : InstrumentServices().Instruments())
        if (inst->Name.compare(name, Qt::CaseInsensitive) == 0)
            return inst;
    return nullptr;
}
