#pragma once
// An instrument reached through the system's VISA library: a session opened
// from the instrument's resource descriptor on the first transfer and kept
// until the instrument forgets its connections or leaves VISA.

#include "instruments/transport/Transport.h"

class TVisaTransport : public ITransport {
public:
    explicit TVisaTransport(TInstrument &inst) : FInst(inst) {}
    ~TVisaTransport() override;
    TVisaTransport(const TVisaTransport &) = delete;
    TVisaTransport &operator=(const TVisaTransport &) = delete;

    QString BusPart() const override;
    bool ConnectsOut() const override { return true; }
    void Write(const QByteArray &text) override;
    QByteArray Read() override;
    // One read of at most length bytes with the termination character off.
    int ReadBytes(char *buffer, int length) override;
    void SetTimeout(int ms) override;
    int TimeoutMs() const override;
    void Disconnect() override;
    void Leave() override { Disconnect(); }
    // The library's clear of the session; a session that cannot be cleared
    // is closed, and the next transfer opens a new one.
    void Clear() override;

    // The open session; 0 when none is.
    unsigned Session() const { return FSession; }

private:
    // Opens the session when none is open; raises when it cannot.
    void OpenSession();

    TInstrument &FInst;
    unsigned FSession = 0;
};
