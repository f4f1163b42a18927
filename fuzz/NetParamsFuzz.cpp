// A netlist's parameter lines ("name = number") and, on the same text, its
// parameter and equation texts.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "simulator/NetList.h"

int FuzzNetParams(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        Tnet net;
        net.SetParameters(lines);
        for (const QString &l : lines)
            net.findParam(l.section(u'=', 0, 0).trimmed());
    } catch (const ETrellinError &) {
    }
    try {
        Tnet net;
        net.SetParamText(lines);
        net.SetEqText(lines);
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzNetParams)
