#pragma once
// The bridge's side of a D-Bus call: which request a message makes of the
// object tree (by its member and signature) and the conversion of its
// arguments to automation values and of results back. Everything here is
// outside input: a client may send any types, any number of arguments, any
// object path; each is refused with an EAutoError that names it.

#include "automation/AutoTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// The requests of the object tree.
enum class TBusRequest { Create, ObjectCount, Get, Put, Call, Members, Advise, Unadvise, Release, Next, Skip, Reset };

struct TBusCall {
    TBusRequest Request;
    QString Member;  // the automation member (Get, Put, Call) or the class name (Create)
    QVariantList Args; // still in their bus form
    QVariant Value;    // Put's value
    int Count = 0;     // Next's and Skip's count
};

// The call a message makes: on the root path the server's requests, on an
// object's path the dispatch and enumerator requests. Raises hrMemberNotFound for a member
// of no request and hrBadParamCount for a signature that is not the request's.
TBusCall ParseBusCall(bool onRoot, const QString &member, const QString &signature, const QVariantList &arguments);

// An object path the client was given, to its object; raises when it names none.
using TPathResolver = std::function<TAutoRef(const QString &path)>;
// An object handed to the client, to its path.
using TPathMaker = std::function<QString(const TAutoRef &object)>;

// One argument of the bus as an automation value: booleans, integers (held
// to the 32-bit range), doubles, texts and object paths ("/" is nothing).
TAutoVariant DecodeBusValue(const QVariant &value, const TPathResolver &resolve);
// The arguments of a call ("av", or already unpacked), each named by its
// position when refused.
TAutoArgs DecodeBusArgs(const QVariantList &args, const TPathResolver &resolve);
// A result for the bus: empty is an empty array of variants, nothing the path "/".
QVariant EncodeBusValue(const TAutoVariant &value, const TPathMaker &pathOf);

// The error name that carries a result code: "org.vorn.Trellin3.Error.x8000FFFF".
QString BusErrorName(std::uint32_t code);
// The code an error name carries; 0 when it carries none.
std::uint32_t BusErrorCode(const QString &errorName);

// The most arguments a call may carry (no member takes more than five).
constexpr int MaxBusArgs = 16;
// The most characters of text a call may carry, its member's name and all
// its arguments together (16 Mi): a file's name, a title or a line to print
// is far less; a larger call is refused with an error to its client.
constexpr qsizetype MaxBusCallText = qsizetype(16) << 20;
