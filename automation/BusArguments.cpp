/*
 * Turns an incoming D-Bus message into a request on the object tree, and automation results back
 * into bus values. ParseBusCall picks the request from a table by path kind and member, checks
 * signature and argument count, unpacks the argument array and limits its text, but leaves the
 * values in bus form. DecodeBusArgs converts them later, looking object paths up through the
 * caller's resolver. EncodeBusValue is the way back, and the two error-name functions carry a
 * result code as text in either direction. Refusals are raised as EAutoError, and no state is kept
 * between calls.
 */
#include "automation/BusArguments.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

#include <limits>

namespace {

struct TRequestShape {
    const char *Member;
    bool OnRoot;
    const char *Signature;
    TBusRequest Request;
};

// Each member name stands in one row, so the first row that fits name and path kind decides. A
// wrong signature there raises at once and no later row is tried.
const TRequestShape Shapes[] = {
    {"CreateObject", true, "s", TBusRequest::Create},
    {"ObjectCount", true, "", TBusRequest::ObjectCount},
    {"Get", false, "sav", TBusRequest::Get},
    {"Put", false, "savv", TBusRequest::Put},
    {"Call", false, "sav", TBusRequest::Call},
    {"Members", false, "", TBusRequest::Members},
    {"Advise", false, "", TBusRequest::Advise},
    {"Unadvise", false, "", TBusRequest::Unadvise},
    {"Release", false, "", TBusRequest::Release},
    {"Next", false, "i", TBusRequest::Next},
    {"Skip", false, "i", TBusRequest::Skip},
    {"Reset", false, "", TBusRequest::Reset},
};

[[noreturn]] void Refuse(const QString &why)
{
    throw EAutoError(hrTypeMismatch, why);
}

// Takes 64 bits so that the range is checked before narrowing: an unsigned 4294967295 raises
// hrOverflow instead of turning into -1.
std::int32_t Held(qint64 v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EAutoError(hrOverflow, QStringLiteral("Overflow: %1 does not fit a long").arg(v));
    return std::int32_t(v);
}

// Basic types an argument array may hold besides variants (clients that
// send a list of numbers as "ad", for example).
bool BasicType(QChar c)
{
    return QStringView(u"bynqiuxtdso").contains(c);
}

// The request's signature with its argument array of any basic type: "sav" matches "sai" too.
bool SameShape(const QString &signature, const char *shape)
{
    const QString s = QLatin1String(shape);
    if (signature == s)
        return true;
    // For the shape "savv" the array starts at 1: "saiv" has the same length, the same "sa" before
    // and the same "v" after, and i is a basic type, so it matches. A shape without "av" gives -1
    // and takes only the exact signature. The length is compared first, which keeps the index
    // below in range.
    const int array = int(s.indexOf(QLatin1String("av")));
    return array >= 0 && signature.size() == s.size() && signature.left(array + 1) == s.left(array + 1)
           && BasicType(signature[array + 1]) && signature.mid(array + 2) == s.mid(array + 2);
}

// The elements of an argument array the bus left packed.
QVariantList Unpack(const QDBusArgument &arg)
{
    const QString signature = arg.currentSignature();
    // Exactly two characters means an array of single-letter elements, so a nested array or a
    // dictionary is refused before anything is read from it.
    if (signature.size() != 2 || signature[0] != u'a' || (signature[1] != u'v' && !BasicType(signature[1])))
        Refuse(QStringLiteral("Arguments must be an array of variants (av), not %1").arg(signature));
    QVariantList list;
    arg.beginArray();
    while (!arg.atEnd()) {
        // Checked before each element is read, so an oversized array stops at its 17th element
        // instead of being unpacked whole.
        if (list.size() >= MaxBusArgs)
            throw EAutoError(hrBadParamCount, QStringLiteral("Too many arguments (at most %1)").arg(MaxBusArgs));
        if (signature[1] == u'v') {
            QDBusVariant v;
            arg >> v;
            list << v.variant();
        } else {
            list << arg.asVariant();
        }
    }
    arg.endArray();
    return list;
}

// The characters of text a value of the bus holds.
qsizetype TextSize(const QVariant &value)
{
    // Lists are summed by calling this again for each element, and values that hold no text, such
    // as numbers, count 0. The list "ab", 7, "/x" counts 4.
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().size();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().size();
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path().size();
    if (v.metaType() == QMetaType::fromType<QStringList>() || v.metaType() == QMetaType::fromType<QVariantList>()) {
        qsizetype n = 0;
        for (const QVariant &e : v.toList())
            n += TextSize(e);
        return n;
    }
    return 0;
}

void CheckTextSize(const TBusCall &call)
{
    // Runs on the filled call, because an argument array that is still packed would count as 0.
    // Exactly MaxBusCallText characters still pass.
    qsizetype n = call.Member.size() + TextSize(call.Value);
    for (const QVariant &a : call.Args)
        n += TextSize(a);
    if (n > MaxBusCallText)
        throw EAutoError(hrInvalidArg, QStringLiteral("The call carries %1 characters of text, more than the %2 a call may carry")
                                           .arg(n)
                                           .arg(MaxBusCallText));
}

} // namespace

TBusCall ParseBusCall(bool onRoot, const QString &member, const QString &signature, const QVariantList &arguments)
{
    for (const TRequestShape &shape : Shapes) {
        // A known member on the wrong kind of path is passed over too, so Get sent to the root
        // ends in hrMemberNotFound below.
        if (shape.OnRoot != onRoot || member != QLatin1String(shape.Member))
            continue;
        if (!SameShape(signature, shape.Signature))
            throw EAutoError(hrBadParamCount, QStringLiteral("%1 takes (%2), not (%3)")
                                                  .arg(member, QLatin1String(shape.Signature), signature));
        TBusCall call{shape.Request, {}, {}, {}};
        // A well-formed message has one argument per complete type of its signature.
        const bool counted = shape.Request == TBusRequest::Next || shape.Request == TBusRequest::Skip;
        if (counted) {
            if (arguments.size() != 1)
                throw EAutoError(hrBadParamCount, QStringLiteral("%1 takes 1 argument, not %2").arg(member).arg(arguments.size()));
            call.Count = arguments[0].toInt();
            // Zero is a valid count; only negative ones are refused.
            if (call.Count < 0)
                throw EAutoError(hrInvalidArg, QStringLiteral("%1: the count %2 is negative").arg(member).arg(call.Count));
            return call;
        }
        // The number of complete types in the row's signature, where an array with its element
        // type is one: "sav" is 2 and "savv" is 3. It is held against the list itself before
        // arguments is indexed, since the signature came in separately.
        const int expected = shape.Request == TBusRequest::Create ? 1
                             : shape.Request == TBusRequest::Put   ? 3
                             : (shape.Request == TBusRequest::Get || shape.Request == TBusRequest::Call) ? 2
                                                                                                          : 0;
        if (arguments.size() != expected)
            throw EAutoError(hrBadParamCount, QStringLiteral("%1 takes %2 arguments, not %3")
                                                  .arg(member)
                                                  .arg(expected)
                                                  .arg(arguments.size()));
        if (expected > 0)
            call.Member = arguments[0].toString();
        if (expected > 1) {
            const QVariant &a = arguments[1];
            // The array may arrive still packed or as a ready list; both end as a QVariantList.
            if (a.canConvert<QDBusArgument>())
                call.Args = Unpack(a.value<QDBusArgument>());
            else if (a.metaType() == QMetaType::fromType<QVariantList>() || a.metaType() == QMetaType::fromType<QStringList>())
                call.Args = a.toList();
            else
                Refuse(QStringLiteral("Arguments must be an array of variants (av)"));
            // Unpack has its own limit while reading; this one is needed for the ready lists.
            if (call.Args.size() > MaxBusArgs)
                throw EAutoError(hrBadParamCount, QStringLiteral("Too many arguments (at most %1)").arg(MaxBusArgs));
        }
        if (expected > 2) {
            const QVariant &v = arguments[2];
            call.Value = v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
        }
        CheckTextSize(call);
        return call;
    }
    throw EAutoError(hrMemberNotFound, QStringLiteral("Unknown request %1").arg(member));
}

TAutoVariant DecodeBusValue(const QVariant &value, const TPathResolver &resolve)
{
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    // Taken after the wrapper is off, so that the switch sees the type of the value inside.
    const QMetaType type = v.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        // The types grouped here fit 32 bits, so no range check is needed.
        return std::int32_t(v.toInt());
    case QMetaType::UInt:
        return Held(qint64(v.toUInt()));
    case QMetaType::LongLong:
        return Held(v.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // A plain cast would make 18446744073709551615 into -1, which Held would let through.
        // Clamped to the largest signed value it still overflows there and raises.
        return Held(u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                       : qint64(u));
    }
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    default:
        break;
    }
    if (type == QMetaType::fromType<QDBusObjectPath>()) {
        const QString path = v.value<QDBusObjectPath>().path();
        // The root path stands for a null object and never reaches the resolver.
        if (path == QLatin1String("/"))
            return TAutoRef();
        return resolve(path);
    }
    if (type == QMetaType::fromType<QDBusVariant>())
        Refuse(QStringLiteral("A variant inside a variant is not accepted"));
    if (type == QMetaType::fromType<QDBusSignature>())
        Refuse(QStringLiteral("A signature is no automation value"));
    if (!v.isValid())
        Refuse(QStringLiteral("An argument without a value is not accepted"));
    // Refuse does not return, so no value is needed after it. The type's name may be null and is
    // tested before use.
    Refuse(QStringLiteral("Arrays, structures and dictionaries are not accepted (%1)")
               .arg(QLatin1String(type.name() ? type.name() : "unknown")));
}

TAutoArgs DecodeBusArgs(const QVariantList &args, const TPathResolver &resolve)
{
    if (args.size() > MaxBusArgs)
        throw EAutoError(hrBadParamCount, QStringLiteral("Too many arguments (at most %1)").arg(MaxBusArgs));
    TAutoArgs out;
    out.reserve(std::size_t(args.size()));
    for (int i = 0; i < args.size(); ++i) {
        // The first argument that fails ends the conversion. The error is raised again with its
        // code unchanged and its position, counted from 1, put before the text.
        try {
            out.push_back(DecodeBusValue(args[i], resolve));
        } catch (const EAutoError &e) {
            throw EAutoError(e.Code, QStringLiteral("Argument %1: %2").arg(i + 1).arg(e.Description));
        }
    }
    return out;
}

QVariant EncodeBusValue(const TAutoVariant &value, const TPathMaker &pathOf)
{
    // D-Bus has no null value, so empty needs a form of its own. DecodeBusValue takes no arrays,
    // so this form only goes outward.
    if (value.IsEmpty())
        return QVariant::fromValue(QVariantList());
    if (value.IsBool())
        return value.ToBool();
    if (value.IsLong())
        return value.ToLong();
    if (value.IsDouble())
        return value.ToDouble();
    if (value.IsText())
        return value.ToText();
    // The other five kinds were handled above, so this is an object or nothing and the conversion
    // cannot raise.
    const TAutoRef o = value.ToObject();
    return QVariant::fromValue(QDBusObjectPath(o ? pathOf(o) : QStringLiteral("/")));
}

QString BusErrorName(std::uint32_t code)
{
    // The code is padded to eight digits, so 1 becomes x00000001. Only the digits are made upper
    // case, and the x keeps the last part from starting with a digit, which D-Bus names do not
    // allow.
    return QStringLiteral("org.vorn.Trellin3.Error.x") + QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
}

std::uint32_t BusErrorCode(const QString &errorName)
{
    static const QString prefix = QStringLiteral("org.vorn.Trellin3.Error.x");
    if (!errorName.startsWith(prefix))
        return 0;
    bool ok = false;
    const uint code = errorName.mid(prefix.size()).toUInt(&ok, 16);
    // A tail that is not hexadecimal or exceeds 32 bits gives 0, the same answer as a foreign
    // error name.
    return ok ? code : 0;
}
