/*
 * Exercises the symbol library from lookup to disk: definitions are built in memory, written as
 * text, read back and compared, and damaged files are loaded to see what survives. Most
 * comparisons go through Lines, so two symbols count as equal when they would be saved alike.
 * EveryShape supplies one symbol with many kinds of drawing item, and WriteFile puts hand-made
 * text on disk. The last two tests work on the shared SymbolLibrary() instead of a local library
 * and replace its content, so what they leave there outlives them.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "data/FileParser.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The QFile is closed when the function returns, so the text is on disk before the caller opens
// the path. Opening for writing truncates, which lets the date test reuse one file name for each
// of its cases.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

// Stands in for an equality operator on symbols. A field that Write leaves out is not compared, so
// such fields need a check of their own.
QStringList Lines(const TLibItem &L, const QString &indent = {})
{
    QStringList out;
    L.Write(out, indent);
    return out;
}

// Opened without the Text flag, so line ends reach SplitTextLines as they are on disk.
QStringList FileLines(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return SplitTextLines(DecodeFileText(f.readAll()));
}

// One drawing item of each kind the library file can hold.
std::unique_ptr<TLibItem> EveryShape()
{
    auto L = MakeLibItem("ALL", 12, 8, {{0, 2}, {12, 2}});
    // Gives each item the same pen and brush, whether or not its shape uses them, so the block
    // test can see which style lines are left out. The returned reference stays good because L
    // owns the item.
    auto add = [&L](TDrawingTool shape, Tvertex pos, Tvertex size) -> TDrawItem & {
        auto d = std::make_unique<TDrawItem>();
        d->SetShape(shape);
        d->SetPos(pos);
        d->SetSize(size);
        d->Fpen = {0x0000FF, 2, 3};
        d->Fbrush = {0x00FF00, 6};
        return *L->Addobject(std::move(d));
    };
    // This item has both a size and explicit points. The round trip expects exactly these two
    // points back, with (4,1) at index 1.
    TDrawItem &line = add(dtLine, {1, 1}, {3, 2});
    line.AddPolyLine({1, 3});
    line.AddPolyLine({4, 1});
    add(dtRoundRect, {1.25, 0.5}, {2, 1});
    add(dtEllipse, {2, 2}, {1.5, 1.5});
    add(dtsemicirc, {3, 3}, {2, 1});
    TDrawItem &bezier = add(dtBezier, {0, 0}, {3, 1});
    for (Tvertex v : {Tvertex(0, 1), Tvertex(1, 0), Tvertex(2, 0), Tvertex(3, 1)})
        bezier.AddPolyLine(v);
    TDrawItem &poly = add(dtpoly, {0, 0}, {2, 2});
    for (Tvertex v : {Tvertex(0, 0), Tvertex(2, 0), Tvertex(1, 2)})
        poly.AddPolyLine(v);
    // The font values are picked up again as numbers in the file: 0x808080 is 8421504, and bold
    // with italic gives 3.
    TDrawItem &text = add(dttext, {5.5, 6.125}, {0, 0});
    text.Text() << "first line" << "x = 2";
    text.Font = {"Courier New", 0x808080, 9, fsBold | fsItalic};
    add(dTSchNode, {6, 2}, {0, 0});
    // Starts the symbol off as unchanged, so a flag found set later, as on a clone, comes from the
    // operation under test.
    L->DataChanged = false;
    return L;
}

} // namespace

TEST(SymbolLibrary, FindItemIgnoresCaseAndTheLaterOfTwoNamesWins)
{
    TdrawLibrary lib;
    lib.AddItem(MakeLibItem("SUBCKT2", 8, 4, {{0, 2}, {12, 2}}));
    lib.AddItem(MakeLibItem("GND", 4, 3, {{2, 0}}));
    TLibItem *later = lib.AddItem(MakeLibItem("Subckt2", 10, 4, {{0, 2}, {12, 2}}));
    // Both "SUBCKT2" at index 0 and "Subckt2" at index 2 match when case is ignored, and the one
    // added last must be returned.
    EXPECT_EQ(lib.FindItem(QStringLiteral("subckt") + QString::number(2)), later);
    EXPECT_EQ(lib.FindItem("gnd"), lib.GetItem(1));
    EXPECT_EQ(lib.FindItem("RAIL"), nullptr);

    // An index outside the list gives null here, while Extract throws for one.
    EXPECT_EQ(lib.GetItem(-1), nullptr);
    EXPECT_EQ(lib.GetItem(lib.ItemCount()), nullptr);
    // An index equal to the count appends, taking the library from 3 items to 4. An index already
    // in use replaces the item and leaves the count alone.
    lib.SetItem(lib.ItemCount(), MakeLibItem("RAIL", 4, 2, {{2, 2}}));
    EXPECT_EQ(lib.ItemCount(), 4);
    EXPECT_EQ(lib.GetItem(3)->Name(), "RAIL");
    lib.SetItem(0, MakeLibItem("PORT", 6, 4, {{6, 2}}));
    EXPECT_EQ(lib.GetItem(0)->Name(), "PORT");
    EXPECT_EQ(lib.ItemCount(), 4);
    auto taken = lib.Extract(0);
    EXPECT_EQ(taken->Name(), "PORT");
    // Extract(0) left three items, at indexes 0 to 2, so 3 is now just past the end.
    EXPECT_THROW(lib.Extract(3), ERangeError);
    // Adding, replacing and extracting items has not set the flag, but a single changed item is
    // enough to make the whole library report a change.
    EXPECT_FALSE(lib.Changed());
    lib.GetItem(0)->DataChanged = true;
    EXPECT_TRUE(lib.Changed());
}

TEST(SymbolLibrary, SavedLibraryReadsBackTheSameDefinitions)
{
    QTemporaryDir dir;
    TdrawLibrary lib;
    lib.SetName("Mine");
    // Midnight and a time with one-digit parts cover both written forms: a date alone, and a date
    // with a zero-padded time. The day comes first, so 1 February is 01/02/2025.
    lib.Created = QDateTime(QDate(2025, 2, 1), QTime(0, 0));
    lib.Modified = QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9));
    lib.AddItem(EveryShape());
    lib.AddItem(MakeLibItem("RES", 8, 1.6, {{0, 2}, {8, 2}}));
    const QString first = dir.filePath("first.vlb");
    lib.SaveTofile(first);
    // Saving also makes the path the library's own and clears its changed flag.
    EXPECT_EQ(lib.Filename, first);
    EXPECT_FALSE(lib.DataChanged);

    TdrawLibrary back;
    back.LoadFromfile(first);
    EXPECT_EQ(back.Name(), "Mine");
    EXPECT_EQ(back.Created, lib.Created);
    EXPECT_EQ(back.Modified, lib.Modified);
    ASSERT_EQ(back.ItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Lines(*back.GetItem(i)), Lines(*lib.GetItem(i))) << i;
    const TLibItem &all = *back.GetItem(0);
    EXPECT_FALSE(all.DataChanged);
    // EveryShape adds eight items to the one MakeLibItem has already put at index 0, hence nine.
    // The line is therefore item 1 and the text item 7.
    ASSERT_EQ(all.ItemCount(), 9);
    EXPECT_EQ(all.GetDrawItem(1)->Polylength(), 2);
    EXPECT_EQ(all.GetDrawItem(1)->Points.GetVertex(1), Tvertex(4, 1));
    EXPECT_EQ(all.GetDrawItem(7)->Font.Name, "Courier New");
    EXPECT_EQ(*all.GetDrawItem(7)->TextLines(), QStringList({"first line", "x = 2"}));
    EXPECT_EQ(all.NodeCount(), 2);
    EXPECT_EQ(all.Nodes[1]->GetPos(), Tvertex(12, 2));
    // Nodes point back to the symbol that holds them, and reading has to set that pointer to the
    // new symbol.
    EXPECT_EQ(all.Nodes[1]->OwnerLib, &all);

    const QString second = dir.filePath("second.vlb");
    back.SaveTofile(second);
    // Saving what was read must reproduce the file, the Modified line included, so saving may not
    // stamp the current time.
    EXPECT_EQ(FileLines(second), FileLines(first));
    const QStringList text = FileLines(first);
    EXPECT_TRUE(text.contains("Created=01/02/2025")) << "midnight leaves the time out";
    EXPECT_TRUE(text.contains("Modified=14/12/2026 08:05:09"));
}

TEST(SymbolLibrary, ObjectBlocksWriteOnlyTheLinesTheirShapeUses)
{
    auto L = EveryShape();
    const QStringList lines = Lines(*L, "  ");
    // Returns the keys of the first block of the given shape, in order: "      Pos=5.5,6.125"
    // becomes "Pos". The whole line must match, so "Rect" cannot pick up a longer shape name. Four
    // spaces are the indent of 2 passed to Lines plus one level. A missing shape gives index -1,
    // which the loop condition turns into an empty list.
    auto block = [&lines](const QString &shape) {
        const qsizetype from = lines.indexOf("    Object=" + shape);
        QStringList b;
        for (qsizetype i = from + 1; from >= 0 && i < lines.size() && lines[i] != "    End"; ++i)
            b << lines[i].trimmed().section('=', 0, 0);
        return b;
    };
    EXPECT_EQ(lines.first(), "  Symbol=ALL");
    EXPECT_EQ(lines.last(), "  End");
    // Each line of the text item gets a Text line of its own, and its size is not written.
    EXPECT_EQ(block("Text"), QStringList({"Pos", "Font", "Text", "Text"}));
    EXPECT_EQ(block("Bezier"), QStringList({"Pos", "Point", "Point", "Point", "Point", "Size", "LineStyle"}));
    // The item has a brush as well, but a line has no area to fill, so FillStyle is absent here
    // and present for "Rect".
    EXPECT_EQ(block("Line"), QStringList({"Pos", "Point", "Point", "Size", "LineStyle"}));
    EXPECT_EQ(block("Rect"), QStringList({"Pos", "Size", "LineStyle", "FillStyle"}));
    EXPECT_EQ(block("Node"), QStringList({"Pos"}));
    EXPECT_TRUE(lines.contains("      Font=Courier New,8421504,9,3"));
    EXPECT_TRUE(lines.contains("      LineStyle=255,2,3"));
    EXPECT_TRUE(lines.contains("      Pos=5.5,6.125"));

    // Indented inside another block, it reads back the same.
    QStringList file = QStringList{"Symbol=ALL"} + lines.mid(1);
    TFileParser F(file);
    // Read works from the parser's current line, so the parser has to be moved onto the Symbol
    // line first.
    F.GetLine();
    TLibItem back;
    back.Read(F);
    EXPECT_EQ(Lines(back, "  "), lines);
}

TEST(SymbolLibrary, ALineWithoutPointsRunsFromItsPositionByItsSize)
{
    // The first line has no points, so its ends come from position and size: (1,2) and (1+3, 2-1)
    // = (4,1). The second has points, which are kept as given. The quotes are not part of the
    // name, and a Node line may stand between two objects.
    TFileParser F(QStringList{"Symbol=\"W\"", "Object=Line", "Pos=1,2", "Size=3,-1", "End", "Node=0,2",
                              "Object=Line", "Pos=0,0", "Point=5,5", "Point=6,7", "End", "End"});
    F.GetLine();
    TLibItem L;
    L.Read(F);
    EXPECT_EQ(L.Name(), "W");
    ASSERT_EQ(L.ItemCount(), 2);
    const Tpolygon &p = L.GetDrawItem(0)->Points;
    ASSERT_EQ(p.Fsize, 2);
    EXPECT_EQ(p.GetVertex(0), Tvertex(1, 2));
    EXPECT_EQ(p.GetVertex(1), Tvertex(4, 1));
    EXPECT_EQ(L.GetDrawItem(1)->Points.GetVertex(1), Tvertex(6, 7));
    EXPECT_EQ(L.NodeCount(), 1);
}

TEST(SymbolLibrary, NodesTakeTheSlotOfTheirNumber)
{
    TLibItem L;
    auto five = std::make_unique<TSchNode>();
    // Number 5 in an empty symbol makes five slots, with 1 to 4 left null, so code that walks the
    // nodes must expect null. Node(n) counts from 1, whereas the Nodes array counts from 0.
    five->NodeNum = 5;
    L.Addnode(std::move(five));
    EXPECT_EQ(L.NodeCount(), 5);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(L.Node(n), nullptr) << n;
    EXPECT_EQ(L.Node(5)->OwnerLib, &L);

    TLibItem two;
    two.Addnode({0, 0});
    two.Addnode({4, 0});
    // A node added by position alone takes the next number, here 3 after two nodes.
    EXPECT_EQ(two.Addnode(Tvertex(8, 0))->NodeNum, 3);
    EXPECT_EQ(two.NodeCount(), 3);

    // An empty slot has no position to write; the others keep their order.
    QStringList out;
    L.Write(out, "");
    EXPECT_EQ(out.filter("Node=").size(), 1);

    auto absurd = std::make_unique<TSchNode>();
    // One past the limit is refused before any slot is made, so the count is still 5 afterwards.
    absurd->NodeNum = MaxSymbolNodes + 1;
    EXPECT_THROW(L.Addnode(std::move(absurd)), ERangeError);
    EXPECT_EQ(L.NodeCount(), 5);
}

TEST(SymbolLibrary, AssignAndCloneCopyDrawingAndPins)
{
    auto L = EveryShape();
    auto C = L->Clone();
    // The copy starts with a count of 1 whatever the source has, and is marked changed although
    // its source is not.
    EXPECT_EQ(C->RefCount, 1);
    EXPECT_TRUE(C->DataChanged);
    EXPECT_EQ(Lines(*C), Lines(*L));
    // Items and nodes must point to the copy. Pointers left on the source would dangle once it is
    // deleted.
    EXPECT_EQ(C->GetDrawItem(0)->Fowner, C.get());
    EXPECT_EQ(C->Nodes[0]->OwnerLib, C.get());
    EXPECT_NE(C->GetDrawItem(0), L->GetDrawItem(0));
}

TEST(SymbolLibrary, ReleaseBelowZeroIsLoggedAndSurvived)
{
    auto L = MakeLibItem("RES", 8, 2, {{0, 2}, {8, 2}});
    // The count goes from 0 to 1 and back, so the first Release is balanced and logs nothing.
    // Release does not delete the symbol at 0; the unique_ptr still owns it, which is why it can
    // be released once more.
    L->Addref();
    TLogCapture log;
    L->Release();
    EXPECT_EQ(L->RefCount, 0);
    EXPECT_TRUE(log.Lines.isEmpty());
    L->Release();
    EXPECT_EQ(L->RefCount, 0);
    ASSERT_EQ(log.Lines.size(), 1);
    // A captured line starts with the number of its message type. Critical, unlike fatal, lets the
    // program go on, and the count stays at 0 rather than going negative.
    EXPECT_TRUE(log.Lines[0].startsWith(QString::number(QtCriticalMsg) + ":Assertion failure (Diagram)"))
        << log.Lines[0].toStdString();
    EXPECT_TRUE(log.Lines[0].contains("\"RES\""));
}

TEST(SymbolLibrary, BrokenFilesLeaveTheLibraryAndSayWhy)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray text;
        QString expected;
    };
    const QByteArray good = "Symbol=RES\n  Size=8,2\n  Object=Rect\n    Pos=2,1\n    Size=4,2\n  End\n"
                            "  Node=0,2\n  Node=8,2\nEnd\n";
    const Case cases[] = {
        {"object without End", "Name=X\n" + good + "Symbol=CAP\n  Object=Line\n    Pos=0,0\n",
         ", line 13: The file ends before the \"End\" of object \"Line\" of symbol \"CAP\"."},
        {"symbol without End", "Name=X\nSymbol=CAP\n  Size=8,2\n  Node=0,2\n",
         ", line 4: The file ends before the \"End\" of symbol \"CAP\"."},
        {"library without End", "Name=X\n" + good, ", line 10: The file ends before the \"End\" of the library."},
        {"bad boolean", "Symbol=CAP\n  Object=Rect\n    Disabled=maybe\n  End\nEnd\nEnd\n",
         ", line 3: 'maybe' is not a valid boolean value."},
        {"absurd node number", "Symbol=CAP\n" + QByteArray("  Node=0,0\n").repeated(MaxSymbolNodes + 1) + "End\nEnd\n",
         ", line 1002: Node number 1001 of symbol \"CAP\" is out of range (1 to 1000)."},
    };
    // One library goes through all the cases, so each failed load has to leave its symbol and its
    // name as they were.
    TdrawLibrary lib;
    lib.AddItem(MakeLibItem("KEEP", 8, 2, {{0, 2}}));
    lib.SetName("Before");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(dir, QString(c.name).replace(' ', '_') + ".vlb", c.text);
        try {
            lib.LoadFromfile(path);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            const QString msg = QString::fromUtf8(e.what());
            // The message starts with the bare file name, without its folder.
            EXPECT_EQ(msg, QString(c.name).replace(' ', '_') + ".vlb" + c.expected);
        }
        EXPECT_EQ(lib.ItemCount(), 1);
        EXPECT_EQ(lib.GetItem(0)->Name(), "KEEP");
        EXPECT_EQ(lib.Name(), "Before");
    }
    EXPECT_THROW(lib.LoadFromfile(dir.filePath("none.vlb")), ETrellinError);
    EXPECT_EQ(lib.ItemCount(), 1);
}

TEST(SymbolLibrary, DatesAreReadInTheirOwnFormatWhateverTheLocale)
{
    QTemporaryDir dir;
    // Holds the default locale in force on entry, put back at the end because the setting applies
    // to the whole process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        QByteArray text;
        QDateTime expected;
    };
    // The day comes first, so 03/04/2026 is 3 April. Leading zeros may be missing, absent seconds
    // count as 0 and an absent time as midnight. Another order, a day that does not exist and an
    // empty value give an invalid date, but the load still succeeds.
    const Case cases[] = {
        {"03/04/2026 17:08:09", QDateTime(QDate(2026, 4, 3), QTime(17, 8, 9))},
        {"3/4/2026", QDateTime(QDate(2026, 4, 3), QTime(0, 0))},
        {"31/12/1999 23:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59))},
        {"2026-04-03", QDateTime()},
        {"31/02/2026", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TdrawLibrary lib;
        lib.LoadFromfile(WriteFile(dir, "dates.vlb", "Created=" + c.text + "\nModified=" + c.text + "\nEnd\n"));
        EXPECT_EQ(lib.Created, c.expected);
        EXPECT_EQ(lib.Modified, c.expected);
    }
    EXPECT_EQ(QLocale().language(), QLocale::German) << "reading changes no locale setting";
    QLocale::setDefault(before);
}

TEST(SymbolLibrary, StartUpWithoutTheLibraryLeavesItEmptyAndNamesTheFile)
{
    QTemporaryDir dir;
    // Puts a symbol in the shared library first, to show that a failed start-up load empties it.
    // LoadFromfile on a library object keeps the old content instead.
    SymbolLibrary().AddItem(MakeLibItem("OLD", 8, 2, {}));
    const QString missing = dir.filePath("Circuit.vlb");
    const QString msg = LoadSymbolLibrary(missing);
    EXPECT_TRUE(msg.contains("\"" + missing + "\"")) << msg.toStdString();
    EXPECT_EQ(SymbolLibrary().ItemCount(), 0);

    const QString broken = WriteFile(dir, "Circuit.vlb", "Symbol=RES\n");
    // Errors come back as the returned text, not as an exception, and an empty string means
    // success.
    EXPECT_TRUE(LoadSymbolLibrary(broken).startsWith("Circuit.vlb, line 1: The file ends before the \"End\" of symbol \"RES\"."));
    EXPECT_EQ(SymbolLibrary().ItemCount(), 0);

    EXPECT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    EXPECT_GT(SymbolLibrary().ItemCount(), 100);
}

TEST(SymbolLibrary, TheProgramsLibraryIsReadWhenFirstNeeded)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    // Declared after the prompt, so the scope ends before the prompt it points to is destroyed.
    TPromptScope scope(&prompt);
    const QString missing = dir.filePath("Circuit.vlb");
    EXPECT_TRUE(SetSymbolLibraryFile(missing).contains("\"" + missing + "\"")) << "a missing file is named at once";
    EXPECT_EQ(SymbolLibrary().ItemCount(), 0);

    // A file that cannot be read is said to be so when a symbol is first asked for, once.
    const QString broken = WriteFile(dir, "Circuit.vlb", "Symbol=RES\n");
    // Only a missing file is reported at this point. One that exists is accepted whatever it
    // holds, since its content is read later.
    EXPECT_EQ(SetSymbolLibraryFile(broken), QString());
    EXPECT_TRUE(prompt.shown.isEmpty()) << "nothing is read yet";
    // This first use of SymbolLibrary() reads the file and shows the error. The uses after it must
    // not show it again, so the count of messages stays at 1.
    EXPECT_EQ(SymbolLibrary().FindItem("RES"), nullptr);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.front().startsWith("Circuit.vlb, line 1: The file ends before the \"End\" of symbol \"RES\"."))
        << prompt.shown.front().toStdString();
    EXPECT_EQ(SymbolLibrary().ItemCount(), 0);
    EXPECT_EQ(prompt.shown.size(), 1);

    // The file as it is at the first call is what is read.
    const QString later = dir.filePath("later.vlb");
    EXPECT_EQ(SetSymbolLibraryFile(WriteFile(dir, "later.vlb", "Name=none\nEnd\n")), QString());
    // QFile::copy does not overwrite, so the placeholder has to go first. Finding RES then proves
    // that the new content was read, as the placeholder held no symbols.
    ASSERT_TRUE(QFile::remove(later));
    ASSERT_TRUE(QFile::copy(TRELLIN_PROGRAM_DIR "/Circuit.vlb", later));
    EXPECT_NE(SymbolLibrary().FindItem("RES"), nullptr);
    EXPECT_EQ(prompt.shown.size(), 1);
}
