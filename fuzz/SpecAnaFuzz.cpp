// Spectrum analyser replies: byte 0 the model number, byte 1 the operation
// (a trace of 1 to 8 in binary or ASCII, the getters, the marker readings),
// the rest the replies (FuzzReplies.h). Every trace block, list and number
// must end in points or a clear error, never in undefined behaviour, a hang
// or an allocation the reply alone sized.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/SaCommands.h"
#include "instruments/drivers/SpecAna.h"
#include "numeric/Errors.h"

#include <functional>

int FuzzSpecAna(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::TReplies<TSpecAna> sa(data + 2, size - 2);
    sa.SetModel(data[0] % (TSpecAna::Families().Count() + 1));
    const int operation = data[1] % 20;
    try {
        if (operation < 16) {
            sa.AsciiMode = operation >= 8;
            sa.Getscreen(operation % 8 + 1);
            fuzz::Require(sa.Screen->count() <= 2 * TSpecAna::MaxTracePoints, "a trace stays within its bound");
        } else if (operation == 16) {
            sa.GetStart();
            sa.GetStop();
            sa.GetSpan();
            sa.GetFrequency();
            sa.GetPoints();
        } else if (operation == 17) {
            sa.GetRbw();
            sa.GetVbw();
            sa.GetLevel();
            sa.GetVertRes();
            sa.GetAttenuator();
            sa.GetAverage();
        } else if (operation == 18) {
            sa.GetMrkFreq();
            sa.MrkLevel();
        } else {
            sa.Readval(1e9);
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzSpecAna)
