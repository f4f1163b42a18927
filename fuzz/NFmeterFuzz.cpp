// Noise-figure meter replies: byte 0 the model number, byte 1 the operation
// (a trace of 1 to 5, the getters), the rest the replies (FuzzReplies.h).
// Every trace and number must end in points or a clear error, never in
// undefined behaviour, a hang or an allocation the reply alone sized.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/NfCommands.h"
#include "numeric/Errors.h"

int FuzzNFmeter(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::TReplies<TNFmeter> nf(data + 2, size - 2);
    nf.SetModel(data[0] % (TNFmeter::Families().Count() + 1));
    const int operation = data[1] % 6;
    try {
        if (operation < 5) {
            nf.Getscreen(operation + 1);
            fuzz::Require(nf.Screen->count() <= TNFmeter::MaxTracePoints, "a trace stays within its bound");
        } else {
            nf.GetStart();
            nf.GetStop();
            nf.GetSpan();
            nf.GetFrequency();
            nf.GetPoints();
            nf.ReadInfo();
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzNFmeter)
