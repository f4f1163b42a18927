/*
 * Splits the adapter's byte stream into lines, carries out "++" commands itself and passes the
 * others to the addressed instrument. An instrument's answer is never returned at once: it is
 * stored in FWaiting under its address until a read command fetches it. The adapter has its own
 * lock, separate from the one inside each instrument.
 */
#include "SimPrologix.h"

TSimInstrument &TSimPrologix::Instrument(int address)
{
    std::lock_guard<std::mutex> lock(FLock);
    auto &slot = FInstruments[address];
    if (!slot)
        slot = std::make_unique<TSimInstrument>();
    return *slot;
}

void TSimPrologix::SetVersion(const std::string &version)
{
    std::lock_guard<std::mutex> lock(FLock);
    FVersion = version;
}

void TSimPrologix::SetSrqAfter(int n)
{
    std::lock_guard<std::mutex> lock(FLock);
    FSrqAfter = n;
    // The poll count starts again here, so with n = 3 the next polls answer 0, 0, 1.
    FSrqPolls = 0;
}

std::vector<std::string> TSimPrologix::Lines() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FLines;
}

int TSimPrologix::SrqPolls() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSrqPolls;
}

std::string TSimPrologix::Feed(const std::string &bytes)
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (char c : bytes) {
            if (FEscape) {
                // The byte after an escape is data whatever it is, so an escaped line feed does
                // not end the line. FEscape is a member because the pair may be split over two
                // calls.
                FPending += c;
                FEscape = false;
            } else if (c == 27) {
                FEscape = true;
            } else if (c == '\n' || c == '\r') {
                // Empty lines are dropped, so CR LF ends a line only once.
                if (!FPending.empty())
                    lines.push_back(FPending);
                FPending.clear();
            } else {
                FPending += c;
            }
        }
    }
    std::string out;
    for (const std::string &l : lines)
        out += HandleLine(l);
    return out;
}

std::string TSimPrologix::HandleLine(const std::string &line)
{
    int addr;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLines.push_back(line);
        if (line.rfind("++", 0) == 0) {
            const std::string cmd = line.substr(2);
            if (cmd == "ver")
                return FVersion + "\n";
            if (cmd.rfind("addr ", 0) == 0) {
                FAddr = std::stoi(cmd.substr(5));
                return {};
            }
            if (cmd == "addr")
                return std::to_string(FAddr) + "\n";
            // The prefix test also takes forms with arguments such as "++read eoi". Reading
            // empties the store, so a second read gets nothing.
            if (cmd.rfind("read", 0) == 0) {
                std::string out = FWaiting[FAddr];
                FWaiting[FAddr].clear();
                return out;
            }
            if (cmd == "srq") {
                ++FSrqPolls;
                return (FSrqAfter > 0 && FSrqPolls >= FSrqAfter) ? "1\n" : "0\n";
            }
            if (cmd.rfind("spoll", 0) == 0)
                return "0\n";
            return {};
        }
        // The address is copied and the lock released, because Instrument takes the same lock. The
        // answer is then filed under the address the line was sent to.
        addr = FAddr;
    }
    const std::string answer = Instrument(addr).HandleLine(line);
    std::lock_guard<std::mutex> lock(FLock);
    // Answers to several queries pile up in order until they are read.
    FWaiting[addr] += answer;
    return {};
}
