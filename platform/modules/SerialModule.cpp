// The serial-port module: the one user of QtSerialPort, a library of the
// program folder loaded when a port is first opened or listed
// (platform/SerialPorts.h).
#include "platform/SerialPorts.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <memory>

// The port comes back without a parent, so the caller owns it and must delete it. A null return
// means that opening or one of the settings failed.
extern "C" Q_DECL_EXPORT QIODevice *TrellinSerialOpen(const QString &device, const TSerialSettings &s, QString *error)
{
    // The settings index these tables, so the order of the entries counts: parity 0 is none, 1 odd
    // and 2 even.
    static const QSerialPort::Parity Parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity};
    static const QSerialPort::StopBits Stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    static const QSerialPort::FlowControl Flows[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                     QSerialPort::HardwareControl};
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    // The chain stops at the first step that fails, so the error text read below is that step's.
    // Out-of-range settings are pulled to the nearest allowed value: 9 data bits become 8, and a
    // parity of -1 becomes 0.
    const bool ok = port->open(QIODevice::ReadWrite) && port->setBaudRate(s.Baud) &&
                    port->setDataBits(QSerialPort::DataBits(std::clamp(s.DataBits, 5, 8))) &&
                    port->setParity(Parities[std::clamp(s.Parity, 0, 2)]) &&
                    port->setStopBits(Stops[std::clamp(s.StopBits, 0, 2)]) &&
                    port->setFlowControl(Flows[std::clamp(s.FlowControl, 0, 2)]);
    // The text is taken while the port still exists; returning then destroys it, which also closes
    // it if it had opened.
    if (!ok) {
        if (error)
            *error = port->errorString();
        return nullptr;
    }
    port->setReadBufferSize(s.ReadBuffer);
    return port.release();
}

extern "C" Q_DECL_EXPORT void TrellinSerialClear(QIODevice *port)
{
    // A null pointer or a device of another class gives a null cast, and nothing happens.
    if (auto *serial = qobject_cast<QSerialPort *>(port))
        serial->clear();
}

extern "C" Q_DECL_EXPORT void TrellinSerialList(QStringList *locations)
{
    // Names are added after whatever the list already holds.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        locations->append(info.systemLocation());
}

// The entry points' types are the ones the program calls.
[[maybe_unused]] static constexpr TSerialOpenEntry CheckedOpen = &TrellinSerialOpen;
// A signature that drifts from the declared type fails to compile here.
[[maybe_unused]] static constexpr TSerialClearEntry CheckedClear = &TrellinSerialClear;
[[maybe_unused]] static constexpr TSerialListEntry CheckedList = &TrellinSerialList;
