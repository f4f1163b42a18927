/*
 * Forwards each call to a function found by name in the serial module. The casts are unchecked, so
 * the module's functions must match the entry types in the header exactly.
 */
#include "platform/SerialPorts.h"

#include "platform/ProgramModules.h"

#include <QIODevice>

namespace {

const QString Module = QStringLiteral("libtrellin_serial.so");

} // namespace

std::unique_ptr<QIODevice> OpenSerialPort(const QString &device, const TSerialSettings &settings, QString *error)
{
    const auto open = reinterpret_cast<TSerialOpenEntry>(ModuleEntry(Module, "TrellinSerialOpen", error));
    // The caller owns the device returned; a missing entry gives an empty pointer.
    return std::unique_ptr<QIODevice>(open ? open(device, settings, error) : nullptr);
}

void ClearSerialPort(QIODevice &port)
{
    if (const auto clear = reinterpret_cast<TSerialClearEntry>(ModuleEntry(Module, "TrellinSerialClear")))
        clear(&port);
}

QStringList SerialPortLocations()
{
    QStringList locations;
    if (const auto list = reinterpret_cast<TSerialListEntry>(ModuleEntry(Module, "TrellinSerialList")))
        list(&locations);
    return locations;
}
