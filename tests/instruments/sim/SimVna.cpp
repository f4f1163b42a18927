/*
 * Answers a network analyser's remote commands, line by line, from the S-parameters of the
 * simulated device. The constructor routes incoming lines to Handle, which takes FLock,
 * upper-cases the line and offers it to Common for words shared between families. What Common does
 * not answer goes on to a switch on the dialect, where measured parameters are picked and traces
 * sent. Replies are built in stages: Value reads one S-parameter, Pairs lines up the sweep, and
 * FloatBytes or AsciiList encodes it. Format, byte order and sweep settings persist between lines,
 * so a reply depends on the commands before it.
 */
#include "SimVna.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <regex>

namespace {

// Only trailing blanks go; leading ones stay and would defeat the whole-line comparisons in
// Common. The unsigned char parameter matters because toupper is undefined for negative char
// values.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// rfind with position 0 can match only at the start, so the rest of a long line is not searched.
bool Starts(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// to_chars gives the shortest text that reads back to the same double, whatever the locale: 201
// becomes "201" and 1e9 becomes "1e+09". Such text fits easily in 64 characters.
std::string Number(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<TSimReply> Text(const std::string &s) { return TSimReply{s, true}; }

std::optional<TSimReply> Block(const std::string &bytes) { return TSimReply{SimBlockBytes(bytes), true}; }

} // namespace

TSimVna::TSimVna(TSimInstrument &sim, TSimVnaDialect dialect, int ports) : FSim(sim), FDialect(dialect), FPorts(ports)
{
    // Straight-through wiring to begin with: analyser port 1 to DUT port 1, and so on, until
    // Connect changes it.
    for (int p = 1; p <= ports; ++p)
        FConnection[p] = p;
    // The byte order before any command sets it. The dialects not named here start little-endian.
    FBigEndian = dialect == TSimVnaDialect::Pna || dialect == TSimVnaDialect::Ena ||
                 dialect == TSimVnaDialect::N99xx || dialect == TSimVnaDialect::Hp4395 ||
                 dialect == TSimVnaDialect::Hp8753;
    // Every line comes here: one rule per first character.
    for (const char *first : {":*", "**", "A*", "B*", "C*", "D*", "E*", "F*", "G*", "H*", "I*", "J*", "K*", "L*",
                              "M*", "N*", "O*", "P*", "Q*", "R*", "S*", "T*", "U*", "V*", "W*", "X*", "Y*", "Z*"})
        FRules.Add(sim, {first, [this](const std::string &line) { return Handle(line); }});
}

// All three values change under one lock, so a line handled meanwhile cannot see a mixture of old
// and new sweep.
void TSimVna::SetSweep(double start, double stop, int points)
{
    std::lock_guard<std::mutex> lock(FLock);
    FStart = start;
    FStop = stop;
    FPoints = points;
}

// After Connect(2, 3) the analyser's S21 reads the device's S31. A port number not yet in the map
// is added.
void TSimVna::Connect(int vnaPort, int dutPort)
{
    std::lock_guard<std::mutex> lock(FLock);
    FConnection[vnaPort] = dutPort;
}

// The word is kept as given, while replies compare it with upper-case "SMIT", so pass it in
// capitals.
void TSimVna::SetFormat(const std::string &format)
{
    std::lock_guard<std::mutex> lock(FLock);
    FFormat = format;
}

int TSimVna::Sweeps() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSweeps;
}

int TSimVna::ContinuousOn() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FContOn;
}

int TSimVna::ContinuousOff() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FContOff;
}

std::vector<std::string> TSimVna::Unknown() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FUnknown;
}

// Translates analyser ports to DUT ports through FConnection. An unknown or terminated port maps
// to 0 and, like a number beyond the device's ports, yields a default Tcomplex. GetItem counts
// from zero, hence the subtraction: S21 is item (1, 0).
Tcomplex TSimVna::Value(double f, int row, int col) const
{
    const auto dut = [&](int port) {
        const auto it = FConnection.find(port);
        return it == FConnection.end() ? 0 : it->second;
    };
    const int r = dut(row), c = dut(col);
    if (r < 1 || c < 1 || r > FSim.Dut.Ports() || c > FSim.Dut.Ports())
        return {};
    return FSim.Dut.S(f).GetItem(r - 1, c - 1);
}

// Takes no lock because Handle reaches it through StimulusBytes while already holding FLock, which
// is not recursive.
std::vector<double> TSimVna::Stimulus() const
{
    return TSimDut::LinearSweep(FStart, FStop, FPoints);
}

// FReal64 affects the stimulus alone; trace data goes through Pairs and FloatBytes and stays
// float32.
std::string TSimVna::StimulusBytes() const
{
    const std::vector<double> x = Stimulus();
    if (!FReal64)
        return FloatBytes(std::vector<float>(x.begin(), x.end()));
    std::string bytes;
    for (double v : x) {
        std::uint64_t raw = std::bit_cast<std::uint64_t>(v);
        if (FBigEndian)
            raw = __builtin_bswap64(raw);
        char b[8];
        std::memcpy(b, &raw, 8);
        bytes.append(b, 8);
    }
    return bytes;
}

// Each part is rounded to float and widened again, so that it compares equal to a value decoded
// from a float32 reply.
std::vector<Tcomplex> TSimVna::Trace(int row, int col) const
{
    std::vector<Tcomplex> t;
    for (double f : TSimDut::LinearSweep(FStart, FStop, FPoints)) {
        const Tcomplex v = Value(f, row, col);
        t.push_back({double(float(v.r)), double(float(v.i))});
    }
    return t;
}

Tcomplex TSimVna::Peak(int row, int col) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return PeakLocked(row, col);
}

// For callers that already hold FLock, as Handle does; calling Peak there would lock the mutex
// twice.
Tcomplex TSimVna::PeakLocked(int row, int col) const
{
    Tcomplex best;
    // Starting below zero makes the first point win even if its magnitude is 0. The strict
    // comparison keeps the earliest of equal peaks.
    double largest = -1;
    for (double f : TSimDut::LinearSweep(FStart, FStop, FPoints)) {
        const Tcomplex v = Value(f, row, col);
        // Squared magnitudes order the points just as magnitudes would. Rounding to float comes
        // after the comparison, so it cannot change the winner.
        if (v.r * v.r + v.i * v.i > largest) {
            largest = v.r * v.r + v.i * v.i;
            best = {double(float(v.r)), double(float(v.i))};
        }
    }
    return best;
}

// Real and imaginary parts alternate for the parameter last chosen, so 3 points give 6 floats. In
// the ENA case a reflection of 0.5 becomes 50 * 1.5 / 0.5 = 150 ohms.
std::vector<float> TSimVna::Pairs(bool formatted) const
{
    std::vector<float> out;
    for (double f : TSimDut::LinearSweep(FStart, FStop, FPoints)) {
        Tcomplex v = Value(f, FRow, FCol);
        // The ENA's formatted Smith data are impedances in ohms.
        if (formatted && FDialect == TSimVnaDialect::Ena && FFormat == "SMIT")
            v = Cmplx(50, 0) * (Cmplx(1, 0) + v) / (Cmplx(1, 0) - v);
        out.push_back(float(v.r));
        out.push_back(float(v.i));
    }
    return out;
}

std::string TSimVna::FloatBytes(const std::vector<float> &values) const
{
    std::string bytes;
    for (float v : values) {
        // The swap assumes a little-endian host: 1.0f is 3F800000 in hex, stored as 00 00 80 3F,
        // and sent as 3F 80 00 00 when FBigEndian is set.
        std::uint32_t raw = std::bit_cast<std::uint32_t>(v);
        if (FBigEndian)
            raw = __builtin_bswap32(raw);
        char b[4];
        std::memcpy(b, &raw, 4);
        bytes.append(b, 4);
    }
    return bytes;
}

std::string TSimVna::AsciiList(const std::vector<float> &values) const
{
    std::string text;
    for (float v : values) {
        if (!text.empty())
            text += ',';
        text += Number(double(v));
    }
    return text;
}

// The last match counts, because a trace name can contain a parameter too: "CH1_S11_1,S21" selects
// row 2, column 1. A line without a match leaves the selection alone.
void TSimVna::TakeParameter(const std::string &u)
{
    static const std::regex param("S([1-9])([1-9])");
    std::smatch last;
    for (auto it = std::sregex_iterator(u.begin(), u.end(), param); it != std::sregex_iterator(); ++it)
        last = *it;
    if (!last.empty()) {
        FRow = last[1].str()[0] - '0';
        FCol = last[2].str()[0] - '0';
    }
}

// Either answers the line or only updates state. An empty result does not end the handling: Handle
// then tries the dialect's own rules, so a line such as "FMC;LSB;OFV;" sets the format here and
// gets its data there.
std::optional<TSimReply> TSimVna::Common(const std::string &u, const std::string &line)
{
    using D = TSimVnaDialect;
    if (u == "*IDN?")
        return Text("Vorn,SIMVNA,0,1.0");
    if (u == "*OPC?" || u == "INST:SEL \"NA\";*OPC?")
        return Text("1");
    // Sweeps.
    if (u == "INIT:IMM;*WAI;*OPC?" || u == "INIT;*OPC?" || u == "INIT IMM;*OPC?") {
        ++FSweeps;
        return Text("1");
    }
    // The braces make an empty optional, the same as nullopt: the sweep is counted and no text is
    // sent from here.
    if (u == "SING;HOLD;" || u == "TRS:WFS" || u == "TRS;WFS" || u == "MEAS;*WAI" || u == "INIT1:IMM") {
        ++FSweeps;
        return {};
    }
    if (u == "INIT:CONT ON" || u == "INIT1:CONT ON" || u == "CONT;" || u == "CTN") {
        ++FContOn;
        return {};
    }
    if (u == "INIT:CONT 1;*OPC?") {
        ++FContOn;
        return Text("1");
    }
    if (u == "INIT:CONT OFF" || u == "INIT1:CONT OFF" || u == "HOLD;" || u == "HLD" || u == "SINGLE") {
        ++FContOff;
        return {};
    }
    if (u == "INIT:CONT 0;*OPC?") {
        ++FContOff;
        return Text("1");
    }
    // Transfer format and byte order.
    if (u == "FORM:BORD SWAP" || u == "FMC;LSB;OCD;" || u == "FMC;LSB;OFV;")
        FBigEndian = false;
    if (u == "FORM:BORD NORM")
        FBigEndian = true;
    if (u == "FORM:DATA ASC" || u == "FORM ASC" || u == "FORM4;")
        FAscii = true;
    // Binary float32 clears both flags, whereas choosing ASCII leaves FReal64 as it was.
    if (u == "FORM:DATA REAL,32" || u == "FORM:DATA REAL32" || u == "FORM REAL,32" || u == "FORM2;")
        FAscii = FReal64 = false;
    if (u == "FORM:DATA REAL,64") {
        FAscii = false;
        FReal64 = true;
    }
    // Anritsu: "FMB" asks for 64-bit floats, "FMC" for 32-bit ones, "LSB" little-endian.
    if (u == "FMB;LSB;OFV;") {
        FReal64 = true;
        FBigEndian = false;
    }
    if (u == "FMC;LSB;OFV;" || u == "FMC;LSB;OCD;")
        FReal64 = false;
    // Sweep settings asked and set, in each family's words.
    static const std::map<std::string, int> asked = {
        {":SENSE:FREQ:STAR?", 0}, {":SENSE:FREQ:STOP?", 1}, {":SENSE:SWE:POIN?", 2}, {"STAR?", 0},
        {"STOP?", 1},             {"POIN?;", 2},            {"SRT?", 0},            {"STP?", 1},
        {"ONP", 2},               {"STARTF?", 0},           {"STOPF?", 1},          {"SENS1:FREQ:STAR?", 0},
        {"SENS1:FREQ:STOP?", 1},  {"SENS1:SWE:POIN?", 2}};
    // The number in the table selects the setting: 0 start, 1 stop, 2 points.
    if (const auto it = asked.find(u); it != asked.end())
        return Text(Number(it->second == 0 ? FStart : it->second == 1 ? FStop : FPoints));
    if (Starts(u, ":SENSE:SWE:POIN ") || Starts(u, "SENS1:SWE:POIN "))
        FPoints = std::stoi(u.substr(u.rfind(' ') + 1));
    // "M201P?" asks whether the sweep has 201 points; stoi stops at the P.
    if (Starts(u, "M") && u.size() > 3 && u.substr(u.size() - 2) == "P?" && FDialect == D::R3751)
        return Text(std::stoi(u.substr(1)) == FPoints ? "1" : "0");
    // Channel and format.
    // "CH1" asks the R3751 its channel; it chooses channel 1 of the Anritsu families.
    if (u == "INST:NSEL?" || u == "SENSE1:ACTIVE?" || u == "CH;OPA" || u == "CHX?" ||
        (u == "CH1" && FDialect == D::R3751) || u == "OUTPCHAN;")
        return Text("1");
    if (u == "SENSE:SWEEP:TYPE?")
        return Text("LIN");
    if (std::regex_match(u, std::regex("CALC[1-4]:FORM\\?")) || u == "CALC1:SEL:FORM?" || u == "DISP:DIAG?")
        return Text(FFormat);
    // For "CALC1:FORM SMIT;" the blank is at 10 and the semicolon at 15, so 15 - 10 - 1 = 4
    // characters are taken. Without a semicolon the count is huge and substr stops at the end of
    // the line.
    if (std::regex_match(u, std::regex("CALC[1-4]:FORM [A-Z]+;?")))
        FFormat = u.substr(u.find(' ') + 1, u.find_first_of("; ", u.find(' ') + 1) - u.find(' ') - 1);
    if (u == "SMIC?" || u == "SRJX?")
        return Text(FFormat == "SMIT" ? "1" : "0");
    if (u == "POLA?" || u == "SGJB?" || u == "POLAR?")
        return Text("0");
    if (u == "GRF?")
        return Text(FFormat == "SMIT" ? "4" : "1");
    (void)line;
    return std::nullopt;
}

// Holds FLock for the whole line, so the helpers called from here must not take it again.
std::optional<TSimReply> TSimVna::Handle(const std::string &line)
{
    using D = TSimVnaDialect;
    std::lock_guard<std::mutex> lock(FLock);
    const std::string u = Upper(line);
    const std::optional<TSimReply> common = Common(u, line);
    if (common)
        return common;
    // "OUTPCHAN;" also contains "OUTP", but Common has answered it before this test.
    const bool dataRequest = u.find("DATA") != std::string::npos || u.find("OUTP") != std::string::npos ||
                             u.find("FMC;LSB;O") != std::string::npos || Starts(u, "OT1") ||
                             Starts(u, "TRACE:BODY");
    // Pairs heeds this only for the ENA; elsewhere formatted and raw requests give the same
    // numbers.
    const bool formatted = u.find("FDAT") != std::string::npos || u.find("OUTPFORM") != std::string::npos;
    switch (FDialect) {
    case D::Pna:
        // Character 4 is the channel digit; only channel 1 has a measurement to list.
        if (std::regex_match(u, std::regex("CALC[1-4]:PAR:CAT\\?")))
            return Text(u[4] == '1' ? "\"CH1_S11_1,S11\"" : "\"NO CATALOG\"");
        if (std::regex_match(u, std::regex("SENSE[1-4]:X\\?")))
            return Block(StimulusBytes());
        if (u.find(":PAR:MOD ") != std::string::npos || u.find(":PAR:DEF ") != std::string::npos)
            TakeParameter(u);
        if (dataRequest && u.find(":DATA? ") != std::string::npos)
            return FAscii ? Text(AsciiList(Pairs(formatted))) : Block(FloatBytes(Pairs(formatted)));
        // Marker 1 sits at the trace's peak once a peak search ran.
        if (std::regex_match(u, std::regex("CALC[1-4]:MARK1:(FUNC:EXEC )?MAX"))) {
            FMarkerAtPeak = true;
            return std::nullopt;
        }
        // Before any peak search the query falls through and is recorded in FUnknown.
        if (std::regex_match(u, std::regex("CALC[1-4]:MARK1:Y\\?")) && FMarkerAtPeak) {
            const Tcomplex v = PeakLocked(FRow, FCol);
            return Text(Number(v.r) + "," + Number(v.i));
        }
        break;
    case D::Zvb:
        if (u == "CALC:PAR:CAT?")
            return Text("'Vorn1','S11'");
        if (u.find(":PAR:MEAS ") != std::string::npos || u.find(":PAR:SDEF ") != std::string::npos)
            TakeParameter(u);
        if (dataRequest && u.find(":DATA? ") != std::string::npos)
            return FAscii ? Text(AsciiList(Pairs(formatted))) : Block(FloatBytes(Pairs(formatted)));
        break;
    case D::Ena:
        if (u.find(":PAR1:DEF ") != std::string::npos)
            TakeParameter(u);
        if (dataRequest && u.find(":DATA:") != std::string::npos)
            return FAscii ? Text(AsciiList(Pairs(formatted))) : Block(FloatBytes(Pairs(formatted)));
        break;
    case D::N99xx:
        if (Starts(u, "CALC:PAR1:DEF "))
            TakeParameter(u);
        // Sent as a binary block whatever FAscii says.
        if (Starts(u, "CALC:DATA? "))
            return Block(FloatBytes(Pairs(formatted)));
        break;
    case D::Hp8753: {
        if (std::regex_match(u, std::regex("S[1-4][1-4];")))
            TakeParameter(u);
        if (!dataRequest)
            break;
        const std::vector<float> p = Pairs(formatted);
        if (FAscii) {
            std::string text;
            // One point a line, real part first, with line breaks between points but none after
            // the last.
            for (std::size_t k = 0; k + 1 < p.size(); k += 2)
                text += (k ? "\n" : "") + Number(double(p[k])) + ", " + Number(double(p[k + 1]));
            return Text(text);
        }
        const std::string body = FloatBytes(p);
        // The length follows "#A" high byte first, regardless of FBigEndian: 201 points are 1608
        // bytes, sent as 06 48 hex. Sixteen bits hold at most 8191 points.
        std::string head = "#A";
        head += char((body.size() >> 8) & 0xFF);
        head += char(body.size() & 0xFF);
        return TSimReply{head + body, false};
    }
    case D::Hp4395:
        if (std::regex_match(u, std::regex("S[1-4][1-4];")))
            TakeParameter(u);
        if (dataRequest)
            return Block(FloatBytes(Pairs(formatted)));
        break;
    case D::Zvr:
        if (Starts(u, "FUNC "))
            TakeParameter(u);
        if (Starts(u, "TRACE:BODY? "))
            return TSimReply{FloatBytes(Pairs(formatted)), false};
        break;
    case D::W360:
    case D::Ms462x:
        if (std::regex_match(u, std::regex("S[1-4][1-4];")))
            TakeParameter(u);
        // Common has already set width and byte order from this same line, so StimulusBytes sends
        // 8 bytes a point after "FMB" and 4 after "FMC".
        if (u == "FMC;LSB;OFV;" || u == "FMB;LSB;OFV;") {
            const std::string body = StimulusBytes();
            return Block(body);
        }
        if (u == "FMC;LSB;OCD;" || u == "FMC;LSB;DPR1;OFD;") {
            const std::string body = FloatBytes(Pairs(formatted));
            if (FDialect == D::Ms462x)
                return Block(body);
            // Here the length goes low byte first, the reverse of the HP 8753 header: 1608 bytes
            // are sent as 48 06 hex.
            std::string head = "#A";
            head += char(body.size() & 0xFF);
            head += char((body.size() >> 8) & 0xFF);
            return Text(head + body);
        }
        break;
    case D::R3751:
        if (std::regex_match(u, std::regex("S[1-4][1-4]")))
            TakeParameter(u);
        if (Starts(u, "OT1"))
            return Text(AsciiList(Pairs(formatted)));
        break;
    case D::Cm804:
        if (Starts(u, "CALC1:PAR1:DEF "))
            TakeParameter(u);
        if (Starts(u, "CALC1:SEL:DATA:"))
            return Text(AsciiList(Pairs(formatted)));
        break;
    }
    // Only lines with a question mark are recorded, in their original spelling; other commands
    // without an answer pass silently.
    if (u.find('?') != std::string::npos)
        FUnknown.push_back(line);
    return std::nullopt;
}
