// The raw serial byte handling: an instrument on a pseudo-terminal sends the
// bytes after byte 1 to a COM port opened as the program opens one (the
// serial module, raw mode). Byte 0 picks the end-of-response text (line
// feed, carriage return, both, or ";"), byte 1 how the answer is read: one
// line (bit 0 clear) or every line by its end, then the rest in one block
// read of (byte 1 >> 1) bytes, no more than were left unless byte 0's bit 2
// is set (so that a read waits for bytes that never come only then).
// Every read ends in the bytes sent or with a COM port error, and what is
// read is what was sent.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/bus/BusWait.h"
#include "instruments/bus/ComPort.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

int FuzzSerial(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    int master = -1, slave = -1;
    char name[128] = {};
    fuzz::Require(::openpty(&master, &slave, name, nullptr, nullptr) == 0, "a pseudo-terminal to send from");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    static const char *const eols[] = {"\n", "\r", "\r\n", ";"};
    const QByteArray eol = eols[data[0] % 4];
    // No more than the terminal holds unread, so that sending never waits.
    const QByteArray sent(reinterpret_cast<const char *>(data + 2), qsizetype(std::min<std::size_t>(size - 2, 2048)));
    QByteArray read;
    {
        TcomPort port;
        port.SetDevice(QString::fromLatin1(name));
        port.SetTimeout(100);
        port.SetEndOfResponse(eol);
        try {
            fuzz::Require(port.Open(), "the pseudo-terminal opens as a COM port");
            for (qsizetype at = 0; at < sent.size();) {
                const ssize_t n = ::write(master, sent.constData() + at, std::size_t(sent.size() - at));
                fuzz::Require(n > 0, "the instrument sends its bytes");
                at += n;
            }
            // As many ends as were sent, so that a read finds its end; a
            // line read drops what came after an earlier line, so it is one.
            const bool lines = data[1] & 1;
            for (qsizetype at = sent.indexOf(eol); at >= 0; at = sent.indexOf(eol, at + eol.size())) {
                read += (lines ? port.ReadDelim(eol) : port.ReadStr()) + eol;
                if (!lines)
                    break;
            }
            int n = data[1] >> 1;
            if (!(data[0] & 4))
                n = int(std::min<qsizetype>(n, sent.size() - read.size()));
            std::vector<char> block(std::size_t(std::max(n, 0)));
            port.Read(block.data(), int(block.size()));
            read.append(block.data(), qsizetype(block.size()));
        } catch (const ERS232error &) {
        } catch (const EBusTimeout &) {
            // A read that waits for more than was sent ends here, as the buses' reads do.
        }
    }
    ::close(slave);
    ::close(master);
    fuzz::Require(sent.startsWith(read), "what is read is what was sent");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzSerial)
