// Save and Save As as a user meets them in the main window. Save is offered
// whenever the page in front has unsaved changes, on every kind of page that
// saves to a file, and writes them each time; Save As onto a file that
// another page stands for never leaves two pages of one file.
#include <gtest/gtest.h>

#include "common/DialogKeys.h"
#include "shell/GeometryDrawing.h"
#include "shell/RunningProgram.h"

#include "automation/CodeFrame.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "layout/GeometryPage.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "simulator/ElementDefinitions.h"
#include "ui/DialogPrompt.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QString Example(const char *name) { return QStringLiteral(TRELLIN_EXAMPLES "/") + QLatin1String(name); }

QString Copy(const QString &from, const QTemporaryDir &dir, const QString &name)
{
    const QString to = QDir(dir.path()).absoluteFilePath(name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

QByteArray Bytes(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TPageFrame *Front() { return TPageFrame::ActiveFrame.data(); }

// The running program, and what saves in it.
struct TSaving : TRunning {
    ~TSaving() { form.ProjectFile().ClearProject(); }
    // Save As by its keys, the file typed into the dialog; then the answers
    // to the questions that follow. The questions asked.
    QStringList SaveAsByKeys(const QString &fn, const QStringList &answers = {})
    {
        TDialogKeys user;
        user.Answers = {fn};
        for (const QString &a : answers)
            user.Answers.push_back(a);
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(user.Seen.size(), 1u);
        return user.Boxes;
    }
    QAction *Save() { return form.Action(QStringLiteral("File/Save")); }
    // File > Save clicked in the File menu as it is shown; false (nothing
    // clicked) when it is greyed there.
    bool SaveFromTheMenu()
    {
        auto *file = form.menuBar()->findChild<QMenu *>(QStringLiteral("File"));
        if (!file)
            return false;
        QCoreApplication::processEvents(); // the commands follow the page after each input
        file->popup(form.mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitForWindowExposed(file))
            return false;
        const bool offered = file->actions().contains(Save()) && Save()->isEnabled();
        if (offered)
            QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(Save()).center());
        file->hide();
        return offered;
    }
    bool TitleMarked() const { return form.windowTitle().contains(u'*'); }
};

// A click on point i of a chart page's curve, as the user marks it.
void ClickPoint(TChartFrame &page, int curve, int i)
{
    QCoreApplication::processEvents();
    int X = 0, Y = 0;
    if (TSmithChart *smith = page.Smith()) {
        smith->repaint();
        const Tvectorpoint p = smith->GetCurve(curve)->points[std::size_t(i)];
        smith->Map.ValueToPixel(false, p.Frequency, smith->GetDataValue(p.Data), X, Y);
        QTest::mouseClick(smith, Qt::LeftButton, {}, QPoint(X, Y));
    } else {
        TXYchart &xy = *page.XY();
        xy.repaint();
        const Tfpoint p = xy.Getcurve(curve)->Points.get(i);
        xy.ValueToPixel(p.x, p.y, LeftScale, X, Y);
        QTest::mouseClick(&xy, Qt::LeftButton, {}, QPoint(X, Y));
    }
}

struct TSaveCommands : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }
    QTemporaryDir dir;
    // A ".sch" file of a schematic with two resistors, in dir.
    QString Schematic()
    {
        TScriptedPrompt scripted;
        TPromptScope scope(&scripted);
        TMainForm maker;
        auto *sheet = qobject_cast<TSchemFrame *>(maker.Project().AddSchematic("Filter"));
        sheet->Addcomponent("RES", 0, 20, 0);
        sheet->Addcomponent("RES", 0, 120, 0);
        sheet->SetActive();
        const QString fn = QDir(dir.path()).absoluteFilePath("Filter.sch");
        scripted.fileNames = {fn};
        maker.Action("File/Save As")->trigger();
        maker.ProjectFile().ClearProject();
        return fn;
    }
};

} // namespace

// Each kind of page that saves to a file of its own, opened from its file:
// nothing to save at first; a change, and File > Save as the menu shows it
// writes the file; a second change, and Ctrl+S writes it again; after each
// save Save waits for the next change and the title loses its mark.
// Before, Save was greyed after the first save of a chart page until
// another page came to the front, and the second change was never written
// (the title kept its "*", Exit lost it); a schematic opened from its file
// had no Save at all.
TEST_F(TSaveCommands, SaveIsOfferedWheneverThePageInFrontHasUnsavedChanges)
{
    const QString schematic = Schematic(); // made in a window of its own, before the program runs
    const struct {
        const char *kind;
        // Opens the page as the user does; the file it saves to.
        std::function<QString(TSaving &)> open;
        // The user's n-th change of the page in front.
        std::function<void(TSaving &, int n)> change;
    } kinds[] = {
        {"XY chart",
         [&](TSaving &r) {
             // An XY chart file as the program writes it: a group delay page saved.
             r.OpenByKeys(Copy(Example("amp.s2p"), dir, "amp.s2p"));
             r.form.Action("Functions/Group Delay")->trigger();
             const QString fn = QDir(dir.path()).absoluteFilePath("delay.pmy");
             r.SaveAsByKeys(fn);
             return fn;
         },
         [](TSaving &, int n) {
             // Points far apart: the first marker's box stands near its point.
             auto &page = *qobject_cast<TChartFrame *>(Front());
             const int count = page.XY()->Getcurve(0)->Points.count();
             ClickPoint(page, 0, n == 1 ? count / 5 : count * 4 / 5);
         }},
        {"Smith chart",
         [&](TSaving &r) {
             r.OpenByKeys(Copy(Example("amp.s2p"), dir, "amp.s2p"));
             const QString fn = QDir(dir.path()).absoluteFilePath("amp.wqd");
             r.SaveAsByKeys(fn);
             return fn;
         },
         [](TSaving &, int n) {
             auto &page = *qobject_cast<TChartFrame *>(Front());
             page.GraphTabs->SetTabIndex(3); // Log Mag
             const int count = page.Smith()->GetCurve(1)->PointCount(-1);
             ClickPoint(page, 1, n == 1 ? count / 5 : count * 4 / 5);
         }},
        {"script",
         [&](TSaving &r) {
             const QString fn = Copy(Example("marker.vbs"), dir, "marker.vbs");
             r.OpenByKeys(fn);
             return fn;
         },
         [](TSaving &, int n) {
             QTest::keyClicks(qobject_cast<TScriptFrame *>(Front())->Editor(), "' change " + QString::number(n));
         }},
        {"code module",
         [&](TSaving &r) {
             const QString fn = Copy(Example("ampmarker.cmf"), dir, "ampmarker.cmf");
             r.OpenByKeys(fn);
             return fn;
         },
         [](TSaving &, int n) {
             QTest::keyClicks(qobject_cast<TCodeFrame *>(Front())->Editor(), "! change " + QString::number(n));
         }},
        {"geometry",
         [&](TSaving &r) {
             const QString fn = Copy(TRELLIN_FIXTURES "/layout/two-layers.geo", dir, "g1.geo");
             r.OpenByKeys(fn);
             return fn;
         },
         [](TSaving &, int n) {
             ASSERT_TRUE(DrawRectangle(*qobject_cast<TGeometryFrame *>(Front()), QPoint(100 + 150 * n, 100),
                                       QPoint(160 + 150 * n, 160)));
         }},
        {"schematic",
         [&](TSaving &r) {
             r.OpenByKeys(schematic);
             return schematic;
         },
         [](TSaving &r, int n) {
             // Every part deleted, then brought back, through the Edit menu.
             if (n == 1) {
                 r.form.Action("Edit/Select All")->trigger();
                 r.form.Action("Edit/Delete")->trigger();
             } else {
                 r.form.Action("Edit/Undo")->trigger();
             }
         }},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        TSaving r;
        const QString fn = k.open(r);
        TPageFrame *page = Front();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->OwnFile().isEmpty() ? qobject_cast<TChartFrame *>(page)->Filename : page->OwnFile(), fn);
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.Save()->isEnabled()) << "nothing to save yet";
        EXPECT_TRUE(r.form.Action("File/Save As")->isEnabled());
        const QByteArray opened = Bytes(fn);

        k.change(r, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsModified() && r.TitleMarked(); }, 5000));
        ASSERT_TRUE(r.SaveFromTheMenu()) << "Save greyed with a change to save";
        const QByteArray first = Bytes(fn);
        EXPECT_NE(first, opened) << "the first change was not written";
        EXPECT_FALSE(page->IsModified());
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.TitleMarked()) << r.form.windowTitle().toStdString();
        EXPECT_FALSE(r.Save()->isEnabled()) << "nothing left to save";

        k.change(r, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->IsModified() && r.Save()->isEnabled(); }, 5000))
            << "Save greyed after the first save";
        QTest::keyClick(&r.form, Qt::Key_S, Qt::ControlModifier);
        EXPECT_NE(Bytes(fn), first) << "Ctrl+S did not write the second change";
        EXPECT_FALSE(page->IsModified());
        QCoreApplication::processEvents();
        EXPECT_FALSE(r.TitleMarked());
        EXPECT_FALSE(r.Save()->isEnabled());
    }
}

// Page B saved as the file page A stands for, for each kind of page that
// stands for its file: the user is asked first. No writes nothing and
// keeps both pages; Yes closes A, asking its own save question when it has
// changes (Cancel there keeps A and writes nothing), and B saves: one file,
// one page. Before, B saved over A's file unasked, and A's next Save wrote
// its own text back over B's work.
TEST_F(TSaveCommands, SaveAsOntoTheFileOfAnotherPageAsksAndLeavesOnePage)
{
    const struct {
        const char *kind;
        QString file;  // A's file
        const char *b; // a second file of the kind, B's
        std::function<void(TPageFrame &page)> change;
        QString saveQuestion; // A's own question, when it has changes
    } kinds[] = {
        {"code module", Copy(Example("ampmarker.cmf"), dir, "a.cmf"), "b.cmf",
         [](TPageFrame &p) { QTest::keyClicks(qobject_cast<TCodeFrame *>(&p)->Editor(), "! typed"); },
         "Save changes to the module \"a\"?"},
        {"script", Copy(Example("marker.vbs"), dir, "a.vbs"), "b.vbs",
         [](TPageFrame &p) { QTest::keyClicks(qobject_cast<TScriptFrame *>(&p)->Editor(), "' typed"); }, {}},
        {"geometry", Copy(TRELLIN_FIXTURES "/layout/two-layers.geo", dir, "a.geo"), "b.geo",
         [](TPageFrame &p) {
             ASSERT_TRUE(DrawRectangle(*qobject_cast<TGeometryFrame *>(&p), QPoint(300, 100), QPoint(360, 160)));
         },
         "Save changes to the geometry \"a\"?"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        TSaving r;
        r.OpenByKeys(k.file);
        TPageFrame *a = Front();
        ASSERT_NE(a, nullptr);
        const QString bFile = QFileInfo(k.file).dir().absoluteFilePath(QLatin1String(k.b));
        QFile::remove(bFile);
        ASSERT_TRUE(QFile::copy(k.file, bFile));
        QFile::setPermissions(bFile, QFile::ReadOwner | QFile::WriteOwner);
        r.OpenByKeys(bFile);
        TPageFrame *b = Front();
        ASSERT_NE(b, a);
        k.change(*b);
        const QByteArray aBytes = Bytes(k.file);
        const QString asked = "\"" + QFileInfo(k.file).absoluteFilePath() + "\" is the file of the page \"a\"";

        if (a->Kind() == ptscript) {
            // A script stays in the project when its tab closes: refused, with a word.
            const QStringList boxes = r.SaveAsByKeys(k.file, {"OK"});
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].contains("is the file of the script \"a\" of the project")) << boxes[0].toStdString();
            EXPECT_EQ(Bytes(k.file), aBytes);
            EXPECT_TRUE(r.form.PageFrames().contains(a));
            EXPECT_EQ(b->OwnFile(), bFile);
            continue;
        }
        // No: nothing written, both pages stay.
        QStringList boxes = r.SaveAsByKeys(k.file, {"No"});
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(asked)) << boxes[0].toStdString();
        EXPECT_EQ(Bytes(k.file), aBytes);
        EXPECT_TRUE(r.form.PageFrames().contains(a));
        EXPECT_EQ(b->OwnFile(), bFile);

        // A with changes of its own: Yes, then Cancel at A's question keeps both.
        r.form.ShowPage(a);
        k.change(*a);
        r.form.ShowPage(b);
        boxes = r.SaveAsByKeys(k.file, {"Yes", "Cancel"});
        EXPECT_EQ(boxes, QStringList({boxes.value(0), k.saveQuestion}));
        EXPECT_EQ(Bytes(k.file), aBytes);
        EXPECT_TRUE(r.form.PageFrames().contains(a));

        // Yes, and No to A's changes: A goes, B is the file's one page.
        boxes = r.SaveAsByKeys(k.file, {"Yes", "No"});
        EXPECT_EQ(boxes.size(), 2);
        EXPECT_FALSE(r.form.PageFrames().contains(a));
        EXPECT_NE(Bytes(k.file), aBytes);
        EXPECT_EQ(QFileInfo(b->OwnFile()), QFileInfo(k.file));
        EXPECT_FALSE(b->IsModified());
        int pagesOfTheFile = 0;
        for (const TPageFrame *p : r.form.PageFrames())
            pagesOfTheFile += QFileInfo(p->OwnFile()) == QFileInfo(k.file);
        EXPECT_EQ(pagesOfTheFile, 1);
    }
}
