#pragma once
// The messages between the program and its JavaScript process
// (automation/JsCore.h), over the process's standard input and output:
// each a frame of its byte length (32 bits) and then its kind and fields
// in a QDataStream. Both sides compile this file.

#include "automation/JsCore.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

enum class TJsMessage : quint8 {
    // The program to the engine.
    AddObject, // name, handle, globalMembers, members; answered by Done
    Evaluate,  // text, file; answered by Calls and then a Result
    Answer,    // the TJsValue that answers a Call
    Interrupt, // stop the evaluation under way
    // The engine to the program.
    Call,      // a TJsCallKind, a handle, a name and a list of TJsValue
    Done,
    Result,    // stopped, outOfMemory, error, message, stack of a TJsRun
};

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
