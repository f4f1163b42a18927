#pragma once
// The shell's hooks of the automation server: the registration switches of
// the command line, run before anything else starts, and the D-Bus server,
// served while the main window lives.

#include <QStringList>

#include <memory>

class TDBusBridge;

// Runs "-RegServer" or "-UnregServer" when the command line holds one:
// true, with the exit code, when the start ends there.
bool RunRegistrationSwitch(const QStringList &arguments, int &exitCode);
// The command line's file: none when the first argument is a server switch.
QString CommandLineDocument(const QStringList &arguments);
// Serves the automation objects on the session bus; null (the reason on
// standard error and the Messages list) when there is no bus or another
// program holds the name.
std::unique_ptr<TDBusBridge> ServeAutomation();
