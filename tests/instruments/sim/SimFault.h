#pragma once
// An instrument that misbehaves once: it stands in front of a simulator and
// breaks its reply to the first command line that contains a trigger, the
// way a faulty instrument or a bad link would: no reply, half a reply, bytes
// without a line end, a line of garbage, a block header announcing a huge
// count, half a reply and then the connection closed, or a stray line
// before the reply. Every other line passes unchanged.

#include "SimInstrument.h"

#include <mutex>
#include <string>

enum class TSimFaultMode { Pass, Silence, Short, Garbage, GarbageLine, HugeHeader, Disconnect, StrayLine };

class TSimFault : public ISimLineHandler {
public:
    explicit TSimFault(TSimInstrument &sim) : FSim(sim) {}

    // Arms the fault for the next line containing trigger.
    void Arm(TSimFaultMode mode, const std::string &trigger);
    // True once the armed fault has struck.
    bool Struck() const;

    std::string Feed(const std::string &bytes) override;
    bool TakeHangUp() override;

private:
    std::string Break(const std::string &reply);

    TSimInstrument &FSim;
    mutable std::mutex FLock;
    TSimFaultMode FMode = TSimFaultMode::Pass;
    std::string FTrigger;
    std::string FPending;
    bool FStruck = false;
    bool FHangUp = false;
};
