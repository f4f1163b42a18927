/*
 * Plays a bench multimeter by turning each command line into a reply, or into silence, according
 * to the dialect chosen at construction. The constructor registers catch-all rules with the
 * instrument, and these lead to one handler that switches on the dialect. Function commands change
 * the stored function of a channel, and queries read back that function or the preset reading. A
 * mutex guards both, since a test can set readings while the instrument is serving lines.
 */
#include "SimDmm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool Starts(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

std::string Number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%+.8E", v);
    return buf;
}

// The false flag goes with text that already carries its own line ends; the single-line replies
// below have none and pass true.
std::optional<TSimReply> Lines(const std::string &text) { return TSimReply{text, false}; }

} // namespace

TSimDmm::TSimDmm(TSimInstrument &sim, TSimDmmDialect dialect) : FDialect(dialect)
{
    if (dialect == TSimDmmDialect::Hp3478)
        FFunction[0] = "F1";
    // Every line comes here: one rule per first character.
    for (char first = ' ' + 1; first < 127; ++first)
        FRules.Add(sim, {std::string(1, first) + "*", [this](const std::string &line) { return Handle(line); }});
    // The benches' own end-of-transcript marker.
    sim.AddRule({"*OPC?", SimText("1")});
}

void TSimDmm::SetReading(int channel, double value)
{
    std::lock_guard<std::mutex> lock(FLock);
    FReading[channel >= 2 ? 1 : 0] = value;
}

std::string TSimDmm::Function(int channel) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFunction[channel >= 2 ? 1 : 0];
}

std::optional<TSimReply> TSimDmm::Handle(const std::string &line)
{
    std::lock_guard<std::mutex> lock(FLock);
    const std::string u = Upper(line);
    switch (FDialect) {
    case TSimDmmDialect::Scpi:
        if (Starts(u, "CONF:")) {
            FFunction[0] = u.substr(5);
            return std::nullopt;
        }
        if (u == "CONF?")
            return TSimReply{"\"" + FFunction[0] + " +1.000000E+01,+3.000000E-06\"", true};
        if (u == "READ?")
            return TSimReply{Number(FReading[0]), true};
        if (u == "*IDN?")
            return TSimReply{"Vorn,SIMDMM,0,1.0", true};
        return std::nullopt;
    case TSimDmmDialect::Fluke: {
        const bool query = u.find('?') != std::string::npos;
        // The echo uses the line as sent, not the upper-case copy. "FUNC2?" is answered by the
        // echo, the function and the prompt on three lines, while a plain "VDC" gets the prompt
        // alone.
        const std::string echo = query || Starts(u, "*") ? line + "\n" : std::string();
        if (Starts(u, "FUNC1?") || Starts(u, "FUNC2?"))
            return Lines(echo + FFunction[u[4] == '2' ? 1 : 0] + "\n=>\n");
        if (Starts(u, "MEAS1?") || Starts(u, "MEAS2?"))
            return Lines(echo + Number(FReading[u[4] == '2' ? 1 : 0]) + "\n=>\n");
        if (u == "*IDN?")
            return Lines(echo + "FLUKE,8808A,0,1.0\n=>\n");
        for (const char *word : {"VDC", "ADC", "VAC", "AAC", "OHMS", "FREQ"})
            if (Starts(u, word)) {
                // The character right after the word selects the channel: "VDC2" sets the second
                // function, "VDC" the first. The size test keeps the index inside the line.
                const bool second = u.size() > std::string(word).size() && u[std::string(word).size()] == '2';
                FFunction[second ? 1 : 0] = word;
            }
        return Lines(echo + "=>\n");
    }
    case TSimDmmDialect::Hp3478:
        // An F code only sets the function. An H code sets it and also answers a reading, so "H2"
        // stores "F2" and returns the value. Other codes get no reply.
        if (u.size() == 2 && (u[0] == 'F' || u[0] == 'H') && u[1] >= '1' && u[1] <= '7') {
            FFunction[0] = std::string("F") + u[1];
            if (u[0] == 'H')
                return TSimReply{Number(FReading[0]), true};
        }
        return std::nullopt;
    }
    return std::nullopt;
}
