// A schematic: the first byte picks a "Schematic=" block of a project file
// (even) or a ".sch" file (odd); from 0x80 on, the diagram's own sheet text
// (even) or a definition in the positional layout (odd). The rest is the
// text. It is read into a schematic page over the program's symbol library
// and element table (the sheet text into its bare diagram), and written back.
// Its errors go to a recording shell, emptied after each input.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ElementDefinitions.h"
#include "ui/ShellServices.h"

int FuzzSchematic(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const bool loaded = [] {
        LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb"));
        LoadElementDefinitions(QStringLiteral(TRELLIN_PROGRAM_DIR "/Properties.dat"));
        return true;
    }();
    (void)loaded;
    static TRecordingShell shell;
    const TShellScope scope(&shell);
    TSchemFrame page(nullptr, QStringLiteral("fuzz"));
    QStringList written;
    try {
        if (data[0] >= 0x80) {
            TFileParser F(fuzz::InputLines(data + 1, size - 1));
            if (data[0] % 2 == 0) {
                TDiagramModel sheet;
                try {
                    sheet.ReadSchem(F);
                } catch (const ETrellinError &) {
                }
                sheet.WriteEx(written, QString(), false);
            } else {
                F.GetLine();
                TDiagramModel::ReadSymbol(F)->Write(written, QString());
            }
            shell.ClearMessages();
            return 0;
        }
        if (data[0] % 2 == 0) {
            TFileParser F(fuzz::InputLines(data + 1, size - 1));
            F.GetLine();
            page.Read(F);
        } else {
            page.LoadfromFile(fuzz::InputFile(data + 1, size - 1, QStringLiteral(".sch")));
        }
    } catch (const ETrellinError &) {
    }
    page.Write(written, QString());
    shell.ClearMessages();
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzSchematic)
