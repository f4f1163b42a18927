/*
 * Passes command lines on to a simulator and spoils the reply to one of them. Arm chooses the
 * fault and its trigger, Feed splits the input into lines and applies the fault to the first
 * match, and Struck tells the test whether that happened. A disconnect also raises a flag that
 * TakeHangUp hands over once.
 */
#include "SimFault.h"

#include <random>

void TSimFault::Arm(TSimFaultMode mode, const std::string &trigger)
{
    std::lock_guard<std::mutex> lock(FLock);
    FMode = mode;
    FTrigger = trigger;
    // Clearing this lets the same object be armed again after a fault has struck.
    FStruck = false;
}

bool TSimFault::Struck() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FStruck;
}

bool TSimFault::TakeHangUp()
{
    std::lock_guard<std::mutex> lock(FLock);
    const bool h = FHangUp;
    FHangUp = false;
    return h;
}

std::string TSimFault::Break(const std::string &reply)
{
    // The same bytes every run, so a failure can be repeated.
    std::minstd_rand random(1);
    const auto bytes = [&](int lo, int hi) {
        std::string s(200, ' ');
        for (char &c : s)
            c = char(std::uniform_int_distribution<int>(lo, hi)(random));
        return s;
    };
    switch (FMode) {
    case TSimFaultMode::Silence:
        return {};
    case TSimFaultMode::Short:
        // Half the reply also loses the line end, so the reader is left waiting for the rest.
        return reply.substr(0, reply.size() / 2);
    case TSimFaultMode::Garbage: {
        // Line ends among the random bytes are replaced, otherwise the reader could take part of
        // the garbage for a complete line.
        std::string s = bytes(0, 255);
        for (char &c : s)
            if (c == '\n' || c == '\r')
                c = 'x';
        return s;
    }
    case TSimFaultMode::GarbageLine:
        return bytes(33, 126) + "\n";
    case TSimFaultMode::HugeHeader:
        // In a block header the first digit gives the number of count digits: 9, followed by nine
        // nines, announces 999999999 bytes that never come.
        return "#9999999999\n";
    case TSimFaultMode::Disconnect:
        FHangUp = true;
        return reply.substr(0, reply.size() / 2);
    case TSimFaultMode::StrayLine:
        return "STRAY\n" + reply;
    case TSimFaultMode::Pass:
        break;
    }
    return reply;
}

std::string TSimFault::Feed(const std::string &bytes)
{
    std::string out;
    std::lock_guard<std::mutex> lock(FLock);
    // Input may arrive in pieces, so an unfinished line waits here until its line feed comes.
    FPending += bytes;
    std::size_t lf;
    while ((lf = FPending.find('\n')) != std::string::npos) {
        const std::string line = FPending.substr(0, lf + 1);
        FPending.erase(0, lf + 1);
        // The simulator handles the line before the fault is considered, so the command takes
        // effect even when its reply is lost.
        std::string reply = FSim.Feed(line);
        if (FMode != TSimFaultMode::Pass && !FStruck && line.find(FTrigger) != std::string::npos) {
            FStruck = true;
            reply = Break(reply);
            if (FHangUp)
                return out + reply; // the rest never reaches the instrument
        }
        out += reply;
    }
    return out;
}
