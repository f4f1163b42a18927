// Power-meter replies: byte 0 the model, byte 1 the channel and the
// operation, the rest the replies (FuzzReplies.h). Every reading, the
// watts-to-dBm conversion and the averaged read must end in a value or a
// clear error.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/PowerMeter.h"

int FuzzPowerMeter(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::TReplies<TPowerMeter> meter(data + 2, size - 2);
    // The USB sensor and IVI models are reached through no replies.
    meter.SetModel(TPMtype(data[0] % PM_LBxxx));
    meter.SetChannel(data[1] % 5);
    meter.SetNsel(data[1] & 0x10 ? 0 : 3);
    try {
        if (data[1] & 0x80)
            PowerMeterReadAverage(meter, data[1] & 0x40 ? 1e9 : 0);
        else
            meter.ReadPower(1e9);
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzPowerMeter)
