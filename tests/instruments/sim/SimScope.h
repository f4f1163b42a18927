#pragma once
// A simulated oscilloscope in front of a TSimInstrument: a sine wave of one
// cycle per 250 samples over its record, answered in its family's form (TDS
// one-byte chunks of the record with their preamble, HP 546xx/545xx ASCII
// lists or 16-bit words, LeCroy inspection values and one byte block).
// TSimVicp puts LeCroy's LAN block framing around any simulator.

#include "SimInstrument.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

enum class TSimOsDialect { Tds220, Tds400, Hp546, Hp545, Lecroy };

class TSimScope {
public:
    TSimScope(TSimInstrument &sim, TSimOsDialect dialect);
    TSimScope(const TSimScope &) = delete;
    TSimScope &operator=(const TSimScope &) = delete;

    void SetRecordLength(int points);
    // The waveform as the driver is to read it: (time in seconds, value).
    std::vector<std::pair<double, double>> Waveform(bool ascii = false) const;
    // The sample i of the record as the scope digitises it (one signed byte).
    static int Sample(int i);

private:
    std::optional<TSimReply> Handle(const std::string &line);

    TSimOsDialect FDialect;
    mutable std::mutex FLock;
    int FRecord = 2500;
    int FFirst = 1;
    int FLast = 500;
    bool FAscii = false;
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};

// LeCroy's LAN framing: commands arrive behind an 8-byte header (length in
// bytes 4 to 7), and every reply goes out as one block with such a header.
class TSimVicp : public ISimLineHandler {
public:
    explicit TSimVicp(ISimLineHandler &inner) : FInner(inner) {}
    std::string Feed(const std::string &bytes) override;
    bool TakeHangUp() override { return FInner.TakeHangUp(); }
    // Every header received, as 8 bytes.
    std::vector<std::string> Headers() const;

private:
    ISimLineHandler &FInner;
    mutable std::mutex FLock;
    std::string FPending;
    std::vector<std::string> FHeaders;
};

// The 8-byte LeCroy block header for a payload of length bytes.
std::string SimVicpHeader(std::size_t length);
