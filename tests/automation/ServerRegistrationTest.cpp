// The registration switches and the D-Bus activation file.
#include <gtest/gtest.h>

#include "automation/ServerRegistration.h"
#include "numeric/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

TEST(ServerRegistration, SwitchesInAnyCaseWithDashOrSlash)
{
    // The first argument is the program itself. The rows without a switch show that the dash or
    // slash is required and that the whole word must match: "/home/me/amp.s2p" begins with a slash
    // but is a file to open. The PerUser forms mean the same as the short ones.
    const struct {
        QStringList args;
        TServerSwitch expected;
    } rows[] = {
        {{"Trellin3", "-RegServer"}, TServerSwitch::Register},
        {{"Trellin3", "/regserver"}, TServerSwitch::Register},
        {{"Trellin3", "-REGSERVERPERUSER"}, TServerSwitch::Register},
        {{"Trellin3", "-UnregServer"}, TServerSwitch::Unregister},
        {{"Trellin3", "/UnRegServerPerUser"}, TServerSwitch::Unregister},
        {{"Trellin3", "-Embedding"}, TServerSwitch::Embedding},
        {{"Trellin3", "RegServer"}, TServerSwitch::None},
        {{"Trellin3", "/home/me/amp.s2p"}, TServerSwitch::None},
        {{"Trellin3"}, TServerSwitch::None},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ServerSwitch(r.args), r.expected) << r.args.join(' ').toStdString();
}

TEST(ServerRegistration, TheExecLineKeepsAnyPathOneArgument)
{
    const QString text = ActivationFileText(QStringLiteral("/opt/it's here/Trellin3"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[D-BUS Service]\nName=org.vorn.Trellin3\n")));
    const QString exec = text.section(QStringLiteral("Exec="), 1).trimmed();
    // The path stands in single quotes. A quote inside it is written as '\'': close the quotes,
    // add an escaped quote, open them again.
    EXPECT_EQ(exec, QStringLiteral("'/opt/it'\\''s here/Trellin3' -Embedding"));
    // The shell's splitting, which the bus's follows, gives back the path whole.
    QProcess sh;
    // printf repeats its format for each argument, so the output has one line per argument; two
    // lines mean the path was not split at its blank.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + exec});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), QStringLiteral("/opt/it's here/Trellin3\n-Embedding\n"));
    // A line break in the path would start a new line in the activation file, and quoting cannot
    // prevent that, so the path is refused.
    EXPECT_THROW(ActivationFileText(QStringLiteral("/opt/a\nExec=/bin/evil")), ETrellinError);
}

TEST(ServerRegistration, RegisterWritesAndUnregisterRemovesTheFile)
{
    QTemporaryDir home;
    // The environment belongs to the whole process, so the value is kept to be put back at the
    // end.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Must come before the path is asked for: it sends the file into the temporary directory and
    // not into the user's own services.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString path = ActivationFilePath();
    EXPECT_EQ(path, home.path() + QStringLiteral("/dbus-1/services/org.vorn.Trellin3.service"));
    RegisterServer(QStringLiteral("/usr/bin/Trellin3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), ActivationFileText(QStringLiteral("/usr/bin/Trellin3")));
    UnregisterServer();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_NO_THROW(UnregisterServer()) << "nothing to remove is no failure";
    qputenv("XDG_DATA_HOME", old);
}
