// The bridge's reading of a call: its request, its arguments and its result.
#include <gtest/gtest.h>

#include "automation/AutoCalls.h"

#include "automation/BusArguments.h"
#include "automation/PointObject.h"

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

namespace {

// Keeps the code and drops the text. A call that is wrongly accepted gives 0, which differs from
// the codes expected here and so fails the comparison.
std::uint32_t Refusal(const std::function<void()> &call)
{
    return Failure(call).first;
}

} // namespace

TEST(BusArguments, RequestsByMemberAndSignature)
{
    const QVariantList none;
    // The first argument says whether the call came to the root path. For a root request, Member
    // carries the id of the class to create.
    EXPECT_EQ(ParseBusCall(true, "CreateObject", "s", {"Trellin3.Point"}).Member, QStringLiteral("Trellin3.Point"));
    // The signature "savv" is the member's name, the array of arguments and the new value in a
    // variant. Value comes out of its QDBusVariant, so it reads directly as 2.
    const TBusCall put = ParseBusCall(false, "Put", "savv",
                                      {"Freq", QVariant::fromValue(QVariantList{}), QVariant::fromValue(QDBusVariant(2.0))});
    EXPECT_EQ(put.Request, TBusRequest::Put);
    EXPECT_EQ(put.Value.toDouble(), 2.0);
    EXPECT_EQ(ParseBusCall(false, "Release", "", none).Request, TBusRequest::Release);
    // An array of one basic type serves as the arguments too ("ai", "as").
    EXPECT_EQ(ParseBusCall(false, "Call", "sas", {"Print", QStringList{"hi"}}).Args, (QVariantList{"hi"}));
    EXPECT_EQ(ParseBusCall(false, "Call", "sai", {"Item", QVariant::fromValue(QVariantList{1})}).Args.size(), 1);
    const TBusCall next = ParseBusCall(false, "Next", "i", {2});
    EXPECT_EQ(next.Request, TBusRequest::Next);
    EXPECT_EQ(next.Count, 2);
    EXPECT_EQ(ParseBusCall(false, "Reset", "", none).Request, TBusRequest::Reset);

    // The root flag and the member choose the request, and a wrong signature is reported as a
    // wrong argument count. The arguments are still checked against the signature: "sav" with a
    // single value is refused rather than read past its end.
    const struct {
        const char *name;
        bool root;
        const char *member;
        const char *signature;
        QVariantList args;
        std::uint32_t code;
    } refused[] = {
        {"an object request on the root", true, "Get", "sav", {"x", QVariant::fromValue(QVariantList{})}, hrMemberNotFound},
        {"a root request on an object", false, "CreateObject", "s", {"x"}, hrMemberNotFound},
        {"another signature", false, "Get", "s", {"x"}, hrBadParamCount},
        {"an array of arrays", false, "Get", "saav", {"x", QVariant::fromValue(QVariantList{})}, hrBadParamCount},
        {"arguments not in an array", false, "Call", "sav", {"x", 3}, hrTypeMismatch},
        {"a signature the arguments do not follow", false, "Call", "sav", {"x"}, hrBadParamCount},
        {"a negative count", false, "Skip", "i", {-1}, hrInvalidArg},
        {"a count as text", false, "Next", "s", {"2"}, hrBadParamCount},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Refusal([&] { ParseBusCall(r.root, r.member, r.signature, r.args); }), r.code);
    }
    QVariantList many;
    // The bound is inclusive, so the list holds MaxBusArgs + 1 values, one more than a call may
    // carry.
    for (int i = 0; i <= MaxBusArgs; ++i)
        many << i;
    EXPECT_EQ(Refusal([&] { ParseBusCall(false, "Call", "sav", {"x", QVariant::fromValue(many)}); }), hrBadParamCount);
}

TEST(BusArguments, ValuesOfTheBusBecomeAutomationValues)
{
    auto point = std::make_shared<TPointObject>();
    // Stands in for the client's table of objects and knows one path. RaiseObjectGone throws, so
    // the lambda needs no return after it.
    const TPathResolver resolve = [&](const QString &path) -> TAutoRef {
        if (path == QLatin1String("/p"))
            return point;
        RaiseObjectGone();
    };
    // Integer types of several widths must all arrive as the same long value. The path "/" means
    // no object and must be settled before the resolver is asked, since this resolver raises for
    // anything but "/p".
    const struct {
        const char *name;
        QVariant bus;
        TAutoVariant value;
    } rows[] = {
        {"boolean", true, TAutoVariant(true)},
        {"byte", QVariant::fromValue(uchar(200)), TAutoVariant(200)},
        {"int16", QVariant::fromValue(short(-3)), TAutoVariant(-3)},
        {"uint32 in range", QVariant::fromValue(uint(7)), TAutoVariant(7)},
        {"int64 in range", QVariant::fromValue(qlonglong(-9)), TAutoVariant(-9)},
        {"double", 2.5, TAutoVariant(2.5)},
        {"text", QStringLiteral("S21"), TAutoVariant("S21")},
        {"a variant of a text", QVariant::fromValue(QDBusVariant(QStringLiteral("x"))), TAutoVariant("x")},
        {"nothing", QVariant::fromValue(QDBusObjectPath("/")), TAutoVariant(TAutoRef())},
        {"an object of the client", QVariant::fromValue(QDBusObjectPath("/p")), TAutoVariant(point)},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DecodeBusValue(r.bus, resolve), r.value);
    }
    // 3000000000 lies past 2147483647 and must fail rather than wrap to a negative long. One
    // variant layer is opened, as in the rows above; a second is refused.
    const struct {
        const char *name;
        QVariant bus;
        std::uint32_t code;
    } refused[] = {
        {"uint32 past a long", QVariant::fromValue(uint(3000000000u)), hrOverflow},
        {"uint64 past a long", QVariant::fromValue(qulonglong(~0ull)), hrOverflow},
        {"an object path of no object", QVariant::fromValue(QDBusObjectPath("/q")), hrUnexpected},
        {"a variant in a variant", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1)))), hrTypeMismatch},
        {"a signature", QVariant::fromValue(QDBusSignature("i")), hrTypeMismatch},
        {"an array of texts", QStringList{"a"}, hrTypeMismatch},
        {"bytes", QByteArray("ab"), hrTypeMismatch},
        {"no value", QVariant(), hrTypeMismatch},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Refusal([&] { DecodeBusValue(r.bus, resolve); }), r.code);
    }
    // Caught by hand because Refusal drops the text. The bad value stands at index 1 and is
    // reported as argument 2, counting from one.
    try {
        DecodeBusArgs({1, QStringList{}}, resolve);
        ADD_FAILURE();
    } catch (const EAutoError &e) {
        EXPECT_TRUE(e.Description.startsWith(QStringLiteral("Argument 2:"))) << e.Description.toStdString();
    }
}

TEST(BusArguments, ResultsAndErrorNames)
{
    // Gives the same path for whatever it is asked, so the "/" expected for a null reference shows
    // that null is encoded without asking it.
    const TPathMaker pathOf = [](const TAutoRef &) { return QStringLiteral("/o/1"); };
    // D-Bus has no type for an empty value, so an empty result travels as an array.
    EXPECT_EQ(EncodeBusValue(TAutoVariant(), pathOf).metaType(), QMetaType::fromType<QVariantList>());
    EXPECT_EQ(EncodeBusValue(TAutoVariant(3), pathOf).toInt(), 3);
    EXPECT_EQ(EncodeBusValue(TAutoVariant(TAutoRef()), pathOf).value<QDBusObjectPath>().path(), QStringLiteral("/"));
    EXPECT_EQ(EncodeBusValue(TAutoVariant(std::make_shared<TPointObject>()), pathOf).value<QDBusObjectPath>().path(),
              QStringLiteral("/o/1"));
    // The code is written as eight hex digits after an "x", because an element of a D-Bus error
    // name may not begin with a digit.
    EXPECT_EQ(BusErrorName(0x80040154), QStringLiteral("org.vorn.Trellin3.Error.x80040154"));
    EXPECT_EQ(BusErrorName(0x8000FFFF), QStringLiteral("org.vorn.Trellin3.Error.x8000FFFF"));
    // Reads the code back out of the name. An error that is not the program's own, such as one
    // from the bus itself, gives 0.
    EXPECT_EQ(BusErrorCode(BusErrorName(0x80020005)), 0x80020005u);
    EXPECT_EQ(BusErrorCode(QStringLiteral("org.freedesktop.DBus.Error.Failed")), 0u);
}
