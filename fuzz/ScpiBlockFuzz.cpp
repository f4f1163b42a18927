// SCPI definite-length blocks ("#<digits><count><bytes>"): byte 0 picks the
// reader (the header alone and its bytes, the analyser's block of floats in
// either byte order, the ASCII array), the rest are the replies
// (FuzzReplies.h).
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/VNA.h"
#include "numeric/Errors.h"

#include <vector>

int FuzzScpiBlock(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::TReplies<TVNA> vna(data + 1, size - 1);
    vna.SetModel(int(TVNAtype::PNA));
    try {
        switch (data[0] % 4) {
        case 0: {
            const int count = vna.ReadSCPIheader();
            fuzz::Require(count >= 0, "a block's byte count is not negative");
            std::vector<char> bytes(std::size_t(std::min(count, 1 << 16)));
            vna.ReadBytes(bytes.data(), int(bytes.size()));
            break;
        }
        case 1: vna.ReadSCPIblock(1.0, false); break;
        case 2: vna.ReadSCPIblock(1.0, true); break;
        default: vna.ReadASCIIarray(QStringLiteral("TRAC?")); break;
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzScpiBlock)
