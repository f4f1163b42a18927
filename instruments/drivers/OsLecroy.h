#pragma once
// The blocks in which a LeCroy scope answers on LAN: each an 8-byte header
// (the payload length in its last three bytes, big-endian) and its payload.
// A block's payload is taken in whole and kept until the reader has taken
// it, so a block longer than one read asks for is never written past the
// reader's buffer.

#include <QByteArray>

#include <functional>

class TLecroyBlocks {
public:
    // Exactly count bytes from the socket, or raises.
    using TRaw = std::function<QByteArray(int count)>;

    // Fills buffer with length bytes from the kept payload and the blocks
    // that follow; returns length.
    int Read(char *buffer, int length, const TRaw &raw);
    bool HasPending() const { return !FPending.isEmpty(); }
    // The kept payload up to its next line feed (carriage returns dropped).
    QByteArray TakeLine();
    void Clear() { FPending.clear(); }

private:
    QByteArray FPending;
};
