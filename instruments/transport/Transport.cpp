/*
 * Chooses the object that carries an instrument's traffic. MakeTransport maps the transport type
 * to a class; GPIB, serial, LAN, VISA and DCOM have their own files, while simulation and the
 * driver-based USB and IVI transports are defined here. These last three borrow the instrument's
 * socket for their bus name and time-out, having no bus object of their own.
 */
#include "instruments/transport/Transport.h"

#include "instruments/Instrument.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/transport/GpibTransport.h"
#include "instruments/transport/LanTransport.h"
#include "instruments/transport/SerialTransport.h"
#include "instruments/transport/VisaTransport.h"

namespace {

// Simulation: writes go nowhere, every answer is "0", no block comes.
class TSimTransport : public ITransport {
public:
    explicit TSimTransport(TInstrument &inst) : FInst(inst) {}
    QString BusPart() const override { return SocketBusPart(FInst.Socket()); }
    QString TargetText() const override { return QStringLiteral("Simulation"); }
    bool ConnectsOut() const override { return false; }
    void Write(const QByteArray &) override {}
    QByteArray Read() override { return "0"; }
    int ReadBytes(char *, int) override { return 0; }
    // Kept in the socket although nothing is sent.
    void SetTimeout(int ms) override { FInst.Socket().SetTimeOut(ms); }

private:
    TInstrument &FInst;
};

// The instruments whose drivers talk to their own library (USB) or class
// driver (IVI): the base has no text channel to them; raw block reads take
// the socket.
class TDriverTransport : public ITransport {
public:
    explicit TDriverTransport(TInstrument &inst) : FInst(inst) {}
    QString BusPart() const override { return SocketBusPart(FInst.Socket()); }
    void Write(const QByteArray &) override { Refuse(); }
    // Compiles without a return value only because Refuse is marked noreturn.
    QByteArray Read() override { Refuse(); }
    int ReadBytes(char *buffer, int length) override { return FInst.Socket().ReadBytes(buffer, length); }
    void SetTimeout(int ms) override { FInst.Socket().SetTimeOut(ms); }

protected:
    // Throws instead of ignoring the call, so that text sent to a driver-based instrument is not
    // lost unnoticed, as it would be in simulation.
    [[noreturn]] static void Refuse() { throw ETrellinError("Driver does not support through communication"); }
    TInstrument &FInst;
};

class TUsbTransport : public TDriverTransport {
public:
    using TDriverTransport::TDriverTransport;
    QString TargetText() const override { return "USB:" + QString::fromLatin1(FInst.Descriptor); }
    bool ConnectsOut() const override { return false; }
};

class TIviTransport : public TDriverTransport {
public:
    using TDriverTransport::TDriverTransport;
    QString TargetText() const override { return "IVI:" + QString::fromLatin1(FInst.Descriptor); }
    bool ConnectsOut() const override { return true; }
    // The class driver's session and hardware asset go with it.
    void Leave() override { FInst.DeinitIVI(); }
};

} // namespace

// The caller owns the result. The transport keeps a reference to inst, not a copy, so the
// instrument must outlive it.
std::unique_ptr<ITransport> MakeTransport(Trcmode type, TInstrument &inst)
{
    switch (type) {
    case rc_gpib:
        return std::make_unique<TGpibTransport>(inst);
    case rc_rs232:
        return std::make_unique<TSerialTransport>(inst);
    case rc_lan:
        return std::make_unique<TLanTransport>(inst);
    case rc_usb:
        return std::make_unique<TUsbTransport>(inst);
    case rc_visa:
        return std::make_unique<TVisaTransport>(inst);
    case rc_IVI:
        return std::make_unique<TIviTransport>(inst);
    case rc_dcom:
        return std::make_unique<TDcomTransport>(inst);
    // Leaves the switch for the simulation below, as would a value outside the enumeration. With
    // no default case, compilers can warn when a new Trcmode is not handled.
    case rc_sim:
        break;
    }
    return std::make_unique<TSimTransport>(inst);
}
