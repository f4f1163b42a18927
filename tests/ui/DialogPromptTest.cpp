// The program's file dialogs: each starts in the folder of the file chosen
// in the one before, for opening and saving alike; a dialog cancelled moves
// nothing.
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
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
