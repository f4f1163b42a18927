// The program as a process: start-up files, "/I", and the hand-off of a
// second start, each on a temporary settings folder.
#include <gtest/gtest.h>

#include "common/QtPrint.h"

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

#include <algorithm>
#include <cstring>
#include <string_view>

#include <poll.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(StartupProcess, SlashIEndsAfterStartUpWritesTheSettingsAndLeavesTheProject)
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
    // The window is never closed, so the default project is not saved.
    EXPECT_FALSE(QFileInfo::exists(run.SettingsFolder() + "Trellin.cfg"));
}

// What the first window does not show is not loaded at start: no image-format
// plugin (which would bring the SVG library), none of the program's own
// modules nor the libraries only they use (the JavaScript engine's QtQml
// with its QtNetwork, the workbook writer with the crypto library, the 3-D
// view's QtOpenGLWidgets with its QtOpenGL, the printer's QtPrintSupport,
// the JPEG writer's libjpeg among them).
TEST(StartupProcess, AStartLoadsNeitherImagePluginsNorTheModules)
{
    TProgramRun run;
    QProcess p;
    QProcessEnvironment env = run.Env();
    env.insert("LD_DEBUG", "files");
    p.setProcessEnvironment(env);
    p.start(TRELLIN_EXECUTABLE, {"/I"});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray loads = p.readAllStandardError();
    ASSERT_TRUE(loads.contains("libQt6Widgets")) << "the loader reports what it loads";
    for (const char *lib : {"imageformats/", "libQt6Svg", "libQt6SerialPort", "libQt6Qml", "libQt6Network",
                            "libxlsxwriter", "libcrypto", "libQt6OpenGL", "libQt6PrintSupport", "libjpeg",
                            "libtrellin_svg", "libtrellin_serial", "trellin_js", "libtrellin_xlsx", "libtrellin_gl",
                            "libtrellin_print", "libtrellin_jpeg"}) {
#ifdef TRELLIN_PROGRAM_LINKS_PRINTSUPPORT
        if (std::string_view(lib) == "libQt6PrintSupport")
            continue;
#endif
        EXPECT_FALSE(loads.contains(lib)) << lib;
    }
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
    running.SetOnHandOff([&](const QString &a) { got << a; });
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

namespace {

// Makes a forked child another user, in no group of the tests' user.
bool BecomeOtherUser()
{
    constexpr uid_t Nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

sockaddr_un LocalAddress(const QString &name)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(a.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof a.sun_path - 1));
    return a;
}

// Waits up to ms for fd to become readable.
bool Readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

// Ends a forked child without running the test program's exit handlers.
[[noreturn]] void EndChild(int report, char result)
{
    [[maybe_unused]] const ssize_t n = ::write(report, &result, 1);
    ::_exit(0);
}

// Waits for the child, keeping this process's event loop going; its report byte ('?' when none).
// The bound is well above the child's own waits, so a loaded machine does not
// turn a slow child into a failure; a child still alive then is ended.
char ChildReport(pid_t child, int report)
{
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (t.elapsed() > 40000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        QTest::qWait(20);
    }
    char result = '?';
    if (!Readable(report, 0) || ::read(report, &result, 1) != 1)
        result = '?';
    return result;
}

} // namespace

// Another user's process on either end of the channel, which only root can
// stage: a listener of another user in the user's own folder never hears a
// file name, and a start of another user that reaches the channel hands nothing over.
TEST(StartupProcess, EachEndRefusesAPeerOfAnotherUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    {
        // Root in a container may still be denied setuid: then nothing can be staged.
        int probe[2];
        ASSERT_EQ(::pipe(probe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            EndChild(probe[1], BecomeOtherUser() ? 'y' : 'e');
        const char can = ChildReport(child, probe[0]);
        ::close(probe[0]);
        ::close(probe[1]);
        if (can != 'y')
            GTEST_SKIP() << "this root cannot act as another user";
    }

    {
        // The socket is bound by this user; the other user listens on it.
        QTemporaryDir folder;
        TSingleInstance sender(folder.path());
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = LocalAddress(sender.ServerName());
        ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        int ready[2];
        int report[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!BecomeOtherUser() || ::listen(server, 1) != 0)
                EndChild(report[1], 'e');
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
            // The sender may give up before connecting at all: wait for it a bounded time.
            const int peer = Readable(server, 8000) ? ::accept(server, nullptr, nullptr) : -1;
            char buffer[256];
            // 'h': the listener heard something; 'n': nothing came.
            EndChild(report[1], peer >= 0 && Readable(peer, 5000) && ::read(peer, buffer, sizeof buffer) > 0 ? 'h' : 'n');
        }
        ::close(server);
        ASSERT_TRUE(Readable(ready[0], 5000));
        EXPECT_FALSE(sender.SendToRunning(QStringLiteral("/home/user/secret.s2p"), 2000));
        EXPECT_EQ(ChildReport(child, report[0]), 'n');
        for (int fd : {ready[0], ready[1], report[0], report[1]})
            ::close(fd);
    }
    {
        // The running instance is this user's; the socket is opened to everyone, as a mistake might leave it.
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner | QFileDevice::ExeOther));
        TSingleInstance running(folder.path());
        running.Listen();
        ASSERT_EQ(::chmod(QFile::encodeName(running.ServerName()).constData(), 0777), 0);
        QStringList got;
        running.SetOnHandOff([&](const QString &a) { got << a; });
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const sockaddr_un address = LocalAddress(running.ServerName());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (!BecomeOtherUser() ||
                ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                EndChild(report[1], 'e');
            const char message[] = {0, 0, 0, 5, 'x', '.', 's', '2', 'p'};
            // The running instance may have closed on this peer already: a refusal, not a SIGPIPE death.
            [[maybe_unused]] const ssize_t n = ::send(s, message, sizeof message, MSG_NOSIGNAL);
            char ack = 0;
            // 'a': the running instance acknowledged; 'n': it did not.
            EndChild(report[1], Readable(s, 3000) && ::read(s, &ack, 1) == 1 && ack == 'K' ? 'a' : 'n');
        }
        EXPECT_EQ(ChildReport(child, report[0]), 'n');
        QTest::qWait(50);
        EXPECT_TRUE(got.isEmpty()) << got.join(", ").toStdString();
        ::close(report[0]);
        ::close(report[1]);
    }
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

// A quit (here the polite end a desktop's log-out sends) with nothing open
// ends the process without taking the window, the application and the
// libraries apart (the loader reports no library's end), and still does
// what must outlast it: the project and the settings saved, the channel's
// file gone so that the next start opens a window of its own.
TEST(StartupProcess, AQuitWithNothingOpenKeepsWhatMustOutlastIt)
{
    TProgramRun run;
    QProcess p;
    QProcessEnvironment env = run.Env();
    env.insert("LD_DEBUG", "files");
    p.setProcessEnvironment(env);
    p.start(TRELLIN_EXECUTABLE, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const QString channel = TSingleInstance(run.SettingsFolder()).ServerName();
    ASSERT_TRUE(WaitForFile(channel, 20000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray loader = p.readAllStandardError();
    ASSERT_TRUE(loader.contains("libQt6Widgets")) << "the loader reports what it loads";
    EXPECT_FALSE(loader.contains("calling fini")) << "the libraries were taken down one by one";
    EXPECT_FALSE(QFileInfo::exists(channel));
    EXPECT_TRUE(QFileInfo::exists(run.SettingsFolder() + "Trellin.cfg"));
    TIniFile ini(run.SettingsFolder() + "Trellin.ini");
    EXPECT_GT(ini.ReadInteger("Main", "Width", 0), 0);
}

// The polite end with a question to ask and no screen to ask it on (the
// offscreen platform): the default project cannot be written (its name is
// taken by a folder), so the close asks whether to stay open. The question
// is answered No, standard error says so, and the process ends, where it
// waited for a click no one could give until it was killed.
TEST(StartupProcess, ASignalWithNoOneToAskAnswersNoAndTheProgramEnds)
{
    TProgramRun run;
    ASSERT_TRUE(QDir().mkpath(run.SettingsFolder() + "Trellin.cfg"));
    QProcess p;
    run.Start(p, TRELLIN_EXECUTABLE, {});
    ASSERT_TRUE(WaitForFile(TSingleInstance(run.SettingsFolder()).ServerName(), 20000));
    p.terminate();
    const bool ended = p.waitForFinished(20000);
    if (!ended)
        p.kill();
    ASSERT_TRUE(ended) << "the close waited for an answer";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(said.contains("Trellin3 ends on a signal and no one can be asked: answered No to \"The project "
                              "could not be saved."))
        << said.toStdString();
}

// A start that hands over while the running program is still making its
// window is not lost: the argument waits for the handler.
TEST(StartupProcess, AHandOffBeforeTheHandlerIsSetWaitsForIt)
{
    QTemporaryDir folder;
    TSingleInstance running(folder.path() + "/");
    running.Listen();
    TSingleInstance later(folder.path() + "/");
    EXPECT_TRUE(later.SendToRunning(QStringLiteral("amp.s2p"), 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !running.HeldBack().isEmpty(); }, 30000));
    QStringList got;
    running.SetOnHandOff([&](const QString &a) { got << a; });
    EXPECT_EQ(got, QStringList{QStringLiteral("amp.s2p")});
    // No half-made channel is left beside the real one.
    EXPECT_FALSE(QFileInfo::exists(running.ServerName() + ".new"));
}

TEST(StartupProcess, HandedOverProjectAsksItsQuestionOutsideTheChannel)
{
    // A project file holding the page "load", written by the program itself:
    // a polite end (SIGTERM) closes the window and saves the default project.
    QTemporaryDir data;
    const QString other = data.filePath("other.cfg");
    const auto pages = [](const QString &fn) {
        QFile f(fn);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The file on the command line is read after the window is up: on a
    // loaded machine the end may come first, so the run is made again with
    // a longer wait until the saved project holds the page.
    for (int wait : {500, 3000, 10000}) {
        TProgramRun maker;
        QProcess p;
        maker.Start(p, TRELLIN_EXECUTABLE, {TRELLIN_EXAMPLES "/load.s1p"});
        ASSERT_TRUE(WaitForFile(TSingleInstance(maker.SettingsFolder()).ServerName(), 20000));
        QTest::qWait(wait);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(maker.SettingsFolder() + "Trellin.cfg", other));
        if (pages(other).contains("\"load\""))
            break;
    }
    ASSERT_TRUE(pages(other).contains("\"load\""));

    // A running program with a page of its own is handed the project, and
    // asks whether to save the present one first: answered No (let it go),
    // then Cancel (keep it, open nothing).
    struct Row {
        const char *answer;
        const char *kept;
        const char *gone;
    };
    for (const Row &row : {Row{"No", "\"load\"", "\"amp\""}, Row{"Cancel", "\"amp\"", "\"load\""}}) {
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
