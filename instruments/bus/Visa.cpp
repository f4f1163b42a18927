/*
 * Drives instruments through a VISA library loaded at run time. Load resolves the calls and opens
 * the default resource manager, which Open and FindResources need; Open then gives a session for
 * Write, Read, ReadRaw and Clear. Those four run the library call inside BusCall and pass its
 * status to VisaCheck, which turns listed errors into exceptions. Open, by contrast, reports
 * failure as session 0, and only FindResources calls Load by itself.
 */
#include "instruments/bus/Visa.h"

#include "instruments/bus/BusWait.h"
#include "numeric/Errors.h"

#include <cstring>

// An empty result means the code is not in the table. The cast to unsigned is needed since error
// statuses are negative as ViStatus.
QString VisaErrorText(ViStatus status)
{
    struct TRow {
        std::uint32_t code;
        const char *text;
    };
    static const TRow Rows[] = {
        {0xBFFF000E, "The given session or object reference is invalid (both are the same value)."},
        {0xBFFF000F, "Specified operation could not be performed because the resource identified by vi has been "
                     "locked for this kind of access."},
        {0xBFFF0015, "Timeout expired before function completed."},
        {0xBFFF0034, "Violation of raw write protocol occurred during transfer."},
        {0xBFFF0035, "Violation of raw read protocol occurred during transfer."},
        {0xBFFF0036, "Device reported an output protocol error occurred during transfer."},
        {0xBFFF0038, "Bus error occurred during transfer."},
        {0xBFFF003A, "Unable to start read function because setup is invalid (due to attributes being set to an "
                     "inconsistent state)."},
        {0xBFFF003E, "An unknown I/O error occurred during transfer."},
        {0xBFFF005F, "No Listeners condition is detected (both NRFD and NDAC are deasserted)."},
        {0xBFFF0060, "The interface associated with the given vi is not currently the controller in charge."},
        {0xBFFF0067, "The given vi does not support this function."},
        {0xBFFF006A, "A parity error occurred during transfer."},
        {0xBFFF006B, "A framing error occurred during transfer."},
        {0xBFFF006C, "An overrun error occurred during transfer. A character was not read from the hardware before "
                     "the next character arrived."},
        {0xBFFF00A6, "The I/O connection for the given session has been lost."},
    };
    for (const TRow &r : Rows)
        if (std::uint32_t(status) == r.code)
            return QString::fromLatin1(r.text);
    return {};
}

// Raises for listed codes only; success, VI_SUCCESS_MAX_CNT and unlisted statuses return.
// 0xBFFF0015 becomes EBusTimeout and 0xBFFF00A6 becomes EBusLinkLost, so callers can tell silence
// from a lost connection.
void VisaCheck(const QString &operation, ViStatus status)
{
    const QString text = VisaErrorText(status);
    if (text.isEmpty())
        return;
    const std::string message = (operation + " error:-" + text).toStdString();
    if (std::uint32_t(status) == 0xBFFF0015)
        throw EBusTimeout(message);
    if (std::uint32_t(status) == 0xBFFF00A6)
        throw EBusLinkLost(message);
    throw ETrellinError(message);
}

TVisaLibrary &TVisaLibrary::Instance()
{
    static TVisaLibrary lib;
    return lib;
}

void *TVisaLibrary::Resolve(const char *name)
{
    void *f = FLib.Symbol(name);
    if (!f) {
        // Freed before the throw, so that Loaded() does not report a half-resolved library as
        // ready.
        FLib.Unload();
        throw ETrellinError(std::string("Failed to load function \"") + name + "\" from VISA library");
    }
    return f;
}

bool TVisaLibrary::Load()
{
    if (FLib.Loaded())
        return true;
    if (!FLib.Load(FLocation))
        return false;
    viOpenDefaultRM = reinterpret_cast<FnOpenDefaultRM>(Resolve("viOpenDefaultRM"));
    viFindRsrc = reinterpret_cast<FnFindRsrc>(Resolve("viFindRsrc"));
    viFindNext = reinterpret_cast<FnFindNext>(Resolve("viFindNext"));
    viOpen = reinterpret_cast<FnOpen>(Resolve("viOpen"));
    viClose = reinterpret_cast<FnClose>(Resolve("viClose"));
    viSetAttribute = reinterpret_cast<FnSetAttribute>(Resolve("viSetAttribute"));
    viRead = reinterpret_cast<FnRead>(Resolve("viRead"));
    viWrite = reinterpret_cast<FnWrite>(Resolve("viWrite"));
    viClear = reinterpret_cast<FnClear>(Resolve("viClear"));
    FDefaultRM = 0;
    if (viOpenDefaultRM(&FDefaultRM) != 0) {
        FDefaultRM = 0;
        FLib.Unload();
        return false;
    }
    return true;
}

void TVisaLibrary::Unload()
{
    if (!FLib.Loaded())
        return;
    // The manager is closed while viClose is still mapped; VISA closes the sessions opened through
    // it along with it.
    if (FDefaultRM)
        viClose(FDefaultRM);
    FDefaultRM = 0;
    FLib.Unload();
}

// Needs a Load that returned true. Warnings (positive statuses) keep the session; errors give 0,
// which Close ignores.
ViSession TVisaLibrary::Open(const QByteArray &descriptor)
{
    ViSession session = 0;
    BusCall([&] {
        if (viOpen(FDefaultRM, descriptor.constData(), 0, 0, &session) < 0)
            session = 0;
    });
    return session;
}

void TVisaLibrary::Close(ViSession session)
{
    // The check on the library matters for sessions closed after Unload, when viClose points into
    // freed code.
    if (session && FLib.Loaded())
        viClose(session);
}

void TVisaLibrary::SetAttribute(ViSession session, ViAttr attribute, ViAttrState value)
{
    viSetAttribute(session, attribute, value);
}

void TVisaLibrary::Clear(ViSession session)
{
    ViStatus status = 0;
    BusCall([&] { status = viClear(session); });
    VisaCheck(QStringLiteral("Visa Clear"), status);
}

void TVisaLibrary::Write(ViSession session, const QByteArray &text)
{
    // The line feed is added here, so callers pass the bare command: "*IDN?" goes out as 6 bytes.
    const QByteArray line = text + '\n';
    ViStatus status = 0;
    BusCall([&] {
        std::uint32_t written = 0;
        status = viWrite(session, reinterpret_cast<const unsigned char *>(line.constData()),
                         std::uint32_t(line.size()), &written);
    });
    VisaCheck(QStringLiteral("Visa Write"), status);
}

// Collects a text answer in chunks. VI_SUCCESS_MAX_CNT means the chunk filled up before the
// message ended, so reading goes on; any other status that VisaCheck lets pass ends the loop.
QByteArray TVisaLibrary::Read(ViSession session)
{
    QByteArray answer;
    ViStatus status = 0;
    do {
        unsigned char chunk[ReadChunk];
        std::uint32_t got = 0;
        BusCall([&] { status = viRead(session, chunk, ReadChunk, &got); });
        VisaCheck(QStringLiteral("Visa Read"), status);
        answer.append(reinterpret_cast<const char *>(chunk), qsizetype(qMin<std::uint32_t>(got, ReadChunk)));
        if (answer.size() > MaxAnswerBytes)
            throw ETrellinError(("Visa Read error:-answer longer than " + QString::number(MaxAnswerBytes) +
                                 " bytes")
                                    .toStdString());
    } while (status == VI_SUCCESS_MAX_CNT);
    // Drops trailing blanks and control bytes: "1.5 \r\n" becomes "1.5". The unsigned cast keeps
    // bytes from 128 up from counting as negative and being cut.
    while (!answer.isEmpty() && static_cast<unsigned char>(answer.back()) < 33)
        answer.chop(1);
    return answer;
}

// A single read with nothing trimmed, as binary data needs. It may return fewer than length bytes
// when the message ends sooner, and does not go on after VI_SUCCESS_MAX_CNT.
int TVisaLibrary::ReadRaw(ViSession session, char *buffer, int length)
{
    ViStatus status = 0;
    std::uint32_t got = 0;
    BusCall([&] { status = viRead(session, reinterpret_cast<unsigned char *>(buffer), std::uint32_t(length), &got); });
    VisaCheck(QStringLiteral("Visa Read"), status);
    return int(qMin<std::uint32_t>(got, std::uint32_t(length)));
}

QStringList TVisaLibrary::FindResources(const QByteArray &expression)
{
    QStringList found;
    if (!Load())
        return found;
    std::uint32_t list = 0;
    std::uint32_t count = 0;
    char desc[256] = {};
    ViStatus status = 0;
    BusCall([&] { status = viFindRsrc(FDefaultRM, expression.constData(), &list, &count, desc); });
    if (status < 0)
        return found;
    // viFindRsrc already delivers the first match in desc, so a count of 3 takes two viFindNext
    // calls. A failed one skips its entry, and at most 1000 are taken.
    const std::uint32_t bounded = qMin<std::uint32_t>(count, 1000);
    for (std::uint32_t i = 0; i < bounded; ++i) {
        if (i > 0) {
            std::memset(desc, 0, sizeof desc);
            BusCall([&] { status = viFindNext(list, desc); });
            if (status < 0)
                continue;
        }
        // Guarantees an end to the text even if the library filled all 256 bytes.
        desc[sizeof desc - 1] = 0;
        found.append(QString::fromLatin1(desc).trimmed());
    }
    viClose(list);
    return found;
}
