// The LeCroy family's LAN framing: every command goes out behind an 8-byte
// block header (0x81, 1, two zero bytes, the length with its line feed as a
// big-endian 32-bit number), and every reply comes in blocks with such a
// header, the payload length in its last three bytes. A block's payload is
// read whole and kept until the caller has taken it.
#include "instruments/drivers/OsLecroy.h"
#include "instruments/drivers/Oscilloscope.h"

#include "instruments/bus/Gpib.h"
#include "numeric/Errors.h"

#include <cstring>

bool TOscilloscope::LecroyLan() const { return FamilyHas(ffFramedOnLan) && RCtype() == rc_lan; }

void TOscilloscope::WriteFramed(const QString &command)
{
    const qsizetype length = command.toLatin1().size() + 1;
    const char header[8] = {char(0x81), 1, 0, 0, char(length >> 24), char(length >> 16), char(length >> 8),
                            char(length)};
    WriteBytes(header, 8);
    TInstrument::Write(command);
}

QByteArray TOscilloscope::ReadRaw(int count)
{
    QByteArray bytes(count, '\0');
    int got = 0;
    while (got < count) {
        const int n = TInstrument::ReadBytes(bytes.data() + got, count - got);
        if (n <= 0) {
            NoteFault();
            throw ETrellinError(("LeCroy block read error: the scope sent " + std::to_string(got) + " of " +
                                 std::to_string(count) + " bytes"));
        }
        got += n;
    }
    return bytes;
}

int TLecroyBlocks::Read(char *buffer, int length, const TRaw &raw)
{
    int got = 0;
    while (got < length) {
        if (FPending.isEmpty()) {
            const QByteArray header = raw(8);
            const int payload = int(quint8(header[5])) << 16 | int(quint8(header[6])) << 8 | int(quint8(header[7]));
            FPending = raw(payload);
            continue;
        }
        const int n = int(qMin<qsizetype>(length - got, FPending.size()));
        std::memcpy(buffer + got, FPending.constData(), std::size_t(n));
        FPending.remove(0, n);
        got += n;
    }
    return got;
}

QByteArray TLecroyBlocks::TakeLine()
{
    const qsizetype lf = FPending.indexOf('\n');
    QByteArray line = FPending.left(lf < 0 ? FPending.size() : lf);
    FPending.remove(0, lf < 0 ? FPending.size() : lf + 1);
    line.replace('\r', QByteArray());
    return line;
}

int TOscilloscope::ReadFramed(char *buffer, int length)
{
    return FBlocks.Read(buffer, length, [this](int count) { return ReadRaw(count); });
}
