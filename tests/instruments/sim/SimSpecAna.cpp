/*
 * Simulates a spectrum analyser whose traces are computed from tones, a noise floor and the
 * current sweep settings at the moment they are asked for. Handle takes each line under FLock,
 * answers the common commands itself and passes the rest to Hp or Scpi, depending on the dialect.
 * Both change the same settings and get their trace data from TraceLocked, the function that also
 * backs the public Trace, so a test can compare what was transferred with what the simulator
 * holds. Starting a sweep only raises a counter. Queries that nobody answers are collected for
 * Unknown.
 */
#include "SimSpecAna.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>

namespace {

// Trailing spaces are dropped because most commands are compared as whole strings.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool Starts(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

// Writes the shortest text that reads back as the same double, whatever the locale: 20.0 gives
// "20" and 1.2e9 gives "1.2e+09". A float widened to double shows its extra digits.
std::string Number(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<TSimReply> Text(const std::string &s) { return TSimReply{s, true}; }
std::optional<TSimReply> Nothing() { return TSimReply{std::string(), false}; }

// The value after a command word, in hertz where a frequency unit follows
// ("1000000KHZ", "1000000KZ", "1.5GHZ"); other units (DB, DM, DBM, S) as written.
double Value(const std::string &u, std::size_t from)
{
    static const std::regex number(R"(\s*,?\s*([-+]?[0-9]*\.?[0-9]+(?:E[-+]?[0-9]+)?)\s*([A-Z]*))");
    std::smatch m;
    // The clamp covers npos from a failed search for a space: the rest is then empty and the
    // result is 0.
    const std::string rest = u.substr(std::min(from, u.size()));
    if (!std::regex_search(rest, m, number))
        return 0;
    // For "FA 1.5GHZ" read from position 2, the groups are "1.5" and "GHZ", which gives 1.5e9. A
    // unit not listed here leaves the number unscaled.
    double v = std::stod(m[1].str());
    const std::string unit = m[2].str();
    if (unit == "KHZ" || unit == "KZ")
        v *= 1e3;
    else if (unit == "MHZ" || unit == "MZ")
        v *= 1e6;
    else if (unit == "GHZ" || unit == "GZ")
        v *= 1e9;
    return v;
}

// A deterministic noise sample in [0, 1) for the point at f.
double Noise(double f)
{
    const double s = std::sin(f * 1.2989e-5 + 78.233) * 43758.5453;
    // Subtracting the floor keeps negative products in range too: -0.3 gives 0.7.
    return s - std::floor(s);
}

} // namespace

TSimSpecAna::TSimSpecAna(TSimInstrument &sim, TSimSaDialect dialect) : FDialect(dialect)
{
    // Defaults, each a frequency in hertz and a level in dB; SetSignal replaces the whole list.
    FTones = {{1.2e9, -20}, {1.5e9, -35}, {1.8e9, -50}};
    if (dialect == TSimSaDialect::Hp8566)
        FPoints = 1001;
    else if (dialect == TSimSaDialect::Hp8560)
        FPoints = 601;
    else if (dialect == TSimSaDialect::Fsp)
        FPoints = 501;
    // Every line comes here: one rule per first character.
    for (const char *first : {":*", "**", "A*", "B*", "C*", "D*", "E*", "F*", "G*", "H*", "I*", "J*", "K*", "L*",
                              "M*", "N*", "O*", "P*", "Q*", "R*", "S*", "T*", "U*", "V*", "W*", "X*", "Y*", "Z*"})
        FRules.Add(sim, {first, [this](const std::string &line) { return Handle(line); }});
}

// The values are taken as given, and traces asked for from now on use them.
void TSimSpecAna::SetSweep(double start, double stop, int points)
{
    std::lock_guard<std::mutex> lock(FLock);
    FStart = start;
    FStop = stop;
    FPoints = points;
}

void TSimSpecAna::SetSignal(std::vector<TSimTone> tones, double noiseFloor)
{
    std::lock_guard<std::mutex> lock(FLock);
    FTones = std::move(tones);
    FNoiseFloor = noiseFloor;
}

// Changes the replies to the instrument mode queries and lets Scpi answer the READ:CORR queries.
void TSimSpecAna::SetNoiseFigureMode(bool on)
{
    std::lock_guard<std::mutex> lock(FLock);
    FNoiseFigure = on;
    FConf = on ? "NFIG" : "SAN";
}

double TSimSpecAna::Start() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FStart;
}

double TSimSpecAna::Stop() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FStop;
}

int TSimSpecAna::Points() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FPoints;
}

int TSimSpecAna::Sweeps() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSweeps;
}

std::vector<std::string> TSimSpecAna::Unknown() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FUnknown;
}

// For callers outside the class. Code that runs under Handle must use TraceLocked instead, because
// FLock is already held there and a std::mutex can't be locked twice by one thread.
std::vector<float> TSimSpecAna::Trace(int trace) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return TraceLocked(trace);
}

// Each tone seen through a Gaussian filter of the resolution bandwidth (at
// least one point wide, so a tone shows at any span), over the noise floor.
double TSimSpecAna::Level(double f) const
{
    // Half of the larger of bandwidth and point spacing. With 2 GHz over 401 points the spacing is
    // about 5 MHz, so a narrower bandwidth has no effect and the width is about 2.5 MHz. The lower
    // limit of 2 prevents a division by zero.
    const double width = std::max(FRbw, (FStop - FStart) / std::max(FPoints, 2)) / 2;
    // Powers are added in linear units and turned back into dB at the end. The factor of 0.5 to
    // 1.5 makes the floor ripple between about -3 and +1.8 dB.
    double power = std::pow(10, FNoiseFloor / 10) * (0.5 + Noise(f));
    for (const TSimTone &t : FTones) {
        const double d = (f - t.frequency) / width;
        // A tone counts in full at its own frequency. One width away it is weighted by exp(-0.5),
        // about 0.61, which is some 2.2 dB lower.
        power += std::pow(10, t.level / 10) * std::exp(-0.5 * d * d);
    }
    return 10 * std::log10(power);
}

// The caller must hold FLock.
std::vector<float> TSimSpecAna::TraceLocked(int trace) const
{
    std::vector<float> values;
    for (int i = 0; i < FPoints; ++i) {
        // Both ends are included: 401 points from 1 to 3 GHz are 5 MHz apart. A single point sits
        // at the start, which avoids dividing by zero.
        const double f = FPoints > 1 ? FStart + i * (FStop - FStart) / (FPoints - 1) : FStart;
        double v = Level(f);
        // Trace 1 is the plain spectrum, trace 2 the same 3 dB lower, and trace 3 a flat line at
        // the noise floor.
        if (trace == 2)
            v -= 3;
        else if (trace == 3)
            v = FNoiseFloor;
        else if (trace >= 4) {
            // Noise-figure traces: a gain slope and a noise figure with ripple.
            const double x = FPoints > 1 ? double(i) / (FPoints - 1) : 0;
            // Runs from 3 dB to about 3.6 dB across the sweep. Traces 5, 6 and 7 show this one
            // quantity as dB, as a linear factor and as a temperature in kelvin: 3 dB is a factor
            // of 1.995, or about 289 K.
            const double nf = 3 + 0.5 * x + 0.1 * Noise(f);
            v = trace == 4 ? 20 - 2 * x : trace == 5 ? nf : trace == 6 ? std::pow(10, nf / 10)
                                                                        : 290 * (std::pow(10, nf / 10) - 1);
        }
        values.push_back(float(v));
    }
    return values;
}

// The ASCII form has no block header. The binary form packs four bytes per value into a block.
std::optional<TSimReply> TSimSpecAna::Values(const std::vector<float> &values, bool ascii) const
{
    if (ascii) {
        std::string text;
        for (float v : values)
            text += (text.empty() ? "" : ",") + Number(double(v));
        return Text(text);
    }
    std::string bytes;
    for (float v : values) {
        std::uint32_t raw = std::bit_cast<std::uint32_t>(v);
        // The swap assumes a little-endian host. For 1.0 the bytes are 00 00 80 3F without it and
        // 3F 80 00 00 with it.
        if (FBigEndian)
            raw = __builtin_bswap32(raw);
        char b[4];
        std::memcpy(b, &raw, 4);
        bytes.append(b, 4);
    }
    return TSimReply{SimBlockBytes(bytes), true};
}

std::optional<TSimReply> TSimSpecAna::Handle(const std::string &line)
{
    // Held for the whole line, so Scpi, Hp and the functions they call must not lock again.
    std::lock_guard<std::mutex> lock(FLock);
    const std::string u = Upper(line);
    if (u == "*IDN?")
        return Text(FDialect == TSimSaDialect::Hp8566 ? "HP8566B" : "Vorn,SIMSA,0,1.0");
    // Sweeps take no time here, so the operation is complete at once.
    if (u == "*OPC?")
        return Text("1");
    if (u == "*WAI" || u == "*RST" || u == "*TRG")
        return Nothing();
    const bool hp = FDialect == TSimSaDialect::Hp8566 || FDialect == TSimSaDialect::Hp8560;
    std::optional<TSimReply> r = hp ? Hp(u) : Scpi(u);
    if (r)
        return r;
    // Two kinds of trace request are listed by prefix because they can come without a question
    // mark. Unanswered settings are not recorded. The line is kept as it arrived, not in capitals.
    if (u.find('?') != std::string::npos || Starts(u, "O3;") || Starts(u, "TDF"))
        FUnknown.push_back(line);
    return std::nullopt;
}

std::optional<TSimReply> TSimSpecAna::Scpi(const std::string &line)
{
    std::string u = line;
    // FFSA's long forms and leading colons mean the same.
    for (const char *prefix : {":SENSE:", "SENSE:", ":SENS:", "SENS:", ":"})
        if (Starts(u, prefix)) {
            // Only one prefix is removed, so the bare colon has to stay last in the list: tried
            // first, it would leave "SENSE:" in front of the command.
            u = u.substr(std::strlen(prefix));
            break;
        }
    // Matches by prefix, so "FREQ:START 1GHZ" passes as "FREQ:STAR". The value is whatever follows
    // the first space. Lines with a question mark are left to ask.
    const auto set = [&](const char *word, double &field) {
        if (!Starts(u, word) || u.find('?') != std::string::npos)
            return false;
        field = Value(u, u.find(' '));
        return true;
    };
    // Also matches by prefix, but the question mark must be the last character.
    const auto ask = [&](const char *word, double value) -> std::optional<TSimReply> {
        if (Starts(u, word) && u.back() == '?')
            return Text(Number(value));
        return std::nullopt;
    };
    if ((FDialect == TSimSaDialect::Esa || FDialect == TSimSaDialect::Psa) && u == "INST:NSEL?")
        return Text(FNoiseFigure ? "219" : "1");
    if (FDialect == TSimSaDialect::Ffsa && u == "INST:SEL \"SA\";*OPC?")
        return Text("1");
    if (u == "CONF?")
        return Text(FConf);
    // Frequencies.
    double centre = (FStart + FStop) / 2, span = FStop - FStart;
    // The || stops at the first match, so one line writes one field.
    if (set("FREQ:STAR", FStart) || set("FREQ:STOP", FStop))
        return Nothing();
    // Only start and stop are stored. Centre and span are derived, one is replaced and both ends
    // are recomputed: from 1 to 3 GHz, a new span of 1 GHz gives 1.5 to 2.5 GHz.
    if (set("FREQ:CENT", centre) || set("FREQ:SPAN", span)) {
        FStart = centre - span / 2;
        FStop = centre + span / 2;
        return Nothing();
    }
    // The first match wins, so longer words must come before their own prefixes: "BAND:VID?" would
    // also match "BAND" and return the wrong bandwidth. The whole list is built before the loop,
    // so the marker level is computed for every line that gets this far.
    for (auto r : {ask("FREQ:STAR", FStart), ask("FREQ:STOP", FStop), ask("FREQ:CENT", centre),
                   ask("FREQ:SPAN", span), ask("BAND:VID", FVbw), ask("BAND", FRbw),
                   ask("DISP:WIND:TRACE:Y:RLEV", FRefLevel), ask("DISP:WIND:TRACE1:Y:RLEV", FRefLevel),
                   ask("DISP:TRACE:Y:RLEV", FRefLevel), ask("DISP:WIND:TRACE:Y:PDIV", FPerDivision),
                   ask("POW:ATT", FAtten), ask("INP:ATT", FAtten),
                   ask("SWE:POIN", FPoints), ask("AVER:COUNT", FAverage), ask("CALC:MARK:X", FMarker),
                   ask("CALC:MARK1:X", FMarker), ask("CALC:MARK:Y", Level(FMarker)),
                   ask("CALC:MARK1:Y", Level(FMarker))})
        if (r)
            return r;
    // Bandwidths, level, attenuation, points, averaging.
    if (Starts(u, "BAND:VID:AUTO") || Starts(u, "BAND AUTO") || Starts(u, "BAND:AUTO") || Starts(u, "POW:ATT:AUTO") ||
        Starts(u, "INP:ATT:AUTO") || Starts(u, "AVER:STAT") || u == "AVER OFF")
        return Nothing();
    // set writes to a double, so the integer settings go through copies. Each starts at its
    // current value, so the one not addressed stays unchanged.
    double points = FPoints, average = FAverage;
    // The AUTO lines have to be dealt with before this point: "BAND:VID:AUTO ON" also starts with
    // "BAND:VID", holds no number and would set the bandwidth to 0. Here too BAND:VID must precede
    // BAND.
    if (set("BAND:VID", FVbw) || set("BAND", FRbw) || set("DISP:WIND:TRACE:Y:RLEV", FRefLevel) ||
        set("DISP:WIND:TRACE1:Y:RLEV", FRefLevel) || set("DISP:TRACE:Y:RLEV", FRefLevel) ||
        set("DISP:WIND:TRACE:Y:PDIV", FPerDivision) ||
        set("POW:ATT", FAtten) || set("INP:ATT", FAtten) || set("CALC:MARK:X", FMarker) ||
        set("CALC:MARK1:X", FMarker))
        return Nothing();
    if (set("SWE:POIN", points) || set("AVER:COUNT", average)) {
        FPoints = int(points);
        FAverage = int(average);
        return Nothing();
    }
    // Markers and sweeps.
    if (u == "CALC:MARK:MAX" || u == "CALC:MARK1:FUNC:MAX") {
        // Finds the highest point of trace 1, the first one if several are equal, and turns its
        // index into a frequency. With 401 points from 1 to 3 GHz, index 40 is 1.2 GHz.
        const std::vector<float> t = TraceLocked(1);
        const auto peak = std::max_element(t.begin(), t.end()) - t.begin();
        FMarker = FPoints > 1 ? FStart + double(peak) * (FStop - FStart) / (FPoints - 1) : FStart;
        return Nothing();
    }
    if (u == "INIT:IMM; *WAI" || u == "INIT:IMM") {
        // No data is stored for a sweep; the counter is what Sweeps() reports.
        ++FSweeps;
        return Nothing();
    }
    if (u == "INIT;*OPC?") {
        ++FSweeps;
        return Text("1");
    }
    if (u == "INIT:CONT ON" || u == "INIT:CONT OFF")
        return Nothing();
    if (u == "INIT:CONT ON;*OPC?" || u == "INIT:CONT OFF;*OPC?")
        return Text("1");
    // Transfer format and traces.
    if (u == "FORM ASC") {
        FAscii = true;
        return Nothing();
    }
    if (u == "FORM REAL,32") {
        FAscii = false;
        return Nothing();
    }
    if (u == "FORM:BORD SWAP" || u == "FORM:BORD NORM") {
        // NORM puts the most significant byte first, SWAP the least significant.
        FBigEndian = u == "FORM:BORD NORM";
        return Nothing();
    }
    // The two dialect forms each capture the trace digit, and the whole line has to match. Trace
    // numbers above 3 can't be reached this way.
    static const std::regex scpiTrace(R"(TRAC\? TRACE([1-3]))"), ffsaTrace(R"(TRAC([1-3]):DATA\?)");
    std::smatch m;
    if (std::regex_match(u, m, scpiTrace) || std::regex_match(u, m, ffsaTrace))
        return Values(TraceLocked(m[1].str()[0] - '0'), FAscii);
    if (FNoiseFigure) {
        // The order is tied to TraceLocked: entry k is trace 4 + k, from gain at 4 to noise
        // temperature at 7. Outside noise-figure mode these queries remain unanswered.
        static const char *const nf[] = {"READ:CORR:GAIN?", "READ:CORR:NFIG?", "READ:CORR:NFACT?",
                                         "READ:CORR:TEFF?"};
        for (int k = 0; k < 4; ++k)
            if (u == nf[k])
                return Values(TraceLocked(4 + k), FAscii);
    }
    return std::nullopt;
}

std::optional<TSimReply> TSimSpecAna::Hp(const std::string &u)
{
    const bool is8566 = FDialect == TSimSaDialect::Hp8566;
    double centre = (FStart + FStop) / 2, span = FStop - FStart;
    // The two models ask for a setting differently: "FA OA" on the HP 8566, "FA?" on the other.
    const std::string q = is8566 ? " OA" : "?";
    // Recognises a setting: the word, a space and no query mark of either model. Without the last
    // test, an "FA OA" sent to the other model would be read as a value of 0.
    const auto word = [&](const char *w) { return Starts(u, std::string(w) + " ") && u.find('?') == std::string::npos && u.find(" OA") == std::string::npos; };
    if (u == "FA" + q)
        return Text(Number(FStart));
    if (u == "FB" + q)
        return Text(Number(FStop));
    if (u == "CF" + q)
        return Text(Number(centre));
    if (u == "SP" + q)
        return Text(Number(span));
    if (u == "RB" + q)
        return Text(Number(FRbw));
    if (u == "VB" + q)
        return Text(Number(FVbw));
    if (u == "RL" + q)
        return Text(Number(FRefLevel));
    if (u == "AT" + q)
        return Text(Number(FAtten));
    if (!is8566 && u == "ID;")
        return Text("HP8560E");
    if (word("FA")) {
        FStart = Value(u, 2);
        return Nothing();
    }
    if (word("FB")) {
        FStop = Value(u, 2);
        return Nothing();
    }
    // The conditional picks which variable receives the value; the other keeps the one derived
    // from the current sweep. Both ends are then recomputed.
    if (word("CF") || word("SP")) {
        (Starts(u, "CF") ? centre : span) = Value(u, 2);
        FStart = centre - span / 2;
        FStop = centre + span / 2;
        return Nothing();
    }
    if (word("RB")) {
        FRbw = Value(u, 2);
        return Nothing();
    }
    if (word("VB")) {
        FVbw = Value(u, 2);
        return Nothing();
    }
    if (word("RL")) {
        FRefLevel = Value(u, 2);
        return Nothing();
    }
    if (word("AT")) {
        FAtten = Value(u, 2);
        return Nothing();
    }
    if (u == "TS") {
        ++FSweeps;
        return Nothing();
    }
    if (u == "IP" || u == "SNGLS" || u == "CONTS" || u == "CR" || u == "CV" || u == "CA" || u == "RB AUTO" ||
        u == "VB AUTO" || u == "AT AUTO;")
        return Nothing();
    if (u == "MKPK HI") {
        const std::vector<float> t = TraceLocked(1);
        const auto peak = std::max_element(t.begin(), t.end()) - t.begin();
        FMarker = FStart + double(peak) * (FStop - FStart) / (FPoints - 1);
        return Nothing();
    }
    // The marker stores only its frequency. Its level is computed when asked for, so it follows
    // later changes to the signal or the bandwidth.
    if (u == "MKA?")
        return Text(Number(Level(FMarker)));
    if (u == "MKF?;")
        return Text(Number(FMarker));
    if (is8566 && (u == "O3;TA;" || u == "O3;TB;")) {
        // One value per line, each ended by a carriage return and a line feed.
        std::string text;
        for (float v : TraceLocked(u == "O3;TA;" ? 1 : 2))
            text += Number(double(v)) + "\r\n";
        // The flag is false here, unlike in Text(), since the text already carries its own line
        // ends.
        return TSimReply{text, false};
    }
    // This form is ASCII whatever FAscii says.
    if (!is8566 && (u == "TDF P;TRA?" || u == "TDF P;TRB?"))
        return Values(TraceLocked(u == "TDF P;TRA?" ? 1 : 2), true);
    return std::nullopt;
}
