// Scalar analyser replies: byte 0 the model number, byte 1 the operation (a
// trace of 1 to 4 in ASCII or binary, the getters, the marker readings, a
// sweep with its completion poll), the rest the replies (FuzzReplies.h).
// Every trace, list and number must end in points or a clear error, never in
// undefined behaviour, a hang or an allocation the reply alone sized.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/ScalarCommands.h"
#include "numeric/Errors.h"

int FuzzScalar(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    fuzz::TReplies<TScalar> sc(data + 2, size - 2);
    sc.SetModel(data[0] % (TScalar::Families().Count() + 1));
    const int operation = data[1] % 12;
    try {
        if (operation < 8) {
            sc.TransferMode = operation >= 4 ? 1 : 0;
            sc.Getscreen(operation % 4 + 1);
            fuzz::Require(sc.Screen->count() <= TScalar::MaxTracePoints, "a trace stays within its bound");
        } else if (operation == 8) {
            sc.GetStart();
            sc.GetStop();
            sc.GetSpan();
            sc.GetFrequency();
            sc.GetPoints();
            sc.GetSrcLevel();
        } else if (operation == 9) {
            sc.GetRefLevel();
            sc.GetVertRes();
            sc.ReadInfo();
        } else if (operation == 10) {
            sc.GetMrkFreq();
            sc.MrkLevel();
            sc.SetMrkFreq(1e9);
        } else {
            sc.Measure(1e9);
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzScalar)
