#pragma once
// The GPIB object: a script's direct line to any device on the bus through
// the program's one controller. It writes and reads messages and raw bytes
// by address, sets the controller's library, board and per-address
// time-outs, polls a device's status and re-initialises the controller. Raw
// bytes pass through the object's buffer (Buff), whose indexes and counts
// are checked: a wrong one fails with the list's index message.
//
// The library name (LibName) names the SICL interface the controller opens;
// a script may choose only one of the interface names below or the name the
// program's settings hold, never a path of its own.

#include "automation/AutoObject.h"

#include <QStringList>

#include <array>
#include <cstdint>

class TGPIB;

class TGpibObject : public TAutoObject {
public:
    TGpibObject();

    static constexpr int BuffSize = 32001;
    // The interface names a script may choose besides the settings' own.
    static const QStringList &KnownLibNames();

    // One sink of the bus events (nothing raises them today).
    void Advise(std::shared_ptr<TEventSink> sink) override;
    void Unadvise(const TEventSink *sink) override;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    // The program's controller; raises when there is none.
    TGPIB &Controller() const;
    void SetLibName(const QString &name);
    std::uint16_t &BuffAt(int index);
    // A transfer count of 1 to the buffer's size.
    static int CheckedCount(int count);

    std::array<std::uint16_t, BuffSize> FBuff{};
    // The name the controller held when the object was made (the settings').
    QString FSettingsLibName;
    std::shared_ptr<TEventSink> FEvents;
};
