/*
 * Simulates an oscilloscope by answering command lines in the form of one of five dialects. Each
 * line that matches a rule set up by the constructor goes to Handle, which switches on the dialect
 * and computes its reply from Sample and the preamble constants. Waveform applies the same
 * constants to the same samples, so it yields the scaled points a driver should end up with. FLock
 * guards the record length, chunk limits and format, because lines and test calls can come from
 * different threads. TSimVicp is separate: it strips block headers from incoming bytes, feeds an
 * inner handler and frames the reply.
 */
#include "SimScope.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

// With a start position of 0, rfind tests only the beginning and doesn't scan the rest of the
// string.
bool Starts(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

std::optional<TSimReply> Text(const std::string &s) { return TSimReply{s, true}; }
std::optional<TSimReply> Nothing() { return TSimReply{std::string(), false}; }

// The preambles, written as the scopes write them.
constexpr double TdsYoff = 5, TdsYmult = 0.02, TdsXincr = 1e-6;
// Handle sends these values and Waveform computes with them, so changing one here moves both sides
// together.
constexpr double HpXor = -1e-3, HpXinc = 2e-6, HpXref = 0, HpYor = 0.1, HpYref = 128, HpYinc = 0.004;
constexpr double LcInterval = 1e-9, LcOffset = -2.5e-7, LcVoffset = 0.05, LcGain = 0.01;

} // namespace

TSimScope::TSimScope(TSimInstrument &sim, TSimOsDialect dialect) : FDialect(dialect)
{
    for (const char *first : {":*", "C*", "D*", "H*", "M*", "S*", "T*", "W*"})
        FRules.Add(sim, {first, [this](const std::string &line) { return Handle(line); }});
}

void TSimScope::SetRecordLength(int points)
{
    std::lock_guard<std::mutex> lock(FLock);
    FRecord = points;
}

// Stays within -100 to 100: sample 0 gives 0, sample 62 gives 100 and sample 187 gives -100. So it
// fits a signed byte, and adding 128 gives 28 to 228.
int TSimScope::Sample(int i) { return int(std::lround(100 * std::sin(2 * M_PI * i / 250.0))); }

std::vector<std::pair<double, double>> TSimScope::Waveform(bool ascii) const
{
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<std::pair<double, double>> w;
    const int n = FRecord;
    for (int i = 0; i < n; ++i) {
        switch (FDialect) {
        case TSimOsDialect::Tds220:
        case TSimOsDialect::Tds400:
            // The step is stretched so that the last point lands on n * TdsXincr: 2500 points end
            // at 2.5 ms. This needs at least two points. A sample of 100 becomes (100 - 5) * 0.02
            // = 1.9.
            w.emplace_back(i * (n * TdsXincr / (n - 1)), (Sample(i) - TdsYoff) * TdsYmult);
            break;
        case TSimOsDialect::Hp546:
        case TSimOsDialect::Hp545:
            // ASCII values are already scaled, so the Y preamble applies to words only: sample 100
            // reads 1.0 as ASCII and 0.5 as a word. The caller passes the form, since FAscii isn't
            // consulted here.
            if (ascii)
                w.emplace_back((i - HpXref) * HpXinc + HpXor, Sample(i) / 100.0);
            else
                w.emplace_back((i - HpXref) * ((n + 1) * HpXinc / n) + HpXor,
                               (Sample(i) + 128 - HpYref) * HpYinc + HpYor);
            break;
        case TSimOsDialect::Lecroy:
            // The vertical offset is subtracted, so sample 100 gives 1 - 0.05 = 0.95.
            w.emplace_back(i * LcInterval + LcOffset, Sample(i) * LcGain - LcVoffset);
            break;
        }
    }
    return w;
}

std::optional<TSimReply> TSimScope::Handle(const std::string &line)
{
    const std::string u = Upper(line);
    std::lock_guard<std::mutex> lock(FLock);
    const auto number = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.10g", v);
        return std::string(b);
    };
    switch (FDialect) {
    case TSimOsDialect::Tds220:
    case TSimOsDialect::Tds400: {
        if (Starts(u, "SEL:CH"))
            return Text("1");
        if (u == "HORIZONTAL:RECORDLENGTH?")
            return Text(std::to_string(FRecord));
        if (Starts(u, ":DATA:START ")) {
            // Limits are 1-based and inclusive: "501;STOP 1000" selects 500 samples. They stay in
            // force for later curve and NR_PT? queries.
            std::sscanf(u.c_str(), ":DATA:START %d;STOP %d", &FFirst, &FLast);
            return Nothing();
        }
        if (u == ":CURVE?;") {
            std::string bytes;
            // The last chunk is cut at the end of the record, and one starting just past it gives
            // an empty block. NR_PT? below counts by the same limits.
            for (int i = FFirst - 1; i < std::min(FLast, FRecord); ++i)
                bytes += char(std::int8_t(Sample(i)));
            return Text(SimBlockBytes(bytes));
        }
        // The preamble queries are searched for anywhere in the line, so any header in front of
        // them is accepted. The first match answers.
        if (u.find("NR_PT?") != std::string::npos)
            return Text(std::to_string(std::min(FLast, FRecord) - FFirst + 1));
        if (u.find("YOFF?") != std::string::npos)
            return Text(number(TdsYoff));
        if (u.find("YMULT?") != std::string::npos)
            return Text(number(TdsYmult));
        if (u.find("XINCR?") != std::string::npos)
            return Text(number(TdsXincr));
        if (u.find("XUNIT?") != std::string::npos)
            return Text("\"s\"");
        if (u.find("YUNIT?") != std::string::npos)
            return Text("\"V\"");
        return Nothing();
    }
    case TSimOsDialect::Hp546:
    case TSimOsDialect::Hp545: {
        if (u == ":WAV:POINTS?")
            return Text(std::to_string(FRecord));
        // No return is needed, as nothing below matches a format line and the case ends in
        // Nothing(). Any other format leaves FAscii as it was.
        if (u == ":WAV:FORM ASCII" || u == ":WAV:FORM WORD")
            FAscii = u == ":WAV:FORM ASCII";
        const std::pair<const char *, double> values[] = {{":WAV:XOR?", HpXor},   {":WAV:XINC?", HpXinc},
                                                          {":WAV:XREF?", HpXref}, {":WAV:YOR?", HpYor},
                                                          {":WAV:YREF?", HpYref}, {":WAV:YINC?", HpYinc}};
        for (const auto &[q, v] : values)
            if (u == q)
                return Text(number(v));
        if (u == ":WAV:DATA?") {
            std::string out;
            for (int i = 0; i < FRecord; ++i) {
                if (FAscii) {
                    out += (i ? "," : "") + number(Sample(i) / 100.0);
                } else {
                    // The offset makes the word positive, from 28 to 228. It goes out low byte
                    // first, so the high byte is zero.
                    const int w = Sample(i) + 128;
                    out += char(w & 0xFF);
                    out += char(w >> 8);
                }
            }
            return Text(FAscii ? out : SimBlockBytes(out));
        }
        return Nothing();
    }
    case TSimOsDialect::Lecroy: {
        if (u == "C1:VDIV?")
            return Text("0.5 V");
        const std::pair<const char *, double> insp[] = {{"HORIZ_INTERVAL", LcInterval},
                                                        {"HORIZ_OFFSET", LcOffset},
                                                        {"VERTICAL_OFFSET", LcVoffset},
                                                        {"VERTICAL_GAIN", LcGain}};
        for (const auto &[name, v] : insp)
            if (u == std::string("C1:INSP? '") + name + "'")
                return Text("\"" + std::string(name) + "      : " + number(v) + "        \"");
        if (u == "C1:WF? DAT1") {
            std::string bytes;
            for (int i = 0; i < FRecord; ++i)
                bytes += char(std::int8_t(Sample(i)));
            char head[16];
            // The digit 9 announces nine length digits: 2500 samples give "#9000002500", 11
            // characters that fit head with its terminator.
            std::snprintf(head, sizeof head, "#9%09zu", bytes.size());
            return Text("DAT1," + std::string(head) + bytes);
        }
        return Nothing();
    }
    }
    return Nothing();
}

std::string SimVicpHeader(std::size_t length)
{
    // The length follows the four fixed bytes, most significant byte first: 2500 ends the header
    // with 00 00 09 C4.
    std::string h = {char(0x81), 1, 0, 0};
    for (int shift : {24, 16, 8, 0})
        h += char((length >> shift) & 0xFF);
    return h;
}

std::vector<std::string> TSimVicp::Headers() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FHeaders;
}

// Bytes may arrive in pieces or several blocks at once. Incomplete blocks wait in FPending, and
// the payloads of all complete ones go to FInner in a single call.
std::string TSimVicp::Feed(const std::string &bytes)
{
    std::string payloads;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FPending += bytes;
        while (FPending.size() >= 8) {
            std::size_t length = 0;
            // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and spoil
            // the length.
            for (int k = 4; k < 8; ++k)
                length = length << 8 | std::uint8_t(FPending[std::size_t(k)]);
            if (FPending.size() < 8 + length)
                break;
            FHeaders.push_back(FPending.substr(0, 8));
            payloads += FPending.substr(8, length);
            FPending.erase(0, 8 + length);
        }
    }
    // FLock is released by now, so it isn't held while the inner handler works. An empty reply
    // gets no header, so the client isn't sent a zero-length block.
    const std::string reply = payloads.empty() ? std::string() : FInner.Feed(payloads);
    return reply.empty() ? reply : SimVicpHeader(reply.size()) + reply;
}
