/*
 * Carries GPIB traffic over the route chosen by FLibtype: SICL, an NI-488.2 style card library, or
 * a Prologix adapter on USB or LAN. A transfer takes the busy flag, waits the command delay, sees
 * that the route is open and branches to that route's helper. The card libraries work with handles
 * per address, cached in iaddr, whereas an adapter has one current address, cached in Pxaddress.
 * Transfers through the card libraries run on a worker thread by way of BusCall, and the errors
 * found are raised on the calling thread.
 */
#include "instruments/bus/Gpib.h"

#include "instruments/bus/BusWait.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/PrologixUsb.h"
#include "instruments/bus/Sicl.h"
#include "numeric/Vorntypes.h"

#include <cstring>

QString NiErrorText(int code)
{
    static const char *const Texts[] = {"System error",
                                        "Function requires GPIB board to be CIC",
                                        "No listeners at address",
                                        "Interface board not addressed correctly",
                                        "Invalid argument to function call",
                                        "Function requires GPIB board to be SAC",
                                        "I/O operation aborted",
                                        "Non-existent interface board",
                                        "DMA Error",
                                        "Unknown error",
                                        "I/O operation started before previous operation completed",
                                        "No capability for intended operation",
                                        "File system operation error",
                                        "",
                                        "Command error during device call",
                                        "Serial poll status byte lost",
                                        "SRQ stuck on",
                                        "",
                                        "",
                                        "",
                                        "The return buffer is full",
                                        "Address or board is locked"};
    // Codes outside the table take entry 9, "Unknown error", so the index always stays within it.
    if (code < 0 || code > 21)
        code = 9;
    return QString::fromLatin1(Texts[code]);
}

namespace {

QByteArray TrimTrailing(QByteArray s)
{
    // Drops blanks, line ends, NULs and other control bytes, all below 33. The unsigned cast
    // matters where char is signed: bytes from 128 up would count as negative and be cut off too.
    while (!s.isEmpty() && static_cast<unsigned char>(s.back()) < 33)
        s.chop(1);
    return s;
}

// Data bytes the adapters would otherwise take as their own line ends or
// command marks travel escaped.
QByteArray PrologixEscape(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (char c : data) {
        // 27 is the escape character, which must itself be escaped. The three bytes "A+\n" become
        // five: A, 27, +, 27, line feed.
        if (c == '\r' || c == '\n' || c == 27 || c == '+')
            out.append(char(27));
        out.append(c);
    }
    return out;
}

TGpibLibrary &Ni() { return TGpibLibrary::Instance(); }
TSiclLibrary &Sicl() { return TSiclLibrary::Instance(); }

} // namespace

// 10000 ms is a step of the time-out table, so it needs no rounding, unlike the values given to
// SetTimeout.
TGPIB::TGPIB(QObject *owner) : QObject(owner) { FTimeout.fill(10000); }

TGPIB::~TGPIB() = default;

// The guard holds the flag for as long as it lives, so callers must keep it in a named variable;
// an unnamed one would free the bus again at once. It is needed because window commands can run
// while BusCall or BusDelay waits and could start a second transfer.
TBusyGuard TGPIB::Busy() { return TBusyGuard(FBusy, "The GPIB bus is busy with another transfer"); }

bool TGPIB::Initialised() const { return SiclLoaded || Ni488Loaded || (FUsb && FUsb->IsOpen()) || Socket; }

// Called before an address is used as an index into iaddr or FTimeout, which have no bounds check
// of their own here.
void TGPIB::CheckAddress(int address) const
{
    if (address < 0 || address >= AddressCount)
        throw EGPIBerror(("Invalid GPIB address " + QString::number(address)).toStdString());
}

void TGPIB::Delay()
{
    // BusDelay raises EBusStopped when the user stops, in which case the transfer ends before
    // anything is sent.
    if (CommandDelay > 0)
        BusDelay(CommandDelay);
}

void TGPIB::CloseUSBAdapter()
{
    if (FUsb)
        FUsb->Close();
}

void TGPIB::FreeSocket() { Socket.reset(); }

// Opens the chosen route after closing those of the other adapters, and returns at once when it is
// already open. Failure to find a library or adapter raises an exception, so false is never
// returned.
bool TGPIB::Init()
{
    switch (FLibtype) {
    case LtSicl: {
        CloseUSBAdapter();
        FreeSocket();
        if (SiclLoaded)
            return true;
        const int rc = Sicl().Load();
        // -2 means the library was found but lacks a function, which the message names; other
        // non-zero results are reported as a library not found.
        if (rc == -2)
            throw EGPIBerror(("Invalid function \"" + Sicl().MissingEntry() + "\" in " + Sicl().Location()).toStdString());
        if (rc != 0)
            throw EGPIBerror(("Unable to find " + Sicl().Location()).toStdString());
        int session = 0;
        const QByteArray name = Libname.toLatin1();
        BusCall([&] { session = Sicl().iopen(name.constData()); });
        boardhandle = session;
        // A session of 0 is SICL's sign of failure. SiclLoaded then stays false, so the next
        // transfer tries the whole opening again.
        SiclLoaded = session != 0;
        if (!SiclLoaded)
            throw EGPIBerror(("Failed to initialise " + Libname).toStdString());
        return true;
    }
    case LtNi488:
    case LtAgt488: {
        CloseUSBAdapter();
        FreeSocket();
        if (Ni488Loaded)
            return true;
        const bool agilent = FLibtype == LtAgt488;
        if (Ni().Load(agilent) != 0)
            throw EGPIBerror(("Unable to find " + Ni().Location(agilent)).toStdString());
        Ni488Loaded = true;
        const QByteArray board = "gpib" + QByteArray::number(FboardNo);
        // The order counts: interface clear makes the board controller in charge, which the 488.2
        // calls need, and the REN setting needs the handle that ibfind returns. The captures by
        // reference hold good because BusCall does not return before the worker is done.
        BusCall([&] {
            if (AssertIFC || Use4882)
                Ni().SendIFC(FboardNo);
            boardhandle = Ni().ibfind(board.constData());
            if (AssertREN)
                Ni().ibconfig(boardhandle, IbcSRE, 1);
        });
        return true;
    }
    case LtPrologix: {
        if (FUsb && FUsb->IsOpen())
            return true;
        FreeSocket();
        // Kept in a local until the adapter has answered and is set up. If a step raises, the
        // object closes itself and FUsb is not replaced by a half-prepared adapter.
        auto usb = std::make_unique<TPrologixUsb>();
        usb->SetDeviceFolder(UsbDeviceFolder);
        const QStringList devices = usb->Devices();
        if (devices.isEmpty())
            throw EGPIBerror("No prologix interfaces found");
        if (devices.size() > 1)
            throw EGPIBerror(("More than one Prologix adapter found (" + QString::number(devices.size()) +
                              "); none was opened")
                                 .toStdString());
        usb->Open(devices.first());
        usb->SetTimeouts(10000, 0);
        // Asking for the version proves that an adapter is listening before any settings are sent
        // to it.
        usb->WriteLine("++ver");
        if (usb->ReadLine().isEmpty())
            throw ETrellinError("No response from Prologix USB adapter");
        // Makes the adapter the bus controller, has it assert EOI with the last byte, append no
        // terminator to the data, and not read by itself after a write. Reads therefore need the
        // explicit "++read" that ReadAnswer and ReadBytes send.
        for (const char *c : {"++mode 1", "++eoi 1", "++eos 3", "++auto 0"})
            usb->WriteLine(c);
        FUsb = std::move(usb);
        // With the cached address at 0, the next transfer to another address sends "++addr" first
        // instead of relying on what an earlier adapter was told.
        Pxaddress = 0;
        return true;
    }
    case LtPrologixLAN: {
        CloseUSBAdapter();
        // A connection is reused only while it still matches LanIP and LanPort. EnsureInit does
        // not make this comparison: it calls Init only when no route is open, so new LAN settings
        // need a direct call of Init.
        if (Socket && Socket->Address() == LanIP && Socket->Port() == LanPort)
            return true;
        FreeSocket();
        auto socket = std::make_unique<TLANSocket>();
        socket->Open(LanIP, LanPort);
        socket->Write("++ver");
        if (socket->Read().isEmpty())
            throw ETrellinError(("No adapter response at LAN address - " + LanIP).toStdString());
        for (const char *c : {"++mode 1", "++eoi 1", "++eos 3", "++auto 0"})
            socket->Write(c);
        Socket = std::move(socket);
        Pxaddress = 0;
        return true;
    }
    default:
        throw ETrellinError("No GPIB card specified.");
    }
}

void TGPIB::EnsureInit()
{
    if (!Initialised())
        Init();
}

void TGPIB::RaiseNi(bool reading, int address, int err)
{
    // FErrno keeps the code after the exception; codes above 21 are stored as 9, "Unknown error".
    FErrno = err > 21 ? 9 : err;
    const std::string text = ((reading ? "GPIB error reading from address " : "GPIB error writing to address ") +
                              QString::number(address) + "\nReported error:- " + NiErrorText(FErrno))
                                 .toStdString();
    // Error 6, the transfer aborted: the card gave up waiting at its time-out.
    constexpr int AbortedByTimeout = 6;
    // A time-out gets its own exception type so that callers can tell an instrument that is slow
    // or silent from a fault of the bus.
    if (FErrno == AbortedByTimeout)
        throw EBusTimeout(text);
    throw EGPIBerror(text);
}

void TGPIB::RaiseSicl(const char *what, int address, int code)
{
    FErrno = code;
    // igeterrstr is a pointer into the library and may be empty, and its result may be null; the
    // message then ends without a reason.
    const char *text = Sicl().igeterrstr ? Sicl().igeterrstr(code) : nullptr;
    throw EGPIBerror((QString::fromLatin1(what) + QString::number(address) + "\nReported error:- " +
                      QString::fromLatin1(text ? text : ""))
                         .toStdString());
}

// Returns the library's handle for an address, opening it on first use. It stays in iaddr, where 0
// means not opened, until SetLibType clears the array. The result is 0 for the adapters and in
// Use4882 mode, where transfers name the board and address instead.
int TGPIB::DeviceHandle(int address)
{
    CheckAddress(address);
    EnsureInit();
    if (iaddr[address] != 0)
        return iaddr[address];
    if (IsNi()) {
        if (Use4882)
            return 0;
        int ud = -1;
        int err = 0;
        const int code = MsToTimeoutCode(FTimeout[address]);
        // The error is fetched on the worker as well, since the library keeps its status for the
        // thread that made the call.
        BusCall([&] {
            ud = Ni().ibdev(FboardNo, address, 0, code, 1, 0x100A);
            err = Ni().GpibError();
        });
        if (ud == -1)
            RaiseNi(false, address, err);
        iaddr[address] = ud;
        return ud;
    }
    if (FLibtype == LtSicl) {
        INST h = 0;
        const QByteArray name = (Libname + "," + QString::number(address)).toLatin1();
        BusCall([&] { h = Sicl().iopen(name.constData()); });
        if (h == 0)
            throw EGPIBerror(("GPIB error writing to address " + QString::number(address) + "\nSICL32 open Error")
                                 .toStdString());
        // -1 turns the termination character off. Handles rest in this state: SiclReadInto and
        // WriteX change it for one transfer and must put it back.
        Sicl().itermchr(h, -1);
        Sicl().itimeout(h, FTimeout[address]);
        iaddr[address] = h;
        return h;
    }
    return 0;
}

void TGPIB::SetPXaddress(int address)
{
    CheckAddress(address);
    // The address is sent only when it changes, which saves a command on repeated transfers to one
    // instrument.
    if (address == Pxaddress)
        return;
    PxCommand("++addr " + QByteArray::number(address));
    // Recorded only after the command went out; if sending raises, the cache still holds the old
    // address and the next transfer tries again.
    Pxaddress = address;
}

void TGPIB::PxCommand(const QByteArray &command)
{
    if (FLibtype == LtPrologix) {
        if (!FUsb || !FUsb->IsOpen())
            Init();
        FUsb->WriteLine(command);
    } else {
        if (!Socket)
            Init();
        Socket->Write(command);
    }
}

// Does not open anything itself: a PxCommand must come first, which sees to the adapter and sends
// the question this line answers.
QByteArray TGPIB::PxLine() { return FLibtype == LtPrologix ? FUsb->ReadLine() : Socket->Read(); }

// Runs a library transfer on the worker and returns the byte count. The clean-up in after runs
// whether or not the status shows an error, so a device mode changed for one transfer is back in
// place before an exception leaves here.
int TGPIB::NiCall(bool reading, int address, const std::function<void()> &call, const std::function<void()> &after)
{
    int sta = 0;
    int err = 0;
    int cnt = 0;
    // The status words belong to the thread that made the call; they are
    // taken before the clean-up calls overwrite them.
    BusCall([&] {
        call();
        sta = Ni().GpibStatus();
        err = Ni().GpibError();
        cnt = Ni().GpibCount();
        if (after)
            after();
    });
    if (sta & ERR)
        RaiseNi(reading, address, err);
    // Reached when the time-out bit is set without the error bit. With both set, the branch above
    // raises from the error code, where code 6 also becomes EBusTimeout.
    if (reading && (sta & TIMO))
        throw EBusTimeout(("GPIB error reading from address " + QString::number(address) +
                           "\nReported error:- GPIB Timeout")
                              .toStdString());
    return cnt;
}

void TGPIB::SiclCall(const char *what, int address, const std::function<int()> &call)
{
    int rc = 0;
    // The code is only stored on the worker; RaiseSicl then runs on the calling thread.
    BusCall([&] { rc = call(); });
    if (rc != 0)
        RaiseSicl(what, address, rc);
}

void TGPIB::PxSend(int address, const QByteArray &command)
{
    EnsureInit();
    // The address must go out first, because the adapter applies data and "++" commands to its
    // current address.
    SetPXaddress(address);
    PxCommand(command);
}

void TGPIB::NiWrite(int address, const QByteArray &bytes, bool eoi)
{
    const int ud = DeviceHandle(address);
    // Handles are opened with EOI on the last byte, so it has to be switched off for this one
    // write and on again afterwards. In Use4882 mode there is no device handle to change; Send
    // takes the end mode with the call, 2 with EOI and 0 without.
    const bool eotOff = !eoi && !Use4882;
    NiCall(
        false, address,
        [&] {
            if (Use4882) {
                Ni().Send(FboardNo, Addr4882_t(address), bytes.constData(), long(bytes.size()), eoi ? 2 : 0);
                return;
            }
            if (eotOff)
                Ni().SetEOTMode(ud, 0);
            Ni().ibwrt(ud, bytes.constData(), long(bytes.size()));
        },
        [&] {
            if (eotOff)
                Ni().SetEOTMode(ud, 1);
        });
}

void TGPIB::SiclWrite(int address, const QByteArray &bytes, bool eoi)
{
    const INST h = DeviceHandle(address);
    SiclCall("GPIB error writing to address ", address, [&] {
        unsigned long actual = 0;
        return Sicl().iwrite(h, bytes.constData(), (unsigned long)bytes.size(), eoi ? 1 : 0, &actual);
    });
}

void TGPIB::Write(int address, const QByteArray &str)
{
    const TBusyGuard busy = Busy();
    Delay();
    CheckAddress(address);
    EnsureInit();
    switch (FLibtype) {
    case LtSicl:
        // The card libraries get a line feed with EOI on it. The adapters get the escaped text
        // without one and mark its end by EOI, as set up in Init.
        SiclWrite(address, str + '\n', true);
        break;
    case LtNi488:
    case LtAgt488:
        NiWrite(address, str + '\n', true);
        break;
    case LtPrologix:
    case LtPrologixLAN:
        PxSend(address, PrologixEscape(str));
        break;
    default:
        break;
    }
}

// Like Write, but over the card libraries the line feed goes out without EOI, for instruments that
// go by the character alone. On the adapters the two methods do the same.
void TGPIB::WriteX(int address, const QByteArray &str)
{
    const TBusyGuard busy = Busy();
    Delay();
    CheckAddress(address);
    EnsureInit();
    switch (FLibtype) {
    case LtSicl: {
        const INST h = DeviceHandle(address);
        Sicl().itermchr(h, '\n');
        try {
            SiclWrite(address, str + '\n', false);
        } catch (...) {
            // Put back on failure too; otherwise later binary reads on this handle would stop at
            // the first byte equal to a line feed.
            Sicl().itermchr(h, -1);
            throw;
        }
        Sicl().itermchr(h, -1);
        break;
    }
    case LtNi488:
    case LtAgt488:
        NiWrite(address, str + '\n', false);
        break;
    case LtPrologix:
    case LtPrologixLAN:
        PxSend(address, PrologixEscape(str));
        break;
    default:
        break;
    }
}

void TGPIB::WriteBytes(int address, const QByteArray &str, int len)
{
    const TBusyGuard busy = Busy();
    Delay();
    // A negative len counts as 0, and one beyond the end takes the whole of str. No line feed is
    // added.
    const QByteArray bytes = str.left(qMax(0, len));
    switch (FLibtype) {
    case LtSicl:
        SiclWrite(address, bytes, true);
        break;
    case LtNi488:
    case LtAgt488:
        NiWrite(address, bytes, true);
        break;
    case LtPrologix:
    case LtPrologixLAN: {
        EnsureInit();
        SetPXaddress(address);
        // Escaping can lengthen the data, so the size passed on is that of the escaped bytes and
        // not len.
        const QByteArray escaped = PrologixEscape(bytes);
        if (FLibtype == LtPrologix)
            FUsb->WriteBytes(escaped, int(escaped.size()));
        else
            Socket->WriteBytes(escaped.constData(), int(escaped.size()));
        break;
    }
    default:
        EnsureInit();
        break;
    }
}

// The end of a read is given twice, once for each mode: termination serves only Receive in Use4882
// mode, eosLf only the device handle. Callers must pass a matching pair, as ReadAnswer does with
// '\n' and true, or 0x100 and false.
int TGPIB::NiReadInto(int address, char *buffer, int length, int termination, bool eosLf)
{
    const int ud = DeviceHandle(address);
    const bool eosChange = eosLf && !Use4882;
    const int cnt = NiCall(
        true, address,
        [&] {
            if (Use4882) {
                Ni().Receive(FboardNo, Addr4882_t(address), buffer, length, termination);
                return;
            }
            if (eosChange)
                Ni().SetEOSMode(ud, 0x140A);
            Ni().ibrd(ud, buffer, length);
        },
        [&] {
            // The same mode that DeviceHandle gave ibdev, so the next read does not end at a line
            // feed.
            if (eosChange)
                Ni().SetEOSMode(ud, 0x100A);
        });
    // Held within the buffer, because callers use the count as the size of their data.
    return qBound(0, cnt, length);
}

int TGPIB::SiclReadInto(int address, char *buffer, int length, bool lineFeed)
{
    const INST h = DeviceHandle(address);
    unsigned long actual = 0;
    if (lineFeed)
        Sicl().itermchr(h, '\n');
    try {
        SiclCall("GPIB error reading from address ", address, [&] {
            int reason = 0;
            return Sicl().iread(h, buffer, (unsigned long)length, &reason, &actual);
        });
    } catch (...) {
        if (lineFeed)
            Sicl().itermchr(h, -1);
        throw;
    }
    if (lineFeed)
        Sicl().itermchr(h, -1);
    return int(qMin<unsigned long>(actual, (unsigned long)length));
}

QByteArray TGPIB::ReadAnswer(int address, bool lineFeed)
{
    const TBusyGuard busy = Busy();
    Delay();
    CheckAddress(address);
    EnsureInit();
    // Through the card libraries, one call returns at most ReadBufferSize bytes; the array is then
    // cut to the count received.
    QByteArray data(ReadBufferSize, '\0');
    switch (FLibtype) {
    case LtSicl:
        data.resize(SiclReadInto(address, data.data(), ReadBufferSize, lineFeed));
        return TrimTrailing(data);
    case LtNi488:
    case LtAgt488:
        data.resize(NiReadInto(address, data.data(), ReadBufferSize, lineFeed ? '\n' : 0x100, lineFeed));
        return TrimTrailing(data);
    case LtPrologix:
    case LtPrologixLAN: {
        // 10 is the line feed's character code: the adapter reads up to that character, or else up
        // to EOI.
        PxSend(address, lineFeed ? "++read 10" : "++read eoi");
        const QByteArray line = PxLine();
        // Only a read up to EOI over USB takes an empty line for a time-out; in the other cases
        // the caller gets an empty answer.
        if (line.isEmpty() && FLibtype == LtPrologix && !lineFeed)
            throw EBusTimeout(("GPIB timeout reading from address " + QString::number(address)).toStdString());
        return TrimTrailing(line);
    }
    default:
        return {};
    }
}

QByteArray TGPIB::Read(int address) { return ReadAnswer(address, false); }

QByteArray TGPIB::ReadX(int address) { return ReadAnswer(address, true); }

// Reads raw data: nothing is trimmed, so zeros and control bytes at the end survive. The count may
// be less than length and is also kept in FbytesRead; buff must have room for length bytes.
int TGPIB::ReadBytes(int address, char *buff, int length)
{
    const TBusyGuard busy = Busy();
    Delay();
    CheckAddress(address);
    length = qMax(0, length);
    int count = 0;
    switch (FLibtype) {
    case LtSicl:
        count = SiclReadInto(address, buff, length, false);
        break;
    case LtNi488:
    case LtAgt488:
        count = NiReadInto(address, buff, length, 0x100, false);
        break;
    case LtPrologix:
        PxSend(address, "++read eoi");
        count = FUsb->ReadBytes(buff, length);
        break;
    case LtPrologixLAN:
        PxSend(address, "++read eoi");
        count = Socket->ReadBytes(buff, length);
        break;
    default:
        EnsureInit();
        break;
    }
    FbytesRead = count;
    return count;
}

void TGPIB::Local(int address)
{
    const TBusyGuard busy = Busy();
    Delay();
    switch (FLibtype) {
    case LtSicl: {
        const INST h = DeviceHandle(address);
        SiclCall("SICL error accessing address ", address, [&] { return Sicl().ilocal(h); });
        break;
    }
    case LtNi488:
    case LtAgt488: {
        CheckAddress(address);
        EnsureInit();
        // The library takes a list of addresses that must end with NOADDR.
        const Addr4882_t list[2] = {Addr4882_t(address), NOADDR};
        BusCall([&] { Ni().EnableLocal(FboardNo, list); });
        break;
    }
    case LtPrologix:
    case LtPrologixLAN:
        PxSend(address, "++loc");
        break;
    default:
        EnsureInit();
        break;
    }
}

void TGPIB::clear(int address)
{
    const TBusyGuard busy = Busy();
    Delay();
    switch (FLibtype) {
    case LtSicl: {
        const INST h = DeviceHandle(address);
        SiclCall("SICL error accessing address ", address, [&] { return Sicl().iclear(h); });
        break;
    }
    case LtNi488:
    case LtAgt488: {
        const int ud = DeviceHandle(address);
        BusCall([&] { Ni().ibclr(ud); });
        break;
    }
    case LtPrologix:
    case LtPrologixLAN:
        PxSend(address, "++clr");
        // What the adapter passed on from an answer nobody read goes too.
        if (FLibtype == LtPrologix)
            FUsb->Discard();
        else
            Socket->Discard();
        break;
    default:
        EnsureInit();
        break;
    }
}

unsigned char TGPIB::SerialPoll(int address)
{
    const TBusyGuard busy = Busy();
    Delay();
    switch (FLibtype) {
    case LtSicl: {
        const INST h = DeviceHandle(address);
        unsigned char stb = 0;
        BusCall([&] { Sicl().ireadstb(h, &stb); });
        return stb;
    }
    case LtNi488:
    case LtAgt488: {
        CheckAddress(address);
        EnsureInit();
        short result = 0;
        BusCall([&] { Ni().ReadStatusByte(FboardNo, Addr4882_t(address), &result); });
        return static_cast<unsigned char>(result & 0xFF);
    }
    case LtPrologix:
    case LtPrologixLAN: {
        CheckAddress(address);
        EnsureInit();
        // The command carries the address itself, so the adapter's current address and Pxaddress
        // stay as they are.
        PxCommand("++spoll " + QByteArray::number(address));
        return static_cast<unsigned char>(ParseInt(PxLine().trimmed().toStdString()) & 0xFF);
    }
    default:
        EnsureInit();
        return 0;
    }
}

// Asks whether any instrument requests service. The request line is shared by the whole bus, so no
// address is given and SICL uses the board's session; SerialPoll then finds out which instrument
// it was.
bool TGPIB::SRQtest()
{
    const TBusyGuard busy = Busy();
    Delay();
    EnsureInit();
    switch (FLibtype) {
    case LtSicl: {
        int result = 0;
        BusCall([&] { Sicl().igpibbusstatus(boardhandle, 2, &result); });
        return result != 0;
    }
    case LtNi488:
    case LtAgt488: {
        short result = 0;
        BusCall([&] { Ni().TestSRQ(FboardNo, &result); });
        return result != 0;
    }
    case LtPrologix:
    case LtPrologixLAN:
        PxCommand("++srq");
        return ParseInt(PxLine().trimmed().toStdString()) != 0;
    default:
        return false;
    }
}

// The busy flag is held for the whole wait, so transfers started from the window meanwhile are
// refused. SICL and the adapters are asked up to 100 times, SrqPollInterval apart, and the user's
// Stop ends the wait in BusDelay. WaitSRQ is one library call, which runs until the library
// returns.
bool TGPIB::WaitForSRQ()
{
    const TBusyGuard busy = Busy();
    switch (FLibtype) {
    case LtSicl:
        EnsureInit();
        for (int round = 0; round < 100; ++round) {
            int result = 0;
            BusCall([&] { Sicl().igpibbusstatus(boardhandle, 2, &result); });
            if (result != 0)
                return true;
            BusDelay(SrqPollInterval);
        }
        return false;
    case LtNi488:
    case LtAgt488: {
        EnsureInit();
        short result = 0;
        BusCall([&] { Ni().WaitSRQ(FboardNo, &result); });
        return result == 1;
    }
    case LtPrologix:
    case LtPrologixLAN:
        EnsureInit();
        for (int round = 0; round < 100; ++round) {
            BusDelay(SrqPollInterval);
            PxCommand("++srq");
            if (PxLine().trimmed() == "1")
                return true;
        }
        return false;
    default:
        return false;
    }
}

void TGPIB::SetRemote(bool v)
{
    // Only the NI-style libraries are switched here; the other routes return without a word, even
    // when the bus is busy.
    if (!IsNi())
        return;
    const TBusyGuard busy = Busy();
    EnsureInit();
    BusCall([&] { Ni().ibconfig(boardhandle, IbcSRE, v ? 1 : 0); });
}

int TGPIB::GetTimeout(int address) const
{
    CheckAddress(address);
    return FTimeout[address];
}

void TGPIB::SetTimeout(int address, int ms)
{
    CheckAddress(address);
    // Stored before DeviceHandle is called, so a handle opened there already starts with the new
    // value. Rounding goes up to the next step: 2500 is kept as 3000.
    FTimeout[address] = RoundTimeoutMs(ms);
    const int handle = DeviceHandle(address);
    switch (FLibtype) {
    case LtSicl:
        Sicl().itimeout(handle, FTimeout[address]);
        break;
    case LtNi488:
    case LtAgt488:
        Ni().SetTMO(handle, MsToTimeoutCode(FTimeout[address]));
        break;
    case LtPrologix:
        // An adapter has one time-out, not one per address: it takes ms unrounded, and the last
        // value set applies to every instrument behind it.
        FUsb->SetTimeouts(ms, 0);
        break;
    case LtPrologixLAN:
        Socket->SetTimeOut(ms);
        break;
    default:
        break;
    }
}

QByteArray TGPIB::GetPXid()
{
    if (FLibtype != LtPrologixLAN)
        throw EGPIBerror("The GPIB controller is not set to the Prologix LAN adapter");
    const TBusyGuard busy = Busy();
    EnsureInit();
    Socket->Write("++ver");
    return Socket->Read();
}

// Closes the old route and opens nothing; the next transfer does that through EnsureInit. Choosing
// the type already set changes nothing.
void TGPIB::SetLibType(TlibType value)
{
    if (value == FLibtype)
        return;
    if (FLibtype == LtSicl && SiclLoaded) {
        Sicl().Unload();
        SiclLoaded = false;
    } else if (FLibtype != LtSicl && Ni488Loaded) {
        // Serves both NI-style types, which share one binding. A change between them must unload
        // too, or Init would find Ni488Loaded set and go on with the wrong library.
        Ni().Unload();
        Ni488Loaded = false;
    }
    if (FLibtype == LtPrologix && FUsb) {
        FUsb.reset();
        Pxaddress = 0;
    }
    if (FLibtype == LtPrologixLAN && Socket) {
        FreeSocket();
        Pxaddress = 0;
    }
    // Handles of the old library mean nothing to the new one.
    iaddr.fill(0);
    FLibtype = value;
}
