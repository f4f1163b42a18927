/*
 * Computes the VBScript operators on variant values. VbsBinary settles Is and "&" first, then lets
 * a Null operand make the result Null, and passes the rest on to comparison, logic or arithmetic.
 * Arithmetic narrows a whole-number result back to a Long where it fits and otherwise gives a
 * Double or a date. Errors leave through VbsRaise, so the caller gets no result from a failed
 * operation.
 */
#include "automation/vbscript/VbsOperators.h"

#include "automation/vbscript/VbsDates.h"

#include <cmath>
#include <limits>

namespace {

// Empty counts as a whole number here, so Empty + 1 gives a Long. A Double or Date operand rules a
// Long out for + - and *.
bool Integral(const TVbsValue &v)
{
    return v.Kind() == TVbsValue::Long || v.Kind() == TVbsValue::Bool || v.Kind() == TVbsValue::Empty;
}

// A number of a text operand is a Double; other operands keep their kind.
TVbsValue Numeric(const TVbsValue &v)
{
    if (v.Kind() == TVbsValue::Text)
        return v.ToDouble();
    if (v.Kind() == TVbsValue::Object || v.Kind() == TVbsValue::Array)
        VbsRaise(vbeTypeMismatch);
    return v;
}

// The flag says that the operation may yield a Long; without it 1.5 + 1.5 stays the Double 3. The
// range is tested before the cast because casting a double that does not fit is undefined.
// Infinity and NaN raise Overflow.
TVbsValue Fitted(double d, bool integral)
{
    if (!std::isfinite(d))
        VbsRaise(vbeOverflow);
    if (integral && d >= double(std::numeric_limits<std::int32_t>::min()) &&
        d <= double(std::numeric_limits<std::int32_t>::max()))
        return std::int32_t(d);
    return d;
}

// A date plus or minus days is a date; a date minus a date a number of days.
TVbsValue DateArithmetic(TVbsOp op, const TVbsValue &a, const TVbsValue &b)
{
    const double r = op == TVbsOp::Add ? a.ToDouble() + b.ToDouble() : a.ToDouble() - b.ToDouble();
    // Only the right operand is tested, so a plain number minus a date is a number too.
    if (op == TVbsOp::Sub && b.Kind() == TVbsValue::Date)
        return Fitted(r, false);
    if (!VbsDateInRange(r))
        VbsRaise(vbeOverflow);
    return TVbsDate{r};
}

TVbsValue Arithmetic(TVbsOp op, const TVbsValue &a0, const TVbsValue &b0)
{
    // The loops' common case first: two Longs.
    if (a0.Kind() == TVbsValue::Long && b0.Kind() == TVbsValue::Long &&
        (op == TVbsOp::Add || op == TVbsOp::Sub || op == TVbsOp::Mul)) {
        // In 64 bits no sum, difference or product of two Longs can overflow. 2147483647 + 1 gives
        // 2147483648, which is returned as a Double.
        const std::int64_t x = a0.LongValue(), y = b0.LongValue();
        const std::int64_t r = op == TVbsOp::Add ? x + y : op == TVbsOp::Sub ? x - y : x * y;
        if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
            return std::int32_t(r);
        return double(r);
    }
    const TVbsValue a = Numeric(a0), b = Numeric(b0);
    if ((op == TVbsOp::Add || op == TVbsOp::Sub) && (a.Kind() == TVbsValue::Date || b.Kind() == TVbsValue::Date))
        return DateArithmetic(op, a, b);
    const bool integral = Integral(a) && Integral(b);
    const double x = a.ToDouble(), y = b.ToDouble();
    switch (op) {
    case TVbsOp::Add:
        return Fitted(x + y, integral);
    case TVbsOp::Sub:
        return Fitted(x - y, integral);
    case TVbsOp::Mul:
        return Fitted(x * y, integral);
    case TVbsOp::Div:
        if (y == 0)
            VbsRaise(vbeDivisionByZero);
        return Fitted(x / y, false);
    case TVbsOp::IntDiv:
    case TVbsOp::Mod: {
        const std::int64_t p = a.ToLong(), q = b.ToLong();
        if (q == 0)
            VbsRaise(vbeDivisionByZero);
        return Fitted(double(op == TVbsOp::IntDiv ? p / q : p % q), true);
    }
    case TVbsOp::Pow: {
        const double r = std::pow(x, y);
        // A negative base with a fractional exponent, such as (-8) ^ 0.5, has no real result. An
        // infinite one is left to Fitted.
        if (std::isnan(r))
            VbsRaise(vbeInvalidCall);
        return Fitted(r, false);
    }
    default:
        VbsRaise(vbeTypeMismatch);
    }
}

TVbsValue Logical(TVbsOp op, const TVbsValue &a, const TVbsValue &b)
{
    // Two Bools give a Bool; the default case is Imp, the one operator left of the five VbsBinary
    // sends here.
    if (a.Kind() == TVbsValue::Bool && b.Kind() == TVbsValue::Bool) {
        const bool x = a.BoolValue(), y = b.BoolValue();
        switch (op) {
        case TVbsOp::And:
            return x && y;
        case TVbsOp::Or:
            return x || y;
        case TVbsOp::Xor:
            return x != y;
        case TVbsOp::Eqv:
            return x == y;
        default:
            return !x || y;
        }
    }
    // One operand that is not a Bool is enough to work on bits: 5 And 3 is 1, and 5 Imp 3 is -5.
    const std::int32_t x = a.ToLong(), y = b.ToLong();
    switch (op) {
    case TVbsOp::And:
        return std::int32_t(x & y);
    case TVbsOp::Or:
        return std::int32_t(x | y);
    case TVbsOp::Xor:
        return std::int32_t(x ^ y);
    case TVbsOp::Eqv:
        return std::int32_t(~(x ^ y));
    default:
        return std::int32_t(~x | y);
    }
}

bool NumericKind(const TVbsValue &v)
{
    return Integral(v) || v.Kind() == TVbsValue::Double || v.Kind() == TVbsValue::Date;
}

int Sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

int VbsCompare(const TVbsValue &a, const TVbsValue &b, bool textCompare)
{
    const auto kindA = a.Kind(), kindB = b.Kind();
    if (kindA == TVbsValue::Object || kindB == TVbsValue::Object || kindA == TVbsValue::Array ||
        kindB == TVbsValue::Array)
        VbsRaise(vbeTypeMismatch);
    if (NumericKind(a) && NumericKind(b) && !(kindA == TVbsValue::Empty && kindB == TVbsValue::Empty))
        return Sign(a.ToDouble() - b.ToDouble());
    if (kindA == TVbsValue::Text && kindB == TVbsValue::Text) {
        // The sign of compare() is reduced to -1, 0 or 1, which the header promises.
        const int c = a.TextValue().compare(b.TextValue(), textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (kindA == TVbsValue::Empty && kindB == TVbsValue::Empty)
        return 0;
    // A text against a number: as numbers when the text is one, else the number is the smaller.
    const TVbsValue &text = kindA == TVbsValue::Text ? a : b;
    const TVbsValue &other = kindA == TVbsValue::Text ? b : a;
    // Empty meets a text as a text of no length. Both sides are then texts, so the recursion goes
    // one level deep.
    if (other.Kind() == TVbsValue::Empty)
        return VbsCompare(kindA == TVbsValue::Text ? a : TVbsValue(QString()),
                          kindA == TVbsValue::Text ? TVbsValue(QString()) : b, textCompare);
    bool ok = false;
    // "10" against 9 gives 1 by value; "abc" against 9 gives 1 because it is no number.
    const double d = text.TextValue().trimmed().toDouble(&ok);
    const int c = ok ? Sign(d - other.ToDouble()) : 1;
    // The result was worked out with the text on the left, so it is turned round when the text is
    // the right operand.
    return kindA == TVbsValue::Text ? c : -c;
}

bool VbsTruth(const TVbsValue &v)
{
    return v.Kind() != TVbsValue::Null && v.ToBool();
}

TVbsValue VbsBinary(TVbsOp op, const TVbsValue &a, const TVbsValue &b)
{
    // This stands before the Null test, so Null Is x raises an error instead of giving Null.
    if (op == TVbsOp::Is) {
        if (a.Kind() != TVbsValue::Object || b.Kind() != TVbsValue::Object)
            VbsRaise(vbeObjectRequired);
        return a.ToObject() == b.ToObject();
    }
    if (op == TVbsOp::Concat) {
        // Null joins as nothing, which is why "&" too is handled before the Null test.
        const QString x = a.Kind() == TVbsValue::Null ? QString() : a.ToText();
        const QString y = b.Kind() == TVbsValue::Null ? QString() : b.ToText();
        // The length limit and the heap reservation, at two bytes a character, come before the
        // joined text is built.
        if (x.size() + y.size() > VbsMaxText)
            VbsRaise(vbeStringSpace);
        VbsReserveHeap(std::int64_t(x.size() + y.size()) * 2);
        return x + y;
    }
    if (a.Kind() == TVbsValue::Null || b.Kind() == TVbsValue::Null)
        return TVbsNull{};
    switch (op) {
    case TVbsOp::Add:
        // "1" + "2" is "12", but "1" + 2 goes to Arithmetic and is the Double 3.
        if (a.Kind() == TVbsValue::Text && b.Kind() == TVbsValue::Text)
            return VbsBinary(TVbsOp::Concat, a, b);
        return Arithmetic(op, a, b);
    case TVbsOp::Eq:
        return VbsCompare(a, b) == 0;
    case TVbsOp::Ne:
        return VbsCompare(a, b) != 0;
    case TVbsOp::Lt:
        return VbsCompare(a, b) < 0;
    case TVbsOp::Gt:
        return VbsCompare(a, b) > 0;
    case TVbsOp::Le:
        return VbsCompare(a, b) <= 0;
    case TVbsOp::Ge:
        return VbsCompare(a, b) >= 0;
    case TVbsOp::And:
    case TVbsOp::Or:
    case TVbsOp::Xor:
    case TVbsOp::Eqv:
    case TVbsOp::Imp:
        return Logical(op, a, b);
    default:
        return Arithmetic(op, a, b);
    }
}

TVbsValue VbsUnary(TVbsOp op, const TVbsValue &a)
{
    if (a.Kind() == TVbsValue::Null)
        return a;
    switch (op) {
    case TVbsOp::Not:
        if (a.Kind() == TVbsValue::Bool)
            return !a.BoolValue();
        // The bits are inverted, so Not 0 is -1 and Not 5 is -6.
        return std::int32_t(~a.ToLong());
    case TVbsOp::Neg:
        // Subtracting from zero reuses the widening: negating the Long -2147483648 gives a Double.
        // A negated date comes out as a number.
        return Arithmetic(TVbsOp::Sub, std::int32_t(0), a);
    default:
        // A plus sign changes a text into a Double and leaves other numbers and dates as they are.
        return Numeric(a);
    }
}
