/*
 * Turns received bytes into command lines and answers each from an ordered rule table. Feed
 * records the bytes and cuts them into lines, and HandleLine runs the first rule that matches, so
 * the order of FRules decides between overlapping rules. The state is guarded by one non-recursive
 * mutex, which is held while a rule's answer runs: an answer must not call back into the locking
 * methods of the same simulator. TSimRuleOwner stamps the rules it adds, so its destructor can
 * withdraw them without touching others.
 */
#include "SimInstrument.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// With "FR*" the first two characters are compared, so "fr100" matches and "F" does not. A lone
// "*" is no wildcard: it matches only the line "*".
bool Matches(const std::string &rule, const std::string &line)
{
    const std::string r = Upper(rule);
    const std::string l = Upper(line);
    if (r.size() > 1 && r.back() == '*')
        return l.compare(0, r.size() - 1, r, 0, r.size() - 1) == 0;
    return r == l;
}

} // namespace

TSimAnswer SimText(const std::string &text)
{
    return [text](const std::string &) { return std::optional<TSimReply>({text, true}); };
}

std::string SimBlockBytes(const std::string &bytes)
{
    const std::string count = std::to_string(bytes.size());
    // One digit gives the length of the count, then the count itself: 401 bytes are headed
    // "#3401", and no bytes at all give "#10".
    return "#" + std::to_string(count.size()) + count + bytes;
}

TSimAnswer SimBlock(const std::string &bytes)
{
    return [bytes](const std::string &) { return std::optional<TSimReply>({SimBlockBytes(bytes), true}); };
}

TSimAnswer SimRaw(const std::string &bytes)
{
    return [bytes](const std::string &) { return std::optional<TSimReply>({bytes, false}); };
}

TSimAnswer SimSilent()
{
    // An empty optional still counts as a match, so a query silenced this way is not listed as
    // unanswered.
    return [](const std::string &) { return std::optional<TSimReply>(); };
}

std::vector<TSimRule> Ieee4882Rules(const std::string &identity)
{
    return {{"*IDN?", SimText(identity)}, {"*OPC?", SimText("1")}, {"*RST", SimSilent()},
            {"*CLS", SimSilent()},        {"*ESR?", SimText("0")}, {"*STB?", SimText("0")}};
}

TSimInstrument::TSimInstrument(std::vector<TSimRule> rules) : FRules(std::move(rules)) {}

void TSimInstrument::AddRule(TSimRule rule)
{
    std::lock_guard<std::mutex> lock(FLock);
    // A later rule for the same command wins.
    FRules.insert(FRules.begin(), std::move(rule));
}

void TSimInstrument::RemoveRules(const void *owner)
{
    std::lock_guard<std::mutex> lock(FLock);
    std::erase_if(FRules, [owner](const TSimRule &rule) { return rule.owner == owner; });
}

TSimRuleOwner::~TSimRuleOwner()
{
    // The owner keeps plain pointers, so every simulator it added to must outlive it.
    for (TSimInstrument *sim : FSims)
        sim->RemoveRules(this);
}

void TSimRuleOwner::Add(TSimInstrument &sim, TSimRule rule)
{
    rule.owner = this;
    sim.AddRule(std::move(rule));
    if (std::find(FSims.begin(), FSims.end(), &sim) == FSims.end())
        FSims.push_back(&sim);
}

void TSimInstrument::SetReplyTerminator(const std::string &t)
{
    std::lock_guard<std::mutex> lock(FLock);
    FTerminator = t;
}

std::string TSimInstrument::HandleLine(const std::string &line)
{
    std::lock_guard<std::mutex> lock(FLock);
    FLines.push_back(line);
    for (const TSimRule &rule : FRules) {
        if (!Matches(rule.command, line))
            continue;
        const std::optional<TSimReply> answer = rule.answer(line);
        if (!answer)
            return {};
        return answer->terminated ? answer->bytes + FTerminator : answer->bytes;
    }
    if (line.find('?') != std::string::npos)
        FUnanswered.push_back(line);
    return {};
}

std::string TSimInstrument::Feed(const std::string &bytes)
{
    // The lock covers only recording and splitting, because HandleLine takes it again for each
    // line. An unfinished line stays in FPending for the next call: "A\r\nB" gives the line "A",
    // and a later "\n" gives "B".
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FReceived += bytes;
        FPending += bytes;
        std::size_t lf;
        while ((lf = FPending.find('\n')) != std::string::npos) {
            std::string line = FPending.substr(0, lf);
            FPending.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    std::string out;
    for (const std::string &l : lines)
        out += HandleLine(l);
    return out;
}

std::string TSimInstrument::Received() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FReceived;
}

std::vector<std::string> TSimInstrument::Lines() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FLines;
}

std::vector<std::string> TSimInstrument::Unanswered() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FUnanswered;
}

void TSimInstrument::ClearRecord()
{
    // FPending is kept, so a command that is half received survives the clearing.
    std::lock_guard<std::mutex> lock(FLock);
    FReceived.clear();
    FLines.clear();
    FUnanswered.clear();
}
