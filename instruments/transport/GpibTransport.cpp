/*
 * Passes each call on to the GPIB controller with the instrument's address, which is read anew
 * every time, so a changed address counts from the next call. Text and block transfers go through
 * Controller() and throw without a controller; the other bus calls are then skipped or give a
 * substitute.
 */
#include "instruments/transport/GpibTransport.h"

#include "instruments/Instrument.h"
#include "instruments/bus/Gpib.h"

QString TGpibTransport::BusPart() const { return "GPIB:" + QString::number(FInst.Address()); }

TGPIB &TGpibTransport::Controller() const
{
    if (!FInst.Gpib())
        throw ETrellinError(("No GPIB controller for instrument \"" + FInst.Name + "\"").toStdString());
    return *FInst.Gpib();
}

void TGpibTransport::Write(const QByteArray &text) { Controller().Write(FInst.Address(), text); }

QByteArray TGpibTransport::Read() { return Controller().Read(FInst.Address()); }

int TGpibTransport::ReadBytes(char *buffer, int length) { return Controller().ReadBytes(FInst.Address(), buffer, length); }

void TGpibTransport::SetTimeout(int ms)
{
    // During project loading no controller is attached yet.
    if (FInst.Gpib())
        FInst.Gpib()->SetTimeout(FInst.Address(), ms);
}

int TGpibTransport::TimeoutMs() const
{
    try {
        // Without a controller the instrument's own time-out setting is converted to milliseconds
        // instead.
        return FInst.Gpib() ? FInst.Gpib()->GetTimeout(FInst.Address()) : TimeoutToMs(FInst.Timeout());
    } catch (const std::exception &) {
        return 0; // an address the card does not have
    }
}

std::optional<unsigned char> TGpibTransport::SerialPoll()
{
    // An empty result means that no poll took place, which a status byte of 0 could not tell.
    if (!FInst.Gpib())
        return std::nullopt;
    return FInst.Gpib()->SerialPoll(FInst.Address());
}

void TGpibTransport::Local()
{
    if (FInst.Gpib())
        FInst.Gpib()->Local(FInst.Address());
}

void TGpibTransport::Clear()
{
    if (FInst.Gpib())
        FInst.Gpib()->clear(FInst.Address());
}
