// The program as a process: start-up files, "/I", and the hand-off of a
// second start, each on a temporary settings folder.
#include <gtest/gtest.h>

#include "shell/QtPrint.h"

#include "platform/IniFile.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TProgramRun {
    QTemporaryDir xdg;
    QProcessEnvironment Env() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", xdg.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    QString SettingsFolder() const { return xdg.path() + "/Vorn/Trellin/"; }
    void Start(QProcess &p, const QString &program, const QStringList &args) const
    {
        p.setProcessEnvironment(Env());
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
};

// A program folder of its own in dir: the executable and every start-up file
// but the one named. Returns the executable's path.
QString ProgramFolderWithout(const QTemporaryDir &dir, const QString &missing)
{
    for (const char *f : {"Properties.dat", "Circuit.vlb", "Itraces.txt"}) {
        if (missing == QLatin1String(f))
            continue;
        EXPECT_TRUE(QFile::copy(QString(TRELLIN_PROGRAM_DIR "/") + f, dir.filePath(f))) << f;
    }
    const QString exe = dir.filePath("Trellin3");
    EXPECT_TRUE(QFile::copy(TRELLIN_EXECUTABLE, exe));
    return exe;
}

} // namespace

TEST(StartupProcess, MissingTraceListsStopsTheStart)
{
    TProgramRun run;
    QTemporaryDir programDir;
    const QString exe = ProgramFolderWithout(programDir, "Itraces.txt");
    QProcess p;
    run.Start(p, exe, {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("Unable to locate startup files"));
    EXPECT_FALSE(QFileInfo::exists(run.SettingsFolder() + "Trellin.ini"));
}

TEST(StartupProcess, MissingSymbolLibraryIsNamedAndTheStartGoesOn)
{
    TProgramRun run;
    QTemporaryDir programDir;
    const QString exe = ProgramFolderWithout(programDir, "Circuit.vlb");
    QProcess p;
    run.Start(p, exe, {"/I"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains("\"" + programDir.filePath("Circuit.vlb") + "\"")) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(run.SettingsFolder() + "Trellin.ini")) << "the program started";
}

TEST(StartupProcess, SlashIEndsAfterStartUpAndKeepsTheSettings)
{
    TProgramRun run;
    QProcess p;
    run.Start(p, TRELLIN_EXECUTABLE, {"/I"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    for (const char *f : {"", "Data", "Scripts"})
        EXPECT_TRUE(QFileInfo(run.SettingsFolder() + f).isDir()) << f;
    TIniFile ini(run.SettingsFolder() + "Trellin.ini");
    EXPECT_GT(ini.ReadInteger("Main", "Width", 0), 0);
    EXPECT_TRUE(ini.ReadBool("Main", "ViewPrjPane", false));
    EXPECT_EQ(QFile::permissions(run.SettingsFolder()) & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
}

TEST(StartupProcess, SecondStartHandsItsFileToTheRunningOne)
{
    TProgramRun run;
    QTemporaryDir data;
    const QString file = data.filePath("my amp.s2p");
    QFile(file).open(QIODevice::WriteOnly);

    // The running instance is this test: the real program, started second, must hand over and end.
    TSingleInstance running(run.SettingsFolder());
    running.Listen();
    QStringList got;
    running.OnHandOff = [&](const QString &a) { got << a; };
    QProcess second;
    run.Start(second, TRELLIN_EXECUTABLE, {file});
    QElapsedTimer t;
    t.start();
    while (second.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QTest::qWait(20);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(got, QStringList{file});
}

TEST(StartupProcess, TwoProgramsOnOneSettingsFolder)
{
    TProgramRun run;
    QProcess first;
    run.Start(first, TRELLIN_EXECUTABLE, {});
    const QString channel = TSingleInstance(run.SettingsFolder()).ServerName();
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(channel) && t.elapsed() < 20000)
        QTest::qWait(20);
    ASSERT_TRUE(QFileInfo::exists(channel));
    QProcess second;
    run.Start(second, TRELLIN_EXECUTABLE, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(10000);
}

namespace {

// Waits until the process has written text containing `what` to standard error.
bool WaitForError(QProcess &p, QByteArray &seen, const QByteArray &what, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!seen.contains(what) && t.elapsed() < ms && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        seen += p.readAllStandardError();
    }
    return seen.contains(what);
}

bool WaitForFile(const QString &fn, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(fn) && t.elapsed() < ms)
        QTest::qWait(20);
    return QFileInfo::exists(fn);
}

} // namespace

TEST(StartupProcess, HandedOverProjectAsksItsQuestionOutsideTheChannel)
{
    // A project file holding the page "load", written by the program itself:
    // a polite end (SIGTERM) closes the window and saves the default project.
    QTemporaryDir data;
    const QString other = data.filePath("other.cfg");
    {
        TProgramRun maker;
        QProcess p;
        maker.Start(p, TRELLIN_EXECUTABLE, {TRELLIN_EXAMPLES "/load.s1p"});
        ASSERT_TRUE(WaitForFile(TSingleInstance(maker.SettingsFolder()).ServerName(), 20000));
        QTest::qWait(500);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_TRUE(QFile::copy(maker.SettingsFolder() + "Trellin.cfg", other));
    }
    const auto pages = [](const QString &fn) {
        QFile f(fn);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    ASSERT_TRUE(pages(other).contains("\"load\""));

    // A running program with a page of its own is handed the project, and
    // asks whether it may replace the present one: answered Yes, then No.
    struct Row {
        const char *answer;
        const char *kept;
        const char *gone;
    };
    for (const Row &row : {Row{"Yes", "\"load\"", "\"amp\""}, Row{"No", "\"amp\"", "\"load\""}}) {
        SCOPED_TRACE(row.answer);
        TProgramRun run;
        QProcessEnvironment env = run.Env();
        env.insert("TRELLIN_ANSWER_DIALOGS", row.answer);
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(TRELLIN_EXECUTABLE, {TRELLIN_EXAMPLES "/amp.s2p"});
        ASSERT_TRUE(first.waitForStarted(10000));
        ASSERT_TRUE(WaitForFile(TSingleInstance(run.SettingsFolder()).ServerName(), 20000));

        QProcess second;
        run.Start(second, TRELLIN_EXECUTABLE, {other});
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitCode(), 0);

        QByteArray said;
        EXPECT_TRUE(WaitForError(first, said, "Answered " + QByteArray(row.answer) + ": Opening", 20000)) << said.data();
        // The question was answered and the running program lives on.
        EXPECT_EQ(first.state(), QProcess::Running) << said.data();
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(20000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        // The session was saved, holding the project the answer chose.
        const QString saved = pages(run.SettingsFolder() + "Trellin.cfg");
        EXPECT_TRUE(saved.contains(row.kept)) << saved.toStdString();
        EXPECT_FALSE(saved.contains(row.gone)) << saved.toStdString();
    }
}
