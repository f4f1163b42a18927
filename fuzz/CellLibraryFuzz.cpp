// The cell library file: read whole (or refused, the library unchanged),
// every cell turned into polygons, merged, copied, and the library written
// and read again.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "layout/CellLibrary.h"
#include "numeric/Errors.h"

#include <cstdio>

int FuzzCellLibrary(const std::uint8_t *data, std::size_t size)
{
    TcellLibrary lib;
    try {
        lib.LoadFromfile(fuzz::InputFile(data, size, QStringLiteral(".lib")));
    } catch (const ETrellinError &) {
        fuzz::Require(lib.ItemCount() == 0 && lib.Layers().Count() == 6,
                      "a refused library file leaves the library as it was");
        return 0;
    }
    for (int k = 0; k < lib.ItemCount(); ++k) {
        Tcell *cell = lib.GetItem(k);
        // References placed on the cells of the library, themselves included.
        for (int i = 0; i < cell->ItemCount(); ++i)
            if (TcellItem *s = cell->GetCellItem(i); s->Shape == ctsref)
                s->SObj = lib.FindItem(s->Text);
        try {
            cell->GetExtents();
            cell->GetPolygons(30);
        } catch (const ETrellinError &) {
            // A text in a font the machine lacks.
        }
        cell->Clone()->MergePolylines();
    }
    const QString again = fuzz::InputFile(nullptr, 0, QStringLiteral(".again.lib"));
    try {
        lib.SaveTofile(again);
        TcellLibrary back;
        back.LoadFromfile(again);
        fuzz::Require(back.ItemCount() == lib.ItemCount(), "a written library reads back whole");
        fuzz::Require(back.Layers().Count() == lib.Layers().Count(), "a written library keeps its layers");
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::Require(false, "a written library reads back");
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzCellLibrary)
