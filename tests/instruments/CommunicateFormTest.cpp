// The remote communicator talking to the simulated analyser on loopback
// through its own controls, and the remote-control log it feeds.
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "SimSpecAna.h"
#include "instruments/capture/CommunicateForm.h"
#include "instruments/capture/LogForm.h"
#include "platform/UserPrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using enum TSAtype;

TEST(CommunicateForm, TheHistoryKeepsTheSixteenNewestOnceEach)
{
    QStringList history;
    for (int i = 1; i <= 17; ++i)
        history = PushCommandHistory(history, "CMD" + QString::number(i));
    ASSERT_EQ(history.size(), 16);
    EXPECT_EQ(history.first(), "CMD17");
    EXPECT_EQ(history.last(), "CMD2");
    history = PushCommandHistory(history, "CMD9");
    EXPECT_EQ(history.size(), 16);
    EXPECT_EQ(history.first(), "CMD9");
    EXPECT_EQ(history.count("CMD9"), 1);
}

TEST(CommunicateForm, QueryWriteAndReadGoThroughTheDriversBus)
{
    TLogScope log;
    TSaBench bench(HPESA, 300);
    TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
    bench.sa.Name = "SpecAna1";
    TCommunicateForm form;
    form.Inst = &bench.sa;
    EXPECT_EQ(form.Command->currentText(), "*IDN?");

    form.QueryButton->click();
    EXPECT_EQ(form.Memo1->toPlainText(), "Vorn,SIMSA,0,1.0");
    EXPECT_EQ(form.History(), QStringList{"*IDN?"});
    EXPECT_EQ(bench.sim.Lines(), std::vector<std::string>{"*IDN?"});

    // Enter writes; the same command twice stands once, at the top.
    form.Command->setEditText("FREQ:START 1.5 GHz");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.Command->lineEdit(), &enter);
    form.Command->setEditText("*IDN?");
    form.WriteButton->click();
    EXPECT_EQ(form.History(), (QStringList{"*IDN?", "FREQ:START 1.5 GHz"}));
    form.ReadButton->click();
    EXPECT_EQ(form.Memo1->toPlainText(), "Vorn,SIMSA,0,1.0\nVorn,SIMSA,0,1.0");
    EXPECT_EQ(analyser.Start(), 1.5e9);

    // A text is a command for the instrument and nothing else: it goes out as typed.
    form.Command->setEditText("$(touch /tmp/x); `id`");
    form.WriteButton->click();
    // A write waits for no answer: the simulator takes the line on its own thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bench.sim.Lines().back() != "*IDN?"; }, 5000));
    EXPECT_EQ(bench.sim.Lines().back(), "$(touch /tmp/x); `id`");

    // A read with nothing to read: the error is shown, the memo stays.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    EXPECT_FALSE(form.ReadButtonClick());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(form.Memo1->toPlainText().count('\n'), 1);
    form.Command->setEditText(QString());
    EXPECT_FALSE(form.QueryButtonClick());
    EXPECT_EQ(form.History().size(), 3);

    // The log window, opened only now, shows the traffic it collected meanwhile.
    TLogForm window;
    EXPECT_TRUE(window.Memo1->toPlainText().contains("SENT: 5 bytes"));
    EXPECT_TRUE(window.Memo1->toPlainText().contains("READ_ERROR: "));
}

// Read with nothing pending after "*IDN?" was answered said the analyser
// "did not answer "*IDN?"", a query already answered: it names what the
// read waited for.
TEST(CommunicateForm, AReadWithNothingPendingSaysWhatItWaitedFor)
{
    TSaBench bench(HPESA, 2000);
    TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
    bench.sa.Name = "SpecAna1";
    TCommunicateForm form;
    form.Inst = &bench.sa;
    form.QueryButton->click();
    EXPECT_EQ(form.Memo1->toPlainText(), "Vorn,SIMSA,0,1.0");
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.ReadButton->click();
    EXPECT_EQ(prompt.shown, QStringList{"Instrument \"SpecAna1\" sent nothing more within 2000 ms after its answer to "
                                        "\"*IDN?\" (nothing was asked since)"});
    // A command that goes unanswered is named as before.
    form.Command->setEditText("NOREPLY?");
    form.QueryButton->click();
    EXPECT_EQ(prompt.shown.value(1), "Instrument \"SpecAna1\" did not answer \"NOREPLY?\" within 2000 ms");
    EXPECT_EQ(form.Memo1->toPlainText(), "Vorn,SIMSA,0,1.0");
}
