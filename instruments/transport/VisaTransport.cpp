/*
 * Carries an instrument's transfers over one VISA session, opened on demand by the first write or
 * read. Each transfer goes through OpenSession, so after Disconnect, Leave or a failed Clear the
 * next one simply opens again from the instrument's descriptor.
 */
#include "instruments/transport/VisaTransport.h"

#include "instruments/Instrument.h"
#include "instruments/InstrumentTimeouts.h"
#include "instruments/bus/Visa.h"

namespace {

TVisaLibrary &Visa() { return TVisaLibrary::Instance(); }

} // namespace

TVisaTransport::~TVisaTransport() { Disconnect(); }

QString TVisaTransport::BusPart() const { return "Visa:" + QString::fromLatin1(FInst.Descriptor); }

void TVisaTransport::OpenSession()
{
    if (!Visa().Load())
        throw ETrellinError("VISA library not available");
    if (FSession != 0)
        return;
    FSession = Visa().Open(FInst.Descriptor);
    if (FSession == 0)
        throw ETrellinError(("Unable to open VISA session to " + FInst.Name).toStdString());
    // Attributes belong to the session, so each newly opened one is given them afresh. Character
    // 10, the line feed, ends a read.
    Visa().SetAttribute(FSession, VI_ATTR_TMO_VALUE, ViAttrState(BoundTimeoutMs(FInst.VisaTimeOut)));
    Visa().SetAttribute(FSession, VI_ATTR_TERMCHAR, 10);
    Visa().SetAttribute(FSession, VI_ATTR_TERMCHAR_EN, 1);
}

// Zeroing the handle makes a second call harmless, such as the destructor's after Leave.
void TVisaTransport::Disconnect()
{
    if (FSession != 0)
        Visa().Close(FSession);
    FSession = 0;
}

void TVisaTransport::Write(const QByteArray &text)
{
    OpenSession();
    Visa().Write(FSession, text);
}

QByteArray TVisaTransport::Read()
{
    OpenSession();
    return Visa().Read(FSession);
}

int TVisaTransport::ReadBytes(char *buffer, int length)
{
    OpenSession();
    // A binary block may contain the byte 10, which would end the read early.
    Visa().SetAttribute(FSession, VI_ATTR_TERMCHAR_EN, 0);
    int got = 0;
    try {
        got = Visa().ReadRaw(FSession, buffer, length);
    } catch (...) {
        // Restored on failure too, or the next Read would not stop at the line feed.
        Visa().SetAttribute(FSession, VI_ATTR_TERMCHAR_EN, 1);
        throw;
    }
    Visa().SetAttribute(FSession, VI_ATTR_TERMCHAR_EN, 1);
    return got;
}

void TVisaTransport::SetTimeout(int ms)
{
    // Without a session nothing is remembered: the next open takes the instrument's VisaTimeOut.
    if (FSession != 0)
        Visa().SetAttribute(FSession, VI_ATTR_TMO_VALUE, ViAttrState(ms));
}

int TVisaTransport::TimeoutMs() const { return BoundTimeoutMs(FInst.VisaTimeOut); }

void TVisaTransport::Clear()
{
    if (FSession == 0)
        return;
    try {
        Visa().Clear(FSession);
    } catch (const std::exception &) {
        Disconnect();
    }
}
