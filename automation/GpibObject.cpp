/*
 * Exposes the program's GPIB controller to scripts as a table of named members, each bound to a
 * small function. The functions fetch the controller anew through Controller() on each call, so
 * nothing here keeps a pointer to it between calls. Messages go straight through as Latin-1 text.
 * Raw transfers pass through FBuff instead: a read fills it from element 0 for the script to pick
 * up by index, and a write sends what the script has put there.
 */
#include "automation/GpibObject.h"

#include "instruments/InstrumentServices.h"
#include "instruments/bus/Gpib.h"

namespace {
using K = TMemberKind;
}

// Keeps the library name in force at creation, so a script that switches to another interface can
// still go back to it. With no controller the object is made all the same and the name stays
// empty; the failure comes at the first call that needs the controller.
TGpibObject::TGpibObject()
{
    if (TGPIB *gpib = InstrumentServices().Controller())
        FSettingsLibName = gpib->Libname;
}

const QStringList &TGpibObject::KnownLibNames()
{
    static const QStringList names = [] {
        // Gives sixteen names, gpib0 to gpib7 and then hpib0 to hpib7. The order matters:
        // SetLibName quotes the first and last as the range in its message.
        QStringList n;
        for (const char *base : {"gpib", "hpib"})
            for (int i = 0; i <= 7; ++i)
                n << QLatin1String(base) + QString::number(i);
        return n;
    }();
    return names;
}

TGPIB &TGpibObject::Controller() const
{
    TGPIB *gpib = InstrumentServices().Controller();
    if (!gpib)
        throw EAutoError(hrUnexpected, QStringLiteral("There is no GPIB controller"));
    return *gpib;
}

void TGpibObject::SetLibName(const QString &name)
{
    TGPIB &gpib = Controller();
    // Interface names match in any letter case, so "GPIB3" passes and is stored as typed. The name
    // kept at creation and the controller's present one must match exactly.
    const bool known = KnownLibNames().contains(name, Qt::CaseInsensitive) ||
                       (!FSettingsLibName.isEmpty() && name == FSettingsLibName) || name == gpib.Libname;
    if (!known)
        throw EAutoError(hrInvalidArg,
                         QStringLiteral("Library name \"%1\" is not accepted: use an interface name (%2 to %3) "
                                        "or the one set in System Setup")
                             .arg(name, KnownLibNames().first(), KnownLibNames().last()));
    gpib.Libname = name;
}

// Hands out a reference, so reading and writing Buff share one check. Valid indexes are 0 to
// 32000; a written value is cut to 16 bits by the caller, so 65537 is stored as 1.
std::uint16_t &TGpibObject::BuffAt(int index)
{
    if (index < 0 || index >= BuffSize)
        RaiseIndex(index);
    return FBuff[std::size_t(index)];
}

int TGpibObject::CheckedCount(int count)
{
    // Zero is refused as well as negatives; 32001 is the largest count and uses the whole buffer.
    if (count < 1 || count > BuffSize)
        RaiseIndex(count);
    return count;
}

void TGpibObject::Advise(std::shared_ptr<TEventSink> sink)
{
    AdviseOne(FEvents, std::move(sink), "the GPIB");
}

void TGpibObject::Unadvise(const TEventSink *sink)
{
    UnadviseOne(FEvents, sink);
}

const TClassBinding &TGpibObject::Bindings()
{
    using T = TGpibObject;
    static const TClassBinding b{
        "IGPIB",
        {
            Bind<T>("driver", K::Get, [](T &o, const TAutoArgs &) { return int(o.Controller().LibType()); }),
            Bind<T>("driver", K::Put, [](T &o, const TAutoArgs &a) {
                const int type = a[0].ToLong();
                // Checked before the cast, so the controller is handed one of the library types
                // from LtSicl to LtNone.
                if (type < LtSicl || type > LtNone)
                    throw EAutoError(hrInvalidArg, QStringLiteral("Invalid GPIB library type %1").arg(type));
                o.Controller().SetLibType(TlibType(type));
            }),
            Bind<T>("Write", K::Method,
                    [](T &o, const TAutoArgs &a) { o.Controller().Write(a[0].ToLong(), a[1].ToText().toLatin1()); }),
            Bind<T>("Read", K::Method,
                    [](T &o, const TAutoArgs &a) { return QString::fromLatin1(o.Controller().Read(a[0].ToLong())); }),
            Bind<T>("LibName", K::Get, [](T &o, const TAutoArgs &) { return o.Controller().Libname; }),
            Bind<T>("LibName", K::Put, [](T &o, const TAutoArgs &a) { o.SetLibName(a[0].ToText()); }),
            Bind<T>("NIboardNo", K::Get, [](T &o, const TAutoArgs &) { return o.Controller().NIBoardNo(); }),
            Bind<T>("NIboardNo", K::Put, [](T &o, const TAutoArgs &a) { o.Controller().SetNIBoardNo(a[0].ToLong()); }),
            Bind<T>("Timeout", K::Get, [](T &o, const TAutoArgs &a) { return o.Controller().GetTimeout(a[0].ToLong()); }),
            Bind<T>("Timeout", K::Put,
                    [](T &o, const TAutoArgs &a) { o.Controller().SetTimeout(a[0].ToLong(), a[1].ToLong()); }),
            Bind<T>("ReadBytes", K::Method, [](T &o, const TAutoArgs &a) {
                // A wrong count fails here, before anything is asked of the device.
                const int count = CheckedCount(a[1].ToLong());
                QByteArray bytes(count, '\0');
                // The controller's result bounds the copy: a negative one becomes 0 and copies
                // nothing, and one above count is cut to count.
                const int n = std::clamp(o.Controller().ReadBytes(a[0].ToLong(), bytes.data(), count), 0, count);
                // Elements from n on keep what they held before. The cast to an unsigned byte
                // makes 0xFF arrive as 255 and not, where char is signed, as 65535.
                for (int i = 0; i < n; ++i)
                    o.FBuff[std::size_t(i)] = std::uint8_t(bytes[i]);
            }),
            Bind<T>("Buff", K::Get, [](T &o, const TAutoArgs &a) { return int(o.BuffAt(a[0].ToLong())); }),
            Bind<T>("Buff", K::Put,
                    [](T &o, const TAutoArgs &a) { o.BuffAt(a[0].ToLong()) = std::uint16_t(a[1].ToLong() & 0xFFFF); }),
            Bind<T>("Buffcount", K::Get, [](T &o, const TAutoArgs &) { return o.Controller().Bytesread(); }),
            Bind<T>("WriteBytes", K::Method, [](T &o, const TAutoArgs &a) {
                const int count = CheckedCount(a[1].ToLong());
                // Each element is a character; beyond Latin-1 it goes through the code page.
                QString text;
                text.reserve(count);
                for (int i = 0; i < count; ++i)
                    text.append(QChar(o.FBuff[std::size_t(i)]));
                const QByteArray bytes = text.toLatin1();
                o.Controller().WriteBytes(a[0].ToLong(), bytes, count);
            }),
            Bind<T>("Reset", K::Method, [](T &o, const TAutoArgs &) { o.Controller().Init(); }),
            Bind<T>("Spoll", K::Method,
                    [](T &o, const TAutoArgs &a) { return int(o.Controller().SerialPoll(a[0].ToLong())); }),
        }};
    return b;
}
