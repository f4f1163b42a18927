// Drawing on a layout page as a user does: the layer chooser that every
// drawing tool follows and an item's layer changed from its menu, texts and
// holes placed by button, key and menu, a made cell placed under the
// pointer, and measuring from vertex to vertex.
#include <gtest/gtest.h>

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWidget.h"
#include "platform/UserPrompt.h"
#include "tests/layout/EzdxfReader.h"
#include "tests/layout/LayoutBench.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Runs a whole layout page against scripted answers. Tests give positions in layout units, At
// turns them into pixels, and the helpers send those to the view as mouse events. The result is
// then read back from the layout, often through Last.
struct TPageFixture {
    TPageFixture()
    {
        // The copy list is not a member of the page, so a new page alone would not empty it of
        // what an earlier test left there.
        CopyList().clear();
        view.resize(600, 400);
        // At yields whole pixels, so a click can be slightly off the point asked for. A grid of 1
        // brings it back to whole units, which lets the tests compare positions exactly.
        layout.GridSize = 1;
        layout.SetCanvas(600, 400);
        view.grab(); // the view's size and scale
    }
    // The answer holds for the scale and origin in force at the call, so it is worked out afresh
    // for each event rather than stored.
    QPoint At(double x, double y) const { return layout.WorldToPixel(Tvertex(x, y)); }
    // Built by hand because a move during a drag must name the button held, which QTest::mouseMove
    // has no argument for. sendEvent returns after the view has handled the event, so no event
    // loop has to run.
    void Move(const QPoint &p, Qt::MouseButtons held = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(view.mapToGlobal(p)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    void Click(const QPoint &p)
    {
        // The pointer arrives before the button goes down, as with a real mouse, so a tool that
        // tracks moves knows the position when the press comes.
        Move(p);
        QTest::mouseClick(&view, Qt::LeftButton, {}, p);
        view.grab();
    }
    void Drag(const QPoint &from, const QPoint &to)
    {
        Move(from);
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        // A stop halfway with the button held gives the view a real drag instead of one jump from
        // the press to the end.
        Move((from + to) / 2, Qt::LeftButton);
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        view.grab();
    }
    // A button of the page's tool bars, by its text.
    void Tool(const QString &text)
    {
        // A menu entry may carry the same text as a button, so actions whose parent is a menu are
        // passed over. FAIL returns from this helper only; the test goes on and its own checks on
        // the layout follow.
        for (QAction *a : page.findChildren<QAction *>())
            if (a->text() == text && !qobject_cast<QMenu *>(a->parent())) {
                a->trigger();
                return;
            }
        FAIL() << "no tool " << text.toStdString();
    }
    // An entry of a menu as it shows when opened.
    static QAction *Entry(QMenu *menu, const QString &text)
    {
        // Emitting the signal by hand lets a menu that fills or ticks its entries on opening do so
        // without being shown. For the same reason the tests fetch an entry again after each
        // change instead of keeping the first one.
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no entry " << text.toStdString();
        // Callers use the result at once, so a missing entry is recorded as a failure and answered
        // with an idle action instead of null. The menu owns that action.
        return new QAction(menu);
    }
    QComboBox &LayerBox()
    {
        auto *box = page.findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    void ChooseLayer(const QString &name)
    {
        QComboBox &box = LayerBox();
        const int i = box.findText(name);
        // findText answers -1 for a name that is not offered, and setting that index would leave
        // the box with no choice at all.
        ASSERT_GE(i, 0) << name.toStdString();
        box.setCurrentIndex(i);
    }
    // A new item goes to the end of the list, so this is the one drawn last. The layout keeps
    // ownership; an empty layout gives null.
    TlayoutItem *Last() const { return layout.Count() ? layout.Item(layout.Count() - 1) : nullptr; }
    // The pixel box of the outline strokes painted over the layout.
    QRect OutlineBox()
    {
        view.grab();
        // The leading :: selects the free function. Without it the name would mean this member,
        // which takes no argument. The grab before it repaints, so the strokes read are those of
        // the current state.
        return ::OutlineBox(layout.Picture);
    }

    // The order of these members matters. The prompt must exist before the scope that takes its
    // address, and the page before the two references bound to parts of it. Destruction runs the
    // other way, so the page is gone before the prompt it may ask.
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TLayoutFrame page{nullptr, QStringLiteral("Board")};
    TLayout &layout = page.Layout();
    TLayoutWidget &view = *page.View();
};

} // namespace

// Follows the chosen layer from the box into the items and on into the exported file. Five shapes
// and a port go on TopCopper and one rectangle on BottomCopper, so the file must hold seven
// entities in that order.
TEST(LayoutDrawing, EveryToolDrawsOnTheChosenLayerAndTheDxfSaysSo)
{
    TPageFixture f;
    EXPECT_EQ(f.LayerBox().currentText(), QStringLiteral("TopCopper")) << "the top copper, not the substrate";
    EXPECT_EQ(f.LayerBox().count(), f.layout.Layers->Count());

    // A layer added to the stack is offered when the box opens, and one the
    // stack's owner says it changed at once.
    f.layout.Layers->Addlayer(QStringLiteral("Resistor"));
    f.LayerBox().showPopup();
    f.LayerBox().hidePopup();
    EXPECT_GE(f.LayerBox().findText(QStringLiteral("Resistor")), 0);
    f.layout.Layers->Addlayer(QStringLiteral("Mask"));
    f.layout.LayersChanged();
    EXPECT_GE(f.LayerBox().findText(QStringLiteral("Mask")), 0);
    // Filling the box again must not move the choice: two layers have been added and the user is
    // still on the one chosen before.
    EXPECT_EQ(f.LayerBox().currentText(), QStringLiteral("TopCopper"));

    f.ChooseLayer(QStringLiteral("TopCopper"));
    struct TRow {
        const char *Tool;
        std::vector<Tvertex> Clicks; // one pair is a drag
    };
    // The polygon ends with a click on its first vertex, (0, 10), and the path with a second click
    // on its last, (14, 10). The figures lie apart, so no click lands on one drawn earlier.
    const TRow rows[] = {
        {"Rectangle", {{0, 0}, {4, 2}}},
        {"Ellipse", {{10, 0}, {14, 2}}},
        {"Arc", {{20, 0}, {23, 2}}},
        {"Polygon", {{0, 10}, {4, 10}, {4, 14}, {0, 10}}},
        {"Path", {{10, 10}, {14, 10}, {14, 10}}},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Tool);
        const int n = f.layout.Count();
        f.Tool(QString::fromLatin1(r.Tool));
        if (r.Clicks.size() == 2)
            f.Drag(f.At(r.Clicks[0].x, r.Clicks[0].y), f.At(r.Clicks[1].x, r.Clicks[1].y));
        else
            for (const Tvertex &v : r.Clicks)
                f.Click(f.At(v.x, v.y));
        // Without this stop Last would answer the item of the row before, and the layer check
        // would pass on the wrong one.
        ASSERT_EQ(f.layout.Count(), n + 1);
        ASSERT_NE(f.Last()->Layer, nullptr);
        EXPECT_EQ(f.Last()->Layer->Name, QStringLiteral("TopCopper"));
    }
    // A free port too.
    f.Tool(QStringLiteral("Port"));
    f.Click(f.At(30, 0));
    // The cast also proves that the click added something: had it not, Last would still be the
    // path, and the result would be null.
    ASSERT_NE(dynamic_cast<TlayoutPort *>(f.Last()), nullptr);
    EXPECT_EQ(f.Last()->Layer->Name, QStringLiteral("TopCopper"));

    // The second copper layer.
    f.ChooseLayer(QStringLiteral("BottomCopper"));
    f.Tool(QStringLiteral("Rectangle"));
    f.Drag(f.At(0, -10), f.At(2, -8));
    EXPECT_EQ(f.Last()->Layer->Name, QStringLiteral("BottomCopper"));

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("board.dxf"));
    // The answer has to be waiting before the button is triggered, since trigger runs the export
    // before it returns.
    f.prompt.fileNames = {fn};
    f.Tool(QStringLiteral("Export DXF"));
    QString err;
    const auto lines = ReadWithEzdxf(fn, err);
    // GTEST_SKIP leaves the test, so it stands after the checks on the box and the items, which
    // need no Python.
    if (!lines)
        GTEST_SKIP() << "needs python3-ezdxf (scripts/install-deps installs it)";
    // One entity per item drawn, each on the layer it was drawn on.
    QStringList layers;
    // The layer is the second word of a line: "POLYLINE TopCopper True 0,0 ..." gives "TopCopper".
    for (const QString &line : *lines)
        layers << line.section(u' ', 1, 1);
    EXPECT_EQ(layers, QStringList({"TopCopper", "TopCopper", "TopCopper", "TopCopper", "TopCopper", "TopCopper",
                                   "BottomCopper"}))
        << lines->join('\n').toStdString() << err.toStdString();
    // The drag from (0, 0) to (4, 2) comes back as four corners in layout units, starting at the
    // lower left and going up first.
    EXPECT_EQ(lines->first(), QStringLiteral("POLYLINE TopCopper True 0,0 0,2 4,2 4,0"));
    EXPECT_EQ(lines->last(), QStringLiteral("POLYLINE BottomCopper True 0,-10 0,-8 2,-8 2,-10"));
}

TEST(LayoutDrawing, AnItemsLayerChangesFromItsMenuAsOneStep)
{
    TPageFixture f;
    f.Tool(QStringLiteral("Rectangle"));
    f.Drag(f.At(0, 0), f.At(4, 4));
    // This pointer is used again after Undo and Redo, so the test relies on the layer being
    // changed on the item itself and not on a replacement for it.
    TlayoutItem *rect = f.Last();
    ASSERT_EQ(rect->Layer->Name, QStringLiteral("TopCopper"));
    // Nothing below picks the item again: the menu has to work on the selection that drawing left
    // behind.
    ASSERT_TRUE(rect->selected());

    auto *layers = f.page.findChild<QMenu *>(QStringLiteral("LayoutItemLayer"));
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(f.Entry(layers, QStringLiteral("TopCopper"))->isChecked());
    f.Entry(layers, QStringLiteral("BottomCopper"))->trigger();
    EXPECT_EQ(rect->Layer->Name, QStringLiteral("BottomCopper"));
    EXPECT_TRUE(f.Entry(layers, QStringLiteral("BottomCopper"))->isChecked());
    EXPECT_FALSE(f.Entry(layers, QStringLiteral("TopCopper"))->isChecked());
    EXPECT_TRUE(f.page.IsModified());

    // A single Undo has to bring back the old layer and leave the rectangle standing, since
    // drawing it was an earlier step.
    f.page.Undo();
    EXPECT_EQ(rect->Layer->Name, QStringLiteral("TopCopper"));
    f.page.Redo();
    EXPECT_EQ(rect->Layer->Name, QStringLiteral("BottomCopper"));
}

// Runs both items through all three ways of starting them, six rows in all, and expects the same
// course each time: a placing mode, an outline under the pointer, one item at the click, and one
// step to undo.
TEST(LayoutDrawing, TextsAndHolesArePlacedByButtonKeyAndMenu)
{
    TPageFixture f;
    f.ChooseLayer(QStringLiteral("TopCopper"));
    auto *spaceMenu = f.page.findChild<QMenu *>(QStringLiteral("LayoutSpaceMenu"));
    ASSERT_NE(spaceMenu, nullptr);
    enum TWay { Button, Key, Menu };
    struct TRow {
        const char *Name;
        TWay Way;
        const char *What; // button text, key or menu entry
        bool Text;        // a text, else a hole
    };
    const TRow rows[] = {
        {"text by button", Button, "Text", true},  {"hole by button", Button, "Hole", false},
        {"text by key", Key, "T", true},           {"hole by key", Key, "H", false},
        {"text by menu", Menu, "Place Text...", true}, {"hole by menu", Menu, "Place Hole", false},
    };
    double x = 0;
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Name);
        // Each row gets its own place, from x = 6 to x = 36, so an item left by one row is not
        // under the click of the next.
        x += 6;
        const int n = f.layout.Count();
        // Only a text asks for its wording, so the hole rows queue no answer.
        if (r.Text)
            f.prompt.texts = {QStringLiteral("RF in")};
        if (r.Way == Button)
            f.Tool(QString::fromLatin1(r.What));
        else if (r.Way == Key)
            QTest::keyClick(&f.view, r.What[0] == 'T' ? Qt::Key_T : Qt::Key_H);
        else
            f.Entry(spaceMenu, QString::fromLatin1(r.What))->trigger();
        EXPECT_EQ(f.layout.Mouse().Drawmode(), r.Text ? TLayoutMouse::DmplacingText : TLayoutMouse::dmPlacingHole);
        // The outline follows the pointer; the click drops the item there.
        f.Move(f.At(x, 5));
        EXPECT_TRUE(f.OutlineBox().contains(f.At(x, 5))) << "the outline under the pointer";
        f.Click(f.At(x, 5));
        ASSERT_EQ(f.layout.Count(), n + 1);
        EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
        // Equality is exact here because x and 5 are whole numbers and the grid is 1.
        EXPECT_EQ(f.Last()->pos, Tvertex(x, 5));
        if (r.Text) {
            auto *t = dynamic_cast<Tlayouttext *>(f.Last());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Text(), QStringLiteral("RF in"));
            EXPECT_EQ(t->Layer->Name, QStringLiteral("TopCopper"));
        } else {
            ASSERT_NE(dynamic_cast<TDrillHole *>(f.Last()), nullptr);
            // The chooser still says TopCopper; a hole ignores it and goes to the drill layer.
            EXPECT_EQ(f.Last()->Layer->Name, QStringLiteral("Drill"));
        }
        // One undo step each.
        f.page.Undo();
        // The count is back to n after one Undo. The Redo that follows puts the item back, and the
        // next row counts afresh.
        EXPECT_EQ(f.layout.Count(), n);
        f.page.Redo();
    }
    // A text asked for and cancelled places nothing.
    f.prompt.texts.clear();
    f.Tool(QStringLiteral("Text"));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
}

TEST(LayoutDrawing, AMadeCellFollowsThePointerAndLandsWhereClicked)
{
    TPageFixture f;
    f.Tool(QStringLiteral("Rectangle"));
    // A 4 x 4 square centred on (-80, 16), well away from where the cell is placed, so a cell that
    // kept the drawn coordinates would be noticed.
    f.Drag(f.At(-82, 14), f.At(-78, 18));
    ASSERT_EQ(f.layout.Count(), 1);
    ASSERT_TRUE(f.Last()->selected());

    auto *cells = f.page.findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    ASSERT_NE(cells, nullptr);
    f.prompt.texts = {QStringLiteral("PAD")};
    f.Entry(cells->menu(), QStringLiteral("Make Cell..."))->trigger();
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmPlacing) << "the new cell is being placed";

    // The outline, 4 x 4, stands centred on the pointer.
    f.Move(f.At(-76, 10));
    const QRect box = f.OutlineBox();
    // Two pixels of slack cover the rounding of both the outline and the pointer to whole pixels.
    EXPECT_LE((box.center() - f.At(-76, 10)).manhattanLength(), 2);
    // Four units expressed in pixels, taken as the distance between two points 4 apart so that the
    // check does not depend on the scale.
    EXPECT_NEAR(box.width(), f.At(-72, 10).x() - f.At(-76, 10).x(), 2);

    f.Click(f.At(-76, 10));
    // The square the cell was made from stays, so the placed cell is the second item.
    ASSERT_EQ(f.layout.Count(), 2);
    auto *placed = dynamic_cast<TFootprint *>(f.Last());
    ASSERT_NE(placed, nullptr);
    // Half of 4 on each side of the click at (-76, 10) gives -78 to -74 across and 8 to 12 up.
    const TPextents e = placed->GetExtents();
    EXPECT_NEAR(e.Left, -78, 1e-9);
    EXPECT_NEAR(e.Right, -74, 1e-9);
    EXPECT_NEAR(e.bot, 8, 1e-9);
    EXPECT_NEAR(e.top, 12, 1e-9);
    // Each click places another until the right button ends it.
    QTest::mouseClick(&f.view, Qt::RightButton, {}, f.At(-60, 10));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
}

// A cell library begun on the page (none loaded) is written in the
// layout's unit with the layers its cells stand on: loaded on another page
// and placed there, its cell is as large as drawn and on the layer drawn.
TEST(LayoutDrawing, ALibraryBegunOnThePageReadsBackAsDrawn)
{
    // Declared outside the inner block because the file has to outlast the page that writes it.
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("k.lib"));
    {
        // This page is closed at the end of the block, so the second one can know the cell only
        // from the file.
        TPageFixture f;
        f.ChooseLayer(QStringLiteral("TopCopper"));
        f.Tool(QStringLiteral("Rectangle"));
        f.Drag(f.At(0, 0), f.At(2, 2));
        ASSERT_EQ(f.layout.Count(), 1);
        auto *cells = f.page.findChild<QToolButton *>(QStringLiteral("LayoutCells"));
        ASSERT_NE(cells, nullptr);
        f.prompt.texts = {QStringLiteral("K")};
        f.Entry(cells->menu(), QStringLiteral("Make Cell..."))->trigger();
        f.Click(f.At(10, 0));
        ASSERT_EQ(f.layout.Count(), 2);
        f.prompt.fileNames = {fn};
        f.Entry(cells->menu(), QStringLiteral("Save Library As..."))->trigger();
    }
    QFile file(fn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so its line ends arrive untouched and the split
    // has to be on CR LF.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Library=k"))) << "named after its file";
    EXPECT_TRUE(lines.contains(QStringLiteral("BaseUnits=mm"))) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Layer=\"TopCopper\""))) << "a layer block for the cell's layer";

    TPageFixture g;
    g.prompt.fileNames = {fn};
    g.Tool(QStringLiteral("Cell Library"));
    auto *cells = g.page.findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    // The entry is named after the cell, so finding it already shows that the library was read.
    g.Entry(cells->menu(), QStringLiteral("Place K"))->trigger();
    g.Click(g.At(5, 5));
    auto *placed = dynamic_cast<TFootprint *>(g.Last());
    ASSERT_NE(placed, nullptr);
    const TPextents e = placed->GetExtents();
    // The square was drawn 2 x 2. A unit misread on the way through the file would show here as a
    // different size.
    EXPECT_NEAR(e.Right - e.Left, 2, 1e-9);
    EXPECT_NEAR(e.top - e.bot, 2, 1e-9);
    EXPECT_EQ(placed->Usedlayers(), QStringList({"TopCopper"}));
}

TEST(LayoutDrawing, MeasureCatchesBothEndsOnVerticesOrTheGrid)
{
    TPageFixture f;
    // A 10 mm edge off the grid, so that only its vertices give 10.
    auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
    r->SetWidth(10);
    r->SetHeight(4);
    // With its centre at (5.3, 2.3) and a size of 10 x 4, the lower corners lie at (0.3, 0.3) and
    // (10.3, 0.3).
    r->pos = {5.3, 2.3};
    r->Layer = f.layout.Layers->FindLayerEx(QStringLiteral("TopCopper"));
    r->Points.Rect(10, 4);
    r->Invalidate(true);
    f.layout.AddItem(std::move(r));
    f.view.grab();
    f.Tool(QStringLiteral("Measure"));

    // Two pixels off each corner.
    const QPoint off(2, -2);
    f.Move(f.At(0.3, 0.3) + off);
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, f.At(0.3, 0.3) + off);
    // The click set the first end; the second follows the pointer, so a move is enough to read the
    // label.
    f.Move(f.At(10.3, 0.3) + off);
    EXPECT_EQ(f.layout.Mouse().MeasureLabel().join(u',').toStdString(), "dx=10,dy=0,d =10,Tot=10");

    // Away from any vertex both ends fall on the grid.
    QTest::keyClick(&f.view, Qt::Key_Escape);
    f.Tool(QStringLiteral("Measure"));
    // On the grid these become (20, 20) and (23, 24), hence 3, 4 and 5. Unsnapped the differences
    // would be 2.9 and 4.1.
    const QPoint a = f.At(20.2, 20.1), b = f.At(23.1, 24.2);
    f.Move(a);
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, a);
    f.Move(b);
    EXPECT_EQ(f.layout.Mouse().MeasureLabel().join(u',').toStdString(), "dx=3,dy=4,d =5,Tot=5");
}
