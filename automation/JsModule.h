#pragma once
// The JavaScript module: Qt's engine (QtQml, which brings QtNetwork along) is
// a library of the program folder loaded with the first JavaScript page
// (platform/ProgramModules.h), so that a start loads neither. The module
// knows no automation object: it sees handles, asks its host what a name of
// one is and has the host run its members; values cross as TJsValue. Both
// sides see only this header: the calls go through the two interfaces'
// tables, so the module needs no symbol of the program.

#include <QList>
#include <QString>
#include <QStringList>

// A value between the engine and the host: an object by its handle (from 1;
// an Object of handle 0 is null), an Error by its description (the host's
// answer when a member fails; the script gets it as an exception).
struct TJsValue {
    enum class TKind { Undefined, Null, Bool, Int, Double, Text, Object, Error };
    TKind Kind = TKind::Undefined;
    double Number = 0; // a Bool (0 or 1), an Int, a Double, an Object's handle
    QString Text;      // a Text, an Error's description
};

// What the host answers for the engine, called on the script's thread while
// the main thread waits in TJsCore's calls.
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
    // Asked every 50 ms on the main thread while a script runs: true
    // interrupts it.
    virtual bool StopAsked() = 0;

protected:
    ~TJsHost() = default;
};

// How a run ended: Stopped when StopAsked interrupted it, OutOfMemory when
// the script came to hold more than MaxJsMemory, else an Error with the
// engine's message and stack when it failed.
struct TJsRun {
    bool Stopped = false;
    bool OutOfMemory = false;
    bool Error = false;
    QString Message;
    QString Stack;
};

// What the engine's heap may grow to (as the VBScript pages' heap): the
// process's memory beyond what it held when the engine was made.
constexpr qint64 MaxJsMemory = qint64(1) << 30;

// The engine, driven from the main thread; it runs the script on a thread
// of its own and turns the main thread's event loop while it waits.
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

// The module's entry point "TrellinMakeJsCore": an engine answered by host,
// which outlives it.
using TMakeJsCoreEntry = TJsCore *(*)(TJsHost *host);
