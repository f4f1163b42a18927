/*
 * Answers a noise-figure meter's commands with values computed from frequency, so a test can work
 * out the same numbers through Gain and NoiseFigure. All lines arrive at Handle, which splits by
 * dialect. Hp8970 needs two steps, a frequency with "FR" and then "T2" to measure there, while the
 * other dialect returns the whole sweep for one query. FLock guards the settings shared between
 * the test and the thread that feeds lines.
 */
#include "SimNfMeter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool Starts(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

std::string Number(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

std::optional<TSimReply> Text(const std::string &s) { return TSimReply{s, true}; }
// An empty reply without terminator sends no bytes, yet the line counts as known.
std::optional<TSimReply> Nothing() { return TSimReply{std::string(), false}; }

} // namespace

TSimNfMeter::TSimNfMeter(TSimInstrument &sim, TSimNfDialect dialect) : FDialect(dialect)
{
    for (const char *first : {":*", "F*", "H*", "M*", "N*", "T*", "W*"})
        FRules.Add(sim, {first, [this](const std::string &line) { return Handle(line); }});
}

void TSimNfMeter::SetSweep(double start, double stop, double step, int points)
{
    std::lock_guard<std::mutex> lock(FLock);
    FStart = start;
    FStop = stop;
    FStep = step;
    FPoints = points;
}

// At 1 GHz the gain is 16; the noise figure below stays between 1 and 2.
double TSimNfMeter::Gain(double f) { return 20 - 4 * f / 1e9; }
double TSimNfMeter::NoiseFigure(double f) { return 1.5 + 0.5 * std::sin(f / 3e8); }

int TSimNfMeter::Measurements() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FMeasurements;
}

std::optional<TSimReply> TSimNfMeter::Handle(const std::string &line)
{
    const std::string u = Upper(line);
    std::lock_guard<std::mutex> lock(FLock);
    if (FDialect == TSimNfDialect::Hp8970) {
        if (u == "H1SSEN")
            return Text(Number(FStep) + ",0");
        if (u == "H1FAEN")
            return Text(Number(FStart) + ",0");
        if (u == "H1FBEN")
            return Text(Number(FStop) + ",0");
        if (Starts(u, "FR") && u.size() > 4) {
            // The number is in megahertz and atof stops at the unit: "FR100MZ" stores 1e8.
            FFrequency = std::atof(u.c_str() + 2) * 1e6;
            return Nothing();
        }
        if (u == "T2") {
            ++FMeasurements;
            return Text(Number(FFrequency / 1e6) + "," + Number(Gain(FFrequency)) + "," +
                        Number(NoiseFigure(FFrequency)));
        }
        return Nothing();
    }
    if (u == "FREQ:START?")
        return Text(Number(FStart));
    if (u == "FREQ:STOP?")
        return Text(Number(FStop));
    if (u == ":SWE:POIN?")
        return Text(std::to_string(FPoints));
    const bool gain = u == ":FETCH:CORR:GAIN?", nf = u == ":FETCH:CORR:NFIG?";
    if (gain || nf) {
        std::string out;
        for (int i = 0; i < FPoints; ++i) {
            // The end points are included: the default 11 points from 10 to 1510 MHz lie 150 MHz
            // apart. The max keeps a sweep of one point from dividing by zero.
            const double f = FStart + i * (FStop - FStart) / std::max(FPoints - 1, 1);
            out += (i ? "," : "") + Number(gain ? Gain(f) : NoiseFigure(f));
        }
        return Text(out);
    }
    return Nothing();
}
