// The remote-control log window driven through its own controls.
#include "InstrumentTestSupport.h"
#include "instruments/Instrument.h"
#include "instruments/capture/LogForm.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The steps build on each other: the one read logged while the window is hidden supplies the text
// that is later shown, saved and cleared.
TEST(LogForm, ShowsSwitchesClearsAndSavesTheLog)
{
    TLogScope log;
    // Set before the form exists, so the unchecked box shows that the form takes over the log's
    // state.
    RemoteLog().SetEnabled(false);
    TInstrument inst;
    inst.SetRCtype(rc_sim);
    TLogForm form;
    form.show();
    EXPECT_FALSE(form.Logenable->isChecked());
    inst.Read();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());

    form.Logenable->click();
    EXPECT_TRUE(RemoteLog().Enabled());
    // Lines come while the window is closed and are there when it opens.
    form.hide();
    inst.Read();
    form.show();
    // Holds one read only; the read made while the log was off is not added later.
    EXPECT_EQ(form.Memo1->toPlainText(), "<LAN:0.0.0.0 5025\nRECEIVED: 1 bytes\n30 0");

    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Used up in order: the first name gets .log added, the second points into a folder that does
    // not exist, so its save fails.
    prompt.fileNames = {dir.filePath("bench"), dir.filePath("missing/x.log")};
    form.DefaultFolder = dir.path();
    form.SaveButton->click();
    QFile saved(dir.filePath("bench.log"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "<LAN:0.0.0.0 5025\nRECEIVED: 1 bytes\n30 0\n");
    form.SaveButton->click();
    // One message after two saves: the successful one shows none.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().startsWith("Cannot write file"));

    form.ClearButton->click();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    // Clearing empties the text but leaves logging on.
    EXPECT_TRUE(RemoteLog().Enabled());
    form.Logenable->click();
    inst.Read();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());

    QString topic;
    form.ShowHelp = [&](const QString &t) { topic = t; };
    form.HelpButton->click();
    EXPECT_EQ(topic, "html\\remotelog.htm");
}
