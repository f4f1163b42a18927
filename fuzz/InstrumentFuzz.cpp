// Instrument replies: byte 0 the network analyser's model index, byte 1 the
// operation (below), the rest the replies (FuzzReplies.h). Every reply must
// end in a value or a clear error, never in undefined behaviour or a hang.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/VNA.h"
#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

#include <functional>

int FuzzInstrument(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    using TOperation = std::function<void(TVNA &)>;
    static const TOperation operations[] = {
        [](TVNA &v) { v.ReadInfo(); },
        [](TVNA &v) { v.GetS(1, 2); },
        [](TVNA &v) { v.Getscreen(1); },
        [](TVNA &v) { v.GetVectorScreen(1); },
        [](TVNA &v) { v.GetGridScreen(1); },
        [](TVNA &v) { // the getters
            v.GetStart();
            v.GetStop();
            v.GetPoints();
            v.GetPower();
            v.GetAverage();
            v.GetChartType();
        },
        [](TVNA &v) {
            v.GetSweeptime();
            v.GetFrequency();
            v.GetChannel();
            v.GetPowerSweep();
        },
        [](TVNA &v) {
            v.GetLevel();
            v.GetVertRes();
            v.GetRefPos();
            v.GetAtten(1);
        },
        [](TVNA &v) {
            v.GetMrkFreq();
            v.GetMrkData();
        },
        [](TVNA &v) {
            v.catalog();
            v.GetMeasure();
        },
        [](TVNA &v) { v.ReadSCPIblock(1.0); }, // a block read
        [](TVNA &v) { v.ReadASCIIblock(1.0); },
        [](TVNA &v) { v.GetfreqList(); },
        [](TVNA &v) { v.Readval(); },
        [](TVNA &v) { v.TakeSweep(); },
        [](TVNA &v) { v.ReadSCPIblock(1.0, true); },
    };
    fuzz::TReplies<TVNA> vna(data + 2, size - 2);
    vna.SetModel(data[0] % TVNA::Families().Count());
    try {
        operations[data[1] % std::size(operations)](vna);
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzInstrument)
