#pragma once
// A simulated handheld analyser speaking the byte protocol (behind a
// pseudo-terminal or the TCP server): it parses each command byte with its
// arguments, records the command, and answers the identify, status, marker
// and trace requests with blocks in the layout of its model code, or with
// an acknowledgement byte the test chooses.

#include "SimInstrument.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using TSimBytes = std::vector<std::uint8_t>;

class TSimHandheld : public ISimLineHandler {
public:
    // s113b: the trace block in the S113B layout (mode byte 13).
    explicit TSimHandheld(int smModel, bool s113b = false);

    std::string Feed(const std::string &bytes) override;

    // The commands received, each the command byte and its arguments.
    std::vector<TSimBytes> Commands() const;
    void ClearCommands();
    void SetAck(std::uint8_t ack);
    // The trace: start and stop in Hz and the values as sent (level: value / 1000 - 270).
    void SetTrace(double start, double stop, std::vector<std::uint32_t> values, std::uint8_t mode = 48);
    // Replaces the whole trace reply (length bytes included) by these bytes.
    void SetTraceReply(const std::string &bytes);
    // Puts a byte into the status block at offset (after its length, if any).
    void PokeStatus(std::size_t offset, std::uint8_t value);

private:
    std::string Answer(const TSimBytes &command);
    std::string StatusBlock() const;
    std::string TraceReply() const;

    mutable std::mutex FLock;
    int FModel;
    bool FS113b;
    std::string FPending;
    std::vector<TSimBytes> FCommands;
    std::uint8_t FAck = 0;
    double FStart = 1e9, FStop = 2e9;
    std::vector<std::uint32_t> FValues;
    std::uint8_t FMode = 48;
    bool FRawTrace = false;
    std::string FTraceReply;
    std::vector<std::pair<std::size_t, std::uint8_t>> FPokes;
};
