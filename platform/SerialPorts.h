#pragma once
// Serial ports, opened by the serial-port module of the program folder
// (ProgramModules.h), which is loaded when a port is first opened or listed.

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

// How a port is set up once it is open.
struct TSerialSettings {
    int Baud = 9600;
    int DataBits = 8;        // 5 to 8
    int Parity = 0;          // 0 none, 1 odd, 2 even
    int StopBits = 0;        // 0 one, 1 one and a half, 2 two
    int FlowControl = 0;     // 0 none, 1 XON/XOFF, 2 RTS/CTS
    qint64 ReadBuffer = 0;   // bytes the port keeps at most; 0 no limit
};

// The device opened for reading and writing and set up; nullptr, with the
// reason in error, when it cannot be opened or set up, or the module cannot
// be loaded.
std::unique_ptr<QIODevice> OpenSerialPort(const QString &device, const TSerialSettings &settings,
                                          QString *error = nullptr);
// Discards what an open port has received and not yet sent.
void ClearSerialPort(QIODevice &port);
// The system's serial ports as device paths, in the system's order; empty
// when the module cannot be loaded.
QStringList SerialPortLocations();

// The module's entry points.
using TSerialOpenEntry = QIODevice *(*)(const QString &device, const TSerialSettings &settings, QString *error);
using TSerialClearEntry = void (*)(QIODevice *port);
using TSerialListEntry = void (*)(QStringList *locations);
