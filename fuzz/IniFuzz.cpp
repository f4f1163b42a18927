// The settings file: read, every value read back, and written again.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "platform/IniFile.h"

// Puts the fuzzer's bytes in an .ini file and asks for each key as integer, boolean and float
// whatever its text holds; an ETrellinError is an accepted end.
int FuzzIni(const std::uint8_t *data, std::size_t size)
{
    try {
        TIniFile ini(fuzz::InputFile(data, size, QStringLiteral(".ini")));
        for (const QString &section : ini.ReadSections())
            for (const QString &key : ini.ReadSection(section)) {
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
                ini.ReadFloat(section, key, 0);
            }
        // Reached only when no read above has thrown, as one try covers both loops.
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Width"), QStringLiteral("1"));
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzIni)
