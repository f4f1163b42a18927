// The program's file dialogs: each starts in the folder of the file chosen
// in the one before, for opening and saving alike; a dialog cancelled moves
// nothing.
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QMessageBox>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QThread>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DialogPrompt, FileDialogsStartInTheFolderLastUsed)
{
    QTemporaryDir first, second;
    {
        QFile f(first.filePath("amp.s2p"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SetFileDialogFolder(QString());
    TDialogPrompt prompt(nullptr);
    QStringList startedIn;
    // Chooses the name given, in the folder given, as a person would.
    const auto choose = [&startedIn](const QString &name) {
        return [&startedIn, name](QDialog &d) {
            auto &f = dynamic_cast<QFileDialog &>(d);
            startedIn << f.directory().absolutePath();
            if (name.isEmpty())
                return; // left open: cancelled
            f.selectFile(name);
            d.accept(); // QFileDialog's accept, public through QDialog
        };
    };

    {
        TModalHookScope hook(choose(first.filePath("amp.s2p")));
        EXPECT_EQ(prompt.AskOpenFileName("Open", "Touchstone files (*.s2p)|*.s2p"), first.filePath("amp.s2p"));
    }
    {
        TModalHookScope hook(choose(QString()));
        EXPECT_TRUE(prompt.AskOpenFileNames("Open", "All files (*.*)|*").isEmpty());
    }
    {
        // A suggested bare name is offered in that folder.
        TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<QFileDialog &>(d);
            startedIn << f.directory().absolutePath();
            f.setDirectory(second.path());
            f.selectFile(second.filePath("gain.pmy"));
            d.accept(); // QFileDialog's accept, public through QDialog
        });
        EXPECT_EQ(prompt.AskSaveFileName("Save As", "Pellamy files (*.pmy)|*.pmy", "gain.pmy"),
                  second.filePath("gain.pmy"));
    }
    {
        TModalHookScope hook(choose(QString()));
        prompt.AskOpenFileName("Open", "All files (*.*)|*");
    }
    const QString a = QDir(first.path()).absolutePath(), b = QDir(second.path()).absolutePath();
    ASSERT_EQ(startedIn.size(), 4);
    EXPECT_EQ(startedIn[1], a);
    EXPECT_EQ(startedIn[2], a);
    EXPECT_EQ(startedIn[3], b);
    EXPECT_EQ(FileDialogFolder(), b);
}

TEST(DialogPrompt, AskTextGivesTheLineTypedOrCancelled)
{
    TDialogPrompt prompt(nullptr);
    bool ok = false;
    {
        TModalHookScope hook([](QDialog &d) {
            auto &box = dynamic_cast<QInputDialog &>(d);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Title"));
            EXPECT_EQ(box.labelText(), QStringLiteral("Value?"));
            EXPECT_EQ(box.textValue(), QStringLiteral("1"));
            box.setTextValue(QStringLiteral("42"));
            box.accept();
        });
        EXPECT_EQ(prompt.AskText(QStringLiteral("Title"), QStringLiteral("Value?"), QStringLiteral("1"), &ok),
                  QStringLiteral("42"));
        EXPECT_TRUE(ok);
    }
    TModalHookScope hook([](QDialog &) {});
    EXPECT_EQ(prompt.AskText(QString(), QStringLiteral("Value?"), QStringLiteral("1"), &ok), QStringLiteral("1"));
    EXPECT_FALSE(ok);
}

// A line asked with a check: an answer it refuses is said over the box,
// which stays open with the answer selected; Cancel then gives nothing,
// and an answer taken comes back. The scripted prompt says a refused answer
// likewise and takes the next.
TEST(DialogPrompt, AskTextWithACheckSaysARefusalAndStaysOpen)
{
    const TAnswerCheck positive = [](const QString &t) {
        return t.toDouble() > 0 ? QString() : QStringLiteral("\"%1\" is not above zero").arg(t);
    };
    TDialogPrompt prompt(nullptr);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled after the refusal" : "answered after the refusal");
        QStringList said;
        QString selected;
        bool open = false;
        TModalHookScope hook([&](QDialog &d) {
            if (auto *box = qobject_cast<QMessageBox *>(&d)) {
                said << box->text();
                box->accept();
                return;
            }
            auto &input = dynamic_cast<QInputDialog &>(d);
            auto *edit = input.findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            input.setTextValue(QStringLiteral("-1"));
            QTest::keyClick(edit, Qt::Key_Return);
            open = input.isVisible();
            selected = edit->selectedText();
            if (cancel) {
                input.reject();
                return;
            }
            input.setTextValue(QStringLiteral("2"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        bool ok = !cancel;
        const QString answer = prompt.AskText(QString(), QStringLiteral("Value?"), QStringLiteral("1"), &ok, positive);
        EXPECT_EQ(said, QStringList{QStringLiteral("\"-1\" is not above zero")});
        EXPECT_TRUE(open);
        EXPECT_EQ(selected, QStringLiteral("-1"));
        EXPECT_EQ(ok, !cancel);
        EXPECT_EQ(answer, cancel ? QStringLiteral("1") : QStringLiteral("2"));
    }

    TScriptedPrompt scripted;
    scripted.texts = {QStringLiteral("0"), QStringLiteral("3")};
    bool ok = false;
    EXPECT_EQ(scripted.AskText(QString(), QStringLiteral("Value?"), QStringLiteral("1"), &ok, positive), "3");
    EXPECT_TRUE(ok);
    EXPECT_EQ(scripted.shown, QStringList{QStringLiteral("\"0\" is not above zero")});
}

// Each file kind reads once in the dialog's list, as the program writes it,
// while the mask after it is what filters the folder.
TEST(DialogPrompt, FileKindsReadOnceAndFilterByTheirMask)
{
    QTemporaryDir dir;
    for (const char *name : {"amp.s2p", "amp.s3p", "sheet.geo", "notes.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SetFileDialogFolder(dir.path());
    const struct {
        const char *name, *filter;
        QStringList shown;
        QStringList listed; // by the first kind
    } rows[] = {
        {"own patterns", "Geometry files (*.geo)|*.geo|All files (*.*)|*",
         {"Geometry files (*.geo)", "All files (*.*)"}, {"sheet.geo"}},
        {"text unlike the mask", "Touchstone files (*.snp)|*.s?p|Jpeg files (*.jpg)|*.jpg",
         {"Touchstone files (*.snp)", "Jpeg files (*.jpg)"}, {"amp.s2p", "amp.s3p"}},
        {"several patterns", "Script files (*.vbs;*.js)|*.vbs;*.js", {"Script files (*.vbs;*.js)"}, {}},
        {"no patterns in the text", "Text|*.txt|Everything|*", {"Text (*.txt)", "Everything (*)"}, {"notes.txt"}},
    };
    TDialogPrompt prompt(nullptr);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList shown, listed;
        TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<QFileDialog &>(d);
            auto *kinds = f.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(kinds, nullptr);
            for (int i = 0; i < kinds->count(); ++i)
                shown << kinds->itemText(i);
            // The names the dialog's own view lists under the first kind.
            auto *view = f.findChild<QListView *>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            // The folder is read on a thread of the dialog's: wait (up to
            // 10 s of a busy machine) until the kind's files are there.
            QElapsedTimer waited;
            waited.start();
            while (view->model()->rowCount(view->rootIndex()) != row.listed.size() && waited.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(5);
            }
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        });
        prompt.AskOpenFileName("Open", QLatin1String(row.filter));
        EXPECT_EQ(shown, row.shown);
        listed.sort();
        EXPECT_EQ(listed, row.listed);
    }
}

TEST(DialogPrompt, FileDialogColumnsShowSizesKindsAndDatesWhole)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("a_measurement_with_a_rather_long_name_of_an_amplifier.s2p"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(99'840, '0')); // "97.5 KiB"
    }
    SetFileDialogFolder(dir.path());
    TDialogPrompt prompt(nullptr);
    QStringList cut;
    int rows = 0;
    TModalHookScope hook([&](QDialog &d) {
        auto *view = d.findChild<QTreeView *>();
        ASSERT_NE(view, nullptr);
        d.resize(640, 400);
        // The folder's entries arrive from the model's own thread.
        QElapsedTimer clock;
        clock.start();
        const auto root = [view] { return view->rootIndex(); };
        while (view->model()->rowCount(root()) == 0 && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        for (int k = 0; k < 20; ++k)
            QCoreApplication::processEvents();
        rows = view->model()->rowCount(root());
        const QFontMetrics fm(view->font());
        for (int col = 1; col < view->header()->count(); ++col) {
            if (view->isColumnHidden(col))
                continue;
            for (int r = 0; r < rows; ++r) {
                const QString text = view->model()->index(r, col, root()).data().toString();
                if (fm.horizontalAdvance(text) + 6 > view->columnWidth(col))
                    cut << text;
            }
        }
    });
    prompt.AskOpenFileName("Open", "All files (*.*)|*");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cut, QStringList());
}

// A message of megabytes (a script's or a client's) shows its first 4,000
// characters and 40 lines, saying what was left out, at once.
TEST(DialogPrompt, AVeryLongMessageIsCutSayingSo)
{
    TDialogPrompt prompt(nullptr);
    QString shown;
    TModalHookScope hook([&](QDialog &d) {
        shown = dynamic_cast<QMessageBox &>(d).text();
        d.accept();
    });
    prompt.Show(TPromptKind::Information, QString(4 << 20, u'x'));
    EXPECT_EQ(shown, QString(4000, u'x') + QStringLiteral(" ... [cut: 4190304 more characters not shown]"));
    prompt.Show(TPromptKind::Information, QStringLiteral("line\n").repeated(100));
    EXPECT_EQ(shown.count(u'\n'), 39);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("line ... [cut: 301 more characters not shown]"))) << shown.toStdString();
    prompt.Show(TPromptKind::Information, QStringLiteral("short"));
    EXPECT_EQ(shown, QStringLiteral("short"));
}
