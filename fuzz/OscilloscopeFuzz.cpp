// Oscilloscope replies: byte 0 the model number, byte 1 the operation (a
// channel's waveform in binary or ASCII, the getters, LeCroy's LAN blocks
// read in pieces of the sizes the next bytes give), the rest the replies
// (FuzzReplies.h). Every waveform, block and number must end in points or a
// clear error, never in undefined behaviour, a hang or an allocation the
// reply alone sized.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/drivers/OsCommands.h"
#include "instruments/drivers/OsLecroy.h"
#include "instruments/drivers/Oscilloscope.h"
#include "numeric/Errors.h"

#include <cstring>

namespace {

// LeCroy's blocks from the bytes: the first byte of each step the read's length.
void LecroyBlocks(const std::uint8_t *data, std::size_t size)
{
    QByteArray rest(reinterpret_cast<const char *>(data), qsizetype(size));
    const TLecroyBlocks::TRaw raw = [&rest](int count) {
        if (count > rest.size())
            throw ETrellinError("The fuzz replies have run out");
        const QByteArray bytes = rest.left(count);
        rest.remove(0, count);
        return bytes;
    };
    TLecroyBlocks blocks;
    while (!rest.isEmpty()) {
        const int length = quint8(rest[0]) + 1;
        rest.remove(0, 1);
        QByteArray buffer(length, '\0');
        fuzz::Require(blocks.Read(buffer.data(), length, raw) == length, "a block read fills what it was asked");
        if (blocks.HasPending())
            blocks.TakeLine();
    }
}

} // namespace

int FuzzOscilloscope(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int operation = data[1] % 8;
    try {
        if (operation == 7) {
            LecroyBlocks(data + 2, size - 2);
            return 0;
        }
        fuzz::TReplies<TOscilloscope> os(data + 2, size - 2);
        os.SetModel(data[0] % (TOscilloscope::Families().Count() + 1));
        if (operation < 4) {
            os.AsciiMode = operation >= 2;
            os.Getscreen(operation % 2 + 1);
            fuzz::Require(os.Screen->count() <= 2 * TOscilloscope::MaxPoints, "a waveform stays within its bound");
        } else if (operation == 4) {
            os.GetVertScale();
            os.GetVertPos();
            os.GetHorizScale();
            os.GetPoints();
        } else if (operation == 5) {
            os.ReadInfo();
            os.Reset();
        } else {
            os.TakeSweep();
            os.Getscreen(1);
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzOscilloscope)
