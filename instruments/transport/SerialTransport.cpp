/*
 * Forwards an instrument's transfers to its COM port, fetched through Port() on each call. The
 * port reports a failed write by returning false, which both write methods turn into an exception
 * through WriteFailed.
 */
#include "instruments/transport/SerialTransport.h"

#include "instruments/Instrument.h"
#include "instruments/bus/ComPort.h"

TcomPort &TSerialTransport::Port() const { return FInst.Comport(); }

QString TSerialTransport::BusPart() const { return "COM:" + Port().PortText(); }

// Declared noreturn, so it must always throw; the message names the port, because the caller sees
// only the exception.
void TSerialTransport::WriteFailed() const
{
    throw ERS232error(("Error writing COM port " + Port().PortText()).toStdString());
}

void TSerialTransport::Write(const QByteArray &text)
{
    if (!Port().Write(text))
        WriteFailed();
}

QByteArray TSerialTransport::Read() { return Port().ReadStr(); }

int TSerialTransport::ReadBytes(char *buffer, int length)
{
    Port().Read(buffer, length);
    return length;
}

void TSerialTransport::WriteBytes(const char *buffer, int length)
{
    if (!Port().WriteBytes(buffer, length))
        WriteFailed();
}

void TSerialTransport::SetTimeout(int ms) { Port().SetTimeout(ms); }

int TSerialTransport::TimeoutMs() const { return Port().Timeout(); }

void TSerialTransport::Close() { Port().Close(); }

void TSerialTransport::Clear() { Port().Discard(); }
