#pragma once
// An instrument on a serial port: text ended by the port's end-of-response
// text, blocks of exactly the bytes asked for.

#include "instruments/transport/Transport.h"

class TcomPort;

class TSerialTransport : public ITransport {
public:
    explicit TSerialTransport(TInstrument &inst) : FInst(inst) {}

    QString BusPart() const override;
    bool ConnectsOut() const override { return true; }
    void Write(const QByteArray &text) override;
    QByteArray Read() override;
    // Waits for all length bytes.
    int ReadBytes(char *buffer, int length) override;
    void WriteBytes(const char *buffer, int length) override;
    void SetTimeout(int ms) override;
    int TimeoutMs() const override;
    void Close() override;
    // The port has no clear of the instrument's: what came and still comes
    // until the line is quiet is dropped.
    void Clear() override;

private:
    TcomPort &Port() const;
    [[noreturn]] void WriteFailed() const;

    TInstrument &FInst;
};
