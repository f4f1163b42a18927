/*
 * Connects the program's start to the automation server: it carries out registration switches,
 * picks the document to open and starts the D-Bus bridge.
 */
#include "shell/AutomationHooks.h"

#include "automation/DBusBridge.h"
#include "automation/ServerRegistration.h"
#include "numeric/Errors.h"
#include "shell/Startup.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>

#include <cstdio>

bool RunRegistrationSwitch(const QStringList &arguments, int &exitCode)
{
    const TServerSwitch s = ServerSwitch(arguments);
    // Without either switch exitCode stays untouched, so callers may read it only after true.
    if (s != TServerSwitch::Register && s != TServerSwitch::Unregister)
        return false;
    try {
        if (s == TServerSwitch::Register)
            RegisterServer(QCoreApplication::applicationFilePath());
        else
            UnregisterServer();
        exitCode = 0;
    } catch (const ETrellinError &e) {
        // Only ETrellinError becomes exit code 1; other exceptions pass to the caller.
        std::fprintf(stderr, "%s\n", e.what());
        exitCode = 1;
    }
    return true;
}

QString CommandLineDocument(const QStringList &arguments)
{
    // Any server switch, not just the two registration ones, suppresses the document.
    return ServerSwitch(arguments) == TServerSwitch::None ? CommandLineFile(arguments) : QString();
}

std::unique_ptr<TDBusBridge> ServeAutomation()
{
    auto bridge = std::make_unique<TDBusBridge>(QDBusConnection::sessionBus());
    QString why;
    // On success the caller owns the bridge; on failure it is destroyed on return.
    if (bridge->Start(&why))
        return bridge;
    const QString line = QStringLiteral("Automation is not served: ") + why;
    std::fprintf(stderr, "%s\n", qPrintable(line));
    ShellServices().AddLine(TMessageList::Messages, line);
    return nullptr;
}
