/*
 * Plays back a list of readings, one for each reading command of the chosen dialect. The
 * constructor routes nearly every line to Handle, which answers the one command that counts as a
 * reading and leaves the rest silent. SetReadings starts the list again from its first entry, but
 * the count of readings taken runs on.
 */
#include "SimPowerMeter.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

TSimPowerMeter::TSimPowerMeter(TSimInstrument &sim, TSimPmDialect dialect) : FDialect(dialect)
{
    // One prefix rule for each printable character except the blank, 94 in all. The one for '*'
    // also hides the simulator's default answers to the common commands.
    for (char first = ' ' + 1; first < 127; ++first)
        FRules.Add(sim, {std::string(1, first) + "*", [this](const std::string &line) { return Handle(line); }});
    // Added last so that it is tried before the '*' prefix rule. It has no owner and stays in the
    // simulator when the meter goes.
    sim.AddRule({"*OPC?", SimText("1")});
}

void TSimPowerMeter::SetReadings(std::vector<std::string> readings)
{
    std::lock_guard<std::mutex> lock(FLock);
    FReadings = std::move(readings);
    FNext = 0;
}

void TSimPowerMeter::SetMode(const std::string &mode)
{
    std::lock_guard<std::mutex> lock(FLock);
    FMode = mode;
}

std::string TSimPowerMeter::Mode() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FMode;
}

int TSimPowerMeter::ReadingsTaken() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FTaken;
}

std::optional<TSimReply> TSimPowerMeter::Handle(const std::string &line)
{
    std::lock_guard<std::mutex> lock(FLock);
    const std::string u = Upper(line);
    if (FDialect == TSimPmDialect::Zvh) {
        if (u == "INST?")
            return TSimReply{FMode, true};
        if (u == "INST PM")
            FMode = "PM";
    }
    bool reading = false;
    switch (FDialect) {
    case TSimPmDialect::Hp437: reading = u == "TR2"; break;
    case TSimPmDialect::Ml24xx: reading = u == "TR2 1"; break;
    case TSimPmDialect::Nrp: reading = u == "FETCH1?"; break;
    // The trailing blank is part of the command here, which is why Upper in this file does not
    // trim.
    case TSimPmDialect::Epm: reading = u == "FETCH1? "; break;
    case TSimPmDialect::Zvh: reading = u == "FETC1:PMET?"; break;
    case TSimPmDialect::Nrpz: reading = u == "FETCH?"; break;
    case TSimPmDialect::Nsg: reading = u.rfind("POWER:CH", 0) == 0 && u.back() == '?'; break;
    }
    if (!reading || FReadings.empty())
        return std::nullopt;
    // FNext runs past the end and the min holds it at the last entry: two readings a, b are
    // answered a, b, b. The check for an empty list above keeps size() - 1 from wrapping round.
    const std::string r = FReadings[std::min(FNext, FReadings.size() - 1)];
    ++FNext;
    ++FTaken;
    return TSimReply{r, true};
}
