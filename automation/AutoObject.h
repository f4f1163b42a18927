#pragma once
// The base of every automation object and the binding of its interface's
// members to code. A call names a member and its kind; Invoke finds it in
// the type library (any case), checks and converts the arguments to the
// declared types, runs the class's bound code and turns whatever it raises
// into an EAutoError. Objects are shared: a client, a collection and a
// parent may each hold one.

#include "automation/AutoTypes.h"
#include "automation/TypeLibrary.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TAutoObject;

// Receives the events of an object's connection point.
class TEventSink {
public:
    virtual ~TEventSink() = default;
    // An event by its name in the event interface; a failure of the sink
    // raises in the object that raised the event.
    virtual void Event(const QString &name, const TAutoArgs &args) = 0;
};

using TMemberCall = std::function<TAutoVariant(TAutoObject &self, const TAutoArgs &args)>;

struct TBoundMember {
    const char *Name;
    TMemberKind Kind;
    TMemberCall Call;
};

// A class's code for the members of its interface.
struct TClassBinding {
    const char *Interface;
    std::vector<TBoundMember> Members;
};

// A member of class T: f(T &, args) returns a value or nothing.
template <class T, class F>
TBoundMember Bind(const char *name, TMemberKind kind, F f)
{
    return {name, kind, [f](TAutoObject &self, const TAutoArgs &args) -> TAutoVariant {
                T &object = static_cast<T &>(self);
                if constexpr (std::is_void_v<std::invoke_result_t<F, T &, const TAutoArgs &>>) {
                    f(object, args);
                    return {};
                } else {
                    return TAutoVariant(f(object, args));
                }
            }};
}

class TAutoObject : public std::enable_shared_from_this<TAutoObject> {
public:
    TAutoObject();
    virtual ~TAutoObject();
    TAutoObject(const TAutoObject &) = delete;
    TAutoObject &operator=(const TAutoObject &) = delete;

    // The interface the object implements, from the type library.
    const TTypeInfo &Interface() const;
    // Runs a member. Raises EAutoError: hrUnknownName-like hrMemberNotFound
    // for a name or kind the interface lacks, hrBadParamCount, hrTypeMismatch
    // and hrOverflow for arguments, the member's own code, or hrUnexpected
    // with the message of anything else the member raised.
    TAutoVariant Invoke(const QString &member, TMemberKind kind, const TAutoArgs &args);

    // The object's connection point. Objects without one refuse with
    // hrNoConnection; a single-sink point refuses a second sink with
    // hrAdviseLimit.
    virtual void Advise(std::shared_ptr<TEventSink> sink);
    virtual void Unadvise(const TEventSink *sink);

    // Automation objects alive in the process (for leak checks).
    static int LiveCount();

    virtual const TClassBinding &Binding() const = 0;
};

// A connection point of one sink: a second raises hrAdviseLimit ("Connection
// limit reached: <whose> events have a sink"), an unadvise of another or of
// none hrNoConnection.
void AdviseOne(std::shared_ptr<TEventSink> &slot, std::shared_ptr<TEventSink> sink, const char *whose);
void UnadviseOne(std::shared_ptr<TEventSink> &slot, const TEventSink *sink);

// An argument that must be an object of class T: nothing raises hrPointer
// ("Missing <what> argument"), an object of another class hrTypeMismatch.
template <class T>
std::shared_ptr<T> ArgObject(const TAutoVariant &arg, const char *what)
{
    TAutoRef o = arg.ToObject();
    if (!o)
        throw EAutoError(hrPointer, QStringLiteral("Missing %1 argument").arg(QLatin1String(what)));
    auto typed = std::dynamic_pointer_cast<T>(o);
    if (!typed)
        throw EAutoError(hrTypeMismatch, QStringLiteral("Type mismatch: %1 is not an %2")
                                             .arg(QLatin1String(o->Interface().Name), QLatin1String(what)));
    return typed;
}

// The list's index message of the program's lists.
[[noreturn]] void RaiseIndex(int index);

// Item index of a collection's list, or the index message.
template <class T>
const std::shared_ptr<T> &ItemAt(const std::vector<std::shared_ptr<T>> &items, int index)
{
    if (index < 0 || index >= int(items.size()))
        RaiseIndex(index);
    return items[std::size_t(index)];
}

// Every class binding there is, for the walk against the type library.
std::vector<const TClassBinding *> AllBindings();
