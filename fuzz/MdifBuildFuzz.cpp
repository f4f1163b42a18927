// The MDIF builder: line 1 the VAR name, line 2 the row's value cell, the
// rest the row's Touchstone file. Whatever the builder writes, the program's
// own MDIF reader must read, one block per file.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "data/MdifBuilder.h"
#include "data/MdifFile.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <cstdio>

int FuzzMdifBuild(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype a = bytes.indexOf('\n');
    const qsizetype b = a < 0 ? -1 : bytes.indexOf('\n', a + 1);
    if (b < 0)
        return 0;
    const QByteArray source = bytes.mid(b + 1);
    TMdifBuilder builder;
    builder.Varname = QString::fromUtf8(bytes.left(a));
    builder.AddFiles({fuzz::InputFile(reinterpret_cast<const std::uint8_t *>(source.constData()),
                                      std::size_t(source.size()), QStringLiteral(".s2p"))});
    builder.files[0].value = QString::fromUtf8(bytes.mid(a + 1, b - a - 1));
    QStringList lines;
    try {
        lines = builder.BuildText();
    } catch (const ETrellinError &) {
        return 0; // refused with a message: nothing is written
    }
    const QString out = fuzz::InputFile(nullptr, 0, QStringLiteral(".mdf"));
    WriteTextLines(out, lines);
    try {
        TmdifFile m;
        m.ImportFile(out);
        int sBlocks = 0;
        for (const Tdatablock &block : m.Blocks)
            sBlocks += block.IsNoise ? 0 : 1;
        fuzz::Require(sBlocks == 1, "the built MDIF file reads back as one block of S data");
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::Require(false, "the MDIF reader reads what the MDIF builder wrote");
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzMdifBuild)
