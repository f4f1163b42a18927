#pragma once
// An instrument on GPIB: every transfer goes through the program's one GPIB
// controller at the instrument's primary address.

#include "instruments/transport/Transport.h"

class TGPIB;

class TGpibTransport : public ITransport {
public:
    explicit TGpibTransport(TInstrument &inst) : FInst(inst) {}

    QString BusPart() const override;
    bool ConnectsOut() const override { return false; }
    void Write(const QByteArray &text) override;
    QByteArray Read() override;
    int ReadBytes(char *buffer, int length) override;
    void SetTimeout(int ms) override;
    int TimeoutMs() const override;
    std::optional<unsigned char> SerialPoll() override;
    void Local() override;
    // A selected device clear.
    void Clear() override;

private:
    // Raises when the shell attached no controller.
    TGPIB &Controller() const;

    TInstrument &FInst;
};
