// A footprint taking another cell, a layout cell taking new content from its
// library (by hand and by loading the library again on a layout page), and
// the layout's cells written out and resolved again.

#include "tests/layout/LayoutBench.h"
#include "tests/schematic/SchemPageHarness.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayoutPage.h"
#include "layout/Track.h"
#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

namespace {

// A library cell: a w x 1 rectangle on TopCopper, port 1 at (-w/2, 0) and,
// when ports is 2 or more, the others along the right edge.
Tcell *BarCell(TcellLibrary &lib, const QString &name, double w, int ports)
{
    Tcell *cell = lib.NewItem(name);
    auto r = std::make_unique<TcellItem>(cell);
    r->Shape = ctRectangle;
    r->layer = lib.Layers().FindLayerEx(QStringLiteral("TopCopper"));
    r->AddPoint({w, 1});
    r->AddPoint({0, 0});
    cell->Addobject(std::move(r));
    cell->AddPort({nullptr, 1, {-w / 2, 0}, 180, 0});
    for (int n = 2; n <= ports; ++n)
        cell->AddPort({nullptr, n, {w / 2, double(n - 2)}, 0, 0});
    cell->SetWidth(w);
    cell->SetHeight(1);
    return cell;
}

struct TCellFixture : TLayoutBench {
    TCellFixture() : TLayoutBench(400, 200) {}
    TFootprint *Place(Tcell *cell, const Tvertex &at)
    {
        return layout.AddFootPrint(std::make_unique<TFootprint>(&layout, cell), at);
    }
    // A track on port 1 of a and port 0 of b, tied as painting ties one.
    Ttrack *Track(TFootprint *a, TFootprint *b)
    {
        auto t = std::make_unique<Ttrack>();
        t->Layer = stack.FindLayerEx("TopCopper");
        t->Trackwidth = 0.2;
        t->Points.AddVertex(a->GetPortPos(1).x, a->GetPortPos(1).y);
        t->Points.AddVertex(b->GetPortPos(0).x, b->GetPortPos(0).y);
        auto *track = static_cast<Ttrack *>(layout.AddItem(std::move(t)));
        layout.AttachTrack(track, {a, b, 1, 0});
        return track;
    }
    TcellLibrary lib;
};

bool Lists(const TlayoutPort *p, const Ttrack *t)
{
    return std::find(p->Tracks.begin(), p->Tracks.end(), t) != p->Tracks.end();
}

double WidthOf(const TFootprint *f)
{
    const TPextents e = f->GetExtents();
    return e.Right - e.Left;
}

} // namespace

TEST(LayoutCellChange, ChangeSymbolIsOneUndoStepThatGivesBackTheCellAndTheCounts)
{
    TCellFixture f;
    Tcell *small = BarCell(f.lib, QStringLiteral("R0805"), 2, 2);
    Tcell *big = BarCell(f.lib, QStringLiteral("BIG"), 4, 3);
    TFootprint *a = f.Place(small, {0, 0});
    TFootprint *b = f.Place(small, {10, 0});
    Ttrack *t = f.Track(a, b);
    Tcell *ownSmall = f.layout.FindCell(QStringLiteral("R0805"));
    ASSERT_EQ(ownSmall->RefCount, 2);
    // The move record of an earlier change holds no reference either.
    f.layout.UpdateItem(a);
    a->pos = {1, 0};

    f.layout.ChangeSymbol(a, big);
    Tcell *ownBig = f.layout.FindCell(QStringLiteral("BIG"));
    ASSERT_TRUE(ownBig);
    EXPECT_NE(ownBig, big) << "the layout draws its own copy";
    EXPECT_EQ(a->Cell(), ownBig);
    EXPECT_EQ(ownBig->RefCount, 1);
    EXPECT_EQ(ownSmall->RefCount, 1);
    EXPECT_EQ(big->RefCount, 0) << "the library cell keeps its count";
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->Width(), 4);
    EXPECT_NEAR(WidthOf(a), 4, 1e-9);
    EXPECT_EQ(f.layout.GetItemCount(QStringLiteral("big")), 1);
    EXPECT_EQ(a->Ports[2]->Holder, a);
    EXPECT_TRUE(Lists(a->Port(1), t)) << "the track stays on the port of its number";

    f.layout.Undo();
    EXPECT_EQ(a->pos.x, 1) << "one undo takes back the change, not the move before it";
    EXPECT_EQ(a->Cell(), ownSmall);
    EXPECT_EQ(ownSmall->RefCount, 2);
    EXPECT_EQ(ownBig->RefCount, 0);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Width(), 2);
    EXPECT_NEAR(WidthOf(a), 2, 1e-9);
    EXPECT_TRUE(Lists(a->Port(1), t));
    EXPECT_EQ(t->StartPort(), a->Port(1));

    f.layout.Redo();
    EXPECT_EQ(a->Cell(), ownBig);
    EXPECT_EQ(ownSmall->RefCount, 1);
    EXPECT_EQ(ownBig->RefCount, 1);

    // Back to a cell the layout has: one more reference on its copy, none new.
    f.layout.ChangeSymbol(a, small);
    EXPECT_EQ(a->Cell(), ownSmall);
    EXPECT_EQ(ownSmall->RefCount, 2);
    EXPECT_EQ(f.layout.CellCount(), 2);
    f.layout.CheckLibitems();
    EXPECT_EQ(f.layout.CellCount(), 1);

    // Deleting both footprints leaves the cell unused, kept moves or not.
    f.layout.DeleteItem(a);
    f.layout.DeleteItem(b);
    EXPECT_EQ(ownSmall->RefCount, 0);
    f.layout.CheckLibitems();
    EXPECT_EQ(f.layout.CellCount(), 0);
}

TEST(LayoutCellChange, UpdateSymbolRebuildsEveryUserAndNothingElse)
{
    TCellFixture f;
    Tcell *bar = BarCell(f.lib, QStringLiteral("R0805"), 2, 2);
    TFootprint *a = f.Place(bar, {0, 0});
    TFootprint *b = f.Place(bar, {10, 0});
    b->SetOrientation(90);
    TFootprint *gone = f.Place(bar, {20, 0});
    f.layout.DeleteItem(gone); // kept by its undo record
    Tcell *own = f.layout.FindCell(QStringLiteral("R0805"));
    ASSERT_EQ(own->RefCount, 2);

    {
        SCOPED_TRACE("a cell the layout does not use changes nothing");
        TcellLibrary other;
        Tcell *stranger = BarCell(other, QStringLiteral("C0603"), 8, 2);
        f.layout.DataChanged = false;
        f.layout.UpdateSymbol(stranger);
        f.layout.UpdateSymbol(nullptr);
        EXPECT_FALSE(f.layout.DataChanged);
        EXPECT_EQ(f.layout.CellCount(), 1);
        EXPECT_EQ(own->ItemCount(), 1);
        EXPECT_NEAR(WidthOf(a), 2, 1e-9);
    }

    // The library's cell grows to 6 wide and its second port moves with it.
    TcellLibrary newer;
    Tcell *wide = BarCell(newer, QStringLiteral("r0805"), 6, 2);
    f.layout.UpdateSymbol(wide);
    EXPECT_TRUE(f.layout.DataChanged);
    EXPECT_EQ(f.layout.CellCount(), 1);
    EXPECT_EQ(own->RefCount, 2) << "the footprints keep their references";
    EXPECT_EQ(own->Width(), 6);
    ASSERT_EQ(own->ItemCount(), 1);
    EXPECT_EQ(own->GetCellItem(0)->layer, f.stack.FindLayerEx("TopCopper")) << "on the layout's own layers";
    EXPECT_NEAR(WidthOf(a), 6, 1e-9);
    EXPECT_EQ(a->Width(), 6);
    EXPECT_NEAR(a->GetPortPos(1).x, 3, 1e-9);
    EXPECT_NEAR(b->GetPortPos(1).x, 10, 1e-9);
    EXPECT_NEAR(b->GetPortPos(1).y, 3, 1e-9);
    const TPextents eb = b->GetExtents();
    EXPECT_NEAR(eb.top - eb.bot, 6, 1e-9);

    // A footprint whose deletion is undone shows the new content.
    f.layout.Undo();
    ASSERT_EQ(f.layout.IndexOf(gone), f.layout.Count() - 1);
    EXPECT_NEAR(WidthOf(gone), 6, 1e-9);
    EXPECT_EQ(own->RefCount, 3);
}

TEST(LayoutCellChange, CellsInUseAreWrittenAndPlacedCellsResolveByName)
{
    TCellFixture f;
    Tcell *bar = BarCell(f.lib, QStringLiteral("C0805"), 2, 2);
    Tcell *pair = f.lib.NewItem(QStringLiteral("PAIR"));
    PlaceByName(*pair, QStringLiteral("C0805"));
    Tcell *unused = BarCell(f.lib, QStringLiteral("SPARE"), 3, 1);

    f.Place(pair, {0, 0});
    TFootprint *spare = f.Place(unused, {5, 0});
    f.layout.DeleteItem(spare);
    ASSERT_EQ(f.layout.CellCount(), 3);
    ASSERT_EQ(f.layout.FindCell(QStringLiteral("SPARE"))->RefCount, 0);

    QStringList text;
    f.layout.WriteCells(text, QStringLiteral("  "));
    EXPECT_EQ(text.filter(QStringLiteral("Cell=")),
              (QStringList{QStringLiteral("  Cell=PAIR"), QStringLiteral("  Cell=C0805")}));
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](const QString &l) { return l.startsWith("  "); }));

    TcellItem *placing = f.layout.FindCell(QStringLiteral("PAIR"))->GetCellItem(0);
    ASSERT_EQ(placing->SObj, f.layout.FindCell(QStringLiteral("C0805")));
    placing->SObj = bar; // as a reader leaves it
    f.layout.ResolveCells();
    EXPECT_EQ(placing->SObj, f.layout.FindCell(QStringLiteral("C0805")));
    placing->Text = QStringLiteral("NOSUCH");
    f.layout.ResolveCells();
    EXPECT_EQ(placing->SObj, nullptr);
}

class LayoutCellReload : public TPageHarness {};

// Loading an edited cell library again: the footprints already placed from
// the earlier load show the new content.
TEST_F(LayoutCellReload, LoadingALibraryAgainRefreshesItsFootprints)
{
    auto page = Page("Chip");
    page->Addcomponent("RES", 0, 20, 0);
    QTemporaryDir dir;
    const auto save = [&dir](double width, const char *file) {
        TcellLibrary lib;
        lib.BaseUnits = lu_mm;
        BarCell(lib, QStringLiteral("R0805"), width, 2);
        const QString fn = dir.filePath(QString::fromLatin1(file));
        lib.SaveTofile(fn);
        return fn;
    };
    TScriptedPrompt prompt;
    const TPromptScope scope(&prompt);
    prompt.fileNames = {save(2, "first.lib"), save(6, "edited.lib")};

    TLayoutFrame frame(nullptr, QStringLiteral("Chip Layout"));
    frame.ShowSchematic(page->Diagram(), page.get());
    ASSERT_TRUE(frame.LoadCells());
    ASSERT_EQ(frame.Layout().Count(), 1);
    auto *chip = dynamic_cast<TFootprint *>(frame.Layout().Item(0));
    ASSERT_TRUE(chip);
    EXPECT_NEAR(WidthOf(chip), 2, 1e-9);

    ASSERT_TRUE(frame.LoadCells());
    ASSERT_EQ(frame.Layout().Count(), 1);
    EXPECT_EQ(frame.Layout().Item(0), chip);
    EXPECT_NEAR(WidthOf(chip), 6, 1e-9);
    EXPECT_EQ(frame.Layout().CellCount(), 1);
    EXPECT_EQ(chip->Cell()->RefCount, 1);
}
