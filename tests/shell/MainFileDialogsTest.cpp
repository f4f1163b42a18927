// The main window's open and save dialogs are the ones a script's OpenDlg
// and SaveDlg drive: every command that saves through the main window's
// save dialog opens it in SaveDlg's folder, offering its own kind of file
// named after the page, and the file the user saves there is what
// SaveDlg.filename reads next. Both dialogs start in the data folder.
#include <gtest/gtest.h>

#include "automation/ClassFactory.h"
#include "automation/CodeFrame.h"
#include "common/DialogKeys.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "shell/ShellGlobals.h"
#include "ui/DialogPrompt.h"
#include "ui/FileDialogs.h"
#include "ui/ModalDialog.h"
#include "data/FileKinds.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

TAutoVariant Get(const TAutoRef &o, const char *m) { return o->Invoke(QLatin1String(m), TMemberKind::Get, {}); }
void Put(const TAutoRef &o, const char *m, const QString &v) { o->Invoke(QLatin1String(m), TMemberKind::Put, {v}); }
// A dialog object as a script or a client on the bus reaches it.
TAutoRef Dialog(const char *name)
{
    return Get(CreateObject(QStringLiteral("Trellin3.COMTrellin")), name).ToObject();
}

// A main window shown and active, as its shortcuts need.
void Activate(TMainForm &form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Chooses the entry of a menu of the bar as a user does, with the mouse.
void ChooseFromMenu(TMainForm &form, const char *menuName, const char *path)
{
    auto *menu = form.menuBar()->findChild<QMenu *>(QLatin1String(menuName));
    ASSERT_NE(menu, nullptr);
    QAction *entry = form.Action(QLatin1String(path));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    menu->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

QString Folder(const QTemporaryDir &dir) { return QDir(dir.path()).absolutePath(); }

// The files a test gives the program, made in its own folder.
QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFileInfo(f).absoluteFilePath();
}

} // namespace

// A script's SaveDlg sets a folder and a name; each save command of the
// main window then opens the dialog in that folder (a page with a file of
// its own, in that file's), offering its own file named after the page;
// the user types a name and Enter; SaveDlg.filename reads the file saved,
// and the page is named after it. Before, Save Project, a schematic's and
// a geometry's Save As asked through dialogs of their own: in the working
// folder, a schematic "J" offered ".sch", a geometry kept "Geometry".
TEST(MainFileDialogs, EverySaveSharesTheDialogWithSaveDlg)
{
    TMainForm form;
    form.SetViewAsForms(false);
    Activate(form);
    TDialogPrompt dialogs(&form);
    TPromptScope prompt(&dialogs);
    const TAutoRef save = Dialog("SaveDlg");
    // A dialog that ignored SaveDlg would save into the working folder: one of the test's own.
    QTemporaryDir working;
    const QString wasWorking = QDir::currentPath();
    QDir::setCurrent(working.path());
    const auto back = qScopeGuard([&wasWorking] { QDir::setCurrent(wasWorking); });
    QTemporaryDir modules;
    const QString module = Write(modules, "Module1.cmf", "Sub Main\n  Print 1\nEnd Sub\n");

    const auto saveAs = [&form] { QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); };
    struct TRow {
        const char *command;
        std::function<void()> page; // the page in front
        std::function<void()> give; // the user's command
        const char *title;
        const char *offered;
        const char *typed;
        const char *pageAfter;   // the page's name afterwards; null for none
        bool inOwnFolder = false; // opens in the page's own file's folder
    };
    const TRow rows[] = {
        {"Save Project", [] {}, [&] { ChooseFromMenu(form, "File", "File/Save Project"); }, "Save Project", "",
         "proj_user.cfg", nullptr},
        {"schematic", [&] { qobject_cast<TPageFrame *>(form.Project().AddSchematic("J"))->SetActive(); }, saveAs,
         "Export Schematic", "J.sch", "j1.sch", "J"},
        {"geometry", [&] { form.Action("New/Geometry")->trigger(); }, saveAs, "Save Geometry As", "Geometry.geo",
         "g1.geo", "g1"},
        {"script", [] { ShowScriptPage(*AddScriptPage("Script1", 0)); }, saveAs, "Save Script", "Script1.vbs", "s1.vbs",
         "s1"},
        {"code module", [&] { OpenDataFile(module); }, saveAs, "Save Module As", "Module1.cmf", "m1.cmf", "m1", true},
        {"chart", [&] { OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")); }, saveAs, "Save As", "amp.s2p",
         "c1.wqd", "c1"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.command);
        QTemporaryDir dir;
        Put(save, "InitialDir", Folder(dir));
        Put(save, "filename", QStringLiteral("proj1.cfg"));
        row.page();
        TDialogKeys user;
        user.Answers = {QLatin1String(row.typed)};
        row.give();
        ASSERT_EQ(user.Seen.size(), 1u) << "the dialog came up once";
        const TFileDialogSeen &seen = user.Seen[0];
        EXPECT_TRUE(seen.Saving);
        EXPECT_EQ(seen.Title, row.title);
        const QString shownIn = row.inOwnFolder ? Folder(modules) : Folder(dir);
        EXPECT_EQ(seen.Folder, shownIn);
        EXPECT_EQ(seen.Offered, row.offered);
        const QString saved = shownIn + '/' + row.typed;
        EXPECT_TRUE(QFileInfo(saved).isFile()) << saved.toStdString();
        EXPECT_EQ(Get(save, "filename").ToText(), saved);
        EXPECT_EQ(Get(save, "InitialDir").ToText(), Folder(dir)) << "the folder the script gave stays";
        if (row.pageAfter) {
            EXPECT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()), row.pageAfter);
        }
    }
}

// At start both dialogs' folder is the data folder, where the first File >
// Open opens. Once a file has been chosen, the data folder yields to that
// file's folder, as the platform's dialogs let it; a folder a script gives
// is where the next dialog opens. The dialog objects only read and set it.
TEST(MainFileDialogs, BothStartInTheDataFolder)
{
    TMainForm form;
    // A first start: no recent file whose folder the dialogs would open in.
    form.FileHistory.clear();
    SetFileDialogFolder(QString());
    Activate(form);
    TDialogPrompt dialogs(&form);
    TPromptScope prompt(&dialogs);
    ASSERT_FALSE(DataFolder.isEmpty());
    const TAutoRef open = Dialog("OpenDlg");
    const TAutoRef save = Dialog("SaveDlg");
    EXPECT_EQ(Get(open, "InitialDir").ToText(), DataFolder);
    EXPECT_EQ(Get(save, "InitialDir").ToText(), DataFolder);

    QTemporaryDir elsewhere, given;
    const QString load = elsewhere.filePath("load.s1p");
    ASSERT_TRUE(QFile::copy(TRELLIN_EXAMPLES "/load.s1p", load));
    TDialogKeys user;
    user.Answers = {load};
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(user.Seen.size(), 1u);
    EXPECT_EQ(user.Seen[0].Folder, QDir(DataFolder).absolutePath());
    EXPECT_EQ(form.Pages()->count(), 1) << "load.s1p opened";
    EXPECT_EQ(Get(open, "InitialDir").ToText(), DataFolder) << "the dialog's folder is only read";

    // Save Project, its folder still the data folder, opens where the file was chosen.
    ChooseFromMenu(form, "File", "File/Save Project");
    // A folder a script gives, with a name: the next Open opens there.
    Put(open, "InitialDir", Folder(given));
    Put(open, "filename", QStringLiteral("load.s1p"));
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(user.Seen.size(), 3u);
    EXPECT_EQ(user.Seen[1].Title, "Save Project");
    EXPECT_EQ(user.Seen[1].Folder, Folder(elsewhere));
    EXPECT_EQ(user.Seen[2].Folder, Folder(given));
    EXPECT_EQ(Get(open, "InitialDir").ToText(), Folder(given)) << "cancelled: it stays";
}

// File > Open Merged with two names typed into the dialog, one of a type the
// chosen file type does not list: the dialog says so and stays open (it
// opened the other file alone without a word); with "All files" both reach
// the merge, which says that the two cannot be merged. Each time a word.
TEST(MainFileDialogs, OpenMergedSaysATypedFileTheChosenTypeDoesNotList)
{
    TMainForm form;
    form.SetViewAsForms(false);
    Activate(form);
    TDialogPrompt dialogs(&form);
    TPromptScope prompt(&dialogs);
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"), dir.filePath("amp.s2p"));
    Write(dir, "xy_mhz.csv", "Freq,Gain\n1,2\n2,3\n");
    const int pages = form.Pages()->count();
    QStringList said;
    int fileDialogs = 0;
    const auto typeNames = [](QDialog &d) {
        QLineEdit *line = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(line, nullptr);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, QStringLiteral("\"amp.s2p\" \"xy_mhz.csv\""));
        if (QCompleter *c = line->completer(); c && c->popup())
            c->popup()->hide();
        QTest::keyClick(line, Qt::Key_Return);
    };
    TModalHookScope hook([&](QDialog &d) {
        if (auto *box = qobject_cast<QMessageBox *>(&d)) {
            said << box->text();
            box->buttons().first()->click();
            return;
        }
        auto *files = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(files, nullptr);
        ++fileDialogs;
        files->setDirectory(dir.path());
        // The folder's files listed, as the user sees them before typing.
        auto *list = d.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
        EXPECT_TRUE(files->selectedNameFilter().startsWith("Trellin data files"));
        typeNames(d);
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said[0], "\"xy_mhz.csv\" is not of the file type \"Trellin data files\": choose that file's type, "
                           "or All files, to open it with the others.");
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for another choice";
        EXPECT_EQ(form.Pages()->count(), pages);
        const QStringList filters = files->nameFilters();
        files->selectNameFilter(filters.last());
        ASSERT_TRUE(files->selectedNameFilter().startsWith("All files"));
        // Both files listed now, as the user sees them before typing again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 2; }, 30000));
        typeNames(d);
    });
    form.Action("File/Open Merged")->trigger();
    EXPECT_EQ(fileDialogs, 1);
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1], "File Open List must be compatible!");
}

// File > Open's S-Parameter row lists every Touchstone file File > Open
// reads, as the user sees the dialog list a folder: ".s10p" to ".s16p" (and
// beyond, and without the "p") as well as ".s1p" to ".s9p" and ".ts", not
// another kind's file. Before, the row's "*.s?p" left out every file of ten
// ports or more, such as the 16-port file the README names.
TEST(MainFileDialogs, OpensTouchstoneRowListsEveryFileOpenReads)
{
    QTemporaryDir dir;
    const QStringList touchstone{"amp.s2p", "big.s16p", "line.s1p", "net.ts", "ten.s10p", "twelve.s12"};
    for (const QString &name : touchstone + QStringList{"notes.txt", "plan.spl", "sheet.sch", "smith.wqd"})
        Write(dir, name, {});
    for (const QString &name : touchstone)
        ASSERT_TRUE(IsTouchstoneFile(name)) << name.toStdString();
    TMainForm form;
    Activate(form);
    TDialogPrompt dialogs(&form);
    TPromptScope prompt(&dialogs);
    SetFileDialogFolder(Folder(dir));
    FileDialogState(TFileDialogKind::Open) = {};
    QStringList listed;
    bool shown = false;
    TModalHookScope hook([&](QDialog &d) {
        auto &f = dynamic_cast<QFileDialog &>(d);
        shown = true;
        auto *kinds = f.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *view = f.findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(kinds, nullptr);
        ASSERT_NE(view, nullptr);
        const int row = kinds->findText(QStringLiteral("S-Parameter files (*.SnP;*.ts;*.wqd)"));
        ASSERT_GE(row, 0);
        f.selectNameFilter(f.nameFilters().at(row));
        // The folder is read on a thread of the dialog's: its files come when they come.
        const int expected = int(touchstone.size()) + 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == expected; }, 60000))
            << view->model()->rowCount(view->rootIndex());
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        f.reject();
    });
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    listed.sort();
    EXPECT_EQ(listed.join(u' ').toStdString(), "amp.s2p big.s16p line.s1p net.ts smith.wqd ten.s10p twelve.s12");
}
