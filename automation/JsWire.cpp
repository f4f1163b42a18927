#include "automation/JsWire.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/futex.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

TJsOut::TJsOut(TJsMessage kind)
{
    FBytes.reserve(64);
    const quint32 length = 0; // set by Frame
    Raw(&length, sizeof length);
    *this << quint8(kind);
}

TJsOut &TJsOut::operator<<(const QString &v)
{
    *this << qint32(v.size());
    return Raw(v.constData(), v.size() * qsizetype(sizeof(QChar)));
}

TJsOut &TJsOut::operator<<(const QStringList &v)
{
    *this << qint32(v.size());
    for (const QString &t : v)
        *this << t;
    return *this;
}

TJsOut &TJsOut::operator<<(const TJsValue &v)
{
    return *this << quint8(v.Kind) << v.Number << v.Text << v.Kept;
}

TJsOut &TJsOut::operator<<(const QList<TJsValue> &v)
{
    *this << qint32(v.size());
    for (const TJsValue &a : v)
        *this << a;
    return *this;
}

TJsOut &TJsOut::operator<<(const TJsRun &r)
{
    return *this << r.Stopped << r.OutOfMemory << r.Error << r.Message << r.Stack;
}

QByteArray TJsOut::Frame()
{
    const quint32 length = quint32(FBytes.size() - qsizetype(sizeof(quint32)));
    std::memcpy(FBytes.data(), &length, sizeof length);
    return std::move(FBytes);
}

TJsIn &TJsIn::Raw(void *p, qsizetype n)
{
    if (!FOk || FEnd - FAt < n) {
        FOk = false;
        std::memset(p, 0, std::size_t(n));
        return *this;
    }
    std::memcpy(p, FAt, std::size_t(n));
    FAt += n;
    return *this;
}

qint32 TJsIn::Count(qsizetype itemBytes)
{
    qint32 n = 0;
    *this >> n;
    if (n < 0 || qsizetype(n) * itemBytes > FEnd - FAt) {
        FOk = false;
        return 0;
    }
    return n;
}

TJsIn &TJsIn::operator>>(bool &v)
{
    quint8 b = 0;
    *this >> b;
    v = b != 0;
    return *this;
}

TJsIn &TJsIn::operator>>(QString &v)
{
    const qint32 n = Count(sizeof(QChar));
    v = QString(n, Qt::Uninitialized);
    return Raw(v.data(), n * qsizetype(sizeof(QChar)));
}

TJsIn &TJsIn::operator>>(QStringList &v)
{
    const qint32 n = Count(sizeof(qint32));
    v.clear();
    v.reserve(n);
    for (qint32 i = 0; i < n && FOk; ++i)
        *this >> v.emplace_back();
    return *this;
}

TJsIn &TJsIn::operator>>(TJsValue &v)
{
    quint8 kind = 0;
    *this >> kind >> v.Number >> v.Text >> v.Kept;
    v.Kind = kind <= quint8(TJsValue::TKind::Error) ? TJsValue::TKind(kind) : TJsValue::TKind::Undefined;
    return *this;
}

TJsIn &TJsIn::operator>>(QList<TJsValue> &v)
{
    // A value is at least its kind, its number, its text's length and Kept.
    const qint32 n = Count(1 + sizeof(double) + sizeof(qint32) + 1);
    v.clear();
    v.reserve(n);
    for (qint32 i = 0; i < n && FOk; ++i)
        *this >> v.emplace_back();
    return *this;
}

TJsIn &TJsIn::operator>>(TJsRun &r)
{
    return *this >> r.Stopped >> r.OutOfMemory >> r.Error >> r.Message >> r.Stack;
}

qsizetype JsFrameSize(const QByteArray &buffer)
{
    if (buffer.size() < qsizetype(sizeof(quint32)))
        return 0;
    quint32 length = 0;
    std::memcpy(&length, buffer.constData(), sizeof length);
    if (length == 0 || length > MaxJsFrame)
        return -1;
    const qsizetype whole = qsizetype(sizeof(quint32)) + length;
    return buffer.size() >= whole ? whole : 0;
}

namespace {

// The bytes of a frame one piece carries.
constexpr quint32 PieceBytes = 256 * 1024;
// How long a side looks for its turn before it sleeps: a member call's
// answer comes within microseconds while both sides run, and a sleep and
// its wake cost tens of microseconds (more on a virtual machine), which
// made a call take several times what the call itself does. Looking this
// long costs nothing that matters: it ends at the first piece the other
// side gives, and a side that waits longer (a script computing between its
// calls, a program busy with a paint) sleeps after it.
constexpr qint64 LookNs = 200 * 1000;
// How often a side that waits with a time looks whether the other has gone.
constexpr qint64 GoneMs = 100;

inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

struct TJsChannel::TShared {
    std::atomic<quint32> Turn;      // the side that may write
    std::atomic<quint32> Asleep[2]; // a side that sleeps on its socket
    quint32 Size;                   // this piece's bytes
    quint32 Left;                   // the frame's bytes after this piece
    char Data[PieceBytes];
};
static_assert(std::atomic<quint32>::is_always_lock_free, "the sides share the turn across processes");

int TJsChannel::NewMemory()
{
    const int fd = ::memfd_create("trellin_js", MFD_CLOEXEC);
    if (fd >= 0 && ::ftruncate(fd, sizeof(TShared)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TJsChannel::TJsChannel(TSide side, int memory, int socket) : FSide(side), FSocket(socket)
{
    void *p = ::mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (p != MAP_FAILED)
        FShared = static_cast<TShared *>(p);
}

TJsChannel::~TJsChannel()
{
    if (FShared)
        ::munmap(FShared, sizeof(TShared));
}

bool TJsChannel::Send(const QByteArray &frame)
{
    qsizetype at = 0;
    do {
        // The turn is this side's once it has received the other's frame;
        // between the pieces of a large frame, once the other has taken one.
        if (!WaitTurn(-1))
            return false;
        const quint32 n = quint32(std::min<qsizetype>(PieceBytes, frame.size() - at));
        std::memcpy(FShared->Data, frame.constData() + at, n);
        at += n;
        FShared->Size = n;
        FShared->Left = quint32(frame.size() - at);
        GiveTurn();
    } while (at < frame.size());
    return true;
}

TJsChannel::TReceived TJsChannel::Receive(QByteArray &body, int ms)
{
    for (;;) {
        if (!WaitTurn(ms))
            return FGone ? TReceived::Gone : TReceived::Timeout;
        const quint32 size = std::min(FShared->Size, PieceBytes);
        const quint32 left = FShared->Left;
        if (FPartial.size() + qsizetype(size) + qsizetype(left) > qsizetype(MaxJsFrame) + qsizetype(sizeof(quint32))) {
            FGone = true;
            return TReceived::Gone;
        }
        FPartial.append(FShared->Data, size);
        if (left > 0) {
            // Taken: the next piece may come.
            GiveTurn();
            continue;
        }
        const QByteArray frame = std::exchange(FPartial, QByteArray());
        if (JsFrameSize(frame) != frame.size()) {
            FGone = true;
            return TReceived::Gone;
        }
        body = frame.mid(sizeof(quint32));
        return TReceived::Frame;
    }
}

bool TJsChannel::WaitTurn(int ms)
{
    const quint32 me = quint32(FSide);
    if (!FShared || FGone)
        return false;
    if (FShared->Turn.load() == me)
        return true;
    QElapsedTimer clock;
    clock.start();
    // Looking: the other side on another processor gives the turn within
    // a microsecond of its answer.
    do {
        for (int i = 0; i < 64; ++i) {
            if (FShared->Turn.load(std::memory_order_acquire) == me)
                return true;
            Relax();
        }
    } while (clock.nsecsElapsed() < LookNs);
    for (;;) {
        // Asleep before the turn is looked at again: the other side, which
        // gives the turn before it looks whether this one sleeps, never
        // misses both. The program's wait looks every GoneMs whether the
        // engine is still there (and ends at the time asked); the engine's
        // sleeps until the turn comes: its program ends it.
        FShared->Asleep[me].store(1);
        if (FShared->Turn.load() != me) {
            const qint64 left = ms < 0 ? GoneMs : std::min<qint64>(GoneMs, std::max<qint64>(0, ms - clock.elapsed()));
            const timespec timeout{time_t(left / 1000), long(left % 1000) * 1000000};
            const bool endless = ms < 0 && FSide == TSide::Engine;
            ::syscall(SYS_futex, &FShared->Turn, FUTEX_WAIT, 1 - me, endless ? nullptr : &timeout, nullptr, 0);
        }
        FShared->Asleep[me].store(0);
        if (FShared->Turn.load() == me)
            return true;
        pollfd p{FSocket, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            // The socket carries nothing: it reads when the other side has gone.
            FGone = true;
            return false;
        }
        if (ms >= 0 && clock.elapsed() >= ms)
            return false;
    }
}

void TJsChannel::GiveTurn()
{
    const quint32 other = 1 - quint32(FSide);
    FShared->Turn.store(other);
    if (FShared->Asleep[other].load())
        ::syscall(SYS_futex, &FShared->Turn, FUTEX_WAKE, 1, nullptr, nullptr, 0);
}
