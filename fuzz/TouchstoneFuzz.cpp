// The Touchstone data set: a file imported, its text stored and parsed
// again as the project does. The first byte picks the port count of the
// file name (1 to 4) and whether it is a version 2 name (".ts").
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

int FuzzTouchstone(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int ports = data[0] % 4 + 1;
    const QString suffix = data[0] & 4 ? QStringLiteral(".ts") : ".s" + QString::number(ports) + "p";
    try {
        TtouchstoneFile d;
        d.ImportFile(fuzz::InputFile(data + 1, size - 1, suffix));
        QStringList text;
        d.AddText(text, QString());
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzTouchstone)
