// The keyword reader: splitting (inflating a compressed text first) and
// every item reader, driven over each line the text holds.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

// Feeds the bytes to one parser and gives each line it returns to one of nine groups of readers,
// chosen by the line's turn and not by its content.
int FuzzKeyword(const std::uint8_t *data, std::size_t size)
{
    try {
        TFileParser F(TFileParser::LinesFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
        F.GetVersion();
        // The first empty result from GetLine ends the loop; step 9 gives 9 % 9 = 0 and starts the
        // groups again.
        for (int step = 0; !F.GetLine().isEmpty(); ++step) {
            TFont font;
            switch (step % 9) {
            case 0: F.GetString(); F.GetString(); break;
            case 1: F.GetItem(); F.GetItem(u','); break;
            case 2: F.GetFloat(); F.GetInt(); F.GetVertex(); break;
            case 3: F.GetFont(font); break;
            case 4: F.LineElemCount(); break;
            case 5: F.GetNextWS(); F.GetFloatx(); break;
            case 6: F.getlist(QStringLiteral("End")); break;
            case 7: StrToFont(F.Line, font); break;
            default: F.GetBool(); break;
            }
        }
        // Searches with the parser as the loop left it, and only if no reader threw.
        F.FindItem(QStringLiteral("VER"));
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzKeyword)
