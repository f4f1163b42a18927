#pragma once
// What every automation member takes and gives: the variant of its arguments
// and results, and the error that carries a result code with its text. A
// member raises EAutoError; the dispatch layer turns anything else it raises
// into E_UNEXPECTED with the exception's message, so that a client always
// gets a code and a description and the program goes on.

#include "numeric/Errors.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Result codes as automation clients know them.
enum THResult : std::uint32_t {
    hrOK = 0,
    hrFalse = 1,
    hrNotImpl = 0x80004001,
    hrPointer = 0x80004003,
    hrUnexpected = 0x8000FFFF,
    hrAccessDenied = 0x80070005,
    hrInvalidArg = 0x80070057,
    hrMemberNotFound = 0x80020003,   // no such member, or not of that kind
    hrTypeMismatch = 0x80020005,     // an argument of the wrong type
    hrOverflow = 0x8002000A,         // a number too large for its type
    hrBadParamCount = 0x8002000E,    // the wrong number of arguments
    hrNoConnection = 0x80040200,     // unadvise without a sink
    hrAdviseLimit = 0x80040201,      // a second sink on a single-sink point
    hrClassNotRegistered = 0x80040154,
};

class EAutoError : public ETrellinError {
public:
    EAutoError(std::uint32_t code, const QString &description)
        : ETrellinError(description.toStdString()), Code(code), Description(description)
    {
    }
    std::uint32_t Code;
    QString Description;
};

// The standard failure of a guarded reference whose target has gone.
[[noreturn]] void RaiseObjectGone();

class TAutoObject;
using TAutoRef = std::shared_ptr<TAutoObject>;

// The value types of the members' parameters and results.
enum class TAutoType : char {
    None = '-',   // no result
    Long = 'l',   // 32-bit signed
    Double = 'd',
    Text = 's',
    Bool = 'b',   // true is -1 on the wire of the platform; here a bool
    Object = 'o', // an interface of the library, or none
};

// Empty, a bool, a 32-bit integer, a double, a text or an object (a null
// object is "nothing", which differs from empty).
class TAutoVariant {
public:
    TAutoVariant() = default;
    TAutoVariant(bool v) : FValue(v) {}
    TAutoVariant(std::int32_t v) : FValue(v) {}
    TAutoVariant(double v) : FValue(v) {}
    TAutoVariant(const QString &v) : FValue(v) {}
    TAutoVariant(const char *v) : FValue(QString::fromUtf8(v)) {}
    TAutoVariant(TAutoRef v) : FValue(std::move(v)) {}
    template <class T>
    TAutoVariant(std::shared_ptr<T> v) : FValue(TAutoRef(std::move(v)))
    {
    }

    bool IsEmpty() const { return FValue.index() == 0; }
    bool IsBool() const { return FValue.index() == 1; }
    bool IsLong() const { return FValue.index() == 2; }
    bool IsDouble() const { return FValue.index() == 3; }
    bool IsText() const { return FValue.index() == 4; }
    bool IsObject() const { return FValue.index() == 5; }

    // Conversions as the platform's variant coercion makes them: numbers and
    // numeric texts between each other, empty as 0, "" or false. A value
    // that cannot become the type raises hrTypeMismatch, a number outside
    // the 32-bit range hrOverflow.
    std::int32_t ToLong() const;
    double ToDouble() const;
    QString ToText() const;
    bool ToBool() const;
    // An object or nothing; anything else raises hrTypeMismatch.
    TAutoRef ToObject() const;
    // The value converted to a parameter type.
    TAutoVariant As(TAutoType type) const;
    // What a test or a trace shows: "empty", "long 3", "text \"a\"" ...
    QString Describe() const;

    bool operator==(const TAutoVariant &other) const { return FValue == other.FValue; }

private:
    std::variant<std::monostate, bool, std::int32_t, double, QString, TAutoRef> FValue;
};

using TAutoArgs = std::vector<TAutoVariant>;

// A double as text the way the platform's variant coercion writes it, which
// is what a script prints: 15 significant digits without trailing zeros, the
// point as decimal separator, and plain digits unless they would need more
// than 15 places (1E+15, 3.33333333333333E-02, 1E-16), when an exponent of at
// least two digits follows "E". Negative zero is "0".
QString VariantNumberText(double d);
// The 15 significant digits of |d|, rounded once, into `digits` (no point);
// returns the decimal exponent of the first. What a script sees of a number.
int SignificantDigits(double d, std::string &digits);
