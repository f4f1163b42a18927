#pragma once
// The server's registration with the session bus: "-RegServer" writes a
// D-Bus activation file into the user's data folder, so that a client's
// call starts the program on demand (with "-Embedding"); "-UnregServer"
// removes it. The switches are those of the platform's servers, any case,
// with "-" or "/".

#include <QString>
#include <QStringList>

enum class TServerSwitch { None, Register, Unregister, Embedding };

// The switch of the command line (its first argument after the program), or None.
TServerSwitch ServerSwitch(const QStringList &arguments);
// $XDG_DATA_HOME/dbus-1/services/org.vorn.Trellin3.service
QString ActivationFilePath();
// The file's text for the executable at that path. Raises ETrellinError for
// a path the file cannot carry (control characters).
QString ActivationFileText(const QString &executable);
// Writes or removes the file; raise ETrellinError with the reason.
void RegisterServer(const QString &executable);
void UnregisterServer();
