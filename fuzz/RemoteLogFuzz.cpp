// The remote-control log: bytes an instrument sent, logged as a reply line
// and a dump, shown by the log window's dump routine, and saved.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/RemoteLog.h"
#include "numeric/Errors.h"

int FuzzRemoteLog(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TRemoteLog &log = RemoteLog();
    log.SetEnabled(true);
    log.Add(QString::fromLatin1(bytes));
    log.AddDump(bytes);
    const QStringList dump = HexDumpLines(bytes);
    fuzz::Require(dump.size() <= 32, "a dump shows at most 256 bytes, eight to a line");
    try {
        log.SaveToFile(fuzz::InputFile(nullptr, 0, QStringLiteral(".log")));
    } catch (const ETrellinError &) {
    }
    log.Clear();
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzRemoteLog)
