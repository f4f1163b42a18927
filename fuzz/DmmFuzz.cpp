// Multimeter replies: byte 0 the model, byte 1 the channel and the
// measurement type, the rest the replies (FuzzReplies.h). Every reading and
// function answer must end in a value or a clear error.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/Dmm.h"

int FuzzDmm(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::TReplies<Tdmm> dmm(data + 2, size - 2);
    dmm.SetModel(TDMMtype(data[0] % Tdmm::ModelNames().size()));
    dmm.SetChannel(data[1] & 0x80 ? 2 : 1);
    try {
        dmm.SetMeasType(TMtype(data[1] % 8));
        dmm.GetMeasType();
        dmm.SetRange(data[1] / 8 % 10);
        dmm.TakeSweep();
        dmm.Readval();
        dmm.Reset();
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzDmm)
