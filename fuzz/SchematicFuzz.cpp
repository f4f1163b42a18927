// A schematic: the first byte picks a "Schematic=" block of a project file
// (even) or a ".sch" file (odd); the rest is the text. It is read into a
// schematic page over the program's symbol library and element table, and
// written back.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ElementDefinitions.h"

namespace {

// Errors go to the Errors list, which the fuzzer does not look at.
class TQuietHost : public TSchematicHost {
public:
    Tdataset *FindDataSet(const QString &) override { return nullptr; }
    QStringList DataSetNames(int) override { return {}; }
    void Status(int, const QString &) override {}
    void AddErrorLine(const QString &) override {}
    TDraggedSource DraggedSource() override { return {}; }
};

} // namespace

int FuzzSchematic(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static TQuietHost host;
    static const bool loaded = [] {
        LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb"));
        LoadElementDefinitions(QStringLiteral(TRELLIN_PROGRAM_DIR "/Properties.dat"));
        SetSchematicHost(&host);
        return true;
    }();
    (void)loaded;
    TSchemFrame page(nullptr, QStringLiteral("fuzz"));
    try {
        if (data[0] % 2 == 0) {
            TFileParser F(fuzz::InputLines(data + 1, size - 1));
            F.GetLine();
            page.Read(F);
        } else {
            page.LoadfromFile(fuzz::InputFile(data + 1, size - 1, QStringLiteral(".sch")));
        }
    } catch (const ETrellinError &) {
    }
    QStringList written;
    page.Write(written, QString());
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzSchematic)
