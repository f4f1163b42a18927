#pragma once
// A Prologix GPIB adapter (LAN or USB) in front of simulated instruments:
// "++" lines are the adapter's own commands, every other line goes to the
// instrument at the address last chosen with "++addr", whose answer waits in
// the adapter until "++read". Escaped bytes in data lines are taken as data.

#include "SimInstrument.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TSimPrologix : public ISimLineHandler {
public:
    // The instrument at a GPIB address, made with the IEEE 488.2 rules on first use.
    TSimInstrument &Instrument(int address);
    // The answer to "++ver"; an empty text answers an empty line.
    void SetVersion(const std::string &version);
    // "++srq" answers "1" from the n-th poll on (never when n is 0).
    void SetSrqAfter(int n);

    std::string Feed(const std::string &bytes) override;

    // Every line in order, adapter commands and data alike.
    std::vector<std::string> Lines() const;
    int SrqPolls() const;

private:
    std::string HandleLine(const std::string &line);

    mutable std::mutex FLock;
    std::map<int, std::unique_ptr<TSimInstrument>> FInstruments;
    std::map<int, std::string> FWaiting;
    std::vector<std::string> FLines;
    std::string FPending;
    bool FEscape = false;
    std::string FVersion = "Prologix GPIB-ETHERNET Controller version 01.06.06.00";
    int FAddr = 0;
    int FSrqAfter = 0;
    int FSrqPolls = 0;
};
