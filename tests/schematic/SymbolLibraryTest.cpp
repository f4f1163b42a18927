#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "schematic/SymbolLibrary.h"

#include <QFile>
#include <QTemporaryDir>

TEST(SymbolLibrary, SymbolsWithNodesFoundByNameInAnyCase)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Circuit.vlb");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("!Schematic symbol library\nName=Test\nSymbol=SUBCKT2\n  Size=40,40\n  Object=Rect\n    Pos=0,0\n"
            "    Size=40,40\n  End\n  Node=0,10\n  Node=0,30\nEnd\nSymbol=GND\n  Size=20,10\nEnd\n"
            "Symbol=subckt2\n  Size=10,10\nEnd\nEnd\n");
    f.close();
    TdrawLibrary lib;
    lib.LoadFromfile(name);
    EXPECT_EQ(lib.Name(), QStringLiteral("Test"));
    EXPECT_EQ(lib.ItemCount(), 3);
    const TLibItem *sub = lib.FindItem("SubCkt2");
    ASSERT_NE(sub, nullptr);
    // The later of two equal names wins.
    EXPECT_EQ(sub->Width, 10);
    const TLibItem *gnd = lib.FindItem("gnd");
    ASSERT_NE(gnd, nullptr);
    EXPECT_EQ(gnd->Height, 10);
    EXPECT_EQ(lib.FindItem("RAIL"), nullptr);
    EXPECT_THROW(lib.LoadFromfile(dir.filePath("none.vlb")), ETrellinError);
}

TEST(SymbolLibrary, ShippedLibraryHasTheSymbolsTheEditorNeeds)
{
    TdrawLibrary lib;
    lib.LoadFromfile(TRELLIN_PROGRAM_DIR "/Circuit.vlb");
    for (const char *s : {"GND", "RAIL", "VNA2", "SUBCKT1", "SUBCKT12"})
        EXPECT_NE(lib.FindItem(s), nullptr) << s;
    ASSERT_NE(lib.FindItem("SUBCKT2"), nullptr);
    EXPECT_EQ(lib.FindItem("SUBCKT2")->Nodes.size(), 2u);
}
