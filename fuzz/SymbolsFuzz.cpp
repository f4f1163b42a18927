// The symbol library file: read whole (or refused, the library unchanged),
// each definition copied, and the library written and read again.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "schematic/SymbolLibrary.h"

#include <cstdio>

int FuzzSymbols(const std::uint8_t *data, std::size_t size)
{
    TdrawLibrary lib;
    try {
        lib.LoadFromfile(fuzz::InputFile(data, size, QStringLiteral(".vlb")));
    } catch (const ETrellinError &) {
        fuzz::Require(lib.ItemCount() == 0, "a refused library file leaves the library as it was");
        return 0;
    }
    for (int k = 0; k < lib.ItemCount(); ++k)
        lib.GetItem(k)->Clone();
    const QString again = fuzz::InputFile(nullptr, 0, QStringLiteral(".again.vlb"));
    try {
        lib.SaveTofile(again);
        TdrawLibrary back;
        back.LoadFromfile(again);
        fuzz::Require(back.ItemCount() == lib.ItemCount(), "a written library reads back whole");
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::Require(false, "a written library reads back");
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzSymbols)
