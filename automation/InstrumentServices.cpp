/*
 * The seam's default is one stateless object, built on first use and kept until exit, so the
 * reference handed out stays valid.
 */
#include "automation/InstrumentServices.h"

namespace {

class TNoInstruments : public IInstrumentServices {
public:
    std::vector<TInstrument *> Instruments() override { return {}; }
    void DeleteAllInstruments() override {}
    TGPIB *Controller() override { return nullptr; }
    void RequestStop() override {}
};

} // namespace

template <>
IInstrumentServices &TSeam<IInstrumentServices>::Default()
{
    static TNoInstruments none;
    return none;
}
