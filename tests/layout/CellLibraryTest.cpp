/*
 * Checks the cell library from its text form down to the polygons its shapes produce. Libraries
 * are built in code through the helpers below or loaded from small files in a temporary directory,
 * then compared as written lines, as fields or as polygon corners. The written lines serve as the
 * measure of equality: a round trip, a clone and a failed load are judged by comparing two string
 * lists. Cells are reached by index in the order they were added, so the order of the building
 * calls matters to the checks that follow them.
 */
#include "layout/CellLibrary.h"

#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the bytes unchanged, so a test decides the encoding and line ends itself. The file is
// closed when f goes out of scope, so its content is on disk before the caller opens the returned
// path. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QStringList Written(const TcellLibrary &lib)
{
    QStringList F;
    lib.write(F);
    return F;
}

// The written lines without the two date lines, which carry the clock.
QStringList WithoutDates(QStringList lines)
{
    lines.removeIf([](const QString &l) { return l.startsWith("Created=") || l.startsWith("Modified="); });
    return lines;
}

// The cell takes ownership of the item and the returned pointer is borrowed, so callers can set
// further fields on it. What the points mean depends on the kind: a rectangle has its size first
// and its centre second, while a placed cell has position, scale and angles.
TcellItem *AddShape(Tcell &cell, TcellShape kind, Tlayer *layer, std::initializer_list<Tvertex> points)
{
    auto s = std::make_unique<TcellItem>(&cell);
    s->Shape = kind;
    s->layer = layer;
    for (const Tvertex &v : points)
        s->AddPoint(v);
    return cell.Addobject(std::move(s));
}

// The tolerance absorbs rounding from turning and scaling; the order of the arguments is left,
// bottom, right, top.
void ExpectExtents(const TPextents &e, double left, double bot, double right, double top)
{
    EXPECT_NEAR(e.Left, left, 1e-9);
    EXPECT_NEAR(e.bot, bot, 1e-9);
    EXPECT_NEAR(e.Right, right, 1e-9);
    EXPECT_NEAR(e.top, top, 1e-9);
}

// A library with a shape of every kind, arcs and names beyond Latin-1.
void FillEverything(TcellLibrary &lib)
{
    lib.SetName(QStringLiteral("Библиотека µ"));
    lib.BaseUnits = lu_mm;
    Tlayer *copper = lib.Layers().Getlayer(QStringLiteral("銅"), 0.035);
    Tlayer *top = lib.Layers().FindLayerEx("TopCopper");
    Tcell *cell = lib.NewItem(QStringLiteral("Ячейка"));
    // Later tests pick these shapes by index: 0 rectangle, 1 ellipse, 2 triangle, 3 path, 4 arc, 5
    // hole, 6 text, 7 placed cell. A shape added in between would shift those numbers, and the
    // counts per layer with them.
    AddShape(*cell, ctRectangle, top, {{2, 1}, {5, 5}})->Orientation = 30;
    AddShape(*cell, ctEllipse, copper, {{3, 1}, {0, 0}})->Zdepth = 0.5;
    AddShape(*cell, ctPoly, top, {{0, 0}, {1, 0}, {1, 1}});
    TcellItem *path = AddShape(*cell, ctpath, copper, {{0, 0}, {4, 0}, {4, 3}});
    path->size = 0.25;
    path->EndType = Pet_round;
    path->JointType = pjt_miter;
    TcellItem *arc = AddShape(*cell, ctarc, top, {{-3, -2}, {3, 2}});
    arc->Start = 30;
    // A fractional angle shows that the angles are not cut to whole degrees on the way through a
    // file.
    arc->Stop = 120.5;
    arc->size = 0.1;
    AddShape(*cell, ctHole, nullptr, {{1, 1}})->size = 0.8;
    TcellItem *text = AddShape(*cell, ctText, top, {{10, 0}});
    text->size = 2;
    // The double quotes are deliberate input: after saving and loading they come back as single
    // quotes, which the round trip test expects.
    text->Text = QStringLiteral("Ωmega \"1\"");
    text->Font = std::make_unique<TFont>();
    text->Alignment = 2;
    TcellItem *ref = AddShape(*cell, ctsref, nullptr, {{5, 5}, {1, 1}, {90, 90}});
    // The reference names the very cell it sits in. SObj is left alone here, so this shape
    // exercises the name in the file rather than the placing of polygons.
    ref->Text = QStringLiteral("Ячейка");
    // Port number 2 in a cell without ports makes two records: an empty one at index 0 and this
    // one at index 1.
    cell->AddPort({nullptr, 2, {1.5, -2}, 90, 0.5});
    lib.NewItem("Empty");
}

} // namespace

// Fixes the text format line by line, including the indentation and the six default layers that a
// new library has before anything is added. A change in the order of fields or layers fails here
// first.
TEST(CellLibrary, TheExampleLibraryWritesExactlyTheseLines)
{
    TcellLibrary lib;
    lib.SetName("Parts");
    Tcell *cell = lib.NewItem("Pad");
    AddShape(*cell, ctRectangle, lib.Layers().FindLayerEx("TopCopper"), {{2, 1}, {5, 5}});
    QStringList expected = {"Library=Parts", "Ver=2", "BaseUnits=mil"};
    const struct {
        const char *name;
        const char *color;
        const char *filled;
    } layers[] = {{"Error", "255", "-1"},       {"Drill", "0", "0"},         {"Board", "8421504", "0"},
                  {"TopCopper", "32896", "-1"}, {"BottomCopper", "16711680", "-1"}, {"Info", "0", "0"}};
    // The export layer name repeats the layer's own name, so one table entry fills both lines.
    // Flags are written as -1 for true and 0 for false.
    for (const auto &l : layers)
        expected << QString("Layer=\"%1\"").arg(l.name) << QString("  Color=%1").arg(l.color) << "  Locked=0"
                 << "  Visible=-1" << QString("  Filled=%1").arg(l.filled) << "  Zoffset=0" << "  Zdepth=0"
                 << QString("  ExportLayer=\"%1\"").arg(l.name) << "  ExportWrite=-1" << "EndLayer";
    expected << "  Cell=Pad" << "    Object=Rect" << "      Layer=\"TopCopper\"" << "      Point=2,1"
             << "      Point=5,5" << "    End" << "  End" << "EndLib";
    const QStringList written = Written(lib);
    EXPECT_EQ(WithoutDates(written), expected);
    const QRegularExpression date(R"(^(Created|Modified)=\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?$)");
    // The two date lines stand at index 2 and 3, after the library name and the version. Their
    // values change from run to run, so just their shape is checked, with the time of day
    // optional.
    EXPECT_TRUE(date.match(written[2]).hasMatch()) << written[2].toStdString();
    EXPECT_TRUE(date.match(written[3]).hasMatch()) << written[3].toStdString();

    // Its rectangle, (width, height) = (2, 1) around (5, 5).
    const TpolyArray polys = cell->GetCellItem(0)->GetPolygons();
    ASSERT_EQ(polys.size(), 1u);
    // The centre 5,5 plus and minus half the size gives x from 4 to 6 and y from 4.5 to 5.5. The
    // corners are compared in sequence, starting at the lower left and going up first.
    const Tvertex corners[] = {{4, 4.5}, {4, 5.5}, {6, 5.5}, {6, 4.5}};
    ASSERT_EQ(polys[0].Fsize, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(polys[0].GetVertex(k) == corners[k]) << k;
    EXPECT_EQ(polys[0].Layer, lib.Layers().FindLayerEx("TopCopper"));
    EXPECT_EQ(polys[0].Source, cell->GetCellItem(0));
    ExpectExtents(cell->GetExtents(), 4, 4.5, 6, 5.5);
}

// The fields of a port line are number, orientation, x, y and width. Reading through the library
// also tidies the values, which reading a single cell does not; the second half of the test pins
// that difference.
TEST(CellLibrary, PortsOfALibraryFile)
{
    QTemporaryDir dir;
    TcellLibrary lib;
    // "Node" is read as another spelling of "Port". The first line asks for number 2 in an empty
    // cell, the second for number 0, which means the next number in turn.
    lib.LoadFromfile(WriteFile(dir, "ports.lib",
                               "Library=P\nCell=Two\n  Port=2,-90,1,0,0\n  Node=0,45,3,4,0.5\nEnd\nEndLib\n"));
    const Tcell *cell = lib.GetItem(0);
    // Two lines give three records: the filler at index 0, port 2 at index 1, and the second line
    // as port 3 at index 2. Port number n thus stays at index n - 1.
    ASSERT_EQ(cell->PortCount(), 3);
    EXPECT_EQ(cell->Ports[0].PortNum, 0) << "an empty record before port 2";
    EXPECT_EQ(cell->Ports[0].Parent, nullptr);
    const TcellPort &two = cell->Ports[1];
    EXPECT_EQ(two.PortNum, 2);
    EXPECT_EQ(two.Orientation, 0) << "an orientation below 1e-6 becomes 0";
    EXPECT_EQ(two.width, 1) << "a width of 0 becomes 1";
    EXPECT_TRUE(two.Pos == Tvertex(1, 0));
    EXPECT_EQ(two.Parent, cell);
    EXPECT_EQ(cell->Ports[2].PortNum, 3) << "number 0 is the next number";
    EXPECT_EQ(cell->Ports[2].Orientation, 45);
    // Adding ports while loading must not leave the cell marked as edited.
    EXPECT_FALSE(cell->DataChanged);

    // Read on its own, a cell takes the orientation as it stands.
    Tcell alone;
    TFileParser F(QStringList{"Cell=\"A B\"", "  Port=1,-90,0,0,0", "End"});
    // Read expects the parser to stand on the "Cell=" line already, because it takes the name from
    // there. The quotes around the name are removed.
    F.GetLine();
    alone.Read(F, nullptr);
    EXPECT_EQ(alone.Name(), "A B");
    EXPECT_EQ(alone.Ports[0].Orientation, -90);
    EXPECT_EQ(alone.Ports[0].width, 0);
}

// From version 2 on the unit is a name, compared without regard to case; version 1 stores a number
// instead. A file without a version line is read by name too, and a name that is not known falls
// to lu_fm instead of raising an error.
TEST(CellLibrary, UnitsAreReadByNameAndRescaled)
{
    QTemporaryDir dir;
    struct Case {
        const char *line;
        TlenUnits units;
    } cases[] = {{"Ver=2\nBaseUnits=MM", lu_mm}, {"BaseUnits=inch", lu_Inch}, {"BaseUnits=parsec", lu_fm},
                 {"Ver=1\nBaseUnits=8", lu_mil}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh library for each case, so that the unit left by one file cannot hide a failure
        // to read the next.
        TcellLibrary lib;
        lib.LoadFromfile(WriteFile(dir, "units.lib", QByteArray("Library=U\n") + c.line + "\nEndLib\n"));
        EXPECT_EQ(lib.BaseUnits, c.units);
    }

    TcellLibrary lib;
    Tcell *cell = lib.NewItem("C");
    AddShape(*cell, ctpath, nullptr, {{100, 0}, {0, 200}})->size = 10;
    cell->AddPort({nullptr, 1, {1000, 0}, 0, 20});
    // A new library is in mil, and 1 mil is 0.0254 mm. So 100 becomes 2.54, 200 becomes 5.08, the
    // path size 10 becomes 0.254, and the port's 1000 and 20 become 25.4 and 0.508. Sizes and
    // widths must be scaled along with the points or shapes would change their proportions.
    lib.Rescale(lu_mm);
    EXPECT_EQ(lib.BaseUnits, lu_mm);
    const TcellItem *path = cell->GetCellItem(0);
    EXPECT_NEAR(path->Points.GetVertex(0).x, 2.54, 1e-12);
    EXPECT_NEAR(path->Points.GetVertex(1).y, 5.08, 1e-12);
    EXPECT_NEAR(path->size, 0.254, 1e-12);
    EXPECT_NEAR(cell->Ports[0].Pos.x, 25.4, 1e-12);
    EXPECT_NEAR(cell->Ports[0].width, 0.508, 1e-12);
}

// Insert makes a name unique by adding a number, while NewItem accepts a name that differs from an
// existing one by case alone. Lookup ignores case and the last match wins.
TEST(CellLibrary, CellsByName)
{
    TcellLibrary lib;
    lib.NewItem("A");
    lib.NewItem("A_1");
    auto cell = std::make_unique<Tcell>();
    cell->SetName("A");
    // "A" and "A_1" are both taken, so the first free name is "A_2". The cell goes to index 0 and
    // pushes the others up by one.
    Tcell *inserted = lib.Insert(0, std::move(cell));
    EXPECT_EQ(inserted->Name(), "A_2");
    EXPECT_EQ(lib.GetItem(0), inserted);
    EXPECT_EQ(inserted->Owner(), &lib);
    lib.NewItem("a");
    // The order is now A_2, A, A_1, a. Both index 1 and index 3 match "A" when case is ignored.
    EXPECT_EQ(lib.FindItem("A"), lib.GetItem(3)) << "the last of equal names";

    // First, Next and Last share one position inside the library. Last moves it to the end, so the
    // following Next has nowhere to go and gives null.
    EXPECT_EQ(lib.First(), lib.GetItem(0));
    EXPECT_EQ(lib.Next(), lib.GetItem(1));
    EXPECT_EQ(lib.Last(), lib.GetItem(3));
    EXPECT_EQ(lib.Next(), nullptr);

    // Ownership passes to out, which keeps the cell alive. That is why the raw pointer can still
    // be used below to ask whether the library contains it and to try a second Extract, which
    // gives null.
    std::unique_ptr<Tcell> out = lib.Extract(inserted);
    EXPECT_EQ(out.get(), inserted);
    EXPECT_FALSE(lib.Contains(inserted));
    EXPECT_EQ(lib.Extract(inserted), nullptr);
    EXPECT_EQ(lib.ItemCount(), 3);

    Tcell *c = lib.GetItem(0);
    c->Addref();
    c->Release();
    c->Release();
    EXPECT_EQ(c->RefCount, 0) << "never below 0";
}

// Saves a library with a shape of every kind, checks a few raw bytes, and loads it again.
// Comparing the written lines covers the fields that are written; the single checks afterwards
// cover what such a comparison could miss if writing and reading were wrong in the same way.
TEST(CellLibrary, EveryKindRoundTripsWithArcsAndNamesBeyondLatin)
{
    QTemporaryDir dir;
    TcellLibrary lib;
    FillEverything(lib);
    const QString path = dir.filePath("every.lib");
    lib.SaveTofile(path);
    EXPECT_FALSE(lib.DataChanged);
    EXPECT_EQ(lib.Filename, path);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Cell=Ячейка").toUtf8())) << "saved as UTF-8";
    // Line ends are CR LF whatever the platform, which is why the file is read back here without
    // the text flag.
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_TRUE(bytes.contains("      Angles=30,120.5\r\n"));

    TcellLibrary back;
    back.LoadFromfile(path);
    // The date lines are part of this comparison, so both dates have to survive the trip as well.
    EXPECT_EQ(Written(back), Written(lib));
    const TcellItem *arc = back.GetItem(0)->GetCellItem(4);
    EXPECT_EQ(arc->Start, 30);
    EXPECT_EQ(arc->Stop, 120.5);
    const TcellItem *text = back.GetItem(0)->GetCellItem(6);
    EXPECT_EQ(text->Text, QStringLiteral("Ωmega '1'"));
    ASSERT_TRUE(text->Font);
    EXPECT_EQ(text->Font->Name, "Arial");
    EXPECT_EQ(back.Layers().FindLayerEx(QStringLiteral("銅"))->Depth, 0.035);
    // Compared by pointer: the shape must refer to the layer object that the loaded library itself
    // holds, not to a second one of the same name.
    EXPECT_EQ(back.GetItem(0)->GetCellItem(1)->layer, back.Layers().FindLayerEx(QStringLiteral("銅")));
    EXPECT_FALSE(back.DataChanged);
    EXPECT_FALSE(back.Changed());
}

TEST(CellLibrary, OldEightBitFilesAreStillRead)
{
    // Written before UTF-8: names in the Windows code page, arcs without angles.
    TcellLibrary lib;
    // The fixture path is joined from two literals at compile time, so the macro must expand to a
    // string literal.
    lib.LoadFromfile(QStringLiteral(TRELLIN_FIXTURES "/layout/old8bit.lib"));
    EXPECT_EQ(lib.Name(), QStringLiteral("Résistances µ"));
    ASSERT_EQ(lib.ItemCount(), 1);
    const Tcell *cell = lib.GetItem(0);
    EXPECT_EQ(cell->Name(), QStringLiteral("Pâté"));
    EXPECT_EQ(cell->GetCellItem(0)->layer->Name, QStringLiteral("Cuivre °"));
    const TcellItem *arc = cell->GetCellItem(1);
    EXPECT_EQ(arc->Shape, ctarc);
    // An arc without an "Angles=" line keeps both angles at 0 and still loads.
    EXPECT_EQ(arc->Start, 0);
    EXPECT_EQ(arc->Stop, 0);
    EXPECT_EQ(lib.Created, QDateTime(QDate(2009, 3, 2), QTime(14, 5, 6)));
    EXPECT_EQ(lib.Modified, QDateTime(QDate(2009, 3, 2), QTime(0, 0)));
}

// The layers of the file replace the library's layers, and the cells already there are then moved
// over by name. A layer that the file lacks is kept if an old cell uses it; the unused default
// layers go.
TEST(CellLibrary, LoadingAppendsToTheCellsThereAndKeepsTheirLayers)
{
    QTemporaryDir dir;
    TcellLibrary lib;
    Tcell *mine = lib.NewItem("Mine");
    AddShape(*mine, ctPoly, lib.Layers().Getlayer("Own", 0.5), {{0, 0}, {1, 0}, {0, 1}});
    AddShape(*mine, ctPoly, lib.Layers().FindLayerEx("TopCopper"), {{0, 0}, {1, 0}, {0, 1}});
    lib.LoadFromfile(WriteFile(dir, "more.lib",
                               "Library=More\nLayer=\"topcopper\"\n  Color=255\nEndLayer\n"
                               "Cell=Theirs\n  Object=Poly\n    Layer=\"TOPCOPPER\"\n    Point=0,0\n  End\nEnd\nEndLib\n"));
    ASSERT_EQ(lib.ItemCount(), 2);
    EXPECT_EQ(lib.Name(), "More");
    // "topcopper" from the file comes first, "Own" is added behind it because Mine still needs it,
    // and the old "TopCopper" is dropped in favour of the file's layer, since names match without
    // regard to case.
    EXPECT_EQ(lib.Layers().Count(), 2) << "the file's layer and the one only the old cell used";
    const Tlayer *own = mine->GetCellItem(0)->layer;
    EXPECT_EQ(lib.Layers().IndexOf(own), 1);
    EXPECT_EQ(own->Depth, 0.5);
    EXPECT_EQ(mine->GetCellItem(1)->layer, lib.Layers().GetlayerF(0)) << "moved to the new layer of its name";
    EXPECT_EQ(lib.GetItem(1)->GetCellItem(0)->layer, lib.Layers().GetlayerF(0));
    EXPECT_EQ(lib.Usedlayers(), QStringList({"Own", "topcopper"}));
    // One shape of each cell: the second triangle of Mine and the polygon of Theirs.
    EXPECT_EQ(lib.LayerItemCount("TopCopper"), 2);
}

// Covers the kinds whose outline has to be computed, then cells placed in cells. Asking an item
// for its polygons and asking the cell for them differ for a placed cell: the item just moves
// them, the cell also turns and scales them.
TEST(CellLibrary, ShapesTurnIntoPolygons)
{
    TcellLibrary lib;
    Tcell *cell = lib.NewItem("C");
    Tlayer *top = lib.Layers().FindLayerEx("TopCopper");

    TcellItem *text = AddShape(*cell, ctText, top, {{10, 0}});
    text->size = 2;
    text->Text = "Hi";
    const TpolyArray letters = text->GetPolygons();
    ASSERT_FALSE(letters.empty());
    const TPextents e = PolyArrayExtents(letters);
    // The size of a text is the height of its letters, and its point is the middle of the whole
    // text, not the left end of the baseline.
    EXPECT_NEAR(e.top - e.bot, 2, 1e-9);
    EXPECT_NEAR((e.top + e.bot) / 2, 0, 1e-9);
    EXPECT_NEAR((e.Left + e.Right) / 2, 10, 1e-9);
    EXPECT_EQ(letters[0].Layer, top);

    TcellItem *hole = AddShape(*cell, ctHole, nullptr, {{1, 2}});
    hole->size = 4;
    const TpolyArray h = hole->GetPolygons();
    ASSERT_EQ(h.size(), 1u);
    // 36 vertices for the circle and 8 for the cross in it. The size is a diameter: 4 around (1,
    // 2) reaches from -1 to 3 and from 0 to 4.
    EXPECT_EQ(h[0].Fsize, 36 + 8);
    EXPECT_TRUE(h[0].Last() == Tvertex(1, 2)) << "the cross ends at the centre";
    ExpectExtents(hole->GetExtents(), -1, 0, 3, 4);

    TcellItem *arc = AddShape(*cell, ctarc, nullptr, {{-3, -2}, {3, 2}});
    arc->Start = 0;
    arc->Stop = 90;
    arc->size = 1;
    EXPECT_EQ(arc->GetPolygons()[0].Fsize, 182);

    // A placed cell: turned by the cell angle, by its own angle and scaled.
    Tcell *inner = lib.NewItem("Inner");
    AddShape(*inner, ctPoly, top, {{1, 0}, {2, 0}, {2, 1}});
    TcellItem *ref = AddShape(*cell, ctsref, nullptr, {{10, 10}, {2, 2}, {90, 90}});
    ref->SObj = inner;
    const TpolyArray placed = ref->GetPolygons();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(placed[0].First() == Tvertex(11, 10)) << "as a shape: only moved";
    const TpolyArray whole = cell->GetPolygons(0);
    // The reference was added last, so its polygon is the last one. The vertex (1, 0) is doubled
    // to (2, 0), turned by 90 to (0, 2), and moved by (10, 10) to (10, 12).
    const Tpolygon &inCell = whole.back();
    EXPECT_TRUE(inCell.First() == Tvertex(10, 12)) << "in the cell: turned by 90 and doubled";
    EXPECT_EQ(inCell.Layer, top);

    // A cell that places itself, through another or directly, places nothing more.
    Tcell *loop = lib.NewItem("Loop");
    Tcell *via = lib.NewItem("Via");
    AddShape(*loop, ctPoly, top, {{0, 0}, {1, 0}, {1, 1}});
    AddShape(*loop, ctsref, nullptr, {{1, 1}, {1, 1}, {0, 0}})->SObj = via;
    AddShape(*loop, ctsref, nullptr, {{1, 1}, {1, 1}, {0, 0}})->SObj = loop;
    AddShape(*via, ctsref, nullptr, {{2, 2}, {1, 1}, {0, 0}})->SObj = loop;
    AddShape(*via, ctPoly, top, {{0, 0}, {1, 0}, {1, 1}});
    // The two are the triangle of Loop and the one of Via. Via's reference back to Loop and Loop's
    // reference to itself add nothing, otherwise the walk would never end.
    EXPECT_EQ(loop->GetPolygons(0).size(), 2u);
    // Asked through the reference alone, just Via's triangle comes back, so the way round is cut
    // here as well.
    EXPECT_EQ(loop->GetCellItem(1)->GetPolygons().size(), 1u);

    // Each level placing the next twice: 2^18 polygons are refused.
    Tcell *next = lib.NewItem("Leaf");
    AddShape(*next, ctPoly, top, {{0, 0}, {1, 0}, {1, 1}});
    // Level0 holds 2 triangles, Level1 holds 4, and Level17 holds 2^18 = 262144, all from 37
    // shapes. The limit has to act on the expanded count, because the number of stored items says
    // nothing about it.
    for (int level = 0; level < 18; ++level) {
        Tcell *up = lib.NewItem("Level" + QString::number(level));
        AddShape(*up, ctsref, nullptr, {{0, 0}, {1, 1}, {0, 0}})->SObj = next;
        AddShape(*up, ctsref, nullptr, {{1, 0}, {1, 1}, {0, 0}})->SObj = next;
        next = up;
    }
    EXPECT_THROW(next->GetPolygons(0), ERangeError);
}

// The first shape runs from (0, 0) to (1, 0) in each case and the table gives the second. Two
// chains join where their ends meet on the same layer, and the shared vertex is kept once, so two
// and two vertices make three.
TEST(CellLibrary, MergePolylinesJoinsChainsOfOneLayer)
{
    struct Case {
        const char *name;
        std::vector<Tvertex> second;
        bool sameLayer;
        std::vector<Tvertex> joined; // empty: both stay
    } cases[] = {
        {"end to start", {{1, 0}, {1, 1}}, true, {{0, 0}, {1, 0}, {1, 1}}},
        {"start to end", {{-1, 1}, {0, 0}}, true, {{-1, 1}, {0, 0}, {1, 0}}},
        {"end to end", {{2, 2}, {1, 0}}, true, {{0, 0}, {1, 0}, {2, 2}}},
        {"different layers", {{1, 0}, {1, 1}}, false, {}},
        {"apart", {{5, 5}, {6, 6}}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TcellLibrary lib;
        Tcell *cell = lib.NewItem("C");
        Tlayer *top = lib.Layers().FindLayerEx("TopCopper");
        AddShape(*cell, ctPoly, top, {{0, 0}, {1, 0}});
        // The shape starts without points because a vector cannot be passed as an initializer
        // list; the loop below adds them. It is a path while the first is a polygon, so the cases
        // also show that the two kinds join.
        TcellItem *b = AddShape(*cell, ctpath, c.sameLayer ? top : lib.Layers().FindLayerEx("Info"), {});
        for (const Tvertex &v : c.second)
            b->AddPoint(v);
        cell->MergePolylines();
        if (c.joined.empty()) {
            EXPECT_EQ(cell->ItemCount(), 2);
            continue;
        }
        ASSERT_EQ(cell->ItemCount(), 1);
        const TcellItem *merged = cell->GetCellItem(0);
        EXPECT_EQ(merged->Shape, ctPoly);
        ASSERT_EQ(merged->PointCount(), int(c.joined.size()));
        for (int k = 0; k < merged->PointCount(); ++k)
            EXPECT_TRUE(merged->Points.GetVertex(k) == c.joined[std::size_t(k)]) << k;
    }
}

// Clone copies within the same layers, whereas Merge brings shapes into a cell of another library
// and has to find or add their layers there by name.
TEST(CellLibrary, CopiesAndMergesKeepEveryField)
{
    TcellLibrary lib;
    FillEverything(lib);
    const Tcell *source = lib.GetItem(0);
    const std::unique_ptr<Tcell> copy = source->Clone();
    QStringList a, b;
    source->Write(a, {});
    copy->Write(b, {});
    EXPECT_EQ(a, b);
    // Index 1 is the real port, after the filler record. Its parent must be the copy, since a
    // pointer to the source would dangle once the source is gone.
    EXPECT_EQ(copy->Ports[1].Parent, copy.get());
    EXPECT_EQ(copy->GetCellItem(0)->Fowner, copy.get());
    EXPECT_TRUE(copy->DataChanged);

    TcellLibrary other;
    Tcell *target = other.NewItem("T");
    target->Merge(*source);
    EXPECT_EQ(target->ItemCount(), source->ItemCount());
    const Tlayer *moved = target->GetCellItem(1)->layer;
    EXPECT_EQ(moved, other.Layers().FindLayerEx(QStringLiteral("銅"))) << "added to the target's library";
    EXPECT_EQ(target->GetCellItem(4)->Stop, 120.5);
    EXPECT_EQ(target->UsedLayers(), QStringList({"TopCopper", QStringLiteral("銅")}));
    // The rectangle, the triangle, the arc and the text lie on this layer. The hole and the placed
    // cell have no layer and are not counted.
    EXPECT_EQ(target->LayerItemcount("topcopper"), 4);
    // The hole at index 5 also has its point at (1, 1), yet the triangle at index 2 is the one
    // returned.
    EXPECT_EQ(target->FindCellVertex({1, 1}), target->GetCellItem(2));
    EXPECT_EQ(target->FindCellVertex({7, 7}), nullptr);
}

// Loading is all or nothing: after an error the library must write the same lines as before. The
// same library is used for all cases, so damage done by one would show at once.
TEST(CellLibrary, BrokenFilesLeaveTheLibraryAndSayWhy)
{
    QTemporaryDir dir;
    const QByteArray cell = "Cell=C\n  Object=Rect\n    Point=1,1\n  End\nEnd\n";
    struct Case {
        const char *name;
        QByteArray text;
        const char *message;
    } cases[] = {
        {"object without End", "Library=X\nCell=C\n  Object=Rect\n    Point=1,1\n",
         ", line 4: The file ends before the \"End\" of object \"Rect\" of cell \"C\"."},
        {"cell without End", "Library=X\nCell=C\n  Port=1,0,0,0,1\n",
         ", line 3: The file ends before the \"End\" of cell \"C\"."},
        {"layer without EndLayer", "Library=X\nLayer=\"L\"\n  Color=1\n", "EndLayer\" of layer \"L\""},
        {"bad boolean", "Library=X\nLayer=\"L\"\n  Visible=maybe\nEndLayer\n" + cell,
         ", line 3: 'maybe' is not a valid boolean value"},
        {"absurd port number", "Cell=C\n  Port=2000000000,0,0,0,1\nEnd\n",
         "Port number 2000000000 of cell \"C\" is out of range (1 to 10000)"},
        {"negative port number", "Cell=C\n  Port=-3,0,0,0,1\nEnd\n", "Port number -3 of cell \"C\" is out of range"},
        {"end type", "Cell=C\n  Object=Path\n    Pet=7\n  End\nEnd\n", ", line 3: End type 7 is not one of 0 to 3."},
        {"joint type", "Cell=C\n  Object=Path\n    Pjt=-1\n  End\nEnd\n", "Joint type -1 is not one of 0 to 2."},
        {"date", "Library=X\nCreated=2009-03-02\n", ", line 2: '2009-03-02' is not a valid date and time"},
        {"unit ordinal", "Ver=1\nBaseUnits=12\n", "Length unit 12 is not one of 0 to 11."},
        {"layer stack count", "LayerStack=9\n  A=1,0,0,0,0,0\nEnd\n", "lists 9 layers but has 1"},
        {"layer stack after a cell", cell + "LayerStack=1\n  A=1,0,0,0,0,0\nEnd\n",
         ", line 6: The layer stack must come before the cells."},
    };
    TcellLibrary lib;
    lib.SetName("Before");
    lib.NewItem("Keep");
    const QStringList before = Written(lib);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(dir, "broken.lib", c.text);
        try {
            lib.LoadFromfile(path);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            const QString msg = QString::fromUtf8(e.what());
            // The message starts with the bare file name, without the temporary directory in front
            // of it.
            EXPECT_TRUE(msg.startsWith("broken.lib, line ")) << e.what();
            EXPECT_TRUE(msg.contains(c.message)) << e.what();
        }
        EXPECT_EQ(Written(lib), before);
    }
    EXPECT_THROW(lib.LoadFromfile(dir.filePath("missing.lib")), ETrellinError);
    EXPECT_EQ(Written(lib), before);
}

TEST(CellLibrary, DatesAreReadInTheirOwnFormatWhateverTheLocale)
{
    QTemporaryDir dir;
    // Holds the default locale, which is shared by the whole process, so that it can be put back
    // for the tests that run later.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TcellLibrary lib;
    lib.LoadFromfile(WriteFile(dir, "d.lib", "Created=03/04/2026 17:08:09\nModified=31/12/1999\nEndLib\n"));
    // 03/04 would be March 4 under the United States setting; the file format makes it April 3.
    EXPECT_EQ(lib.Created, QDateTime(QDate(2026, 4, 3), QTime(17, 8, 9))) << "day first";
    EXPECT_EQ(lib.Modified, QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    EXPECT_EQ(QLocale().territory(), QLocale::UnitedStates) << "reading changes no locale setting";
    // A time of exactly midnight is left out when written, which matches how the line was read.
    EXPECT_TRUE(Written(lib).contains("Modified=31/12/1999"));
    QLocale::setDefault(before);
}
