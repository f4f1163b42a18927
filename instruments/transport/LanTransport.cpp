/*
 * Forwards transfers, time-outs and closing to the TCP socket that the instrument owns, fetched
 * through Socket() on each call. The DCOM variant inherits this and differs in its log text and in
 * the calls its class leaves empty.
 */
#include "instruments/transport/LanTransport.h"

#include "instruments/Instrument.h"
#include "instruments/bus/LANSocket.h"

QString SocketBusPart(const TLANSocket &socket)
{
    return "LAN:" + socket.Address() + " " + QString::number(socket.Port());
}

TLANSocket &TLanTransport::Socket() const { return FInst.Socket(); }

QString TLanTransport::BusPart() const { return SocketBusPart(Socket()); }

void TLanTransport::Write(const QByteArray &text) { Socket().Write(text); }

QByteArray TLanTransport::Read() { return Socket().Read(); }

int TLanTransport::ReadBytes(char *buffer, int length) { return Socket().ReadBytes(buffer, length); }

void TLanTransport::WriteBytes(const char *buffer, int length) { Socket().WriteBytes(buffer, length); }

void TLanTransport::SetTimeout(int ms) { Socket().SetTimeOut(ms); }

int TLanTransport::TimeoutMs() const { return Socket().TimeOut(); }

void TLanTransport::Close() { Socket().close(); }

void TLanTransport::Leave() { Socket().close(); }

void TLanTransport::Clear() { Socket().Discard(); }

QString TDcomTransport::TargetText() const
{
    // With no DCOMAddress the text reads "DCOM:this computer, LAN:<address> <port>"; the second
    // half is the inherited socket name.
    return "DCOM:" + (FInst.DCOMAddress.isEmpty() ? QStringLiteral("this computer") : FInst.DCOMAddress) + ", " +
           BusPart();
}
