// The XY point list file of a sweep or limit (x,y lines with comments).
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/XYdata.h"
#include "numeric/Errors.h"

int FuzzXYdata(const std::uint8_t *data, std::size_t size)
{
    try {
        TXYdata d;
        d.LoadfromFile(fuzz::InputFile(data, size, QStringLiteral(".dat")));
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzXYdata)
