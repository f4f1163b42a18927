// A layout's DXF entities by item kind, and a whole exported layout read
// back by an independent reader.
#include <gtest/gtest.h>

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/DrillHole.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutText.h"
#include "layout/LineFootprints.h"
#include "layout/Track.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "simulator/Property.h"
#include "tests/layout/EzdxfReader.h"
#include "tests/layout/LayoutBench.h"
#include "common/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// A bare layout with its own layer stack, without page or view, for tests that add items directly
// and read the DXF records they yield.
struct TFixture {
    TFixture()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(1000, 500);
        // Looked up after ClearEx, because a layer pointer taken earlier need not survive the
        // stack being reset.
        top = stack.FindLayerEx(QStringLiteral("TopCopper"));
    }
    // Sizes and position are set before Invalidate, which rebuilds the outline from them. The
    // layout takes ownership; the pointer returned is for the test to look at, not to free.
    TbasicShape *Shape(TcellShape kind, double w, double h, const Tvertex &at, Tlayer *layer)
    {
        auto s = std::make_unique<TbasicShape>(&layout, kind);
        s->Layer = layer;
        s->SetWidth(w);
        s->SetHeight(h);
        s->pos = at;
        s->Invalidate(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(s)));
    }
    // The layout holds a pointer to the stack, so the stack is declared first and is destroyed
    // last.
    TLayerStack stack;
    TLayout layout;
    Tlayer *top = nullptr;
};

// Both properties carry the same name, so only their order tells them apart: width, then length,
// in metres. A width of 0.0005 comes out as 0.5 mm in the layout. The footprints are given a bare
// pointer to the list, so the caller has to keep it alive.
std::unique_ptr<TpropertyList> LineProps(double w, double l)
{
    auto props = std::make_unique<TpropertyList>();
    for (double v : {w, l}) {
        auto p = std::make_unique<Tproperty>(QStringLiteral("P"));
        p->Proptype = PT_Float;
        p->SetAbsValue(v);
        props->Add(std::move(p));
    }
    return props;
}

} // namespace

TEST(LayoutDxf, ARectangleWritesExactlyItsTwentyStrings)
{
    TFixture f;
    QStringList out;
    // A layout without items yields no records at all, which also means that the list is still
    // empty for the real check.
    f.layout.WriteDXF(out);
    EXPECT_TRUE(out.isEmpty());

    // Centred on the origin, 2 x 1 spans -1 to 1 and -0.5 to 0.5. The strings add up as three for
    // the head, four for each of the four corners and one for the end. Each holds a group code and
    // its value joined by CR LF, and the third holds two such pairs.
    f.Shape(ctRectangle, 2, 1, {0, 0}, f.top);
    f.layout.WriteDXF(out);
    const QStringList expected = {
        " 0\r\nPOLYLINE", " 8\r\nTopCopper", " 70\r\n1\r\n 66\r\n1",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n-1", " 20\r\n-0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n-1", " 20\r\n0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n1", " 20\r\n0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n1", " 20\r\n-0.5",
        " 0\r\nSEQEND"};
    EXPECT_EQ(out, expected);
}

// Adds each kind of item alone to a fresh layout, once with its layer visible and once hidden, and
// looks at the first two records.
TEST(LayoutDxf, EntitiesByKindAndVisibility)
{
    // The oval is higher than wide by the smallest step a double can take above 2. That it becomes
    // an ELLIPSE shows that width and height are compared exactly, with no tolerance.
    const struct {
        const char *name;
        std::function<void(TFixture &, Tlayer *)> add;
        // Null stands for a kind that writes nothing even when its layer is visible.
        const char *first; // the first record on a visible layer
        bool writtenWhenHidden;
    } rows[] = {
        {"track", [](TFixture &f, Tlayer *l) {
             auto t = std::make_unique<Ttrack>(&f.layout);
             t->Layer = l;
             t->Poly.Rect(1, 1);
             f.layout.AddItem(std::move(t));
         }, " 0\r\nPOLYLINE", true},
        {"free port", [](TFixture &f, Tlayer *l) {
             auto p = std::make_unique<TlayoutPort>(&f.layout, 1);
             p->Layer = l;
             f.layout.AddItem(std::move(p));
         }, " 0\r\nPOLYLINE", true},
        {"drill hole", [](TFixture &f, Tlayer *l) {
             auto h = std::make_unique<TDrillHole>(&f.layout);
             h->Layer = l;
             h->Diameter = 0.8;
             f.layout.AddItem(std::move(h));
         }, " 0\r\nCIRCLE", false},
        {"text", [](TFixture &f, Tlayer *l) {
             auto t = std::make_unique<Tlayouttext>(&f.layout, QStringLiteral("T"));
             t->Layer = l;
             t->SetHeight(1);
             t->Invalidate(true);
             f.layout.AddItem(std::move(t));
         }, " 0\r\nPOLYLINE", false},
        {"line footprint", [](TFixture &f, Tlayer *l) {
             // Static, because the footprint is built on a bare pointer to the list and goes on
             // living in the layout after this lambda returns.
             static auto props = LineProps(0.001, 0.002);
             auto *i = f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get()));
             i->Layer = l;
         }, " 0\r\nPOLYLINE", false},
        {"round ellipse", [](TFixture &f, Tlayer *l) { f.Shape(ctEllipse, 2, 2, {0, 0}, l); }, " 0\r\nCIRCLE", false},
        {"oval", [](TFixture &f, Tlayer *l) { f.Shape(ctEllipse, 2, std::nextafter(2.0, 3.0), {0, 0}, l); },
         " 0\r\nELLIPSE", false},
        {"hole shape", [](TFixture &f, Tlayer *l) { f.Shape(ctHole, 1, 1, {0, 0}, l); }, nullptr, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (bool visible : {true, false}) {
            TFixture f;
            // Set before the item is added, so that the item meets the layer in the state under
            // test from the start.
            f.top->visible = visible;
            row.add(f, f.top);
            QStringList out;
            f.layout.WriteDXF(out);
            // Two cases expect an empty list: a kind that is never written, and a hidden one that
            // respects visibility. A hidden drill hole gives nothing, while a hidden track still
            // gives its POLYLINE.
            if (!row.first || (!visible && !row.writtenWhenHidden)) {
                EXPECT_TRUE(out.isEmpty()) << visible;
                continue;
            }
            // Guards the two reads by index below.
            ASSERT_GE(out.size(), 2);
            EXPECT_EQ(out[0], QLatin1String(row.first));
            EXPECT_EQ(out[1], QStringLiteral(" 8\r\nTopCopper"));
        }
    }
}

// What Export DXF says makes no copper: a track off the copper layers
// (Board too, the substrate), a transmission line on a layer that does not
// conduct; a line on Board, where the layout makes lines, is its metal.
// Before, every line on Board was counted.
TEST(LayoutDxf, OffCopperCountsOnlyWhatMakesNoCopper)
{
    const struct {
        const char *what, *layer;
        // The counts expected from OffCopper. With one item per row, at most one of them is 1.
        int tracks, lines;
    } rows[] = {
        {"track", "TopCopper", 0, 0}, {"track", "Board", 1, 0}, {"track", "Info", 1, 0},
        {"line", "Board", 0, 0},      {"line", "TopCopper", 0, 0}, {"line", "Info", 0, 1},
        {"line", "Error", 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.what) + " on " + row.layer);
        TFixture f;
        Tlayer *layer = f.stack.FindLayerEx(QString::fromLatin1(row.layer));
        ASSERT_NE(layer, nullptr);
        static auto props = LineProps(0.001, 0.002);
        // The first letter decides: 't' for track, otherwise a line.
        TlayoutItem *it = row.what[0] == 't' ? f.layout.AddItem(std::make_unique<Ttrack>(&f.layout))
                                             : f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get()));
        // Assigned after AddItem, so that the row's layer has the last word over a layer given on
        // adding.
        it->Layer = layer;
        const TLayout::TOffCopper off = f.layout.OffCopper();
        EXPECT_EQ(off.Tracks, row.tracks);
        EXPECT_EQ(off.Lines, row.lines);
        // The sum is worked out before the ?:, so a row with either count set expects its layer's
        // name once, and a row with neither expects no names.
        EXPECT_EQ(off.Layers, row.tracks + row.lines ? QStringList{row.layer} : QStringList{});
    }
}

// A footprint is written as a reference to its cell by name, with position, scale and angle, and
// not as the cell's own shapes.
TEST(LayoutDxf, AFootprintIsAnInsertionOnInfoEvenWhenHidden)
{
    TFixture f;
    TcellLibrary lib;
    Tcell *cell = TwoPortCell(lib, QStringLiteral("SMA edge"));
    TFootprint *fp = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, cell), {3, 4});
    // Its own layer is TopCopper, and hidden on the next line, yet the record has to say Info and
    // still be written.
    fp->Layer = f.top;
    f.top->visible = false;
    fp->SetOrientation(90);
    QStringList out;
    f.layout.WriteDXF(out);
    EXPECT_EQ(out, QStringList({" 0\r\nINSERT", " 8\r\nInfo", " 2\r\nSMA edge", " 10\r\n3", " 20\r\n4", " 41\r\n1",
                                " 42\r\n1", " 50\r\n90"}));
}

// Puts a cell, a transmission line and a drill hole into one file and lets ezdxf tell what it
// finds, so that an error shared by this program's writer and its tests cannot hide.
TEST(LayoutDxf, AnExportedLayoutReadsBackInAnIndependentReader)
{
    TFixture f;
    TcellLibrary lib;
    Tcell *cell = lib.NewItem(QStringLiteral("PAD"));
    auto r = std::make_unique<TcellItem>(cell);
    r->Shape = ctRectangle;
    // A cell's items use the layers of their library, which are separate from the layout's stack.
    r->layer = lib.Layers().FindLayerEx(QStringLiteral("TopCopper"));
    // A rectangle item is given by two opposite corners, here the upper right one first.
    r->AddPoint({1, 1});
    r->AddPoint({0, 0});
    cell->Addobject(std::move(r));
    f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, cell), {-4, 0});
    // In metres: 0.5 mm wide and 10 mm long. Placed at (5, 0), the line runs from 0 to 10 in x and
    // from -0.25 to 0.25 in y.
    auto props = LineProps(0.0005, 0.01);
    f.layout.AddItem(std::make_unique<TLOline>(&f.layout, props.get()))->pos = {5, 0};
    auto hole = std::make_unique<TDrillHole>(&f.layout);
    hole->Layer = f.stack.DrillLayer();
    hole->Diameter = 0.6;
    hole->pos = {0, 2};
    f.layout.AddItem(std::move(hole));

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("board.dxf"));
    f.layout.ExportDXF(fn);
    QString err;
    const auto lines = ReadWithEzdxf(fn, err);
    if (!lines)
        GTEST_SKIP() << "needs python3-ezdxf (scripts/install-deps installs it)";
    // The line lies on the stack's default layer.
    EXPECT_EQ(lines->join('\n').toStdString(), "INSERT Info PAD -4,0 0 1\n"
                                               "POLYLINE Board True 0,-0.25 0,0.25 10,0.25 10,-0.25\n"
                                               "CIRCLE Drill 0,2 0.3")
        << err.toStdString();

    // A file that cannot be written says so and names it.
    try {
        f.layout.ExportDXF(dir.filePath(QStringLiteral("no/such/folder/board.dxf")));
        // Reached only if the export returns normally. An exception of another type is not caught
        // below and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_NE(std::string(e.what()).find("board.dxf"), std::string::npos) << e.what();
    }
}

// The header says the layout's unit, so that a board house need not guess:
// 4, millimetres, for the layout's own unit.
TEST(LayoutDxf, TheHeaderSaysTheUnitOfTheCoordinates)
{
    TFixture f;
    auto hole = std::make_unique<TDrillHole>(&f.layout);
    hole->Diameter = 0.6;
    f.layout.AddItem(std::move(hole));
    // The bytes are taken without writing a file, so the header is checked even where ezdxf is not
    // installed.
    const QByteArray dxf = f.layout.DxfFile();
    EXPECT_TRUE(dxf.contains("$INSUNITS\r\n 70\r\n4\r\n")) << dxf.left(200).toStdString();
    EXPECT_EQ(DxfUnitsCode(lu_mil), 9);
    EXPECT_EQ(DxfUnitsCode(lu_um), 13);
    EXPECT_EQ(DxfUnitsCode(lu_fm), 0) << "no DXF code: unitless";

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("board.dxf"));
    f.layout.ExportDXF(fn);
    QString err;
    const auto units = ReadUnitsWithEzdxf(fn, err);
    if (!units)
        GTEST_SKIP() << "needs python3-ezdxf (scripts/install-deps installs it)";
    EXPECT_EQ(*units, 4) << err.toStdString();
}

// Exports over an existing file while writes fail in four ways. Three must leave the old bytes and
// show one message; the fourth, Half, must end in a complete new file and no message.
TEST(LayoutDxf, ExportOntoAFailingDiskKeepsTheOldFileAndSaysWhy)
{
    // Half: a write that stores part of its bytes and says so, which the
    // export goes on from; the others fail as a full or broken disk does.
    for (TWriteFault fault : {TWriteFault::Fail, TWriteFault::Full, TWriteFault::Sync, TWriteFault::Half}) {
        SCOPED_TRACE(WriteFaultName(fault));
        // Declared before the page, so that it is still there when the page is destroyed.
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        TLayoutFrame page(nullptr, QStringLiteral("Board"));
        TLayout &l = page.Layout();
        // Enough entities that the file takes more than one write.
        for (int i = 0; i < 2000; ++i) {
            auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
            r->SetWidth(1);
            r->SetHeight(1);
            r->Points.Rect(1, 1);
            r->pos = {double(i), 0};
            r->Layer = l.Layers->FindLayerEx(QStringLiteral("TopCopper"));
            r->Invalidate(true);
            l.AddItem(std::move(r));
        }
        QTemporaryDir dir;
        const QString fn = dir.filePath(QStringLiteral("board.dxf"));
        // The old file is the evidence for the whole test, so nothing goes on without it.
        ASSERT_TRUE(PutFile(fn, "the DXF exported before\r\n"));
        QAction *exportDxf = nullptr;
        // Only actions that sit on a tool bar are looked at, so a menu entry of the same text
        // elsewhere is not picked up.
        for (QToolBar *bar : page.findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->text() == QLatin1String("Export DXF"))
                    exportDxf = a;
        ASSERT_NE(exportDxf, nullptr);

        prompt.fileNames = {fn};
        {
            // The inner block limits the fault to this one export. It must be over before the
            // retry further down, which needs a working disk.
            TWriteFaultScope shim(dir.path(), 1, fault);
            // Without the shim the export would simply succeed, and the checks below would blame
            // the wrong thing.
            ASSERT_TRUE(shim.Armed()) << "the write-fault shim is not preloaded";
            exportDxf->trigger();
        }
        // Hidden files are listed too, since a temporary file may have a name that starts with a
        // dot. The one file allowed is board.dxf.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
        if (fault == TWriteFault::Half) {
            EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
            // Equal to the bytes built in memory, so nothing was lost or doubled where the short
            // write was continued.
            EXPECT_EQ(FileBytes(fn), l.DxfFile());
            continue;
        }
        EXPECT_EQ(FileBytes(fn), "the DXF exported before\r\n");
        // Must hold before front is read, which on an empty list is undefined.
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(prompt.shown.front().startsWith(QStringLiteral("Cannot write file \"") + fn))
            << prompt.shown.front().toStdString();
        // The message ends with the system's own reason: an input/output error when the sync
        // fails, a full disk for Fail and Full.
        EXPECT_TRUE(prompt.shown.front().endsWith(fault == TWriteFault::Sync ? "Input/output error"
                                                                             : "No space left on device"))
            << prompt.shown.front().toStdString();

        // The disk well again, the same button writes the whole file.
        prompt.fileNames = {fn};
        exportDxf->trigger();
        // Still the one message from the failed try, so the second export reported nothing.
        EXPECT_EQ(prompt.shown.size(), 1);
        EXPECT_EQ(FileBytes(fn), l.DxfFile());
    }
}
