#pragma once
// The recording simulator behind every instrument test: it takes commands as
// line-feed-ended lines, records every byte and every line exactly as it
// came, and answers from a rule table with text, an IEEE 488.2
// definite-length block or raw bytes. A query no rule knows is recorded as
// unanswered and gets no answer, as a real instrument would leave it.
// It knows nothing of transports: the TCP server, the GPIB-LAN adapter, the
// pseudo-terminal and the stub libraries all feed it bytes.

#include "SimDut.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What a rule answers to one command line: bytes, sent with or without the
// reply terminator, or nothing at all.
struct TSimReply {
    std::string bytes;
    bool terminated = true;
};
using TSimAnswer = std::function<std::optional<TSimReply>(const std::string &line)>;

struct TSimRule {
    // The command, compared without regard to case; a trailing '*' matches
    // any line that starts with the text before it.
    std::string command;
    TSimAnswer answer;
    // Who added the rule, so that it can take it away again.
    const void *owner = nullptr;
};

// Answers: text followed by the reply terminator, a definite-length block
// ("#" digits count bytes, then the terminator), raw bytes, nothing.
TSimAnswer SimText(const std::string &text);
TSimAnswer SimBlock(const std::string &bytes);
TSimAnswer SimRaw(const std::string &bytes);
TSimAnswer SimSilent();

// The definite-length block form of some bytes, without terminator.
std::string SimBlockBytes(const std::string &bytes);

// Rule tables per instrument family.
std::vector<TSimRule> Ieee4882Rules(const std::string &identity = "Vorn,SIM4882,0,1.0");

// Whatever feeds a simulator bytes gets its answers from one of these.
class ISimLineHandler {
public:
    virtual ~ISimLineHandler() = default;
    // Bytes received; returns the bytes to send back.
    virtual std::string Feed(const std::string &bytes) = 0;
    // True once when the connection is to be closed after the last answer.
    virtual bool TakeHangUp() { return false; }
};

class TSimInstrument;

// The rules an instrument family answers through: added for the family and
// taken away, from every simulator they went to, when it goes.
class TSimRuleOwner {
public:
    TSimRuleOwner() = default;
    TSimRuleOwner(const TSimRuleOwner &) = delete;
    TSimRuleOwner &operator=(const TSimRuleOwner &) = delete;
    ~TSimRuleOwner();
    void Add(TSimInstrument &sim, TSimRule rule);

private:
    std::vector<TSimInstrument *> FSims;
};

class TSimInstrument : public ISimLineHandler {
public:
    explicit TSimInstrument(std::vector<TSimRule> rules = Ieee4882Rules());

    void AddRule(TSimRule rule);
    // Takes away every rule the owner added; waits for a line being answered.
    void RemoveRules(const void *owner);
    // Appended to text and block answers; a line feed unless changed.
    void SetReplyTerminator(const std::string &t);

    std::string Feed(const std::string &bytes) override;
    // One command line (terminator already taken off); its answer bytes.
    std::string HandleLine(const std::string &line);

    // Every byte received, and every line (line feed and a carriage return
    // before it taken off), in order.
    std::string Received() const;
    std::vector<std::string> Lines() const;
    std::vector<std::string> Unanswered() const;
    void ClearRecord();

    // The device under test, for the analyser families' rules.
    TSimDut Dut;

private:
    mutable std::mutex FLock;
    std::vector<TSimRule> FRules;
    std::string FTerminator = "\n";
    std::string FPending;
    std::string FReceived;
    std::vector<std::string> FLines;
    std::vector<std::string> FUnanswered;
};
