#pragma once
// The messages between the program and its JavaScript process
// (automation/JsCore.h), through TJsChannel: each a frame of its byte
// length (32 bits) and then its kind and fields in a QDataStream. Both
// sides read and write the channel themselves, never through an event
// loop, and a side waiting for its turn looks for it a little before it
// sleeps: a member call of the script is one round trip that costs no
// system call while both sides are running. An Interrupt is a run's number
// on a line of its own, JsInterruptFd, read by a thread of the process while
// the engine runs. Both sides compile this file.

#include "automation/JsCore.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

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

QDataStream &operator<<(QDataStream &s, const TJsValue &v);
QDataStream &operator>>(QDataStream &s, TJsValue &v);
QDataStream &operator<<(QDataStream &s, const TJsRun &r);
QDataStream &operator>>(QDataStream &s, TJsRun &r);

// A message's frame: the length, then the kind and the fields written by
// fields into the stream.
template <typename F> QByteArray JsFrame(TJsMessage kind, F &&fields)
{
    QByteArray frame;
    QDataStream s(&frame, QIODevice::WriteOnly);
    s << quint32(0) << quint8(kind);
    fields(s);
    QDataStream(&frame, QIODevice::ReadWrite) << quint32(frame.size() - sizeof(quint32));
    return frame;
}
inline QByteArray JsFrame(TJsMessage kind)
{
    return JsFrame(kind, [](QDataStream &) {});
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
