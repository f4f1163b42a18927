#pragma once
// How an instrument's bytes travel. One class per remote-control type
// implements ITransport; the instrument holds the one its RCtype chose and
// carries every transfer through it, with the log and the user's confirmation
// of a target read from a project file kept in the instrument.
//
// A new transport: a class implementing ITransport (next to
// LanTransport.cpp), a value of Trcmode for it, and its line in
// MakeTransport, the only place that chooses among the transports.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class TInstrument;
enum Trcmode : int;

class ITransport {
public:
    virtual ~ITransport() = default;

    // The bus as the remote-control log names it ("GPIB:16", "LAN:10.0.0.5 5025").
    virtual QString BusPart() const = 0;
    // The target as the user confirms it; the bus unless the transport says more.
    virtual QString TargetText() const { return BusPart(); }
    // True when the transfers reach a place the instrument's settings name
    // (host, device, descriptor), which a loaded project must not reach
    // before the user confirms it.
    virtual bool ConnectsOut() const = 0;

    // A command; the transport adds its own terminator.
    virtual void Write(const QByteArray &text) = 0;
    // One answer.
    virtual QByteArray Read() = 0;
    // At most length bytes of a block; the count that came.
    virtual int ReadBytes(char *buffer, int length) = 0;
    // Raw bytes, nothing appended; transports without a raw path send nothing.
    virtual void WriteBytes(const char *, int) {}
    virtual void SetTimeout(int ms) = 0;
    // How long a transfer waits for the instrument, in milliseconds (0: the
    // transport keeps no time-out of its own).
    virtual int TimeoutMs() const { return 0; }
    // The status byte where the bus has a serial poll.
    virtual std::optional<unsigned char> SerialPoll() { return std::nullopt; }
    // Returns the instrument to its front panel where the bus can.
    virtual void Local() {}
    // Closes the connection where the transport has a close of its own.
    virtual void Close() {}
    // Forgets the connection this transport opened itself (a session); it
    // opens again on demand.
    virtual void Disconnect() {}
    // The instrument leaves this transport for another.
    virtual void Leave() {}
    // Brings the stream back to a clean start after a protocol error: what
    // the instrument sent and nobody read is dropped, and the instrument's
    // own clear is sent where the bus has one, so the next answer read is
    // the answer to the next command.
    virtual void Clear() {}
};

// The transport of a remote-control type for the instrument, which outlives it.
std::unique_ptr<ITransport> MakeTransport(Trcmode type, TInstrument &inst);
