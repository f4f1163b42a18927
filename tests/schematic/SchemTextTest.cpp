// The sheet's keyword text: the diagram's own text and file, the
// schematic page's block and ".sch" files, and what a broken or hostile
// file does to a page.
#include "SchemPageHarness.h"
#include "SchematicFixtures.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "schematic/DiagramText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Checks that a schematic's keyword text survives being written, read and written again, and that
// damaged text is refused with an error. The round-trip tests build a diagram or page, write it to
// a list of lines, read that into a second object and compare what the second one writes. A few
// expected lines are also checked by hand, because a value lost by the writer would be absent from
// both texts. Files take the same path through a temporary directory. Reading failures must arrive
// as ETrellinError, while the harness's error list stays empty for page loads.
QStringList FileLines(const QString &fn)
{
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fn.toStdString();
    return QString::fromUtf8(f.readAll()).split("\r\n");
}

// Each list entry becomes one LF-ended line, so entry k is line k + 1 of the file; the tests of
// error messages rely on that. The ASSERT leaves only this helper, so a caller goes on after a
// failed open.
void WriteText(const QString &fn, const QStringList &lines)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join("\n") + "\n").toUtf8());
}

// Pins count from 0, and k must be below the symbol's pin count. The pointer is borrowed: the
// symbol keeps ownership of its nodes.
TSchNode *Pin(Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); }

// Two resistors (one turned, mirrored, disabled; one a probe), a junction,
// wires pin to pin and pin to junction, a text block, a rectangle and a text item.
void FillSheet(TDiagramModel &D)
{
    TLibItem *L = D.AddLibItem(MakeResistor());
    // This definition is never placed, so the writer has something to leave out: two definitions
    // in the diagram, one Symbol= line in the text.
    D.AddLibItem(MakeLibItem("UNUSED", 4, 4, {{0, 0}}));
    Tsymbol *a = PlaceSymbol(D, *L, "R1", 0, 0);
    Tsymbol *b = PlaceSymbol(D, *L, "R2", 40, 0, 1);
    b->Flipped = true;
    b->SetDisabled(true);
    // The text gives top before left with three decimals, so these two become PRpos=1.500,-2.000.
    b->PRTop = 1.5f;
    b->PRLeft = -2;
    a->Isprobe = true;
    a->Properties = QStringList{"Property=R,1,50"};
    TSchNode *j = AddJunction(D, 30, 10);
    // The ends are written in two ways: a pin as symbol and pin number (StartItem=R1,1), a free
    // junction as its index in the diagram (EndNode=0 for j). A failed ASSERT here returns from
    // FillSheet only, leaving the test with a partly filled sheet.
    ASSERT_TRUE(D.Newconnection(Pin(a, 1), Pin(b, 0)));
    ASSERT_TRUE(D.Newconnection(Pin(a, 0), j));
    auto t = std::make_unique<TtextBlock>(&D);
    t->Name = "Equations";
    // The comma and the leading blanks are deliberate: a reader that split at commas or trimmed
    // lines would change the second text.
    t->Text = QStringList{"x = 1, y", "  z"};
    t->SetPos({5, 25});
    D.AddItem(std::move(t));
    auto r = std::make_unique<TDrawItem>();
    r->SetShape(dtRectangle);
    r->SetPos({1, 2});
    r->SetSize({3, 4});
    D.AddDrawItem(std::move(r));
    auto txt = std::make_unique<TDrawItem>();
    txt->SetShape(dttext);
    txt->SetPos({7, 8});
    txt->Text() = QStringList{"label"};
    txt->Font.Name = "Courier";
    txt->Escapement = 900;
    D.AddDrawItem(std::move(txt));
}

} // namespace

TEST(DiagramText, ReadsBackWhatItWrites)
{
    TDiagramModel D;
    FillSheet(D);
    QStringList F;
    // The last argument leaves the symbol definitions out when true. It is false here because the
    // copy starts with no library and needs them to rebuild its symbols.
    D.WriteEx(F, "  ", false);
    EXPECT_EQ(F.filter(QRegularExpression("^  Symbol=")).size(), 1) << "an unused definition is not written";
    EXPECT_TRUE(F.contains("    PRpos=1.500,-2.000"));
    // Only R2 is turned. R1 has orientation 0, for which no line is written.
    EXPECT_EQ(F.filter("Rotate=").size(), 1);
    EXPECT_TRUE(F.contains("    Flipped=1"));
    EXPECT_TRUE(F.contains("    Disabled=-1"));
    EXPECT_TRUE(F.contains("    Isprobe=-1"));
    EXPECT_TRUE(F.contains("    Property=R,1,50"));
    EXPECT_TRUE(F.contains("    StartItem=R1,1"));
    EXPECT_TRUE(F.contains("    EndNode=0"));
    EXPECT_EQ(F.back(), "  EndSchem");

    TDiagramModel copy;
    TFileParser P(F);
    // ReadSchem fetches its own lines, so the parser is handed over before any GetLine, unlike
    // ReadSymbol and the page's Read, which start on a line already fetched.
    copy.ReadSchem(P);
    EXPECT_FALSE(copy.Loading);
    EXPECT_EQ(copy.NodeCount(), 1);
    EXPECT_EQ(copy.GetNode(0)->NodeNum, 0);
    EXPECT_EQ(copy.ConnectionCount(), 2);
    EXPECT_TRUE(WiresAreSound(copy));
    EXPECT_FALSE(copy.UndoBuffer().CanUndo()) << "reading records nothing";
    QStringList again;
    copy.WriteEx(again, "  ", false);
    EXPECT_TRUE(SameLines(again, F));

    QStringList bare;
    D.WriteEx(bare, "", true);
    // With an empty indent a definition would start in the first column, so the anchored pattern
    // would find it.
    EXPECT_TRUE(bare.filter(QRegularExpression("^Symbol=")).isEmpty());

    // Through a file: two comment lines, then the same text.
    QTemporaryDir dir;
    const QString fn = dir.filePath("sheet.txt");
    D.SavetoFile(fn);
    TDiagramModel loaded;
    loaded.LoadFromFile(fn);
    QStringList fromFile;
    loaded.WriteEx(fromFile, "  ", false);
    EXPECT_TRUE(SameLines(fromFile, F));
}

TEST(DiagramText, ReadsTheOldFormsAndStopsAtTheEndOfTheText)
{
    TDiagramModel D;
    // The wire names its keyword and its symbol in lower case, so both must match without regard
    // to case. Pin 1 of R7 lies at (3 + 20, 4 + 2) = (23, 6), the wire's first point, and junction
    // 0 at its last. The CAP element has no definition, so its lines have to be passed over
    // without disturbing the node and wire that follow.
    const QStringList text{"Symbol=RES", "  Size=20,4", "  Node=0,2", "  Node=20,2", "End",
                           "Element=RES LIBITEM res", "  ID=\"R7\"", "  Pos=3,4", "End",
                           "Element=CAP LIBITEM NOSUCH", "  ID=\"C1\"", "End",
                           "Node=10,10",
                           "Connection", "  startitem=r7,1", "  EndNode=0", "  Point=23,6", "  Point=10,10", "End",
                           "EndSchem"};
    TFileParser P(text);
    D.ReadSchem(P);
    ASSERT_EQ(D.ItemCount(), 1) << "an element without its definition adds nothing";
    ASSERT_TRUE(D.FindItem("R7"));
    EXPECT_EQ(D.FindItem("R7")->Xorg, 3);
    ASSERT_EQ(D.ConnectionCount(), 1);
    EXPECT_EQ(D.GetConnection(0)->StartNode(), Pin(D.FindItem("R7"), 1));

    // The cuts fall inside the definition (2 lines), inside the first element (7 lines) and just
    // before EndSchem. Loading must be cleared on the way out by exception too.
    for (qsizetype cut : {qsizetype(2), qsizetype(7), text.size() - 1}) {
        SCOPED_TRACE(cut);
        TFileParser Q(text.mid(0, cut));
        TDiagramModel E;
        EXPECT_THROW(E.ReadSchem(Q), ETrellinError);
        EXPECT_FALSE(E.Loading);
    }
}

TEST(DiagramText, ReadsAPositionalDefinition)
{
    // The End after the points closes the polyline, not the symbol, and the 2 after Text says how
    // many raw lines follow. If either were misread, the objects and nodes after it would be lost,
    // which the counts of 3 objects and 2 nodes would show.
    const QStringList text{"Symbol=AMP",
                           "  Object Line 0,0 10,0 255 0 1 16777215 0",
                           "  Object Polyline 0,0 10,10 0 2 1 16777215 1",
                           "    Point=0,0", "    Point=5,5", "    Point=10,10", "  End",
                           "  Object Text 1,1 0,0 0 0 1 16777215 0 Font Arial,0,8,1 Text 2", "in", "out",
                           "  Node=0,5", "  Node=10,5", "End"};
    TFileParser F(text);
    // Puts the parser on the Symbol= line, from which ReadSymbol takes the name.
    F.GetLine();
    const std::unique_ptr<TLibItem> L = TDiagramModel::ReadSymbol(F);
    EXPECT_EQ(L->Name(), "AMP");
    ASSERT_EQ(L->ItemCount(), 3);
    EXPECT_EQ(L->GetDrawItem(0)->Pen().Color, 255);
    EXPECT_EQ(L->GetDrawItem(1)->Points.Fsize, 3);
    EXPECT_EQ(L->GetDrawItem(1)->Pen().Style, 2);
    ASSERT_TRUE(L->GetDrawItem(2)->TextLines());
    EXPECT_EQ(*L->GetDrawItem(2)->TextLines(), (QStringList{"in", "out"}));
    EXPECT_EQ(L->GetDrawItem(2)->Font.Style, 1);
    EXPECT_EQ(L->NodeCount(), 2);
}

class SchemText : public TPageHarness {
protected:
    // A page with every kind of object the block holds.
    std::unique_ptr<TSchemFrame> Everything()
    {
        auto page = Page("Filter");
        TDiagramModel &D = page->Diagram();
        Tsymbol *r = SeriesResistor(*page, 33);
        Tsymbol *c = page->Addcomponent("CAP", 1, 20, 30);
        c->Flipped = true;
        c->PRTop = 1.5f;
        c->PRLeft = -2;
        // Clearing the selection first leaves the capacitor as the only object ToggleEnable acts
        // on; the test expects exactly one Disabled line.
        page->Diagram().Selectall(false);
        c->SetSelected(true);
        page->ToggleEnable();
        TSchNode *j = AddJunction(D, 10, 40);
        Wire(*page, Pin(r, 1), j);
        auto eq = std::make_unique<TtextBlock>(&D);
        eq->Name = "Equations";
        eq->Text = QStringList{"Rs = 25"};
        D.AddItem(std::move(eq));
        auto note = std::make_unique<TtextBlock>(&D);
        note->Name = "Parameters";
        note->Text = QStringList{"a = 1, b", "  spaced, with commas"};
        D.AddItem(std::move(note));
        // Replaces the resistor's 33 by a variable. The equations block defining Rs is already in
        // the diagram, so ResolveVariables can find it.
        r->Circuit->Properties->find("R")->SetPropScaled("Rs");
        page->Doc().ResolveVariables();
        auto txt = std::make_unique<TDrawItem>();
        txt->SetShape(dttext);
        txt->SetPos({7, 8});
        txt->Text() = QStringList{"note"};
        D.AddDrawItem(std::move(txt));
        auto line = std::make_unique<TDrawItem>();
        line->SetShape(dtLine);
        line->SetPos({0, -10});
        line->SetSize({10, 0});
        line->AddPolyLine({0, -10});
        line->AddPolyLine({10, -10});
        D.AddDrawItem(std::move(line));
        D.TextFont.Name = "Courier";
        D.RDfont.Size = 11;
        D.PRfont.Style = fsItalic;
        D.SetGridSize(2);
        D.WireColor = 0x00FF00;
        return page;
    }
};

TEST_F(SchemText, PageReadsBackByteForByteThroughTheProjectAndSchFiles)
{
    auto page = Everything();
    QStringList F;
    page->Write(F, QString());
    EXPECT_EQ(F[1], "  Hide=1") << "a page on a tab";
    for (const char *line : {"    Rotate=1", "    Flipped=1", "    Disabled=-1", "    PRpos=1.500,-2.000",
                             "    StartItem=P1,0", "    EndNode=0", "  TextFont=Courier,", "  RefDesFont=Arial,"})
        EXPECT_EQ(F.filter(QRegularExpression("^" + QRegularExpression::escape(line))).size(), 1) << line;
    EXPECT_EQ(F.filter("Rotate=").size(), 1);
    EXPECT_EQ(F.filter(QRegularExpression("^    Property=\"R\",\"Rs\",")).size(), 1) << "bound to its variable";

    auto copy = Page("Copy");
    TFileParser P(F);
    // Read expects the page's opening line to have been fetched already.
    P.GetLine();
    copy->Read(P);
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join("\n").toStdString();
    QStringList again;
    copy->Write(again, QString());
    // The opening line carries the page's name, and Read leaves the copy its own. LoadfromFile,
    // further down, does take the name from the file.
    again.front() = F.front();
    EXPECT_TRUE(SameLines(again, F));
    // The bound property follows the equations it was read with.
    copy->Doc().Solve(Sweep(1, 1, 1), false);
    // A series resistor in a 50 ohm system transmits 2 / (R / 50 + 2). With Rs = 25 that is 2 /
    // 2.5 = 0.8; the original 33 would give about 0.752, so a lost binding shows.
    EXPECT_NEAR(copy->Doc().GetSPresults(1e9)(1, 0).r, 2 / (25 / 50.0 + 2), 1e-12);

    QTemporaryDir dir;
    for (const char *name : {"f.sch", "F.SCH"}) {
        SCOPED_TRACE(name);
        const QString fn = dir.filePath(name);
        page->SaveToFile(fn);
        // FileLines splits at CR LF, so a file saved with bare LF would come back as a single
        // entry.
        const QStringList written = FileLines(fn);
        EXPECT_TRUE(written[0].startsWith("! ")) << written[0].toStdString();
        EXPECT_TRUE(written[1].startsWith("! Date: ")) << written[1].toStdString();
        EXPECT_EQ(written[2], "  Schematic=\"Filter\"");
        EXPECT_EQ(written[3], "  Hide=1") << "exactly two blanks, whatever the indent";
        auto loaded = Page("x");
        loaded->LoadfromFile(fn);
        EXPECT_EQ(loaded->Caption(), "Filter");
        const QString fn2 = dir.filePath(QString("again-") + name);
        loaded->SaveToFile(fn2);
        QStringList rewritten = FileLines(fn2);
        // The date line may differ between the two saves, so it is taken over before comparing.
        rewritten[1] = written[1];
        EXPECT_TRUE(SameLines(rewritten, written));
    }
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join("\n").toStdString();
}

TEST_F(SchemText, BrokenSchFilesSayWhereAndAreRefusedWhole)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("bad.sch");
    WriteText(fn, {"! one", "! two", "Foo=1", "EndSchem"});
    auto page = Page("Bad");
    try {
        page->LoadfromFile(fn);
        ADD_FAILURE() << "read";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "bad.sch, line 3: \"Schematic\" is expected here, not \"Foo\".");
    }

    // A wire naming a symbol that is not there: the file is refused with the
    // line named (a page read in part would stand for a file it does not hold).
    auto good = Everything();
    QStringList text;
    good->Write(text, "  ");
    // The pattern has to cover the whole line, since indexOf with a regular expression looks for
    // an exact match.
    const qsizetype k = text.indexOf(QRegularExpression("\\s*StartItem=.*"));
    text[k] = "      StartItem=R9,0";
    WriteText(fn, text);
    try {
        // The same page as in the refused load above: a failed load must leave it fit for another.
        page->LoadfromFile(fn);
        ADD_FAILURE() << "read";
    } catch (const ETrellinError &e) {
        // The line is named once, in the words every reader's message takes.
        EXPECT_EQ(QString::fromUtf8(e.what()), "bad.sch, line " + QString::number(k + 1) +
                                                   ": A wire ends at pin 0 of \"R9\", which the schematic does not have.");
    }
    EXPECT_TRUE(host.Errors.isEmpty()) << "the caller says it";

    // Cut anywhere, or with counts and indexes far out: a message, never a crash.
    QStringList hostile = text;
    // Replaced before the insertions, which move every line from index 5 on and would make k point
    // elsewhere. The number is the largest 32-bit int, so adding one to it would overflow.
    hostile[k] = "      StartNode=2147483647";
    hostile.insert(5, "    Rotate=99999999999999");
    hostile.insert(5, "    GridSize=1e308");
    // The last line is missing at every cut, so each load must throw. Cuts up to 5 test truncation
    // alone; GridSize joins at 6, Rotate at 7 and the StartNode line at k + 3. Any exception other
    // than ETrellinError escapes the catch and fails the test.
    for (qsizetype cut = 1; cut < hostile.size(); ++cut) {
        host.Errors.clear();
        WriteText(fn, hostile.mid(0, cut));
        TSchemFrame cutPage(nullptr, "Cut");
        try {
            cutPage.LoadfromFile(fn);
            ADD_FAILURE() << "cut at line " << cut << " read";
        } catch (const ETrellinError &) {
        }
        EXPECT_TRUE(host.Errors.isEmpty()) << "cut at line " << cut;
    }
}
