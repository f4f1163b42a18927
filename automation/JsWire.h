#pragma once
// The messages between the program and its JavaScript process
// (automation/JsCore.h), through TJsChannel: each a frame of its byte
// length (32 bits) and then its kind and fields (TJsOut, TJsIn). Both
// sides read and write the channel themselves, never through an event
// loop, and a side waiting for its turn looks for it a little before it
// sleeps: a member call of the script is one round trip that costs no
// system call while both sides are running. An Interrupt is a run's number
// on a line of its own, JsInterruptFd, read by a thread of the process while
// the engine runs. Both sides compile this file.

#include "automation/JsCore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

enum class TJsMessage : quint8 {
    // The program to the engine.
    AddObject, // name, handle, globalMembers, members; answered by Done
    Evaluate,  // text, file; answered by Calls and then a Result
    Answer,    // the TJsValue that answers a Call (an Object's Text is its type)
    // The engine to the program.
    Call, // a TJsCallKind, a handle, a name and a list of TJsValue
    Done,
    Result, // stopped, outOfMemory, error, message, stack of a TJsRun
};

// The process's descriptors: the channel's socket and memory, and the line
// of interrupts.
constexpr int JsChannelFd = 3;
constexpr int JsInterruptFd = 4;
constexpr int JsMemoryFd = 5;

// What a Call asks of the host (TJsHost's members).
enum class TJsCallKind : quint8 { Kind, TypeName, Get, Put, Call, Item };

// A frame larger than this is no frame of the other side: the biggest holds
// a text of MaxJsText characters and the script's source.
constexpr quint32 MaxJsFrame = quint32(1) << 28;

// The process's exit code when it ran out of memory: an allocation past the
// bound failed where the engine could not turn it into an exception.
constexpr int JsOutOfMemoryExit = 90;

// A frame being written: its length, its kind, then its fields, each in
// the machine's own bytes (both sides are one build on one machine). Not a
// QDataStream: making one (and the QBuffer under it) for each message cost
// more than a member call's round trip.
class TJsOut {
public:
    explicit TJsOut(TJsMessage kind);
    TJsOut &operator<<(quint8 v) { return Raw(&v, sizeof v); }
    TJsOut &operator<<(qint32 v) { return Raw(&v, sizeof v); }
    TJsOut &operator<<(bool v) { return *this << quint8(v); }
    TJsOut &operator<<(double v) { return Raw(&v, sizeof v); }
    TJsOut &operator<<(const QString &v);
    TJsOut &operator<<(const QStringList &v);
    TJsOut &operator<<(const TJsValue &v);
    TJsOut &operator<<(const QList<TJsValue> &v);
    TJsOut &operator<<(const TJsRun &v);
    // The whole frame, its length in place.
    QByteArray Frame();

private:
    TJsOut &Raw(const void *p, qsizetype n)
    {
        FBytes.append(static_cast<const char *>(p), n);
        return *this;
    }
    QByteArray FBytes;
};

// A frame's body (its kind and fields) being read. A field the body does
// not hold reads as zero or empty and makes the reader not Ok: a reader
// never reads past the body.
class TJsIn {
public:
    explicit TJsIn(const QByteArray &body) : FAt(body.constData()), FEnd(body.constData() + body.size()) {}
    TJsIn(QByteArray &&) = delete; // it reads the body in place
    bool Ok() const { return FOk; }
    TJsIn &operator>>(quint8 &v) { return Raw(&v, sizeof v); }
    TJsIn &operator>>(qint32 &v) { return Raw(&v, sizeof v); }
    TJsIn &operator>>(bool &v);
    TJsIn &operator>>(double &v) { return Raw(&v, sizeof v); }
    TJsIn &operator>>(QString &v);
    TJsIn &operator>>(QStringList &v);
    TJsIn &operator>>(TJsValue &v);
    TJsIn &operator>>(QList<TJsValue> &v);
    TJsIn &operator>>(TJsRun &v);

private:
    TJsIn &Raw(void *p, qsizetype n);
    // A count of items of at least itemBytes each that the body can hold;
    // 0 and not Ok when it cannot.
    qint32 Count(qsizetype itemBytes);
    const char *FAt;
    const char *FEnd;
    bool FOk = true;
};

// A message's frame: the length, then the kind and the fields written by
// fields.
template <typename F> QByteArray JsFrame(TJsMessage kind, F &&fields)
{
    TJsOut out(kind);
    fields(out);
    return out.Frame();
}
inline QByteArray JsFrame(TJsMessage kind)
{
    return TJsOut(kind).Frame();
}

// The length of the frame at the front of buffer when the whole frame is
// there (its length included), 0 while it is not; -1 when the length is no
// frame's.
qsizetype JsFrameSize(const QByteArray &buffer);

// The channel between the program and its process: a frame passes through
// memory both sides map, a piece at a time, and the sides take turns, as
// the messages do (a side that has received a whole frame holds the turn
// and answers with its own). A side waiting for the turn looks for it for
// a while, then sleeps on the turn (a futex), and the other side wakes it.
// The socket carries nothing: it reads when the other side has gone.
class TJsChannel {
public:
    enum class TSide : quint32 { Program, Engine };
    enum class TReceived { Frame, Timeout, Gone };

    // Memory for a new channel (a descriptor for JsMemoryFd); -1 when none
    // can be made.
    static int NewMemory();
    // The channel of side over the memory and the socket (neither owned).
    TJsChannel(TSide side, int memory, int socket);
    ~TJsChannel();
    TJsChannel(const TJsChannel &) = delete;
    TJsChannel &operator=(const TJsChannel &) = delete;

    bool Mapped() const { return FShared != nullptr; }
    // Sends a whole frame (JsFrame); false when the other side has gone.
    bool Send(const QByteArray &frame);
    // The next frame's kind and fields into body, waiting at most ms
    // milliseconds (-1: for as long as it takes). A frame whose length is
    // not what came is Gone.
    TReceived Receive(QByteArray &body, int ms);

private:
    struct TShared;
    bool WaitTurn(int ms);
    void GiveTurn();

    TSide FSide;
    int FSocket;
    TShared *FShared = nullptr;
    QByteArray FPartial;         // pieces of a frame still coming
    bool FGone = false;
};
