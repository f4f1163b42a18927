/*
 * Speaks a binary protocol in which a command byte fixes how many argument bytes follow. Feed
 * gathers input, cuts it into whole commands, records each and appends its answer. Status and
 * trace blocks are built afresh for each request from the stored sweep, values and mode, in a
 * layout that depends on the model code. Tests can override the acknowledgement, single status
 * bytes or the whole trace reply, and a mutex covers the shared state.
 */
#include "SimHandheld.h"

#include <cmath>

namespace {

// Argument bytes after each command byte; commands not listed take none.
std::size_t ArgumentBytes(std::uint8_t command)
{
    // These counts keep the parser in step. If one is wrong, argument bytes are taken for
    // commands, or the next command is swallowed as an argument.
    switch (command) {
    case 99:
    case 100:
    case 101: return 8;
    case 141:
    case 142: return 4;
    case 106:
    case 107:
    case 108:
    case 109:
    case 110:
    case 111:
    case 40:
    case 117:
    case 118:
    case 17:
    case 33: return 1;
    default: return 0;
    }
}

void PutU16(std::string &b, std::size_t at, std::uint32_t v)
{
    // Numbers go out high byte first: 300 becomes the bytes 1 and 44.
    b[at] = char(v >> 8 & 0xFF);
    b[at + 1] = char(v & 0xFF);
}

void PutU32(std::string &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = char(v >> (24 - 8 * i) & 0xFF);
}

std::string WithLength(const std::string &block)
{
    std::string out(2, '\0');
    // The length does not include its own two bytes, so a 320-byte block is preceded by 1 and 64.
    PutU16(out, 0, std::uint32_t(block.size()));
    return out + block;
}

} // namespace

TSimHandheld::TSimHandheld(int smModel, bool s113b) : FModel(smModel), FS113b(s113b)
{
    for (int i = 0; i < 11; ++i)
        FValues.push_back(std::uint32_t((250 - 2 * i) * 1000)); // -20 .. -40 dBm
}

std::string TSimHandheld::Feed(const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPending += bytes;
    std::string out;
    while (!FPending.empty()) {
        const std::uint8_t command = std::uint8_t(FPending[0]);
        const std::size_t n = 1 + ArgumentBytes(command);
        // An incomplete command stays in FPending. Command 99 needs 9 bytes, and if only 5 have
        // come, nothing is recorded or answered until the other 4 arrive.
        if (FPending.size() < n)
            break;
        TSimBytes c(FPending.begin(), FPending.begin() + std::ptrdiff_t(n));
        FPending.erase(0, n);
        FCommands.push_back(c);
        out += Answer(c);
    }
    return out;
}

std::string TSimHandheld::Answer(const TSimBytes &c)
{
    switch (c[0]) {
    case 69: {
        std::string id(13, '\0');
        id[1] = char(FModel);
        // Both names are seven characters long, "S113B" being padded with spaces, so the
        // replacement keeps the reply at 13 bytes.
        id.replace(2, 7, FS113b ? "S113B  " : "MS2711D");
        return id;
    }
    case 20:
    case 29: return StatusBlock();
    case 99:
    case 100:
    // These commands answer a fixed zero byte; the value set with SetAck applies only to the
    // default case below.
    case 255: return std::string(1, '\0');
    case 117: {
        std::string r(8, '\0');
        PutU32(r, 4, 123456);
        return r;
    }
    case 17:
    case 33: return TraceReply();
    default: return std::string(1, char(FAck));
    }
}

std::string TSimHandheld::StatusBlock() const
{
    const std::size_t size = FModel == 0 ? 171 : FModel == 10 ? 260 : FModel == 11 ? 310 : 320;
    std::string b(size, '\0');
    // The sum is formed in double, so 1e9 + 2e9 does not overflow before it is halved to a centre
    // of 1.5e9.
    const std::uint32_t centre = std::uint32_t((FStart + FStop) / 2), span = std::uint32_t(FStop - FStart);
    if (FModel == 10 || FModel == 11) {
        PutU16(b, 1, std::uint32_t(FValues.size()));
        PutU32(b, 3, std::uint32_t(FStart));
        PutU32(b, 7, std::uint32_t(FStop));
        PutU32(b, 11, centre);
        PutU32(b, 15, span);
        PutU32(b, 23, 260000); // -10 dBm
        PutU32(b, 27, 10000);
        b[FModel == 11 ? 210 : 206] = 2; // 100 kHz
        b[FModel == 11 ? 214 : 210] = 3; // 3 kHz
        b[FModel == 11 ? 227 : 223] = 1; // 10 dB
    } else if (FModel != 0) {
        // This layout carries the bandwidths and the scale as full numbers (100000, 3000, 10),
        // where models 10 and 11 send one-byte codes.
        PutU16(b, 23, std::uint32_t(FValues.size()));
        PutU16(b, 318, 1);
        PutU32(b, 25, std::uint32_t(FStart));
        PutU32(b, 29, std::uint32_t(FStop));
        PutU32(b, 33, centre);
        PutU32(b, 37, span);
        PutU32(b, 45, 260000);
        PutU32(b, 49, 10000);
        PutU32(b, 229, 100000);
        PutU32(b, 233, 3000);
        PutU32(b, 246, 10);
    }
    // Pokes are applied last so that they win over the computed fields, and a later poke at the
    // same offset wins over an earlier one. Offsets past the end of the block are ignored.
    for (const auto &[at, value] : FPokes)
        if (at < b.size())
            b[at] = char(value);
    // Models 0, 10 and 11 send the bare block. The length is added after the pokes, so their
    // offsets count from the block itself.
    return FModel == 0 || FModel == 10 || FModel == 11 ? b : WithLength(b);
}

std::string TSimHandheld::TraceReply() const
{
    if (FRawTrace)
        return FTraceReply;
    // Offset of the first value. With the S113B layout it depends on the mode as well as the
    // model, and so does the spacing: outside mode 48 each value takes 8 bytes, of which only the
    // first 4 are filled.
    const std::size_t first = FS113b ? (FMode == 48 ? 128 : 124) : FModel == 10 ? 308 : FModel == 11 ? 348 : 429;
    const std::size_t stride = FS113b && FMode != 48 ? 8 : 4;
    std::string b(first + FValues.size() * stride, '\0');
    b[13] = char(FMode);
    PutU16(b, 52, std::uint32_t(FValues.size()));
    // Start and stop move from offsets 54 and 58 to 86 and 90 for the S113B modes not listed here.
    const bool at54 = !FS113b || FMode == 0 || FMode == 1 || FMode == 2 || FMode == 48 || FMode == 64;
    PutU32(b, at54 ? 54 : 86, std::uint32_t(FStart));
    PutU32(b, at54 ? 58 : 90, std::uint32_t(FStop));
    PutU32(b, 74, 260000);
    PutU32(b, 78, 10000);
    for (std::size_t i = 0; i < FValues.size(); ++i)
        PutU32(b, first + i * stride, FValues[i]);
    return WithLength(b);
}

std::vector<TSimBytes> TSimHandheld::Commands() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FCommands;
}

void TSimHandheld::ClearCommands()
{
    std::lock_guard<std::mutex> lock(FLock);
    FCommands.clear();
}

void TSimHandheld::SetAck(std::uint8_t ack)
{
    std::lock_guard<std::mutex> lock(FLock);
    FAck = ack;
}

void TSimHandheld::SetTrace(double start, double stop, std::vector<std::uint32_t> values, std::uint8_t mode)
{
    std::lock_guard<std::mutex> lock(FLock);
    FStart = start;
    FStop = stop;
    FValues = std::move(values);
    FMode = mode;
    // The last call decides: this returns to computed traces, while SetTraceReply switches to the
    // raw bytes.
    FRawTrace = false;
}

void TSimHandheld::SetTraceReply(const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(FLock);
    FTraceReply = bytes;
    FRawTrace = true;
}

void TSimHandheld::PokeStatus(std::size_t offset, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPokes.push_back({offset, value});
}
