/*
 * Simulates a scalar analyser and, where one is given, a separate sweep source, both working on
 * the same state. Frequencies set through Source therefore shift the trace that Analyser returns.
 * The trace is computed afresh from sweep and point count on each request, and Trace gives tests
 * the same values to compare with. Both handlers hold FLock throughout, so what they call must not
 * lock again.
 */
#include "SimScalar.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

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
    char buf[64];
    // to_chars writes the shortest text that reads back as the same value, whatever the locale:
    // 401 becomes "401" and 1e9 becomes "1e+09".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The number after prefix, in hertz where a frequency unit follows.
double Value(const std::string &u, std::size_t from)
{
    std::size_t i = from;
    // from_chars does not skip blanks itself, so "FA 500MZ" needs this step to give 5e8. Text
    // without a number leaves the value at 0.
    while (i < u.size() && u[i] == ' ')
        ++i;
    double v = 0;
    const auto r = std::from_chars(u.data() + i, u.data() + u.size(), v);
    const std::string unit(r.ptr, u.data() + u.size());
    if (Starts(unit, "KZ") || Starts(unit, "KHZ"))
        v *= 1e3;
    else if (Starts(unit, "MZ") || Starts(unit, "MHZ"))
        v *= 1e6;
    return v;
}

std::optional<TSimReply> Text(const std::string &s) { return TSimReply{s, true}; }
std::optional<TSimReply> Raw(const std::string &s) { return TSimReply{s, false}; }
std::optional<TSimReply> Nothing() { return TSimReply{std::string(), false}; }

} // namespace

TSimScalar::TSimScalar(TSimInstrument &analyser, TSimScDialect dialect, TSimInstrument *source) : FDialect(dialect)
{
    if (dialect == TSimScDialect::Hp8757)
        FPoints = 401;
    // "*TRG" is an exact rule, not a prefix, so the other star commands such as "*IDN?" still
    // reach the simulator's own rules.
    for (const char *first : {":*", "*TRG", "A*", "C*", "D*", "F*", "I*", "M*", "O*", "P*", "R*", "S*", "T*"})
        FRules.Add(analyser, {first, [this](const std::string &line) { return Analyser(line); }});
    // The source is optional, but its rules go through the same owner as the analyser's, so it too
    // must outlive this object.
    if (source)
        for (const char *first : {"C*", "D*", "F*", "O*", "P*", "R*"})
            FRules.Add(*source, {first, [this](const std::string &line) { return Source(line); }});
}

void TSimScalar::SetSweep(double start, double stop, int points)
{
    std::lock_guard<std::mutex> lock(FLock);
    FStart = start;
    FStop = stop;
    FPoints = points;
}

void TSimScalar::SetPollsUntilDone(int polls)
{
    std::lock_guard<std::mutex> lock(FLock);
    // With 2, the first two polls after a trigger report 0 and the third reports done. A negative
    // number means the sweep never finishes.
    FPollsUntilDone = polls;
}

int TSimScalar::Polls() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FPolls;
}

std::vector<float> TSimScalar::Trace(int trace) const
{
    std::lock_guard<std::mutex> lock(FLock);
    // The work is in a separate method because Analyser needs the trace while it already holds the
    // lock.
    return TraceLocked(trace);
}

// A band-pass filter centred in the sweep, each trace a few dB lower than the one before.
std::vector<float> TSimScalar::TraceLocked(int trace) const
{
    std::vector<float> values;
    const double centre = (FStart + FStop) / 2, width = (FStop - FStart) / 6;
    for (int i = 0; i < FPoints; ++i) {
        const double f = FStart + i * (FStop - FStart) / std::max(FPoints - 1, 1);
        // x is 1 at a sixth of the span from the centre, where trace 1 is about -3.5 dB. It is 3
        // at the ends of the sweep, about -29.1 dB there, against -0.5 dB in the centre.
        const double x = (f - centre) / width;
        values.push_back(float(-10 * std::log10(1 + std::pow(x, 6)) - 0.5 - 3 * (trace - 1)));
    }
    return values;
}

std::optional<TSimReply> TSimScalar::Analyser(const std::string &line)
{
    const std::string u = Upper(line);
    std::lock_guard<std::mutex> lock(FLock);
    if (FDialect == TSimScDialect::Hp8757) {
        if (u == "OPSP")
            return Text(Number(FPoints));
        if (u == "OPRL")
            return Text(Number(FRefLevel));
        if (u == "OPSD")
            return Text(Number(FPerDivision));
        // Settings do not return here; they fall through the tests below to the empty reply at the
        // end.
        if (Starts(u, "RL"))
            FRefLevel = Value(u, 2);
        if (Starts(u, "SD"))
            FPerDivision = Value(u, 2);
        if (Starts(u, "SP"))
            FPoints = int(Value(u, 2));
        const bool ascii = Starts(u, "FD0;O"), binary = Starts(u, "FD3;O");
        if ((ascii || binary) && u.size() == 6) {
            // The sixth character picks the trace, so "FD0;OD" is trace 1 as text and "FD3;OM" is
            // trace 2 as binary. Any other letter gets the fixed pair of numbers.
            const int trace = u[5] == 'D' ? 1 : u[5] == 'M' ? 2 : u[5] == 'N' ? 3 : 0;
            if (trace == 0)
                return Text("-1.5,120");
            const std::vector<float> values = TraceLocked(trace);
            std::string out;
            if (ascii) {
                for (std::size_t i = 0; i < values.size(); ++i)
                    out += (i ? "," : "") + Number(double(values[i]));
                return Text(out);
            }
            for (float v : values) {
                // The level becomes a 16-bit count of steps above -70 dB, sent low byte first:
                // -0.5 gives 25300, which is 0x62D4 and goes out as D4 62. The lowest value of
                // trace 3 is about -35, so the count stays positive.
                const auto w = std::uint16_t(std::lround((double(v) + 70) / 0.002747));
                out += char(w & 0xFF);
                out += char(w >> 8);
            }
            // Sent raw with its own CR LF, independent of the simulator's terminator: 401 points
            // make 804 bytes.
            return Raw(out + "\r\n");
        }
        return Nothing();
    }
    // IFR
    const std::string display = FDialect == TSimScDialect::Ifr6200 ? ":SCAL:SCAL:" : ":DISP:SCAL:";
    if (u == display + "RLEV?")
        return Text(Number(FRefLevel));
    if (u == display + "DIV?")
        return Text(Number(FPerDivision));
    // The blank sets the setting apart from the query, and the offset 5 is the length of "RLEV ".
    if (Starts(u, display + "RLEV "))
        FRefLevel = Value(u, display.size() + 5);
    if (Starts(u, display + "DIV "))
        FPerDivision = Value(u, display.size() + 4);
    const std::string src = ":SOURCE:FREQ:";
    if (Starts(u, src + "STAR?"))
        return Text(Number(FStart));
    if (Starts(u, src + "STOP?"))
        return Text(Number(FStop));
    if (Starts(u, src + "STAR "))
        FStart = Value(u, src.size() + 5);
    if (Starts(u, src + "STOP "))
        FStop = Value(u, src.size() + 5);
    if (u == ":SOUR:SWE:POIN?")
        return Text(Number(FPoints));
    if (Starts(u, ":SOUR:SWE:POIN "))
        FPoints = int(Value(u, 15));
    // A trigger starts the count of polls again, so each sweep takes the same number of polls to
    // finish.
    if (u == "*TRG")
        FPolls = 0;
    if (u == ":STAT:OPER:COND?") {
        ++FPolls;
        return Text(FPollsUntilDone >= 0 && FPolls > FPollsUntilDone ? "32" : "0");
    }
    if (Starts(u, "MEAS:ACT "))
        FMeasurement = int(Value(u, 9));
    const bool request = FDialect == TSimScDialect::Ifr6200 ? u == "SCAL:DATA:BIN?" : u == "MEAS:BIN?";
    if (request) {
        // Only Ifr6200 returns the trace chosen with "MEAS:ACT"; the other dialect that gets here
        // always returns trace 1.
        const std::vector<float> values = TraceLocked(FDialect == TSimScDialect::Ifr6200 ? FMeasurement : 1);
        // The header is "#000" and carries no byte count, so a reader has to know the number of
        // points. Each value follows as the four bytes of a float in the byte order of the machine
        // running this.
        std::string out = "#" + std::string(3, '0');
        for (float v : values) {
            char b[4];
            std::memcpy(b, &v, 4);
            out.append(b, 4);
        }
        return Raw(out);
    }
    return Nothing();
}

std::optional<TSimReply> TSimScalar::Source(const std::string &line)
{
    const std::string u = Upper(line);
    std::lock_guard<std::mutex> lock(FLock);
    if (u == "OPFA")
        return Text(Number(FStart));
    if (u == "OPFB")
        return Text(Number(FStop));
    // Centre and span are derived, not stored: a sweep from 1 to 2 GHz answers 1.5e9 here and 1e9
    // to "OPDF".
    if (u == "OPCF")
        return Text(Number((FStart + FStop) / 2));
    if (u == "OPDF")
        return Text(Number(FStop - FStart));
    if (Starts(u, "FA"))
        FStart = Value(u, 2);
    if (Starts(u, "FB"))
        FStop = Value(u, 2);
    return Nothing();
}
