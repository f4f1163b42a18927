#pragma once
// An instrument on the LAN: text and blocks over the instrument's own TCP
// socket (raw SCPI), and the remote COM server's instruments, whose base
// transfers take the same socket.

#include "instruments/transport/Transport.h"

class TLANSocket;

// The log's name of a socket, which also names the transports without a bus
// of their own.
QString SocketBusPart(const TLANSocket &socket);

class TLanTransport : public ITransport {
public:
    explicit TLanTransport(TInstrument &inst) : FInst(inst) {}

    QString BusPart() const override;
    bool ConnectsOut() const override { return true; }
    void Write(const QByteArray &text) override;
    QByteArray Read() override;
    int ReadBytes(char *buffer, int length) override;
    void WriteBytes(const char *buffer, int length) override;
    void SetTimeout(int ms) override;
    int TimeoutMs() const override;
    void Close() override;
    void Leave() override;
    // Raw SCPI has no clear of the instrument's: what came and still comes
    // until the line is quiet is dropped.
    void Clear() override;

protected:
    TLANSocket &Socket() const;
    TInstrument &FInst;
};

// The remote COM server: the driver talks to the server; the base's text
// goes to the socket, raw bytes nowhere, and the socket stays open.
class TDcomTransport : public TLanTransport {
public:
    using TLanTransport::TLanTransport;

    QString TargetText() const override;
    void WriteBytes(const char *, int) override {}
    void Close() override {}
    void Leave() override {}
};
