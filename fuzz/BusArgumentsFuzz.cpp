// The automation bridge's reading of a D-Bus call: the bytes choose the
// request, its member and its signature (from the bridge's own, or made up),
// and arguments of every type the bus delivers (booleans, integers of each
// width, doubles, texts of any bytes, object paths of known and unknown
// objects, signatures, variants in variants, arrays), which are decoded and
// run on a point or an application object. Whatever comes, the call ends in
// a result or an automation error with a code and a text; nothing else
// escapes, and no object is lost or leaked.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "automation/AutoObject.h"
#include "automation/BusArguments.h"
#include "automation/ClassFactory.h"

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

#include <cstring>

namespace {

class TBytes {
public:
    TBytes(const std::uint8_t *d, std::size_t n) : data(d), size(n) {}
    bool Empty() const { return at >= size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    template <class T> T Take()
    {
        T v{};
        const std::size_t n = std::min(sizeof v, size - std::min(at, size));
        std::memcpy(&v, data + at, n);
        at += n;
        return v;
    }
    QString Text()
    {
        const std::size_t n = std::min<std::size_t>(Byte() % 24, size - std::min(at, size));
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        return s;
    }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
};

const char *const Paths[] = {"/", "/p", "/a", "/gone", ""};

QVariant Value(TBytes &in, int depth)
{
    switch (in.Byte() % 14) {
    case 0:
        return bool(in.Byte() & 1);
    case 1:
        return QVariant::fromValue(in.Take<uchar>());
    case 2:
        return QVariant::fromValue(in.Take<short>());
    case 3:
        return QVariant::fromValue(in.Take<ushort>());
    case 4:
        return in.Take<int>();
    case 5:
        return in.Take<uint>();
    case 6:
        return in.Take<qlonglong>();
    case 7:
        return in.Take<qulonglong>();
    case 8:
        return in.Take<double>();
    case 9:
        return in.Text();
    case 10:
        return QVariant::fromValue(QDBusObjectPath(QLatin1String(Paths[in.Byte() % std::size(Paths)])));
    case 11:
        return QVariant::fromValue(QDBusSignature(QStringLiteral("a{sv}")));
    case 12:
        return depth < 3 ? QVariant::fromValue(QDBusVariant(Value(in, depth + 1))) : QVariant();
    default:
        return QStringList{in.Text()};
    }
}

} // namespace

int FuzzBusArguments(const std::uint8_t *data, std::size_t size)
{
    TBytes in(data, size);
    const int live = TAutoObject::LiveCount();
    {
        const TAutoRef point = CreateObject(QStringLiteral("Trellin3.Point"));
        const TAutoRef app = CreateObject(QStringLiteral("Trellin3.COMTrellin"));
        const TPathResolver resolve = [&](const QString &path) -> TAutoRef {
            if (path == QLatin1String("/p"))
                return point;
            if (path == QLatin1String("/a"))
                return app;
            RaiseObjectGone();
        };
        static const char *const members[] = {"CreateObject", "ObjectCount", "Get", "Put", "Call",
                                              "Advise", "Unadvise", "Release", "Other"};
        static const char *const signatures[] = {"s", "", "sav", "savv", "av", "v"};
        const bool onRoot = in.Byte() & 1;
        const QString member = QLatin1String(members[in.Byte() % std::size(members)]);
        const QString signature = QLatin1String(signatures[in.Byte() % std::size(signatures)]);
        QVariantList args;
        const int count = in.Byte() % 4;
        for (int i = 0; i < count && !in.Empty(); ++i) {
            if (in.Byte() % 3 == 0) {
                QVariantList list;
                const int n = in.Byte() % (MaxBusArgs + 3);
                for (int k = 0; k < n && !in.Empty(); ++k)
                    list << Value(in, 0);
                args << QVariant::fromValue(list);
            } else {
                args << Value(in, 0);
            }
        }
        try {
            const TBusCall call = ParseBusCall(onRoot, member, signature, args);
            TAutoArgs decoded = DecodeBusArgs(call.Args, resolve);
            if (call.Request == TBusRequest::Put)
                decoded.push_back(DecodeBusValue(call.Value, resolve));
            const TAutoRef target = in.Byte() & 1 ? app : point;
            // The bytes name a member of the interface, or make one up; Sleep
            // would only make the run wait.
            const auto &names = target->Interface().Members;
            const QString name = in.Byte() % 4 == 0 ? call.Member
                                                     : QLatin1String(names[in.Byte() % names.size()].Name);
            if (name.compare(QLatin1String("Sleep"), Qt::CaseInsensitive) != 0) {
                const TMemberKind kind = TMemberKind(in.Byte() % 3);
                const TAutoVariant result = target->Invoke(name, kind, decoded);
                EncodeBusValue(result, [](const TAutoRef &) { return QStringLiteral("/r"); });
            }
        } catch (const EAutoError &e) {
            fuzz::Require(e.Code != 0 && !e.Description.isEmpty(), "a refusal has a code and a text");
        }
    }
    fuzz::Require(TAutoObject::LiveCount() == live, "every object made is released");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzBusArguments)
