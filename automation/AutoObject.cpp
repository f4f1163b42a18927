/*
 * Takes a member call from its name to the bound code of the object's class, and keeps the rules
 * of single-sink connection points. Invoke looks the member up in the type library, converts the
 * arguments and only then searches the class's binding, so bound code starts with arguments of the
 * declared types. Failures on the way are raised as EAutoError. The two sink helpers work on a
 * slot that the calling object owns.
 */
#include "automation/AutoObject.h"

#include "automation/CallsInside.h"

#include <atomic>
#include <exception>

namespace {
// Atomic, so that objects made and destroyed on different threads are still counted correctly.
std::atomic<int> Live{0};
}

void RaiseIndex(int index)
{
    throw EAutoError(hrUnexpected, QStringLiteral("List index out of bounds (%1)").arg(index));
}

void AdviseOne(std::shared_ptr<TEventSink> &slot, std::shared_ptr<TEventSink> sink, const char *whose)
{
    if (slot)
        throw EAutoError(hrAdviseLimit,
                         QStringLiteral("Connection limit reached: %1 events have a sink").arg(QLatin1String(whose)));
    slot = std::move(sink);
}

void UnadviseOne(std::shared_ptr<TEventSink> &slot, const TEventSink *sink)
{
    // A null sink matches whatever the slot holds; otherwise the pointers must be identical. An
    // empty slot is refused in both cases.
    if (!slot || (sink && slot.get() != sink))
        throw EAutoError(hrNoConnection, QStringLiteral("No such connection"));
    slot.reset();
}

TAutoObject::TAutoObject()
{
    // Paired with the destructor; copying is deleted, so no object can appear without passing
    // here.
    ++Live;
}

TAutoObject::~TAutoObject()
{
    --Live;
}

int TAutoObject::LiveCount()
{
    return Live;
}

const TTypeInfo &TAutoObject::Interface() const
{
    // Binding is pure virtual, so this must not be called while the base class is being
    // constructed or destroyed.
    const TTypeInfo *t = FindType(QLatin1String(Binding().Interface));
    if (!t)
        throw EAutoError(hrUnexpected, QStringLiteral("Interface %1 is not in the type library")
                                           .arg(QLatin1String(Binding().Interface)));
    return *t;
}

void TAutoObject::Advise(std::shared_ptr<TEventSink>)
{
    throw EAutoError(hrNoConnection, QStringLiteral("%1 raises no events").arg(QLatin1String(Interface().Name)));
}

void TAutoObject::Unadvise(const TEventSink *)
{
    throw EAutoError(hrNoConnection, QStringLiteral("%1 raises no events").arg(QLatin1String(Interface().Name)));
}

TAutoVariant TAutoObject::Invoke(const QString &member, TMemberKind kind, const TAutoArgs &args)
{
    const TTypeInfo &type = Interface();
    const TMemberInfo *info = FindMember(type, member, kind);
    if (!info) {
        // Both failures carry the same code, but the text tells a wrong kind of access, such as
        // setting a read-only property, from an unknown name.
        if (HasMember(type, member))
            throw EAutoError(hrMemberNotFound, QStringLiteral("%1.%2 has no %3")
                                                   .arg(QLatin1String(type.Name), member,
                                                        QLatin1String(KindName(kind))));
        throw EAutoError(hrMemberNotFound,
                         QStringLiteral("Unknown name: %1 has no member %2").arg(QLatin1String(type.Name), member));
    }
    // The count must match exactly; there are no optional arguments. This also keeps the ParamType
    // index below in range.
    if (int(args.size()) != info->ArgCount())
        throw EAutoError(hrBadParamCount, QStringLiteral("Wrong number of arguments: %1 %2 takes %3, not %4")
                                              .arg(QLatin1String(info->Name), QLatin1String(KindName(kind)))
                                              .arg(info->ArgCount())
                                              .arg(args.size()));
    TAutoArgs typed;
    typed.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        try {
            typed.push_back(args[i].As(info->ParamType(int(i))));
        } catch (const EAutoError &e) {
            // Keeps the code of the failed conversion and puts the argument's position, counted
            // from 1, before its text.
            throw EAutoError(e.Code, QStringLiteral("Argument %1 of %2: %3")
                                         .arg(i + 1)
                                         .arg(QLatin1String(info->Name), e.Description));
        }
    }
    const TBoundMember *bound = nullptr;
    // The client's spelling was settled by FindMember, so the library's own name is compared here,
    // with case. The scan does not stop at a match: of two equal entries the last wins.
    for (const TBoundMember &b : Binding().Members)
        if (b.Kind == kind && qstrcmp(b.Name, info->Name) == 0)
            bound = &b;
    if (!bound)
        throw EAutoError(hrNotImpl, QStringLiteral("%1.%2 is not implemented")
                                        .arg(QLatin1String(type.Name), QLatin1String(info->Name)));
    // Keeps the object while its member runs (a member may pump events, in
    // which its last holder may let it go).
    const TAutoRef keep = shared_from_this();
    // Declared after keep and so destroyed before it: the scope closes while the object is still
    // sure to exist.
    const TAutomationCallScope inside;
    try {
        return bound->Call(*this, typed);
    } catch (const EAutoError &) {
        // Without this handler the ones below would replace the member's own code with
        // hrUnexpected.
        throw;
    } catch (const std::exception &e) {
        throw EAutoError(hrUnexpected, QString::fromStdString(e.what()));
    } catch (...) {
        throw EAutoError(hrUnexpected, QStringLiteral("Unexpected failure in %1").arg(QLatin1String(info->Name)));
    }
}
