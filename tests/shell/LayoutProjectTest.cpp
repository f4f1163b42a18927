// A schematic's layout in the running program: made with the schematic
// bar's Layout button and the example cell library, worked on with the
// mouse, kept with the project and back as it was left; following the
// schematic; asking before changes go.
#include <gtest/gtest.h>

#include "automation/ScriptFrame.h"
#include "common/ShortestNumber.h"
#include "data/FileParser.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/DxfRecords.h"
#include "layout/LayerStack.h"
#include "layout/GeometryPage.h"
#include "layout/LayerStackDialog.h"
#include "layout/Layout.h"
#include "layout/Layout3DView.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutWidget.h"
#include "layout/LineFootprints.h"
#include "layout/Track.h"
#include "platform/UserPrompt.h"
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"
#include "schematic/Diagram.h"
#include "shell/GeometryDrawing.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "simulator/ElementDefinitions.h"
#include "tests/layout/EzdxfReader.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <QToolButton>

namespace {

const QString ExampleLibrary = QStringLiteral(TRELLIN_FIXTURES "/../../examples/Chip0805.lib");

schem::Tsymbol *FindSymbol(TSchemFrame &page, const QString &designator)
{
    return page.Diagram().FindItem(designator);
}

TSchNode *Pin(schem::Tsymbol *s, int k)
{
    return s->Nodes[std::size_t(k)].get();
}

// An LC low-pass between two ports: shunt C1, series L1, shunt C2.
void DrawLC(TSchemFrame &page)
{
    TDiagramModel &D = page.Diagram();
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *c1 = page.Addcomponent("CAP", 1, 20, 20);
    schem::Tsymbol *l1 = page.Addcomponent("IND", 0, 50, 0);
    schem::Tsymbol *c2 = page.Addcomponent("CAP", 1, 80, 20);
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 110, 0);
    D.Newconnection(Pin(p1, 0), Pin(c1, 0));
    D.Newconnection(Pin(c1, 0), Pin(l1, 0));
    D.Newconnection(Pin(l1, 1), Pin(c2, 0));
    D.Newconnection(Pin(c2, 0), Pin(p2, 0));
    for (schem::Tsymbol *c : {c1, c2})
        D.Newconnection(Pin(c, 1), Pin(page.Addcomponent("GND", 0, c->Xorg, 50), 0));
}

struct TLayoutProject : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }

    // The project saved to fn, cleared and read back again: the "LC"
    // schematic as it came back, null when it did not.
    TSchemFrame *SavedAndReadBack(const QString &fn)
    {
        form.ProjectFile().SaveConfig(fn);
        form.ProjectFile().ClearProject();
        form.ProjectFile().LoadConfig(fn);
        return qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    }

    // The schematic's Layout button, the schematic being the active page.
    TLayoutFrame *PressLayout(TSchemFrame &schematic)
    {
        schematic.SetActive();
        form.Action("SchematicToolbar/Layout")->trigger();
        auto *page = qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data());
        if (page) {
            page->View()->resize(700, 500);
            page->Layout().SetCanvas(700, 500);
            page->Layout().FitView();
            page->View()->grab(); // items know their pixels
        }
        return page;
    }
    // The LC sheet's layout, the example library loaded from its tool bar.
    TLayoutFrame *LcLayoutWithTheExampleLibrary(TSchemFrame *&schematic)
    {
        schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
        DrawLC(*schematic);
        prompt.fileNames = {ExampleLibrary};
        TLayoutFrame *page = PressLayout(*schematic);
        if (page)
            ToolBar(*page, QStringLiteral("Cell Library"));
        return page;
    }
    // An entry of the page's Cells menu, as the menu shows it.
    static void CellsMenu(TLayoutFrame &page, const QString &entry)
    {
        auto *button = page.findChild<QToolButton *>(QStringLiteral("LayoutCells"));
        ASSERT_NE(button, nullptr);
        emit button->menu()->aboutToShow();
        for (QAction *a : button->menu()->actions())
            if (a->text() == entry) {
                ASSERT_TRUE(a->isEnabled()) << entry.toStdString();
                a->trigger();
                return;
            }
        FAIL() << "no entry " << entry.toStdString();
    }
    static void ToolBar(TLayoutFrame &page, const QString &entry)
    {
        for (QAction *a : page.findChildren<QAction *>())
            if (a->text() == entry) {
                a->trigger();
                return;
            }
        FAIL() << "no tool " << entry.toStdString();
    }
    static QPoint At(TLayoutFrame &page, const Tvertex &v) { return page.Layout().WorldToPixel(v); }
    static void Move(TLayoutFrame &page, const QPoint &p, Qt::MouseButtons held = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(page.View()->mapToGlobal(p)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(page.View(), &e);
    }
    // A track drawn by mouse on the layout from one port to the other:
    // pressed on the first (an open port), dragged, released on the second.
    static void DrawTrack(TLayoutFrame &page, const Tvertex &fromPort, const Tvertex &toPort)
    {
        page.View()->grab();
        const QPoint from = At(page, fromPort), to = At(page, toPort);
        Move(page, from);
        ASSERT_EQ(page.Layout().Mouse().Cursor(), TLayoutCursor::Port);
        QTest::mousePress(page.View(), Qt::LeftButton, {}, from);
        Move(page, (from + to) / 2, Qt::LeftButton);
        Move(page, to, Qt::LeftButton);
        QTest::mouseRelease(page.View(), Qt::LeftButton, {}, to);
    }
    static TFootprint *FootprintOf(TSchemFrame &schematic, const QString &designator)
    {
        schem::Tsymbol *s = FindSymbol(schematic, designator);
        return s ? dynamic_cast<TFootprint *>(s->Footprint) : nullptr;
    }
    static Ttrack *TrackOf(TLayout &layout)
    {
        for (int i = 0; i < layout.Count(); ++i)
            if (auto *t = dynamic_cast<Ttrack *>(layout.Item(i)))
                return t;
        return nullptr;
    }

    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TMainForm form;
};

} // namespace

// Made, moved, routed and given a cell on the page; kept when the tab
// closes; the project saved and read again; the Layout button brings it
// back as it was left, the page's library and its made cell included.
TEST_F(TLayoutProject, AKeptLayoutComesBackWithTheProjectAsItWasLeft)
{
    QTemporaryDir dir;
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    DrawLC(*schematic);
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    TLayout &layout = page->Layout();
    EXPECT_EQ(layout.Count(), 0) << "no library yet: no chip footprints";

    prompt.fileNames = {ExampleLibrary};
    ToolBar(*page, QStringLiteral("Cell Library"));
    ASSERT_EQ(layout.Count(), 3);
    EXPECT_FALSE(page->CanUndo()) << "the program's footprints are no undo step of the user's";
    page->View()->grab();

    // C1 one grid step right, by a click and Ctrl+Right on the view.
    TFootprint *c1 = FootprintOf(*schematic, "C1");
    TFootprint *l1 = FootprintOf(*schematic, "L1");
    ASSERT_TRUE(c1 && l1);
    const Tvertex was = c1->pos;
    QTest::mouseClick(page->View(), Qt::LeftButton, {}, At(*page, c1->Center()));
    ASSERT_TRUE(c1->selected());
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    const Tvertex moved = c1->pos;
    ASSERT_GT(moved.x, was.x);
    EXPECT_TRUE(page->IsModified());
    layout.Selectall(false);
    page->View()->grab();

    // A track from C1's first pad to L1's first, which the wire joins.
    DrawTrack(*page, c1->GetPortPos(0), l1->GetPortPos(0));
    Ttrack *track = TrackOf(layout);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->StartItem, c1);
    EXPECT_EQ(track->EndItem, l1);
    const int trackPoints = track->Points.Fsize;
    std::vector<Tvertex> trackAt;
    for (int k = 0; k < trackPoints; ++k)
        trackAt.push_back(track->Points.GetVertex(k));

    // A cell made of the selection joins the page's library.
    QTest::mouseClick(page->View(), Qt::LeftButton, {}, At(*page, l1->Center()));
    prompt.texts = {QStringLiteral("LCcell")};
    CellsMenu(*page, QStringLiteral("Make Cell..."));

    // Closing the changed page asks; Yes keeps it with the project.
    prompt.answers = {pbYes};
    form.Action("File/Close")->trigger();
    ASSERT_FALSE(prompt.asked.isEmpty());
    EXPECT_EQ(prompt.asked.back(), QStringLiteral("Save changes to the layout \"LC Layout\"?"));
    EXPECT_EQ(qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data()), nullptr);

    const QString fn = dir.filePath("lc.cfg");
    schematic = SavedAndReadBack(fn);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    ASSERT_NE(schematic, nullptr);

    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    TLayout &again = page->Layout();
    EXPECT_EQ(again.Count(), 4) << "three footprints and the track";
    c1 = FootprintOf(*schematic, "C1");
    l1 = FootprintOf(*schematic, "L1");
    ASSERT_TRUE(c1 && l1);
    EXPECT_NEAR(c1->pos.x, moved.x, 1e-9);
    EXPECT_NEAR(c1->pos.y, moved.y, 1e-9);
    track = TrackOf(again);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->StartItem, c1);
    EXPECT_EQ(track->EndItem, l1);
    ASSERT_EQ(track->Points.Fsize, trackPoints);
    for (int k = 0; k < trackPoints; ++k)
        EXPECT_EQ(track->Points.GetVertex(k), trackAt[std::size_t(k)]) << "exactly where it was: point " << k;
    ASSERT_NE(track->Connection(), nullptr) << "the track realises the wire's connection again";
    EXPECT_EQ(track->Connection()->Track, track);
    EXPECT_FALSE(page->IsModified());
    EXPECT_FALSE(page->CanUndo());

    // The page's library came back with its made cell and its file.
    auto *button = page->findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    emit button->menu()->aboutToShow();
    QStringList entries;
    for (QAction *a : button->menu()->actions())
        entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Place LCcell"))) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Place C0805")));
}

// A layout not changed by the user is not asked about and not kept; Cancel
// keeps the page; No lets the changes go; the Layout button on a schematic
// whose layout is open shows that page.
TEST_F(TLayoutProject, ClosingAndQuittingAskOnlyForChanges)
{
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PressLayout(*schematic), page) << "one schematic, one layout page";

    page->SetModified(false);
    prompt.asked.clear(); // the library's file name
    form.Action("File/Close")->trigger();
    EXPECT_TRUE(prompt.asked.isEmpty()) << prompt.asked.join("|").toStdString();
    QStringList lines = form.ProjectFile().ProjectLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Layout=LC"))) << "an untouched layout is made again, not kept";

    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    page->Layout().Selectall(true);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(page->IsModified());
    prompt.answers = {pbCancel};
    form.Action("File/Close")->trigger();
    EXPECT_EQ(qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data()), page) << "Cancel keeps the page";
    // Saving the project takes the open page's changes.
    lines = form.ProjectFile().ProjectLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Layout=LC")));

    // Quitting asks as well; Cancel keeps the program open.
    form.show();
    prompt.answers = {pbCancel};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(prompt.asked.back(), QStringLiteral("Save changes to the layout \"LC Layout\"?"));
    prompt.answers = {pbNo};
    form.Action("File/Close")->trigger();
    lines = form.ProjectFile().ProjectLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Layout=LC"))) << "No lets the changes go";
}

// Symbols and wires added on the schematic while its layout is open get
// their footprint and connection, without moving what the user placed;
// deleting them takes them away.
TEST_F(TLayoutProject, TheLayoutFollowsItsSchematic)
{
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    TLayout &layout = page->Layout();
    ASSERT_EQ(layout.Count(), 3);
    const int connections = layout.ConnectionCount();
    TFootprint *c1 = FootprintOf(*schematic, "C1");
    c1->Setpos(c1->pos + Tvertex(7, 3)); // where the user put it
    const Tvertex placed = c1->pos;
    std::vector<Tvertex> before;
    for (int i = 0; i < layout.Count(); ++i)
        before.push_back(layout.Item(i)->pos);

    schematic->SetActive();
    schem::Tsymbol *c3 = schematic->Addcomponent("CAP", 1, 140, 20);
    schematic->Diagram().Newconnection(Pin(c3, 0), Pin(FindSymbol(*schematic, "C2"), 0));
    emit schematic->EditStateChanged();
    ASSERT_EQ(layout.Count(), 4);
    EXPECT_NE(c3->Footprint, nullptr);
    EXPECT_EQ(layout.ConnectionCount(), connections + 1);
    EXPECT_EQ(c1->pos, placed) << "what the user placed stays";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(layout.Item(int(i))->pos, before[i]) << i;
    EXPECT_FALSE(page->CanUndo());

    // Deleted on the sheet, gone from the layout.
    for (int i = 0; i < schematic->Diagram().ItemCount(); ++i)
        schematic->Diagram().GetItem(i)->SetSelected(false);
    c3->SetSelected(true);
    schematic->Diagram().DeleteMultiItems();
    emit schematic->EditStateChanged();
    EXPECT_EQ(layout.Count(), 3);
    EXPECT_EQ(layout.ConnectionCount(), connections);
}

// The page's cell library saved from its Cells menu reads back equal, the
// cell made on the page included, named after the file it was saved as.
TEST_F(TLayoutProject, TheCellLibrarySavedReadsBackEqual)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    page->Layout().Selectall(true);
    prompt.texts = {QStringLiteral("Filter")};
    CellsMenu(*page, QStringLiteral("Make Cell..."));

    const QString fn = dir.filePath("filter.lib");
    prompt.fileNames = {fn};
    CellsMenu(*page, QStringLiteral("Save Library As..."));
    ASSERT_TRUE(QFile::exists(fn));
    TcellLibrary saved, example;
    saved.LoadFromfile(fn);
    example.LoadFromfile(ExampleLibrary);
    EXPECT_EQ(saved.Name(), "filter");
    EXPECT_EQ(saved.ItemCount(), example.ItemCount() + 1);
    ASSERT_NE(saved.FindItem(QStringLiteral("Filter")), nullptr);
    EXPECT_EQ(saved.FindItem(QStringLiteral("Filter"))->Ports.size(), 0u);
    QStringList a, b;
    saved.write(a);
    TcellLibrary again;
    again.LoadFromfile(fn);
    again.write(b);
    EXPECT_EQ(a, b);
}

// A project names the file of a layout's cell library: Save Library offers
// that file in the save dialog and writes nothing until the user confirms
// it there; the Cells menu shows the file meanwhile.
TEST_F(TLayoutProject, SaveLibraryAsksBeforeWritingAFileTheProjectNamed)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    page->Layout().Selectall(true);
    prompt.texts = {QStringLiteral("Filter")};
    CellsMenu(*page, QStringLiteral("Make Cell..."));
    const QString mine = dir.filePath("filter.lib");
    prompt.fileNames = {mine};
    CellsMenu(*page, QStringLiteral("Save Library As..."));
    ASSERT_TRUE(QFile::exists(mine));
    prompt.answers = {pbYes};
    form.Action("File/Close")->trigger(); // kept with the project

    const QString target = dir.filePath("precious.txt");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
    }
    const QString fn = dir.filePath("lc.cfg");
    form.ProjectFile().SaveConfig(fn);
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        ASSERT_TRUE(text.contains("CellLibraryFile=\"" + mine.toUtf8() + "\""));
        text.replace(mine.toUtf8(), target.toUtf8());
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);

    auto *button = page->findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    emit button->menu()->aboutToShow();
    QStringList entries;
    for (QAction *a : button->menu()->actions())
        entries << a->text();
    EXPECT_TRUE(entries.contains(SavedFileText(target, false))) << entries.join(", ").toStdString();

    prompt.asked.clear();
    prompt.suggested.clear();
    CellsMenu(*page, QStringLiteral("Save Library")); // the user cancels the dialog
    EXPECT_EQ(prompt.asked, QStringList{"Save Cell Library"});
    EXPECT_EQ(prompt.suggested, QStringList{target});
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious\n"));
}

// Each symbol with a footprint writes where the footprint stands in its
// element block ("Footprint=" type, position, orientation); a layout made
// after the project is read again puts the footprint there, though the
// layout itself was not kept.
TEST_F(TLayoutProject, TheSchematicWritesWhereEachFootprintStands)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    TFootprint *c1 = FootprintOf(*schematic, "C1");
    ASSERT_NE(c1, nullptr);
    c1->SetOrientation(90);
    c1->Setpos(Tvertex(12.5, -3.25));
    const QStringList lines = form.ProjectFile().ProjectLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("    Footprint=\"C0805\",12.5,-3.25,90"))) << lines.join("\n").toStdString();

    // The layout goes unkept; the schematic keeps the places.
    prompt.answers = {pbNo};
    form.Action("File/Close")->trigger();
    const QString fn = dir.filePath("lc.cfg");
    schematic = SavedAndReadBack(fn);
    ASSERT_NE(schematic, nullptr);
    EXPECT_FALSE(form.ProjectFile().ProjectLines().contains(QStringLiteral("Layout=LC")));
    prompt.fileNames = {ExampleLibrary};
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    ToolBar(*page, QStringLiteral("Cell Library"));
    c1 = FootprintOf(*schematic, "C1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->pos, Tvertex(12.5, -3.25));
    EXPECT_EQ(c1->Orientation(), 90);
}

// The window with a layout page shows on any display: the 3-D view draws
// with OpenGL where a context can be made, and elsewhere says why in its
// place; the page goes on either way.
TEST_F(TLayoutProject, TheWindowShowsALayoutPageWithOrWithoutOpenGL)
{
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    form.resize(1200, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (QGuiApplication::platformName() == u"offscreen") {
        EXPECT_FALSE(OpenGLUnavailable().isEmpty()) << "the offscreen platform draws no OpenGL widget";
    }

    ToolBar(*page, QStringLiteral("3D"));
    TLayout3DView *view = page->View()->View3D();
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(form.grab().toImage().isNull());
    const auto *label = view->findChild<QLabel *>(QStringLiteral("NoOpenGL"));
    if (OpenGLUnavailable().isEmpty()) {
        EXPECT_EQ(label, nullptr);
        ASSERT_NE(view->findChild<QOpenGLWidget *>(), nullptr);
        EXPECT_TRUE(view->findChild<QOpenGLWidget *>()->isVisible());
    } else {
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Error Initializing OpenGL: "))) << label->text().toStdString();
        EXPECT_EQ(view->findChild<QOpenGLWidget *>(), nullptr);
    }
    EXPECT_FALSE(view->Scene().Triangles.empty()) << "the scene is built either way";

    // Back to the flat drawing, which the keys still edit.
    ToolBar(*page, QStringLiteral("3D"));
    EXPECT_FALSE(view->isVisible());
    page->SetModified(false);
    page->Layout().Selectall(true);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(page->IsModified());
    EXPECT_FALSE(form.grab().toImage().isNull());
}

// The layer stack set in the page's dialog is kept with the layout and
// comes back with the project.
TEST_F(TLayoutProject, TheLayerStackIsKeptWithTheLayout)
{
    QTemporaryDir dir;
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    DrawLC(*schematic);
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    {
        const TModalHookScope hook([](QDialog &d) {
            auto *dialog = dynamic_cast<TLayerStackDialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            QTableWidget &t = *dialog->Table->Table;
            for (int r = 0; r < t.rowCount(); ++r)
                if (t.item(r, 0)->text() == u"Board")
                    t.item(r, 2)->setText(QStringLiteral("0.8"));
            t.selectRow(0);
            dialog->Table->AddButton->click();
            dialog->Buttons->button(QDialogButtonBox::Ok)->click();
        });
        ToolBar(*page, QStringLiteral("Layers"));
    }
    ASSERT_TRUE(page->IsModified());
    prompt.answers = {pbYes};
    form.Action("File/Close")->trigger();

    const QString fn = dir.filePath("lc.cfg");
    schematic = SavedAndReadBack(fn);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    const TLayerStack &stack = *page->Layout().Layers;
    ASSERT_EQ(stack.Count(), 7);
    EXPECT_NE(stack.FindLayerEx("Layer7"), nullptr);
    EXPECT_EQ(stack.FindLayerEx("Board")->Depth, 0.8);
    EXPECT_NEAR(stack.FindLayerEx("TopCopper")->Offset, 1.565, 1e-12);
    EXPECT_FALSE(page->IsModified());
}

// A five-part LC low-pass, shunt and series parts in turn, laid out for the
// first time: the footprints stand apart, none on another, each with its
// designator shown beside it.
TEST_F(TLayoutProject, AFirstLayoutPlacesFootprintsApartWithTheirDesignators)
{
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    TDiagramModel &D = schematic->Diagram();
    schem::Tsymbol *p1 = schematic->Addcomponent("PORT", 0, 0, 0);
    std::vector<schem::Tsymbol *> parts;
    for (int k = 0; k < 5; ++k)
        parts.push_back(k % 2 == 0 ? schematic->Addcomponent("CAP", 1, 20 + 30 * k, 20)
                                   : schematic->Addcomponent("IND", 0, 20 + 30 * k, 0));
    schem::Tsymbol *p2 = schematic->Addcomponent("PORT", 0, 170, 0);
    // Each capacitor's top pin joins the inductors either side of it.
    D.Newconnection(Pin(p1, 0), Pin(parts[0], 0));
    D.Newconnection(Pin(parts[0], 0), Pin(parts[1], 0));
    D.Newconnection(Pin(parts[1], 1), Pin(parts[2], 0));
    D.Newconnection(Pin(parts[2], 0), Pin(parts[3], 0));
    D.Newconnection(Pin(parts[3], 1), Pin(parts[4], 0));
    D.Newconnection(Pin(parts[4], 0), Pin(p2, 0));
    for (int k : {0, 2, 4})
        D.Newconnection(Pin(parts[std::size_t(k)], 1), Pin(schematic->Addcomponent("GND", 0, parts[std::size_t(k)]->Xorg, 50), 0));

    prompt.fileNames = {ExampleLibrary};
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    ToolBar(*page, QStringLiteral("Cell Library"));
    TLayout &layout = page->Layout();
    ASSERT_EQ(layout.Count(), 5);
    for (int a = 0; a < layout.Count(); ++a)
        for (int b = a + 1; b < layout.Count(); ++b) {
            const TPextents e = layout.Item(a)->GetExtents(), f = layout.Item(b)->GetExtents();
            const double across = std::min(e.Right, f.Right) - std::max(e.Left, f.Left);
            const double up = std::min(e.top, f.top) - std::max(e.bot, f.bot);
            EXPECT_FALSE(across > 1e-6 && up > 1e-6) << "footprints " << a << " and " << b << " lie on each other";
        }
    // The designators as the view shows them.
    page->Layout().FitView();
    page->View()->grab();
    QStringList shown;
    for (const TLayoutStroke *s : layout.Picture.OfKind(TLayoutStroke::Label))
        shown << s->Text;
    for (const schem::Tsymbol *s : parts)
        EXPECT_TRUE(shown.contains(s->RefDesig())) << s->RefDesig().toStdString() << " in " << shown.join(' ').toStdString();
}

namespace {

// The status line under the layout.
QString StatusOf(TLayoutFrame &page)
{
    auto *status = page.findChild<QLabel *>(QStringLiteral("LayoutStatus"));
    return status ? status->text().trimmed() : QString();
}

// The ratsnest as the user reads it: the groups of elements its lines
// join, each by its designators ("C1+C2+L1"), and whether any line is
// redundant (joins two elements joined already).
QString Joined(TLayout &layout)
{
    std::map<QString, QString> up;
    const std::function<QString(const QString &)> root = [&](const QString &d) {
        return up.at(d) == d ? d : root(up.at(d));
    };
    bool redundant = false;
    for (int i = 0; i < layout.ConnectionCount(); ++i) {
        const TLOconnection *c = layout.Connection(i);
        QStringList ends;
        for (const TportedItem *fp : {c->StartItem, c->EndItem}) {
            const QString d =
                fp && fp->Symbol ? static_cast<const schem::Tsymbol *>(fp->Symbol)->RefDesig() : QStringLiteral("?");
            up.emplace(d, d);
            ends << d;
        }
        if (root(ends[0]) == root(ends[1]))
            redundant = true;
        else
            up[root(ends[0])] = root(ends[1]);
    }
    std::map<QString, QStringList> groups;
    for (const auto &[d, parent] : up)
        groups[root(d)] << d;
    QStringList out;
    for (auto &[r, members] : groups) {
        members.sort();
        out << members.join(u'+');
    }
    out.sort();
    return out.join(u' ') + (redundant ? QStringLiteral(" (redundant)") : QString());
}

// The mouse on the schematic's sheet, as the user moves it.
struct TSheetMouse {
    TDiagram &View;
    void Move(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), View.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&View, &e);
    }
    void Click(const QPoint &p)
    {
        Move(p);
        QTest::mouseClick(&View, Qt::LeftButton, {}, p);
    }
    // A wire from the pin onto the middle of w's longest segment, where a
    // junction splits w.
    void WireOnto(TSchNode *pin, Tconnection &w)
    {
        TDiagramModel &D = View.Model();
        int seg = 0;
        double longest = 0;
        for (int k = 0; k + 1 < w.Points.Fsize; ++k) {
            const Tvertex d = w.Points.GetVertex(k + 1) - w.Points.GetVertex(k);
            if (std::abs(d.x) + std::abs(d.y) > longest) {
                longest = std::abs(d.x) + std::abs(d.y);
                seg = k;
            }
        }
        const Tvertex middle = (w.Points.GetVertex(seg) + w.Points.GetVertex(seg + 1)) / Tvertex(2);
        View.grab();
        Click(D.NodePixelPos(*pin));
        Click(D.WorldToPixel(middle));
    }
    // The wire clicked on its first segment and deleted with the Delete key.
    void Delete(Tconnection &w)
    {
        TDiagramModel &D = View.Model();
        const Tvertex on = (w.Points.GetVertex(0) + w.Points.GetVertex(1)) / Tvertex(2);
        View.grab();
        Click(D.WorldToPixel(on));
        ASSERT_TRUE(w.selected);
        QTest::keyClick(&View, Qt::Key_Delete);
    }
};

// The wire on the pin; null when none.
Tconnection *WireAt(TDiagramModel &D, const TSchNode *pin)
{
    for (int i = 0; i < D.ConnectionCount(); ++i)
        for (TSchNode *n : {D.GetConnection(i)->StartNode(), D.GetConnection(i)->EndNode()})
            if (n == pin)
                return D.GetConnection(i);
    return nullptr;
}

} // namespace

// L1 wired to C1; C2 wired onto the middle of that wire, where a junction
// splits it: one net of three pins, joined by two connections. The piece
// between L1 and the junction deleted: C1 and C2 stay joined and L1 is on
// no net. Undo and redo of each step give that step's nets again, without
// the layout being closed.
TEST_F(TLayoutProject, TheConnectionsAreTheNetsAfterEveryEditOfTheSheet)
{
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    TDiagramModel &D = schematic->Diagram();
    schem::Tsymbol *l1 = schematic->Addcomponent("IND", 0, 40, 20);
    schem::Tsymbol *c1 = schematic->Addcomponent("CAP", 1, 140, 60);
    ASSERT_NE(D.Newconnection(Pin(l1, 1), Pin(c1, 0)), nullptr);
    prompt.fileNames = {ExampleLibrary};
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    ToolBar(*page, QStringLiteral("Cell Library"));
    TLayout &layout = page->Layout();
    EXPECT_EQ(StatusOf(*page), QStringLiteral("2 footprints, 1 connection"));
    ASSERT_EQ(Joined(layout), QStringLiteral("C1+L1"));

    schematic->SetActive();
    schematic->Diagram1->resize(900, 700);
    TSheetMouse mouse{*schematic->Diagram1};
    schem::Tsymbol *c2 = schematic->Addcomponent("CAP", 1, 90, 120);
    ASSERT_GE(D.GetConnection(0)->Points.Fsize, 2);
    mouse.WireOnto(Pin(c2, 0), *D.GetConnection(0));
    ASSERT_EQ(D.ConnectionCount(), 3) << "the new wire and the two pieces of the split one";
    ASSERT_EQ(D.NodeCount(), 1) << "a junction";
    EXPECT_EQ(Joined(layout), QStringLiteral("C1+C2+L1"));
    EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 2 connections"));

    // The piece from L1 to the junction, clicked and deleted.
    Tconnection *piece = WireAt(D, Pin(l1, 1));
    ASSERT_NE(piece, nullptr);
    mouse.Delete(*piece);
    ASSERT_EQ(D.ConnectionCount(), 1) << "C1 and C2 joined by one wire, L1 open";
    EXPECT_EQ(Joined(layout), QStringLiteral("C1+C2"));
    EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 1 connection"));

    // Undo and redo walk the same states back and forth.
    const struct {
        const char *Command;
        const char *Joined;
        const char *Status;
    } steps[] = {{"Edit/Undo", "C1+C2+L1", "3 footprints, 2 connections"},
                 {"Edit/Undo", "C1+L1", "3 footprints, 1 connection"},
                 {"Edit/Redo", "C1+C2+L1", "3 footprints, 2 connections"},
                 {"Edit/Redo", "C1+C2", "3 footprints, 1 connection"},
                 {"Edit/Undo", "C1+C2+L1", "3 footprints, 2 connections"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Command);
        schematic->SetActive();
        ASSERT_TRUE(form.Action(step.Command)->isEnabled());
        form.Action(step.Command)->trigger();
        EXPECT_EQ(Joined(layout), QString::fromLatin1(step.Joined));
        EXPECT_EQ(StatusOf(*page), QString::fromLatin1(step.Status));
    }
}

namespace {

// L1 wired to C1 and its layout page with the example library; then C2
// wired by mouse onto the middle of that wire: L1, C1 and C2 on one net
// through a junction, their three pads joined by two connections.
struct TJunctionLayout : TLayoutProject {
    void SetUp() override
    {
        schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
        ASSERT_NE(schematic, nullptr);
        TDiagramModel &D = schematic->Diagram();
        l1 = schematic->Addcomponent("IND", 0, 40, 20);
        c1 = schematic->Addcomponent("CAP", 1, 140, 60);
        ASSERT_NE(D.Newconnection(Pin(l1, 1), Pin(c1, 0)), nullptr);
        prompt.fileNames = {ExampleLibrary};
        page = PressLayout(*schematic);
        ASSERT_NE(page, nullptr);
        ToolBar(*page, QStringLiteral("Cell Library"));
        schematic->SetActive();
        schematic->Diagram1->resize(900, 700);
        c2 = schematic->Addcomponent("CAP", 1, 90, 120);
        Sheet().WireOnto(Pin(c2, 0), *D.GetConnection(0));
        ASSERT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 2 connections"));
        page->Layout().FitView();
        page->View()->grab();
    }
    TSheetMouse Sheet() { return {*schematic->Diagram1}; }
    // The pad of the symbol's pin in the layout.
    static TlayoutPort *Pad(schem::Tsymbol *s, int pin)
    {
        auto *fp = dynamic_cast<TportedItem *>(s->Footprint);
        return fp ? fp->Port(pin) : nullptr;
    }
    // Ctrl and a key on the sheet, the schematic being the page in front.
    void SheetKey(Qt::Key key)
    {
        schematic->SetActive();
        QTest::keyClick(schematic->Diagram1, key, Qt::ControlModifier);
    }
    // The layers of the DXF polylines of track, as Export DXF would write them.
    QStringList DxfLayersOf(const Ttrack *track) const
    {
        QStringList records, layers;
        page->Layout().WriteDXF(records);
        // Each polyline's first vertex, offset by its position, is the track's start.
        const Tvertex start = track->pos + track->Poly.GetVertex(0);
        const QString x = QStringLiteral(" 10\r\n") + DxfNumber(start.x);
        for (qsizetype i = 0; i + 5 < records.size(); ++i)
            if (records[i] == QStringLiteral(" 0\r\nPOLYLINE") && records[i + 5] == x)
                layers << records[i + 1].mid(4);
        return layers;
    }
    // The ratsnest lines the page shows, by their two end pixels.
    std::vector<std::pair<QPoint, QPoint>> Ratsnest() const
    {
        page->View()->grab();
        std::vector<std::pair<QPoint, QPoint>> lines;
        for (const TLayoutStroke *s : page->Layout().Picture.OfKind(TLayoutStroke::Line))
            if (s->PenStyle == Qt::DotLine)
                lines.emplace_back(s->Pts.first(), s->Pts.last());
        return lines;
    }
    // The strokes that mark stray tracks: red dashes.
    int Marks() const
    {
        page->View()->grab();
        int n = 0;
        for (const TLayoutStroke *s : page->Layout().Picture.OfKind(TLayoutStroke::Polygon))
            n += s->PenStyle == Qt::DashLine && s->Pen == QColor(255, 0, 0);
        return n;
    }

    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = nullptr;
    schem::Tsymbol *l1 = nullptr, *c1 = nullptr, *c2 = nullptr;
};

// The track, realising its connection, as the user sees it: in the layout,
// no ratsnest line beside it, its two pads not marked open, itself not
// marked, and its copper in the DXF.
::testing::AssertionResult Routed(TJunctionLayout &t, Ttrack *track)
{
    TLayout &layout = t.page->Layout();
    if (layout.IndexOf(track) < 0)
        return ::testing::AssertionFailure() << "the track is not in the layout";
    const TLOconnection *c = track->Connection();
    bool listed = false;
    for (int i = 0; i < layout.ConnectionCount(); ++i)
        listed |= layout.Connection(i) == c;
    if (!listed || c->Track != track)
        return ::testing::AssertionFailure() << "the track realises no connection of the layout";
    const QPoint a = layout.WorldToPixel(track->StartPort()->Abspos()), b = layout.WorldToPixel(track->Endport()->Abspos());
    for (const auto &[p, q] : t.Ratsnest())
        if ((p == a && q == b) || (p == b && q == a))
            return ::testing::AssertionFailure() << "a ratsnest line beside the track";
    if (!track->StartPort()->Resolved || !track->Endport()->Resolved)
        return ::testing::AssertionFailure() << "a pad of the track marked open";
    if (t.Marks() != 0)
        return ::testing::AssertionFailure() << "the track is marked";
    if (t.DxfLayersOf(track) != QStringList{track->Layer->Name})
        return ::testing::AssertionFailure() << "DXF layers " << t.DxfLayersOf(track).join(' ').toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// A track drawn by mouse along the ratsnest from L1's pad; then, on the
// sheet, the piece of wire between L1 and the junction deleted: the track
// leaves the layout with its connection, and nothing of it is left to
// export. Ctrl+Z on the sheet brings both back, the track realising its
// connection again; Ctrl+Y takes them again, Ctrl+Z brings them back.
TEST_F(TJunctionLayout, ATrackLeavesWithItsConnectionAndComesBackWithIt)
{
    TLayout &layout = page->Layout();
    const TlayoutPort *l1Pad = Pad(l1, 1);
    const TLOconnection *along = nullptr;
    for (int i = 0; i < layout.ConnectionCount(); ++i)
        if (layout.Connection(i)->StartPort() == l1Pad || layout.Connection(i)->Endport() == l1Pad)
            along = layout.Connection(i);
    ASSERT_NE(along, nullptr);
    DrawTrack(*page, along->StartPort()->Abspos(), along->Endport()->Abspos());
    Ttrack *track = TrackOf(layout);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(Routed(*this, track));

    Sheet().Delete(*WireAt(schematic->Diagram(), Pin(l1, 1)));
    EXPECT_EQ(layout.IndexOf(track), -1) << "the track left with its connection";
    EXPECT_EQ(TrackOf(layout), nullptr);
    EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 1 connection"));
    QStringList records;
    layout.WriteDXF(records);
    EXPECT_FALSE(records.contains(QStringLiteral(" 8\r\n") + track->Layer->Name)) << "no copper of it";

    const struct {
        Qt::Key Key;
        bool Routed;
    } steps[] = {{Qt::Key_Z, true}, {Qt::Key_Y, false}, {Qt::Key_Z, true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Key == Qt::Key_Z ? "Ctrl+Z" : "Ctrl+Y");
        SheetKey(step.Key);
        if (step.Routed) {
            EXPECT_TRUE(Routed(*this, track));
            EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 2 connections"));
        } else {
            EXPECT_EQ(TrackOf(layout), nullptr);
            EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 1 connection"));
        }
    }
}

// A track drawn by mouse between the two pads of the net that no
// connection joins (the third pad joins both) realises the link between
// them at once, in place of one the net no longer needs. The wire of one
// of its pads deleted on the sheet splits the net so that the track joins
// two nets: it was drawn without a link, so it stays, marked: framed in
// red dashes, named on the status line and in its hint, and Export DXF
// puts it on the layer Error, not on copper, and says so. Ctrl+Z joins the
// net again, the track realises the link between its pads and the mark
// goes; Ctrl+Y marks it again.
TEST_F(TJunctionLayout, ATrackNeitherKeptNorTakenIsMarkedAndKeptOffTheCopper)
{
    QTemporaryDir dir;
    TLayout &layout = page->Layout();
    // The net's pads, and the pair of them no connection joins.
    std::vector<std::pair<TlayoutPort *, schem::Tsymbol *>> pads = {{Pad(l1, 1), l1}, {Pad(c1, 0), c1}, {Pad(c2, 0), c2}};
    std::pair<TlayoutPort *, schem::Tsymbol *> p, q;
    for (std::size_t i = 0; i < pads.size(); ++i)
        for (std::size_t k = i + 1; k < pads.size(); ++k)
            if (!layout.FindConnection(pads[i].first, pads[k].first)) {
                p = pads[i];
                q = pads[k];
            }
    ASSERT_TRUE(p.first && q.first);
    DrawTrack(*page, p.first->Abspos(), q.first->Abspos());
    Ttrack *track = TrackOf(layout);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(Routed(*this, track)) << "the link between its pads is the track's";
    EXPECT_EQ(Marks(), 0) << "its pads share a net";
    EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 2 connections"));

    // The wire on q's pin deleted: q leaves the net.
    Sheet().Delete(*WireAt(schematic->Diagram(), q.second->Nodes[q.first == Pad(l1, 1) ? 1 : 0].get()));
    ASSERT_EQ(layout.IndexOf(track), layout.Count() - 1) << "the track stays";
    const QString marked = QStringLiteral("3 footprints, 1 connection; 1 track joins pads the schematic does not "
                                          "join (dashed red)");
    EXPECT_EQ(StatusOf(*page), marked);
    EXPECT_EQ(Marks(), 1);
    EXPECT_TRUE(LayoutItemHint(track, 0, 0).endsWith(QStringLiteral(", joining pads the schematic does not join")))
        << LayoutItemHint(track, 0, 0).toStdString();
    EXPECT_EQ(DxfLayersOf(track), QStringList{QStringLiteral("Error")});
    const QString fn = dir.filePath(QStringLiteral("lc.dxf"));
    prompt.fileNames = {fn};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.back(), QStringLiteral("1 track joins pads the schematic does not join: written on the "
                                                  "layer Error, not as copper."));
    QFile written(fn);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray all = written.readAll();
    const QByteArray dxf = all.mid(all.indexOf("ENTITIES")); // the pads are in the cells' blocks
    EXPECT_EQ(dxf.count("POLYLINE\r\n 8\r\nError\r\n"), 1);
    EXPECT_EQ(dxf.count("POLYLINE\r\n 8\r\n" + track->Layer->Name.toUtf8() + "\r\n"), 0);

    SheetKey(Qt::Key_Z);
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(StatusOf(*page), QStringLiteral("3 footprints, 2 connections"));
    EXPECT_TRUE(Routed(*this, track)) << "the link between its pads is the track's";
    SheetKey(Qt::Key_Y);
    EXPECT_EQ(StatusOf(*page), marked);
    EXPECT_EQ(Marks(), 1);
}

// Save Project takes the layout as it stands and leaves nothing to ask
// about; after later changes, a No at Exit leaves the default project with
// the layout as saved, not an older one.
TEST_F(TLayoutProject, SavingTheProjectKeepsTheLayoutAsSaved)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    page->Layout().Selectall(true);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(page->IsModified());
    const Tvertex saved = FootprintOf(*schematic, "C1")->pos;

    const QString fn = dir.filePath(QStringLiteral("lc.cfg"));
    prompt.fileNames = {fn};
    form.Action("File/Save Project")->trigger();
    ASSERT_TRUE(QFile::exists(fn));
    EXPECT_FALSE(page->IsModified()) << "what was saved has no changes to ask about";

    // Changed again, then Exit with No for the layout.
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_NE(FootprintOf(*schematic, "C1")->pos, saved);
    const QString defaultProject = form.ProjectFile().DefaultProjectName();
    QFile::remove(defaultProject);
    prompt.asked.clear();
    prompt.answers = {pbNo};
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompt.asked, QStringList({"Save changes to the layout \"LC Layout\"?"}));
    ASSERT_TRUE(QFile::exists(defaultProject));
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(defaultProject);
    QFile::remove(defaultProject);
    QFile::remove(defaultProject + QStringLiteral(".bak"));
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(FootprintOf(*schematic, "C1"), nullptr);
    EXPECT_EQ(FootprintOf(*schematic, "C1")->pos, saved) << "the layout as saved, not as it was before";
}

// An Exit cancelled on a later page takes back the No given for the
// layout before it: the project saved afterwards holds the layout as it
// stands, not the one kept before.
TEST_F(TLayoutProject, AnExitCancelledLaterForgetsTheNoForTheLayout)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    page->Layout().Selectall(true);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    const Tvertex moved = FootprintOf(*schematic, "C1")->pos;
    form.Action("New/Geometry")->trigger();
    auto *geometry = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(geometry, nullptr);
    geometry->SetModified(true);

    form.show();
    prompt.asked.clear();
    prompt.answers = {pbNo, pbCancel};
    EXPECT_FALSE(form.close());
    ASSERT_EQ(prompt.asked.size(), 2) << prompt.asked.join(u'|').toStdString();

    const QString fn = dir.filePath(QStringLiteral("later.cfg"));
    prompt.fileNames = {fn};
    form.Action("File/Save Project")->trigger();
    ASSERT_TRUE(QFile::exists(fn));
    geometry->SetModified(false);
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    ASSERT_NE(PressLayout(*schematic), nullptr);
    ASSERT_NE(FootprintOf(*schematic, "C1"), nullptr);
    EXPECT_EQ(FootprintOf(*schematic, "C1")->pos, moved) << "the layout as it stood when the project was saved";
}

// Save Project leaves no page the project holds marked changed: the
// layout, its schematic and a script show no "*" in the window's title,
// and Exit right after asks nothing.
TEST_F(TLayoutProject, SavingTheProjectClearsEveryPagesChangedMark)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    schematic->SetActive();
    ASSERT_NE(schematic->Addcomponent("RES", 0, 140, 0), nullptr);
    page->SetActive();
    page->Layout().Selectall(true);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    {
        TModalHookScope name([](QDialog &d) { d.accept(); }); // the name offered
        form.Action("New/Script")->trigger();
    }
    auto *script = qobject_cast<TScriptFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(script, nullptr);
    QTest::keyClicks(script->Editor(), QStringLiteral("x = 1"));
    const auto title = [this](TPageFrame *shown) {
        shown->SetActive();
        return form.windowTitle();
    };
    const QList<TPageFrame *> pages{schematic, page, script};
    for (TPageFrame *shown : pages)
        EXPECT_TRUE(title(shown).contains(u'*')) << title(shown).toStdString();

    prompt.fileNames = {dir.filePath(QStringLiteral("all.cfg"))};
    form.Action("File/Save Project")->trigger();
    for (TPageFrame *shown : pages)
        EXPECT_FALSE(title(shown).contains(u'*')) << title(shown).toStdString();

    const QString defaultProject = form.ProjectFile().DefaultProjectName();
    prompt.asked.clear();
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompt.asked, QStringList());
    QFile::remove(defaultProject);
    QFile::remove(defaultProject + QStringLiteral(".bak"));
}

// Exit asks about a geometry page with unsaved edits as closing its tab
// does; Cancel keeps the program open with the page.
TEST_F(TLayoutProject, ExitAsksAboutAnUnsavedGeometryPage)
{
    TGeometryFrame *page = NewGeometryWithARectangle(form);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsModified());

    form.show();
    prompt.asked.clear();
    prompt.answers = {pbCancel};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(prompt.asked, QStringList({"Save changes to the geometry \"" + page->Caption() + "\"?"}));
    EXPECT_EQ(TPageFrame::ActiveFrame.data(), page);
}

// The example library's pads stand on copper; the hint over a footprint
// names its element first; the Cells menu lists each cell once, placed or
// not.
TEST_F(TLayoutProject, TheExampleLibraryPutsItsPadsOnCopper)
{
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    for (const char *designator : {"C1", "L1", "C2"}) {
        TFootprint *fp = FootprintOf(*schematic, designator);
        ASSERT_NE(fp, nullptr) << designator;
        EXPECT_EQ(fp->Usedlayers(), QStringList({"TopCopper", "Info"})) << designator;
    }

    TFootprint *c1 = FootprintOf(*schematic, "C1");
    page->View()->grab();
    Move(*page, At(*page, (c1->GetPortPos(0) + c1->Center()) / Tvertex(2)));
    EXPECT_TRUE(page->View()->toolTip().startsWith(QStringLiteral("C1: Footprint C0805")))
        << page->View()->toolTip().toStdString();

    auto *button = page->findChild<QToolButton *>(QStringLiteral("LayoutCells"));
    ASSERT_NE(button, nullptr);
    emit button->menu()->aboutToShow();
    QStringList places;
    for (QAction *a : button->menu()->actions())
        if (a->text().startsWith(QStringLiteral("Place ")))
            places << a->text();
    EXPECT_EQ(places.size(), QSet<QString>(places.begin(), places.end()).size()) << places.join(", ").toStdString();
    EXPECT_EQ(places.count(QStringLiteral("Place C0805")), 1);
    EXPECT_EQ(places.count(QStringLiteral("Place R0805")), 1) << "a library cell not placed yet";
}

// The grid set on the page's tool bar: a 0.1 mm step draws the 1.0 x 1.3 mm
// pad of an 0805 by hand; the step and the snapping come back with the
// kept layout.
TEST_F(TLayoutProject, TheGridIsSetOnThePageAndKeptWithTheLayout)
{
    QTemporaryDir dir;
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    DrawLC(*schematic);
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    auto *label = page->findChild<QLabel *>(QStringLiteral("LayoutGrid"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 2 mm"));
    prompt.texts = {QStringLiteral("0.1")};
    ToolBar(*page, QStringLiteral("Grid Size..."));
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 0.1 mm"));
    EXPECT_TRUE(page->IsModified());

    TLayout &layout = page->Layout();
    layout.SetViewWidth(10);
    layout.SetOrigin({0, 0});
    page->View()->grab();
    ToolBar(*page, QStringLiteral("Rectangle"));
    const QPoint from = At(*page, {0.02, -0.03}), to = At(*page, {1.01, 1.28});
    Move(*page, from);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, from);
    Move(*page, to, Qt::LeftButton);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, to);
    ASSERT_EQ(layout.Count(), 1);
    const TPextents e = layout.Item(0)->GetExtents();
    EXPECT_NEAR(e.Right - e.Left, 1.0, 1e-9);
    EXPECT_NEAR(e.top - e.bot, 1.3, 1e-9);

    ToolBar(*page, QStringLiteral("Snap"));
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 0.1 mm, no snap"));
    ToolBar(*page, QStringLiteral("Snap"));
    prompt.texts = {QStringLiteral("none")};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Grid Size..."));
    EXPECT_EQ(prompt.shown, QStringList({"\"none\" is not a grid size: give one number above zero."}));
    EXPECT_EQ(layout.GridSize, 0.1);

    prompt.answers = {pbYes};
    form.Action("File/Close")->trigger();
    schematic = SavedAndReadBack(dir.filePath(QStringLiteral("lc.cfg")));
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Layout().GridSize, 0.1);
    EXPECT_TRUE(page->Layout().GridSnap);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("LayoutGrid"))->text().trimmed(), QStringLiteral("Grid 0.1 mm"));
}

// Grid Size as a user meets it, the dialog shown: 0 and Enter is refused
// with the reason and the dialog stays open, the 0 selected to be typed
// over (it closed before, the grid unset); 0.5 typed while the grid is
// shown stays the grid's step where the view can show it (painting put 0.1
// in its place at once, without a word). Zoomed out until 0.5 mm steps are
// too dense to draw, the automatic step takes over and the status line
// says so.
TEST_F(TLayoutProject, GridSizeRefusesZeroInTheDialogAndKeepsAStepTyped)
{
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    DrawLC(*schematic);
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    TLayout &layout = page->Layout();
    ToolBar(*page, QStringLiteral("Grid"));
    ASSERT_TRUE(layout.ShowGrid);
    layout.SetViewWidth(10);
    layout.SetOrigin({0, 0});
    page->View()->grab();
    auto *label = page->findChild<QLabel *>(QStringLiteral("LayoutGrid"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 0.1 mm")) << "the automatic step of a 10 mm view";

    TDialogPrompt dialogs(&form);
    TPromptScope shown(&dialogs);
    QStringList said;
    int asked = 0;
    bool stayedOpen = false, focused = false;
    QString selected;
    TModalHookScope person([&](QDialog &d) {
        if (auto *box = qobject_cast<QMessageBox *>(&d)) {
            said << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto *input = qobject_cast<QInputDialog *>(&d);
        ASSERT_NE(input, nullptr);
        ++asked;
        auto *edit = input->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("0"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // the window system's activation
        stayedOpen = input->isVisible();
        // The keys come back to the box: its window active again (none was
        // once the message closed), its field focused.
        focused = QApplication::activeWindow() == input && input->focusWidget() == edit;
        selected = edit->selectedText();
        QTest::keyClicks(edit, QStringLiteral("0.5")); // over the selected 0
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ToolBar(*page, QStringLiteral("Grid Size..."));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(said, QStringList({"\"0\" is not a grid size: give one number above zero."}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, QStringLiteral("0"));

    page->View()->grab();
    EXPECT_EQ(layout.GridSize, 0.5);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 0.5 mm"));
    const QString status = StatusOf(*page);
    ASSERT_FALSE(status.isEmpty());

    // 300 steps of 0.5 mm across a 150 mm view: too dense to draw.
    layout.SetViewWidth(150);
    page->View()->grab();
    EXPECT_EQ(layout.GridSize, 2);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 2 mm"));
    EXPECT_EQ(StatusOf(*page), status + "; the grid of 0.5 mm cannot be shown at this zoom: its step is 2 mm now");
    // Zoomed out further, what is said follows the step (it stayed at 2 mm
    // while 20 mm was drawn).
    layout.SetViewWidth(1500);
    page->View()->grab();
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("Grid 20 mm"));
    EXPECT_EQ(StatusOf(*page), status + "; the grid of 0.5 mm cannot be shown at this zoom: its step is 20 mm now");
}

// File > Close all and reading another project take a layout page with
// its schematic: it stayed open with nothing behind it, its footprints
// linked to no sheet. The Layout button of the schematic read back makes
// the layout afresh.
TEST_F(TLayoutProject, ClosingTheProjectClosesItsLayoutPages)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("lc.cfg"));
    const auto layoutPages = [this] { return form.findChildren<TLayoutFrame *>().size(); };
    TSchemFrame *schematic = nullptr;
    ASSERT_NE(LcLayoutWithTheExampleLibrary(schematic), nullptr);
    form.ProjectFile().SaveConfig(fn);
    form.show();
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(layoutPages(), 0);
    EXPECT_EQ(form.Project().FindSchematic("LC"), nullptr);

    form.ProjectFile().LoadConfig(fn);
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(FootprintOf(*schematic, "C1"), nullptr);
    // A project opened over this one: the page goes with its schematic. The
    // layout was in front when the project was saved, so the project read
    // back opens its own layout again, for the schematic read back.
    const QPointer<TLayoutFrame> before(page);
    prompt.answers = {pbNo}; // the project open now is let go unsaved
    form.OpenFile(fn);
    QCoreApplication::processEvents();
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(layoutPages(), 1);
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    EXPECT_NE(FootprintOf(*schematic, "C1"), nullptr);
}

// The page's status line names every footprint the library lacks; a long
// one wraps under the drawing rather than setting the page's least width,
// which made the main window grow wider than the user had it.
TEST_F(TLayoutProject, ALongStatusLineWrapsRatherThanWideningThePage)
{
    form.resize(700, 600);
    form.show();
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("LC"));
    DrawLC(*schematic);
    TLayoutFrame *page = PressLayout(*schematic); // no library: C1, L1 and C2 have no footprint
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    QLabel *status = nullptr;
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->text().contains(u"no footprint for"))
            status = l;
    ASSERT_NE(status, nullptr);
    const int textWidth = status->fontMetrics().horizontalAdvance(status->text());
    ASSERT_GT(textWidth, 600) << "a line longer than the page is wide";
    EXPECT_LT(page->minimumSizeHint().width(), 400);
    EXPECT_EQ(form.width(), 700);
    page->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_LE(status->width(), 500);
    EXPECT_GE(status->heightForWidth(status->width()), 2 * status->fontMetrics().height()) << "all of it, on lines";
}

namespace {

// What the user sees of a layout, to tell two apart: its connections (each
// as its two pads, "C1.1-L1.2", and whether a track realises it), its
// tracks (ends and points), the red marks of open pads, the ratsnest, the
// status line and the DXF it exports.
struct TSeen {
    QStringList Links, Tracks;
    int OpenMarks = 0, Ratsnest = 0;
    QString Status;
    QByteArray Dxf;
    bool operator==(const TSeen &) const = default;
};

void PrintTo(const TSeen &s, std::ostream *os)
{
    *os << "links " << s.Links.join(' ').toStdString() << "; tracks " << s.Tracks.join(' ').toStdString()
        << "; open marks " << s.OpenMarks << "; ratsnest " << s.Ratsnest << "; status " << s.Status.toStdString()
        << "; DXF of " << s.Dxf.size() << " bytes";
}

QString PadName(const TportedItem *item, int port)
{
    const auto *s = item ? static_cast<const schem::Tsymbol *>(item->Symbol) : nullptr;
    return (s ? s->RefDesig() : QStringLiteral("?")) + "." + QString::number(port + 1);
}

TSeen Seen(TLayoutFrame &page)
{
    TLayout &L = page.Layout();
    TSeen s;
    for (int i = 0; i < L.ConnectionCount(); ++i) {
        const TLOconnection *c = L.Connection(i);
        QStringList ends{PadName(c->StartItem, c->StartNum), PadName(c->EndItem, c->EndNum)};
        ends.sort();
        s.Links << ends.join('-') + (c->Track ? QStringLiteral(" routed") : QString());
    }
    s.Links.sort();
    for (int i = 0; i < L.Count(); ++i)
        if (const auto *t = dynamic_cast<const Ttrack *>(L.Item(i))) {
            QString line = PadName(t->StartItem, t->StartNum) + ">" + PadName(t->EndItem, t->EndNum);
            for (int k = 0; k < t->Points.Fsize; ++k) {
                const Tvertex v = t->pos + t->Points.GetVertex(k);
                line += QStringLiteral(" %1,%2").arg(v.x, 0, 'g', 12).arg(v.y, 0, 'g', 12);
            }
            s.Tracks << line;
        }
    page.View()->grab();
    for (const TLayoutStroke &k : L.Picture.Strokes) {
        s.OpenMarks += k.Kind == TLayoutStroke::Rect && k.Brush == QColor(255, 0, 0);
        s.Ratsnest += k.Kind == TLayoutStroke::Line && k.PenStyle == Qt::DotLine;
    }
    s.Status = StatusOf(page);
    s.Dxf = L.DxfFile();
    return s;
}

} // namespace

// The tee made on the sheet (L1 wired to C1, C2 wired onto that wire),
// finished by Snap Together and a track along the ratsnest left; Save
// Project, Close all, the project opened again and the Layout button: the
// same connections, tracks, marks, status and DXF. Before, the links came
// back paired as the nets walked give them, a red ratsnest from C2 to the
// L1/C1 meeting with both its ends marked open, though the copper was whole.
TEST_F(TJunctionLayout, AReopenedLayoutIsTheOneSaved)
{
    TLayout &L = page->Layout();
    ToolBar(*page, QStringLiteral("Snap Together"));
    page->View()->grab();
    for (int i = 0; i < L.ConnectionCount(); ++i) {
        const TLOconnection *c = L.Connection(i);
        if (!c->Track && At(*page, c->StartPort()->Abspos()) != At(*page, c->Endport()->Abspos())) {
            const bool fromStart = !c->StartPort()->Resolved;
            DrawTrack(*page, (fromStart ? c->StartPort() : c->Endport())->Abspos(),
                      (fromStart ? c->Endport() : c->StartPort())->Abspos());
            break;
        }
    }
    const TSeen before = Seen(*page);
    ASSERT_EQ(before.Tracks.size(), 1);
    ASSERT_EQ(before.Ratsnest, 0) << "finished";

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("tee.cfg"));
    prompt.fileNames = {fn};
    form.Action("File/Save Project")->trigger();
    ASSERT_TRUE(QFile::exists(fn));
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    ASSERT_EQ(form.Project().FindSchematic("LC"), nullptr);
    form.ProjectFile().LoadConfig(fn);
    schematic = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("LC"));
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Seen(*page), before);
}

// A new layout's drawing tools draw on the top copper, and the layer chosen
// in the Layer box is kept with the layout. Export DXF says when tracks or
// transmission lines lie on a layer that is not copper. Before, the box
// began on Board, the substrate, and came back to it after a reopen: a
// track drawn went to the DXF on Board, no copper, without a word.
TEST_F(TLayoutProject, TracksGoOnCopperAndTheLayerChosenIsKept)
{
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    auto *box = page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("TopCopper"));
    EXPECT_EQ(page->Layout().ActiveLayer()->Name, QStringLiteral("TopCopper"));
    TFootprint *c1 = FootprintOf(*schematic, "C1"), *l1 = FootprintOf(*schematic, "L1");
    ASSERT_TRUE(c1 && l1);
    DrawTrack(*page, c1->GetPortPos(0), l1->GetPortPos(0));
    Ttrack *track = TrackOf(page->Layout());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Layer->Name, QStringLiteral("TopCopper"));

    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("lc.dxf"));
    prompt.fileNames = {dxf};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(' ').toStdString();
    QString errors;
    if (const auto copper = ReadLayerOutlinesWithEzdxf(dxf, QStringLiteral("TopCopper"), errors)) {
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        EXPECT_EQ(copper->size(), 2 * 3 + 1) << "the pads of three chips and the track";
    }

    // BottomCopper chosen, the project saved and opened again: the box shows it.
    box->setCurrentText(QStringLiteral("BottomCopper"));
    EXPECT_TRUE(page->IsModified());
    const QString fn = dir.filePath(QStringLiteral("lc.cfg"));
    prompt.fileNames = {fn};
    form.Action("File/Save Project")->trigger();
    schematic = SavedAndReadBack(fn);
    ASSERT_NE(schematic, nullptr);
    page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    box = page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
    EXPECT_EQ(box->currentText(), QStringLiteral("BottomCopper"));
    EXPECT_EQ(page->Layout().ActiveLayer()->Name, QStringLiteral("BottomCopper"));

    // On Board, a track is said to make no copper.
    box->setCurrentText(QStringLiteral("Board"));
    c1 = FootprintOf(*schematic, "C1");
    TFootprint *c2 = FootprintOf(*schematic, "C2");
    l1 = FootprintOf(*schematic, "L1");
    DrawTrack(*page, l1->GetPortPos(1), c2->GetPortPos(0));
    prompt.fileNames = {dxf};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    EXPECT_EQ(prompt.shown, QStringList{"1 track lies on Board, not a copper layer: the DXF holds no copper for it."});
}

// A microstrip sheet, port - line - bend - line - port: its layout's lines
// stand on the stack's default layer, Board, where lines are made, and the
// DXF holds their outlines there; Export DXF says nothing about them.
// Before, every export of a microstrip layout warned that its lines lay on
// no copper.
TEST_F(TLayoutProject, ExportDxfWarnsOfNoMicrostripLineOnItsOwnLayer)
{
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Strip"));
    ASSERT_NE(schematic, nullptr);
    TDiagramModel &D = schematic->Diagram();
    schem::Tsymbol *p1 = schematic->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *a = schematic->Addcomponent("MLIN", 0, 30, 0);
    schem::Tsymbol *bend = schematic->Addcomponent("MBEND", 0, 60, 0);
    schem::Tsymbol *b = schematic->Addcomponent("MLIN", 0, 90, 0);
    schem::Tsymbol *p2 = schematic->Addcomponent("PORT", 0, 120, 0);
    D.Newconnection(Pin(p1, 0), Pin(a, 0));
    D.Newconnection(Pin(a, 1), Pin(bend, 0));
    D.Newconnection(Pin(bend, 1), Pin(b, 0));
    D.Newconnection(Pin(b, 1), Pin(p2, 0));
    TLayoutFrame *page = PressLayout(*schematic);
    ASSERT_NE(page, nullptr);
    auto *line = dynamic_cast<TLineFootprint *>(a->Footprint);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Layer->Name, QStringLiteral("Board"));

    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("strip.dxf"));
    prompt.fileNames = {dxf};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(' ').toStdString();
    QString errors;
    if (const auto board = ReadLayerOutlinesWithEzdxf(dxf, QStringLiteral("Board"), errors)) {
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        EXPECT_EQ(board->size(), 3) << "two lines and the bend";
    }
}

// File > Close all clears the project and closes the geometry and code
// pages too, which stand for files of their own: each with unsaved work
// asks first, and a Cancel there keeps everything. Before, it said it
// closed all pages and left them open.
TEST_F(TLayoutProject, CloseAllClosesGeometryAndCodePagesAskingForUnsavedWork)
{
    QTemporaryDir dir;
    const QString module = dir.filePath(QStringLiteral("Module1.cmf"));
    {
        QFile f(module);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Const\n  n = 2;\n");
    }
    ASSERT_NE(form.Project().AddSchematic("LC"), nullptr);
    form.OpenFile(module);
    const QPointer<TPageFrame> code(TPageFrame::ActiveFrame.data());
    ASSERT_TRUE(code && code->Kind() == ptcode);
    const QPointer<TGeometryFrame> geometry(NewGeometryWithARectangle(form));
    ASSERT_TRUE(geometry && geometry->IsModified());
    form.show();
    const QString closeAll = QStringLiteral("Close all pages and clear the project?\n"
                                            "What is not saved in a project file is lost.");
    const QString saveGeometry = "Save changes to the geometry \"" + geometry->Caption() + "\"?";

    prompt.asked.clear();
    prompt.answers = {pbYes, pbCancel};
    form.Action("File/Close all")->trigger();
    EXPECT_EQ(prompt.asked, QStringList({closeAll, saveGeometry}));
    EXPECT_TRUE(geometry && code);
    EXPECT_NE(form.Project().FindSchematic("LC"), nullptr) << "Cancel keeps the project";

    prompt.asked.clear();
    prompt.answers = {pbYes, pbNo};
    form.Action("File/Close all")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.asked, QStringList({closeAll, saveGeometry}));
    EXPECT_TRUE(geometry.isNull());
    EXPECT_TRUE(code.isNull());
    EXPECT_EQ(form.Project().FindSchematic("LC"), nullptr);
    EXPECT_EQ(form.PageFrames().size(), 0);
}

// The layout kept with the project writes where its footprints stand and
// what it shows (Placed=, View=) as the shortest text that reads back, as
// the rest of the schematic's block is written: a view zoomed in by Page
// Up (two thirds of its width) is no 17-digit number, and reads back as
// the view shown.
TEST_F(TLayoutProject, PlacesAndTheViewAreWrittenAsTheShortestText)
{
    QTemporaryDir dir;
    TSchemFrame *schematic = nullptr;
    TLayoutFrame *page = LcLayoutWithTheExampleLibrary(schematic);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    QTest::keyClick(page->View(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(page->View(), Qt::Key_PageUp);
    QTest::keyClick(page->View(), Qt::Key_Up);
    const double width = L.ViewWidth();
    const Tvertex origin = L.Origin();
    prompt.answers = {pbYes};
    form.Action("File/Close")->trigger();
    ASSERT_EQ(qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data()), nullptr) << "kept";
    const QString fn = dir.filePath("lc.cfg");
    form.ProjectFile().SaveConfig(fn);

    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int places = 0, views = 0;
    for (const QString &raw : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const bool place = line.startsWith(QLatin1String("Placed=")), view = line.startsWith(QLatin1String("View="));
        if (!place && !view)
            continue;
        places += place;
        views += view;
        // Placed="C1",x,y,turn,flipped,flipped,...: the designator is no number.
        const QStringList fields = line.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        for (int k = place ? 1 : 0; k < (place ? 4 : int(fields.size())); ++k)
            EXPECT_TRUE(ShortestText(fields[k])) << line.toStdString();
        // The view origin x, y and width, read back exactly.
        if (view && fields.size() == 3) {
            EXPECT_EQ(fields[0].toDouble(), origin.x);
            EXPECT_EQ(fields[1].toDouble(), origin.y);
            EXPECT_EQ(fields[2].toDouble(), width);
        }
    }
    EXPECT_EQ(places, 3);
    EXPECT_EQ(views, 1);
}
