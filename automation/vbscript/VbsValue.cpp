#include "automation/vbscript/VbsValue.h"

#include "automation/AutoObject.h"
#include "automation/vbscript/VbsDates.h"

#include <cmath>
#include <limits>

namespace {

struct TErrorText {
    std::int32_t Number;
    const char *Text;
};

const TErrorText ErrorTexts[] = {
    {vbeInvalidCall, "Invalid procedure call or argument"},
    {vbeOverflow, "Overflow"},
    {vbeOutOfMemory, "Out of memory"},
    {vbeSubscript, "Subscript out of range"},
    {vbeDivisionByZero, "Division by zero"},
    {vbeTypeMismatch, "Type mismatch"},
    {vbeStringSpace, "Out of string space"},
    {vbeOutOfStack, "Out of stack space"},
    {vbeInvalidNull, "Invalid use of Null"},
    {vbeObjectRequired, "Object required"},
    {vbeNoMember, "Object doesn't support this property or method"},
    {vbeArgCount, "Wrong number of arguments or invalid property assignment"},
    {vbeNotCollection, "Object not a collection"},
    {vbeUndefined, "Variable is undefined"},
    {vbeIllegalAssignment, "Illegal assignment"},
    {vbeStopped, "Script stopped"},
};

// A text as a number: decimal with the point, or &H / &O.
bool NumberOfText(const QString &text, double &d)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    if (s.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&o"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 v = s.mid(2).toLongLong(&ok, s[1].toLower() == u'h' ? 16 : 8);
        // The digits are read in 64 bits and then wrapped to a signed 32-bit value, so
        // "&HFFFFFFFF" is read as 4294967295 and becomes -1.
        d = double(std::int32_t(std::uint32_t(v)));
        return ok;
    }
    bool ok = false;
    d = s.toDouble(&ok);
    return ok && std::isfinite(d);
}

// The heap of the scripts of this thread (scripts run on the main thread).
thread_local std::int64_t HeapInUse = 0;

} // namespace

std::int64_t VbsHeapInUse()
{
    return HeapInUse;
}

// Checks without booking anything: the tally moves in TVbsHeapCharge::Set, so call this before
// allocating and Set afterwards. Comparing with the room left avoids adding bytes to the tally, a
// sum that could overflow.
void VbsReserveHeap(std::int64_t bytes)
{
    if (bytes > VbsMaxHeap - HeapInUse) {
        // Not trappable: the bound keeps a runaway script from the machine's memory.
        EVbsError e;
        e.Number = vbeOutOfMemory;
        e.Description = VbsErrorText(vbeOutOfMemory);
        // VbsRaise marks vbeStopped alone as fatal, so the error is built by hand here. The same
        // number raised through VbsRaise, as in Resize, stays non-fatal.
        e.Fatal = true;
        throw e;
    }
}

// Books the difference from the previous charge: going from 100 bytes to 160 adds 60, and Set(0)
// gives everything back. It tests no limit and cannot throw.
void TVbsHeapCharge::Set(std::int64_t bytes) noexcept
{
    HeapInUse += bytes - FBytes;
    FBytes = bytes;
}

TVbsHeapCharge &TVbsHeapCharge::operator=(TVbsHeapCharge &&o) noexcept
{
    // Without this test a self-move would give back the charge of memory that is still held.
    if (this != &o) {
        // Our own charge is returned first; the other's is then taken over with no change to the
        // tally, since those bytes merely change owner.
        Set(0);
        FBytes = o.FBytes;
        o.FBytes = 0;
    }
    return *this;
}

QString VbsErrorText(std::int32_t number)
{
    for (const TErrorText &e : ErrorTexts)
        if (e.Number == number)
            return QLatin1String(e.Text);
    return QStringLiteral("Unknown runtime error");
}

void VbsRaise(std::int32_t number, const QString &detail)
{
    EVbsError e;
    e.Number = number;
    e.Description = VbsErrorText(number);
    if (!detail.isEmpty())
        e.Description += QStringLiteral(": '%1'").arg(detail);
    e.Fatal = number == vbeStopped;
    throw e;
}

// Empty counts as 0 and True as -1. The failing cases return nothing and rely on VbsRaise always
// throwing.
double TVbsValue::ToDouble() const
{
    switch (Kind()) {
    case Empty:
        return 0;
    case Bool:
        return BoolValue() ? -1 : 0;
    case Long:
        return LongValue();
    case Double:
        return DoubleValue();
    case Date:
        return DateValue();
    case Text: {
        double d = 0;
        if (!NumberOfText(TextValue(), d))
            VbsRaise(vbeTypeMismatch, TextValue().left(40));
        return d;
    }
    case Null:
        VbsRaise(vbeInvalidNull);
    default:
        VbsRaise(vbeTypeMismatch);
    }
}

double TVbsValue::ToDate() const
{
    switch (Kind()) {
    case Date:
        return DateValue();
    case Text: {
        double serial = 0;
        // Date notation is tried before a plain number. Text that fits neither, or whose number is
        // out of range, is a type mismatch, while a non-text value out of range is an overflow.
        if (VbsParseDate(TextValue(), serial))
            return serial;
        double d = 0;
        if (NumberOfText(TextValue(), d) && VbsDateInRange(d))
            return d;
        VbsRaise(vbeTypeMismatch, TextValue().left(40));
    }
    default: {
        const double d = ToDouble();
        if (!VbsDateInRange(d))
            VbsRaise(vbeOverflow);
        return d;
    }
    }
}

std::int32_t TVbsValue::ToLong() const
{
    if (Kind() == Long)
        return LongValue();
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(ToDouble());
    // Written as a negated "inside" test so that NaN, which fails every comparison, raises too. It
    // must precede the cast, which is undefined for a value that does not fit.
    if (!(r >= double(std::numeric_limits<std::int32_t>::min()) && r <= double(std::numeric_limits<std::int32_t>::max())))
        VbsRaise(vbeOverflow);
    return std::int32_t(r);
}

QString TVbsValue::ToText() const
{
    switch (Kind()) {
    case Empty:
        return {};
    case Bool:
        return BoolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case Long:
        return QString::number(LongValue());
    case Double:
        return VariantNumberText(DoubleValue());
    case Date:
        return VbsDateText(DateValue());
    case Text:
        return TextValue();
    case Null:
        VbsRaise(vbeInvalidNull);
    default:
        VbsRaise(vbeTypeMismatch);
    }
}

bool TVbsValue::ToBool() const
{
    if (Kind() == Bool)
        return BoolValue();
    if (Kind() == Text) {
        const QString s = TextValue().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must read as a number: "0.5" is true, "abc" raises a type mismatch. Null raises
    // as well.
    return ToDouble() != 0;
}

TAutoRef TVbsValue::ToObject() const
{
    if (Kind() != Object)
        VbsRaise(vbeObjectRequired);
    return std::get<TAutoRef>(FValue);
}

// The reference points into this value, so it must not outlive it or a change of its kind.
const std::shared_ptr<TVbsArray> &TVbsValue::ToArray() const
{
    if (Kind() != Array)
        VbsRaise(vbeTypeMismatch);
    return std::get<std::shared_ptr<TVbsArray>>(FValue);
}

// Copying a value shares its array through the pointer; this makes a separate array, so that
// writing to an element of one leaves the other alone.
TVbsValue TVbsValue::Stored() const
{
    if (Kind() != Array)
        return *this;
    return std::make_shared<TVbsArray>(*ToArray());
}

TAutoVariant TVbsValue::ToAuto() const
{
    switch (Kind()) {
    case Empty:
        return {};
    case Bool:
        return BoolValue();
    case Long:
        return LongValue();
    case Double:
        return DoubleValue();
    case Text:
        return TextValue();
    case Date:
        // A member taking a number gets the text's number back; one taking
        // a text gets the date as a script prints it.
        return VbsDateText(DateValue());
    case Object:
        return ToObject();
    case Null:
        VbsRaise(vbeInvalidNull);
    default:
        VbsRaise(vbeTypeMismatch);
    }
}

TVbsValue TVbsValue::FromAuto(const TAutoVariant &v)
{
    if (v.IsBool())
        return v.ToBool();
    if (v.IsLong())
        return v.ToLong();
    if (v.IsDouble())
        return v.ToDouble();
    if (v.IsText())
        return v.ToText();
    if (v.IsObject())
        return v.ToObject();
    return {};
}

// The reference holds until the next Resize, which replaces Items.
TVbsValue &TVbsArray::At(const std::vector<std::int32_t> &index)
{
    if (index.size() != Upper.size() || Upper.empty())
        VbsRaise(vbeSubscript);
    std::size_t at = 0;
    for (std::size_t d = 0; d < Upper.size(); ++d) {
        if (index[d] < 0 || index[d] > Upper[d])
            VbsRaise(vbeSubscript);
        // Row-major, last index fastest: with upper bounds (1, 2), index (1, 2) gives 1, then 1 *
        // 3 + 2 = 5, the last of six items.
        at = at * std::size_t(Upper[d] + 1) + std::size_t(index[d]);
    }
    return Items[at];
}

void TVbsArray::Counted()
{
    // Capacity rather than size, because that is what the vector has allocated.
    Charge.Set(std::int64_t(Items.capacity() * sizeof(TVbsValue)));
}

void TVbsArray::Resize(const std::vector<int> &upper, bool preserve)
{
    std::size_t count = 1;
    for (int u : upper) {
        // An upper bound of -1 is allowed and makes a dimension with no elements.
        if (u < -1)
            VbsRaise(vbeSubscript);
        count *= std::size_t(u + 1);
        if (count > VbsMaxElements)
            VbsRaise(vbeOutOfMemory);
    }
    // The old array is still charged at this point, so old and new must fit together. Raising here
    // leaves the old array untouched.
    VbsReserveHeap(std::int64_t(count * sizeof(TVbsValue)));
    TVbsArray next;
    next.Upper = upper;
    next.Items.resize(count);
    next.Counted();
    if (preserve && Upper.size() == upper.size() && count > 0) {
        // Walks the new shape's indexes and takes what the old one holds there.
        std::vector<std::int32_t> index(upper.size(), 0);
        // Items cannot be copied straight across, because a new bound shifts their offsets:
        // growing (1, 2) to (1, 3) moves element (1, 0) from offset 3 to 4.
        for (std::size_t k = 0; k < count; ++k) {
            bool inside = true;
            for (std::size_t d = 0; d < index.size(); ++d)
                inside = inside && index[d] <= Upper[d];
            if (inside)
                next.At(index) = std::move(At(index));
            // Counts up like an odometer: the last index rises first, and on passing its bound
            // returns to 0 and carries to the one before, so (0, 3) is followed by (1, 0).
            for (std::size_t d = index.size(); d-- > 0;) {
                if (++index[d] <= upper[d])
                    break;
                index[d] = 0;
            }
        }
    }
    *this = std::move(next);
}
