#pragma once
// The script's variant: Empty, Null, Boolean, Long, Double, Date, String, an
// automation object (a null one is Nothing) or an array. Every integer is a
// Long; a date is the language's day number (days since 1899-12-30, the
// time of day as the fraction). Numbers become text as the platform's
// variant coercion writes them (VariantNumberText), dates in ISO form, so
// that a script's output is the same in every locale.
//
// Every text and array a script holds is counted against one bound of the
// scripts' whole heap (VbsMaxHeap): a text copied is counted again, as the
// language copies texts on assignment.

#include "automation/AutoTypes.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

// The most bytes the texts and arrays of scripts may hold together.
constexpr std::int64_t VbsMaxHeap = std::int64_t(1) << 30;
// The bytes they hold now.
std::int64_t VbsHeapInUse();
// Ends the run with "Out of memory" unless the heap can take `bytes` more.
void VbsReserveHeap(std::int64_t bytes);

// A share of the heap, given back when its holder goes; a copy holds its own.
class TVbsHeapCharge {
public:
    TVbsHeapCharge() = default;
    explicit TVbsHeapCharge(std::int64_t bytes) { Set(bytes); }
    TVbsHeapCharge(const TVbsHeapCharge &o) { Set(o.FBytes); }
    TVbsHeapCharge(TVbsHeapCharge &&o) noexcept : FBytes(o.FBytes) { o.FBytes = 0; }
    TVbsHeapCharge &operator=(const TVbsHeapCharge &o)
    {
        Set(o.FBytes);
        return *this;
    }
    TVbsHeapCharge &operator=(TVbsHeapCharge &&o) noexcept;
    ~TVbsHeapCharge() { Set(0); }
    void Set(std::int64_t bytes) noexcept;

private:
    std::int64_t FBytes = 0;
};

// A text with its share of the heap.
struct TVbsText {
    QString Text;
    TVbsHeapCharge Charge;
    explicit TVbsText(const QString &s) : Text(s), Charge(Bytes(s)) {}
    static std::int64_t Bytes(const QString &s) { return std::int64_t(s.size()) * 2 + 32; }
    bool operator==(const TVbsText &o) const { return Text == o.Text; }
};

// The language's date: a day number.
struct TVbsDate {
    double Serial = 0;
    bool operator==(const TVbsDate &o) const { return Serial == o.Serial; }
};

struct TVbsNull {
    bool operator==(const TVbsNull &) const { return true; }
};
struct TVbsArray;

class TVbsValue {
public:
    enum TKind { Empty, Null, Bool, Long, Double, Text, Object, Array, Date };

    TVbsValue() = default;
    TVbsValue(TVbsNull v) : FValue(v) {}
    TVbsValue(bool v) : FValue(v) {}
    TVbsValue(std::int32_t v) : FValue(v) {}
    TVbsValue(double v) : FValue(v) {}
    TVbsValue(const QString &v) : FValue(TVbsText(v)) {}
    TVbsValue(TVbsDate v) : FValue(v) {}
    TVbsValue(TAutoRef v) : FValue(std::move(v)) {}
    TVbsValue(std::shared_ptr<TVbsArray> v) : FValue(std::move(v)) {}

    TKind Kind() const { return TKind(FValue.index()); }
    bool IsNumeric() const { return Kind() == Long || Kind() == Double || Kind() == Bool || Kind() == Empty; }

    // Conversions as the language makes them; a value that cannot convert
    // raises "Type mismatch", Null "Invalid use of Null".
    double ToDouble() const;
    std::int32_t ToLong() const; // rounded to even; "Overflow" outside 32 bits
    QString ToText() const;
    bool ToBool() const;
    TAutoRef ToObject() const; // "Object required" for anything but an object
    const std::shared_ptr<TVbsArray> &ToArray() const;

    bool BoolValue() const { return std::get<bool>(FValue); }
    std::int32_t LongValue() const { return std::get<std::int32_t>(FValue); }
    double DoubleValue() const { return std::get<double>(FValue); }
    const QString &TextValue() const { return std::get<TVbsText>(FValue).Text; }
    double DateValue() const { return std::get<TVbsDate>(FValue).Serial; }
    // A date of the value: a date as it is, a number as a day number, a text
    // as a date or time it spells; "Type mismatch" otherwise.
    double ToDate() const;

    // The value a variable keeps: an array is copied, as the language's
    // arrays are values.
    TVbsValue Stored() const;

    // To and from the automation variant of a member call.
    TAutoVariant ToAuto() const;
    static TVbsValue FromAuto(const TAutoVariant &v);

private:
    std::variant<std::monostate, TVbsNull, bool, std::int32_t, double, TVbsText, TAutoRef, std::shared_ptr<TVbsArray>,
                 TVbsDate>
        FValue;
};

// A fixed or dynamic array, lower bound 0 in every dimension.
struct TVbsArray {
    std::vector<int> Upper; // per dimension; none for a dynamic array not yet sized
    std::vector<TVbsValue> Items;
    TVbsHeapCharge Charge; // of Items' own storage, set by Resize and Counted
    // Charges the heap for Items as they stand.
    void Counted();
    // The element of these indexes, or "Subscript out of range".
    TVbsValue &At(const std::vector<std::int32_t> &index);
    // New bounds; with preserve the elements that stay in range keep their values.
    void Resize(const std::vector<int> &upper, bool preserve);
};

// The run-time errors a script can trap (Err.Number, Err.Description). A
// fatal one ("Script stopped") ends the run whatever On Error says.
struct EVbsError {
    std::int32_t Number = 0;
    QString Description;
    QString Source;
    bool Fatal = false;
    // Where it happened, once a statement has claimed it.
    bool Placed = false;
    int Chunk = 0;
    int Line = 0;
    int Column = 0;
};

// A fault of the code's text, at its place.
struct EVbsSyntax {
    QString Description;
    int Line = 0;
    int Column = 0;
};

// The language's error numbers and their texts.
enum : std::int32_t {
    vbeInvalidCall = 5,
    vbeOverflow = 6,
    vbeOutOfMemory = 7,
    vbeSubscript = 9,
    vbeDivisionByZero = 11,
    vbeTypeMismatch = 13,
    vbeStringSpace = 14,
    vbeOutOfStack = 28,
    vbeInvalidNull = 94,
    vbeObjectRequired = 424,
    vbeNoMember = 438,
    vbeArgCount = 450,
    vbeNotCollection = 451,
    vbeUndefined = 500,
    vbeIllegalAssignment = 501,
    vbeStopped = 0x7FFF0001, // not the language's: the host's Stop
};
[[noreturn]] void VbsRaise(std::int32_t number, const QString &detail = QString());
QString VbsErrorText(std::int32_t number);

// The longest text and the most array elements a script may make, so that a
// runaway loop ends in an error rather than in the machine's memory.
constexpr int VbsMaxText = 1 << 24;
constexpr std::size_t VbsMaxElements = std::size_t(1) << 22;
