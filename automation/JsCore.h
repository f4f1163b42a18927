#pragma once
// The JavaScript engine's two sides. Qt's engine (QtQml, which brings
// QtNetwork along) runs in a program of its own beside Trellin3,
// "trellin_js" (automation/modules/JsRunner.cpp), one process for each
// engine: so a start loads neither library, what a script holds is that
// process's memory alone, bounded by the system (an allocation past the
// bound fails at once, whatever call of the engine makes it), and Stop ends
// a run within a second whatever the engine is doing: the engine is asked
// to stop and, when a long call of its own does not listen, the process is
// ended and made anew.
//
// The engine knows no automation object: it sees handles, asks its host
// what a name of one is and has the host run its members, on the
// program's main thread, each call one round trip answered at once; values
// cross as TJsValue.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A value between the engine and the host: an object by its handle (from 1;
// an Object of handle 0 is null) and the name of its type (so the engine
// asks what a name of a type is once), an Error by its description (the
// host's answer when a member fails; the script gets it as an exception).
struct TJsValue {
    enum class TKind { Undefined, Null, Bool, Int, Double, Text, Object, Error };
    TKind Kind = TKind::Undefined;
    double Number = 0; // a Bool (0 or 1), an Int, a Double, an Object's handle
    QString Text;      // a Text, an Object's type, an Error's description
    // An Object the program holds beyond the call that gave it (a chart, a
    // collection), which may come again: the engine keeps its proxy, so it
    // is the same proxy each time. An object made for the call alone (a
    // point) is not kept: keeping every one made a walk over a curve's
    // points slower at each point.
    bool Kept = false;
};

// What the host answers for the engine, on the main thread while TJsCore's
// calls wait.
class TJsHost {
public:
    // 0 no such member, 1 a property read and written without an index, 2 a
    // function (a method or an indexed property).
    virtual int Kind(int handle, const QString &name) = 0;
    virtual QString TypeName(int handle) = 0;
    virtual TJsValue Get(int handle, const QString &name) = 0;
    // Undefined, or an Error.
    virtual TJsValue Put(int handle, const QString &name, const TJsValue &value) = 0;
    // A method or an indexed property read or written; the empty name is the
    // object's default member.
    virtual TJsValue Call(int handle, const QString &name, const QList<TJsValue> &args) = 0;
    virtual TJsValue Item(int handle, int index) = 0;
    // Asked every few tens of milliseconds while a script runs: true stops it.
    virtual bool StopAsked() = 0;

protected:
    ~TJsHost() = default;
};

// How a run ended: Stopped when StopAsked stopped it, OutOfMemory when the
// script came to hold more than MaxJsMemory, else an Error with the engine's
// message and stack when it failed. After a stop that the engine did not
// heed and after running out of memory the engine is a new one, holding the
// objects added since the last Reset and no code.
struct TJsRun {
    bool Stopped = false;
    bool OutOfMemory = false;
    bool Error = false;
    QString Message;
    QString Stack;
};

// What a script's engine may hold (as the VBScript pages' heap): its
// process's data beyond what the new engine held.
constexpr qint64 MaxJsMemory = qint64(1) << 30;
// The longest text a script hands the program in one value (as VBScript's
// longest text).
constexpr qsizetype MaxJsText = qsizetype(1) << 24;

// The engine, driven from the main thread. While it waits it answers the
// script's member calls as they come and turns the event loop every few
// tens of milliseconds (StopAsked, which pumps the host's events).
class TJsCore {
public:
    virtual ~TJsCore() = default;
    // A new engine: no code, no named object.
    virtual void Reset() = 0;
    // The object of handle as the global name; with globalMembers its
    // members listed are global names too.
    virtual void AddObject(const QString &name, int handle, bool globalMembers, const QStringList &members) = 0;
    virtual TJsRun Evaluate(const QString &text, const QString &file) = 0;
};

// An engine answered by host, which outlives it, in a process of the
// program at path. Raises EAutoError ("JavaScript engine not available:
// ...") when the process cannot be started.
std::unique_ptr<TJsCore> MakeJsCore(TJsHost &host, const QString &path);
