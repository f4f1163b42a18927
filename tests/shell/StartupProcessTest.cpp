// The program as a process: start-up files, "/I", and the hand-off of a
// second start, each on a temporary settings folder.
#include <gtest/gtest.h>

#include "shell/QtPrint.h"

#include "numeric/Errors.h"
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
        if (p.workingDirectory().isEmpty())
            p.setWorkingDirectory(QDir::currentPath());
        p.start(program, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
};

} // namespace

TEST(StartupProcess, MissingTraceListsStopsTheStart)
{
    TProgramRun run;
    QTemporaryDir programDir;
    // A program folder of its own: the executable and every start-up file but "Itraces.txt".
    for (const char *f : {"Properties.dat", "Circuit.vlb"})
        ASSERT_TRUE(QFile::copy(QString(TRELLIN_PROGRAM_DIR "/") + f, programDir.filePath(f)));
    const QString exe = programDir.filePath("Trellin3");
    ASSERT_TRUE(QFile::copy(TRELLIN_EXECUTABLE, exe));
    QProcess p;
    run.Start(p, exe, {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("Unable to locate startup files"));
    EXPECT_FALSE(QFileInfo::exists(run.SettingsFolder() + "Trellin.ini"));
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
    ASSERT_TRUE(QDir().mkpath(run.SettingsFolder()));

    // The running instance is this test: the real program, started second, must hand over and end.
    TSingleInstance running(run.SettingsFolder());
    running.Listen();
    EXPECT_TRUE(running.ServerName().startsWith(run.SettingsFolder()));
    QStringList got;
    running.OnHandOff = [&](const QString &a) { got << a; };
    // A relative name means the second start's working folder, which the running one does not share.
    for (const QString &argument : {file, QStringLiteral("my amp.s2p")}) {
        SCOPED_TRACE(argument.toStdString());
        got.clear();
        QProcess second;
        second.setWorkingDirectory(data.path());
        run.Start(second, TRELLIN_EXECUTABLE, {argument});
        QElapsedTimer t;
        t.start();
        while (second.state() != QProcess::NotRunning && t.elapsed() < 20000)
            QTest::qWait(20);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(got, QStringList{file});
    }
}

TEST(StartupProcess, TheChannelOpensOnlyInAFolderOfTheUsersOwn)
{
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::WriteOther | QFileDevice::ExeOther));
    TSingleInstance open(shared.path());
    EXPECT_THROW(open.Listen(), ETrellinError);
    EXPECT_FALSE(open.SendToRunning(QStringLiteral("x.s2p"), 500));
    EXPECT_FALSE(QFileInfo::exists(open.ServerName()));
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
