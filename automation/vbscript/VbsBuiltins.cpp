/*
 * Runs the functions a VBScript program can call without declaring them and supplies its named
 * constants. A lookup by lower-cased name yields a table row with the allowed argument counts and
 * the function to run, which reads its arguments through small conversion helpers, computes, and
 * returns a TVbsValue. Bad input ends the call through VbsRaise, so code after a raise can rely on
 * the tested condition. Required arguments are indexed unchecked, so a row's limits have to be
 * enforced before Run is called. The state passed in is used only by Rnd and Randomize.
 */
#include "automation/vbscript/VbsBuiltins.h"

#include "automation/ClassFactory.h"
#include "automation/vbscript/VbsDates.h"
#include "automation/vbscript/VbsFormats.h"
#include "numeric/TextSearch.h"
#include "platform/UserPrompt.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using S = TVbsBuiltinState;
using A = const TVbsArgs &;

// No bounds test is made, so i must be below the row's MinArgs or already compared with a.size();
// Str and DateArg follow the same rule.
double Num(A a, std::size_t i)
{
    return a[i].ToDouble();
}

// The fallback stands in when the call was too short to reach position i. Callers pick one that
// selects the default behaviour, such as -1 for no limit in Split.
std::int32_t Int(A a, std::size_t i, std::int32_t otherwise = 0)
{
    return i < a.size() ? a[i].ToLong() : otherwise;
}

QString Str(A a, std::size_t i)
{
    return a[i].ToText();
}

// Only a compare argument of exactly 1 (vbTextCompare) ignores case; a missing one or another
// number compares exactly.
bool TextCompare(A a, std::size_t i)
{
    return i < a.size() && a[i].ToLong() == 1;
}

Qt::CaseSensitivity Case(A a, std::size_t i)
{
    return TextCompare(a, i) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// One text sought in another by a compare mode: in time linear in both
// lengths whatever they hold (numeric/TextSearch.h), as a Stop does not
// reach inside one call of a built-in.
class TFinder {
public:
    // Both texts are folded once, up front, so the loops in Replace and Split do not pay for it
    // again at each hit.
    TFinder(const QString &text, const QString &what, Qt::CaseSensitivity cs)
        : FText(cs == Qt::CaseInsensitive ? text.toCaseFolded() : text),
          FWhat(cs == Qt::CaseInsensitive ? what.toCaseFolded() : what)
    {
    }
    // The first place at or after from, -1 when none.
    qsizetype Next(qsizetype from) const { return Place(FindText(View(FText), View(FWhat), std::size_t(from))); }
    // The last place that starts at or before from, -1 when none.
    qsizetype Last(qsizetype from) const { return Place(FindLastText(View(FText), View(FWhat), std::size_t(from))); }

private:
    // The view borrows the member's characters, and is made anew for each search so that it refers
    // to this object's own strings.
    static std::u16string_view View(const QString &s) { return {QStringView(s).utf16(), std::size_t(s.size())}; }
    // Turns the not-found marker into the -1 that callers test with hit < 0 or turn into 0 by
    // adding 1.
    static qsizetype Place(std::size_t at) { return at == NoText ? -1 : qsizetype(at); }
    QString FText, FWhat; // folded when the case does not count
};

// The text without the blanks (spaces only) at its start, its end or both;
// one cut, however many blanks.
QString Trimmed(const QString &s, bool start, bool end)
{
    // On a text of blanks only, first meets last, the second loop has nothing left to drop, and an
    // empty text results.
    qsizetype first = 0, last = s.size();
    while (start && first < last && s[first] == u' ')
        ++first;
    while (end && last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

// InStr and StrComp call this before converting anything, so a Null in any position gives Null as
// the answer.
bool AnyNull(A a)
{
    for (const TVbsValue &v : a)
        if (v.Kind() == TVbsValue::Null)
            return true;
    return false;
}

// A length of a text about to be made: the text must fit one text and the heap.
std::int32_t Count(std::int32_t n)
{
    // The length is checked before VbsReserveHeap is called, so a refused one reserves nothing.
    // QString holds UTF-16, two bytes a unit: Space(1000) reserves 2000.
    if (n < 0)
        VbsRaise(vbeInvalidCall);
    if (n > VbsMaxText)
        VbsRaise(vbeStringSpace);
    VbsReserveHeap(std::int64_t(n) * 2);
    return n;
}

// A Single as the language keeps it: 7 significant digits, and so printed.
double Single(double d)
{
    // This test has to come before the cast, as a float cannot hold a larger number.
    if (std::fabs(d) > 3.402823466e38)
        VbsRaise(vbeOverflow);
    char buf[32];
    // One digit before the point and six after make the seven, and reading them back drops the
    // float's binary tail: 0.1 is 0.100000001490116 as a float, prints as 1.000000e-01 and returns
    // as 0.1. snprintf and strtod follow the same locale, so they agree on the decimal separator.
    std::snprintf(buf, sizeof buf, "%.6e", double(float(d)));
    return std::strtod(buf, nullptr);
}

double DateArg(A a, std::size_t i)
{
    return a[i].ToDate();
}

// An optional Tristate argument: missing or vbUseDefault (-2) gives the default.
bool Tristate(A a, std::size_t i, bool otherwise)
{
    if (i >= a.size() || a[i].Kind() == TVbsValue::Empty)
        return otherwise;
    const std::int32_t v = a[i].ToLong();
    // Any number but 0 and -2 counts as true, so both -1 (vbTrue) and 1 switch an option on.
    return v == -2 ? otherwise : v != 0;
}

TVbsNumberFormat NumberFormat(A a)
{
    TVbsNumberFormat f;
    // -1 marks the decimals as not given. Argument 0 is the number itself, so the options begin at
    // 1.
    f.Decimals = a.size() > 1 && a[1].Kind() != TVbsValue::Empty ? a[1].ToLong() : -1;
    if (f.Decimals < -1)
        VbsRaise(vbeInvalidCall);
    f.LeadingDigit = Tristate(a, 2, true);
    f.Parens = Tristate(a, 3, false);
    f.Group = Tristate(a, 4, true);
    return f;
}

// A date function of one date: Null gives Null.
TVbsValue OfDate(A a, int (*part)(const TVbsDateParts &))
{
    // Null is answered before DateArg tries to convert it. part is a plain function pointer, so
    // the rows can pass only lambdas that capture nothing.
    if (a[0].Kind() == TVbsValue::Null)
        return TVbsNull{};
    return std::int32_t(part(VbsDateParts(DateArg(a, 0))));
}

double Today()
{
    const QDate d = QDate::currentDate();
    return VbsDateSerial(d.year(), d.month(), d.day());
}

double TimeNow()
{
    const QTime t = QTime::currentTime();
    return VbsTimeSerial(t.hour(), t.minute(), t.second());
}

TVbsValue DateOf(double serial)
{
    return TVbsDate{serial};
}

TVbsValue Number(double d)
{
    // Functions that end here never hand an infinite or undefined number to the script; it becomes
    // an overflow error.
    if (!std::isfinite(d))
        VbsRaise(vbeOverflow);
    return d;
}

// Round half to even, to n decimals, as the language rounds.
double RoundEven(double x, int n)
{
    // nearbyint follows the floating-point rounding mode, by default half to even: Round(2.5)
    // gives 2, Round(3.5) gives 4, and Round(0.125, 2) goes through 12.5 and 12 to 0.12.
    const double scale = std::pow(10.0, n);
    return std::nearbyint(x * scale) / scale;
}

TVbsValue Math(A a, double (*f)(double))
{
    const double r = f(Num(a, 0));
    // NaN means the function is not defined for the argument. It must be caught before Number,
    // which would call it an overflow; an infinite result does stay an overflow, as for Exp(1000).
    if (std::isnan(r))
        VbsRaise(vbeInvalidCall);
    return Number(r);
}

TVbsValue Bounds(A a, bool upper)
{
    const auto &array = a[0].ToArray();
    // Dimensions count from 1. LBound passes the same check although its answer is always 0, so
    // LBound(x, 3) on a two-dimensional array fails just as UBound does.
    const std::int32_t dim = Int(a, 1, 1);
    if (dim < 1 || dim > int(array->Upper.size()))
        VbsRaise(vbeSubscript);
    return upper ? std::int32_t(array->Upper[std::size_t(dim - 1)]) : std::int32_t(0);
}

TVbsValue ArrayOf(const QStringList &items)
{
    auto array = std::make_shared<TVbsArray>();
    // Upper holds the highest index of each dimension, not a size: three items give 2 and an empty
    // list gives -1.
    array->Upper = {int(items.size()) - 1};
    array->Items.reserve(std::size_t(items.size()));
    for (const QString &s : items)
        array->Items.push_back(s);
    array->Counted();
    return array;
}

QString TypeName(const TVbsValue &v)
{
    // Indexed by Kind, so the order must match the kinds of TVbsValue, as must the table in
    // VarType. A kind added or moved there needs both tables changed.
    static const char *const names[] = {"Empty",  "Null",   "Boolean",   "Long", "Double",
                                        "String", "Object", "Variant()", "Date"};
    if (v.Kind() == TVbsValue::Object) {
        const TAutoRef o = v.ToObject();
        // An object value may hold no object, so this test must come before o->Interface() is
        // called.
        if (!o)
            return QStringLiteral("Nothing");
        QString name = QLatin1String(o->Interface().Name);
        // The interface's name without its "I".
        return name.size() > 1 && name[0] == u'I' ? name.mid(1) : name;
    }
    return QLatin1String(names[v.Kind()]);
}

TVbsValue VarType(const TVbsValue &v)
{
    // 8204 for an array is vbArray (8192) plus vbVariant (12).
    static const std::int32_t types[] = {0, 1, 11, 3, 5, 8, 9, 8204, 7};
    return types[v.Kind()];
}

TVbsValue MsgBox(S &, A a)
{
    const QString text = Str(a, 0);
    // One number packs two choices: the bits of 0x70 pick the icon and the low four bits the
    // button set. So 36 is 32 + 4, a question with Yes and No. An icon value other than 16, 32 or
    // 48 keeps the Information kind.
    const std::int32_t style = Int(a, 1);
    TPromptKind kind = TPromptKind::Information;
    switch (style & 0x70) {
    case 16:
        kind = TPromptKind::Error;
        break;
    case 32:
        kind = TPromptKind::Confirmation;
        break;
    case 48:
        kind = TPromptKind::Warning;
        break;
    }
    // Button sets 0 to 5 and the answers the language numbers 1 to 7.
    static const unsigned sets[] = {pbOk, pbOk | pbCancel, pbAbort | pbRetry | pbIgnore, pbYes | pbNo | pbCancel,
                                    pbYes | pbNo, pbRetry | pbCancel};
    const int set = style & 0x0F;
    // Four bits can hold up to 15, so this must be tested before sets is indexed.
    if (set > 5)
        VbsRaise(vbeInvalidCall);
    // With only an OK button there is nothing to choose: the prompt is shown and the answer is 1
    // (vbOK).
    if (set == 0) {
        UserPrompt().Show(kind, text);
        return std::int32_t(1);
    }
    static const std::pair<TPromptButton, std::int32_t> answers[] = {
        {pbOk, 1}, {pbCancel, 2}, {pbAbort, 3}, {pbRetry, 4}, {pbIgnore, 5}, {pbYes, 6}, {pbNo, 7}};
    const TPromptButton chosen = UserPrompt().Ask(kind, text, sets[set]);
    for (const auto &[button, number] : answers)
        if (button == chosen)
            return number;
    // A result that matches no button in the table counts as Cancel (2).
    return std::int32_t(2);
}

TVbsValue InputBox(S &, A a)
{
    bool ok = false;
    const QString title = a.size() > 1 ? Str(a, 1) : QString();
    const QString initial = a.size() > 2 ? Str(a, 2) : QString();
    // Scripts give the prompt first and the title second, while AskText takes them the other way
    // round. Cancelling gives an empty text, not an error.
    const QString answer = UserPrompt().AskText(title, Str(a, 0), initial, &ok);
    return ok ? answer : QString();
}

TVbsValue Replace(A a)
{
    QString s = Str(a, 0);
    const QString find = Str(a, 1), with = Str(a, 2);
    // Start counts from 1, and what lies before it is missing from the result: Replace("abcabc",
    // "a", "x", 4) gives "xbc".
    const std::int32_t start = Int(a, 3, 1);
    // A negative count never reaches 0 in the loop and so replaces every match; 0 skips the loop
    // and returns the cut text as it is.
    std::int32_t count = Int(a, 4, -1);
    if (start < 1)
        VbsRaise(vbeInvalidCall);
    // The result starts at Start, as the language's Replace does.
    s = s.mid(start - 1);
    // An empty find must not enter the loop, where the place moves on by find's length after a
    // hit.
    if (find.isEmpty())
        return s;
    QString out;
    qsizetype at = 0;
    // The search runs over s while the output grows apart from it, so replacement text is never
    // searched again: Replace("aa", "a", "aa") gives "aaaa" and ends.
    const TFinder finder(s, find, Case(a, 5));
    while (count != 0) {
        const qsizetype hit = finder.Next(at);
        if (hit < 0)
            break;
        out += s.mid(at, hit - at) + with;
        // Checked at each match, so a long replacement stops near the limit and does not grow
        // through all the matches first.
        if (out.size() > VbsMaxText)
            VbsRaise(vbeStringSpace);
        at = hit + find.size();
        if (count > 0)
            --count;
    }
    return out + s.mid(at);
}

TVbsValue Split(A a)
{
    const QString s = Str(a, 0);
    const QString delimiter = a.size() > 1 ? Str(a, 1) : QStringLiteral(" ");
    // A negative limit means none. Otherwise the loop stops one part short and the unsplit rest
    // becomes the last part: "a,b,c" with limit 2 gives "a" and "b,c".
    const std::int32_t limit = Int(a, 2, -1);
    // An empty text gives an array without elements; the loop below would give one empty element.
    if (s.isEmpty()) {
        auto empty = std::make_shared<TVbsArray>();
        empty->Upper = {-1};
        return empty;
    }
    if (delimiter.isEmpty())
        return ArrayOf({s});
    QStringList parts;
    qsizetype at = 0;
    const TFinder finder(s, delimiter, Case(a, 3));
    for (;;) {
        if (limit >= 0 && parts.size() + 1 >= limit)
            break;
        const qsizetype hit = finder.Next(at);
        if (hit < 0)
            break;
        parts << s.mid(at, hit - at);
        // Testing with >= leaves room for the last part, which is added after the loop.
        if (std::size_t(parts.size()) >= VbsMaxElements)
            VbsRaise(vbeOutOfMemory);
        at = hit + delimiter.size();
    }
    parts << s.mid(at);
    // A limit of 0 ends the loop at once with the whole text as one part, which is dropped here to
    // give an empty array.
    if (limit == 0)
        parts.clear();
    return ArrayOf(parts);
}

TVbsValue Join(A a)
{
    const auto &array = a[0].ToArray();
    if (array->Upper.size() > 1)
        VbsRaise(vbeTypeMismatch);
    const QString delimiter = a.size() > 1 ? Str(a, 1) : QStringLiteral(" ");
    QString out;
    for (std::size_t i = 0; i < array->Items.size(); ++i) {
        if (i)
            out += delimiter;
        // A Null element adds no text but keeps its delimiters: 1, Null and 3 joined by "," give
        // "1,,3".
        out += array->Items[i].Kind() == TVbsValue::Null ? QString() : array->Items[i].ToText();
        if (out.size() > VbsMaxText)
            VbsRaise(vbeStringSpace);
    }
    return out;
}

TVbsValue InStr(A a)
{
    // InStr([start,] text, find [, compare]): the start is there when three or more are given.
    const bool hasStart = a.size() >= 3;
    if (AnyNull(a))
        return TVbsNull{};
    const std::int32_t start = hasStart ? Int(a, 0) : 1;
    if (start < 1)
        VbsRaise(vbeInvalidCall);
    const QString s = Str(a, hasStart ? 1 : 0), find = Str(a, hasStart ? 2 : 1);
    if (start > s.size())
        return std::int32_t(find.isEmpty() && start == s.size() + 1 ? start : 0);
    // Places count from 0 in the finder and from 1 in the language, so start goes in less one, the
    // hit comes out plus one, and -1 becomes 0: InStr(3, "abcabc", "a") searches from 2, hits 3
    // and returns 4. Index 99 is beyond what a call can pass, so the two-argument form compares
    // exactly.
    return std::int32_t(TFinder(s, find, Case(a, hasStart ? 3 : 99)).Next(start - 1) + 1);
}

TVbsValue InStrRev(A a)
{
    const QString s = Str(a, 0), find = Str(a, 1);
    const std::int32_t start = Int(a, 2, -1);
    if (start == 0 || start < -1)
        VbsRaise(vbeInvalidCall);
    if (start > s.size())
        return std::int32_t(0);
    // Start names the last character a match may cover, while Last wants the place where it may
    // begin. For "abcabc", "bc" and start 5, from is 3, the hit is at 1 and the result is 2. A
    // negative from means that find is longer than the part searched.
    const qsizetype from = start == -1 ? s.size() - find.size() : start - find.size();
    if (from < 0)
        return std::int32_t(0);
    return std::int32_t(TFinder(s, find, Case(a, 3)).Last(from) + 1);
}

TVbsValue Mid(A a)
{
    if (a[0].Kind() == TVbsValue::Null)
        return TVbsNull{};
    const QString s = Str(a, 0);
    // A length of -1 stands for the rest of the text, which is also how QString::mid reads it. A
    // start past the end gives an empty text.
    const std::int32_t start = Int(a, 1), length = Int(a, 2, -1);
    if (start < 1 || length < -1)
        VbsRaise(vbeInvalidCall);
    return s.mid(start - 1, length);
}

QString Radix(std::int32_t v, int base)
{
    // The unsigned cast shows a negative number by its 32-bit pattern, without a minus sign:
    // Hex(-1) gives FFFFFFFF.
    return QString::number(std::uint32_t(v), base).toUpper();
}

QString Reversed(const QString &s)
{
    QString r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        r[i] = s[s.size() - 1 - i];
    return r;
}

// A row's code may index arguments below MinArgs directly; one beyond that needs a size test, made
// in the row or by Int, Case or Tristate. Raising MaxArgs alone does not make a row read the
// further argument. Names must differ by more than case, as ByKey lower-cases them and a later row
// would replace an earlier one.
const TVbsBuiltin Builtins[] = {
    // conversion
    {"CInt", 1, 1, [](S &, A a) -> TVbsValue {
         const std::int32_t v = a[0].ToLong();
         // The result is still a Long; only the range of a 16-bit Integer is enforced, so 32767
         // passes and 32768 overflows.
         if (v < -32768 || v > 32767)
             VbsRaise(vbeOverflow);
         return v;
     }},
    {"CLng", 1, 1, [](S &, A a) -> TVbsValue { return a[0].ToLong(); }},
    {"CDbl", 1, 1, [](S &, A a) -> TVbsValue { return a[0].ToDouble(); }},
    {"CSng", 1, 1, [](S &, A a) -> TVbsValue { return Single(a[0].ToDouble()); }},
    {"CDate", 1, 1, [](S &, A a) -> TVbsValue { return DateOf(DateArg(a, 0)); }},
    {"CStr", 1, 1, [](S &, A a) -> TVbsValue { return a[0].ToText(); }},
    // A number's text with room for its sign, the point as decimal separator.
    {"Str", 1, 1, [](S &, A a) -> TVbsValue {
         const double d = Num(a, 0);
         // Str(5) gives " 5" and Str(-5) gives "-5".
         return (d >= 0 ? QStringLiteral(" ") : QString()) + TVbsValue(d).ToText();
     }},
    {"CBool", 1, 1, [](S &, A a) -> TVbsValue { return a[0].ToBool(); }},
    {"Int", 1, 1, [](S &, A a) -> TVbsValue {
         // A Long is whole already and keeps its kind. Otherwise Int rounds down and Fix towards
         // zero: Int(-2.5) is -3, Fix(-2.5) is -2.
         if (a[0].Kind() == TVbsValue::Long)
             return a[0];
         return std::floor(Num(a, 0));
     }},
    {"Fix", 1, 1, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Long)
             return a[0];
         return std::trunc(Num(a, 0));
     }},
    {"Round", 1, 2, [](S &, A a) -> TVbsValue {
         const std::int32_t places = Int(a, 1);
         // Checked ahead of the shortcut for a Long, so a bad number of places is refused for
         // whole numbers too.
         if (places < 0 || places > 15)
             VbsRaise(vbeInvalidCall);
         if (a[0].Kind() == TVbsValue::Long)
             return a[0];
         return RoundEven(Num(a, 0), places);
     }},
    {"Abs", 1, 1, [](S &, A a) -> TVbsValue {
         // The lowest Long has no positive counterpart in 32 bits, so it goes through fabs and
         // comes back as the Double 2147483648.
         if (a[0].Kind() == TVbsValue::Long && a[0].LongValue() != INT32_MIN)
             return std::int32_t(std::abs(a[0].LongValue()));
         return std::fabs(Num(a, 0));
     }},
    {"Sgn", 1, 1, [](S &, A a) -> TVbsValue {
         const double d = Num(a, 0);
         return std::int32_t(d > 0 ? 1 : d < 0 ? -1 : 0);
     }},
    {"Hex", 1, 1, [](S &, A a) -> TVbsValue { return Radix(a[0].ToLong(), 16); }},
    {"Oct", 1, 1, [](S &, A a) -> TVbsValue { return Radix(a[0].ToLong(), 8); }},
    // texts
    {"Len", 1, 1, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Null)
             return TVbsNull{};
         return std::int32_t(Str(a, 0).size());
     }},
    {"Left", 2, 2, [](S &, A a) -> TVbsValue { return Str(a, 0).left(Count(Int(a, 1))); }},
    {"Right", 2, 2, [](S &, A a) -> TVbsValue { return Str(a, 0).right(Count(Int(a, 1))); }},
    {"Mid", 2, 3, [](S &, A a) { return Mid(a); }},
    {"InStr", 2, 4, [](S &, A a) { return InStr(a); }},
    {"InStrRev", 2, 4, [](S &, A a) { return InStrRev(a); }},
    {"LCase", 1, 1, [](S &, A a) -> TVbsValue { return Str(a, 0).toLower(); }},
    {"UCase", 1, 1, [](S &, A a) -> TVbsValue { return Str(a, 0).toUpper(); }},
    {"Trim", 1, 1, [](S &, A a) -> TVbsValue { return Trimmed(Str(a, 0), true, true); }},
    {"LTrim", 1, 1, [](S &, A a) -> TVbsValue { return Trimmed(Str(a, 0), true, false); }},
    {"RTrim", 1, 1, [](S &, A a) -> TVbsValue { return Trimmed(Str(a, 0), false, true); }},
    {"Replace", 3, 6, [](S &, A a) { return Replace(a); }},
    {"Split", 1, 4, [](S &, A a) { return Split(a); }},
    {"Join", 1, 2, [](S &, A a) { return Join(a); }},
    {"Space", 1, 1, [](S &, A a) -> TVbsValue { return QString(Count(Int(a, 0)), u' '); }},
    {"String", 2, 2, [](S &, A a) -> TVbsValue {
         const std::int32_t n = Count(Int(a, 0));
         // An empty text must be refused first, as the next step reads its first character. An
         // argument that is no text is a character code, cut to 16 bits: String(3, 65) gives
         // "AAA".
         if (a[1].Kind() == TVbsValue::Text && a[1].TextValue().isEmpty())
             VbsRaise(vbeInvalidCall);
         const QChar c = a[1].Kind() == TVbsValue::Text ? a[1].TextValue()[0] : QChar(char16_t(Int(a, 1) & 0xFFFF));
         return QString(n, c);
     }},
    {"StrComp", 2, 3, [](S &, A a) -> TVbsValue {
         if (AnyNull(a))
             return TVbsNull{};
         // Only the sign of compare's result has a meaning, so it is reduced to -1, 0 or 1.
         const int c = Str(a, 0).compare(Str(a, 1), Case(a, 2));
         return std::int32_t(c < 0 ? -1 : c > 0 ? 1 : 0);
     }},
    {"Chr", 1, 1, [](S &, A a) -> TVbsValue {
         const std::int32_t c = Int(a, 0);
         if (c < 0 || c > 255)
             VbsRaise(vbeInvalidCall);
         return QString(QChar(char16_t(c)));
     }},
    {"ChrW", 1, 1, [](S &, A a) -> TVbsValue {
         const std::int32_t c = Int(a, 0);
         // Negative codes are the signed 16-bit form of the upper half: ChrW(-1) is masked to
         // 65535.
         if (c < -32768 || c > 65535)
             VbsRaise(vbeInvalidCall);
         return QString(QChar(char16_t(c & 0xFFFF)));
     }},
    {"Asc", 1, 1, [](S &, A a) -> TVbsValue {
         const QString s = Str(a, 0);
         if (s.isEmpty())
             VbsRaise(vbeInvalidCall);
         return std::int32_t(s[0].unicode());
     }},
    {"AscW", 1, 1, [](S &, A a) -> TVbsValue {
         const QString s = Str(a, 0);
         if (s.isEmpty())
             VbsRaise(vbeInvalidCall);
         return std::int32_t(s[0].unicode());
     }},
    {"StrReverse", 1, 1, [](S &, A a) -> TVbsValue { return Reversed(Str(a, 0)); }},
    // maths
    {"Sqr", 1, 1, [](S &, A a) {
         if (Num(a, 0) < 0)
             VbsRaise(vbeInvalidCall);
         return Math(a, std::sqrt);
     }},
    {"Sin", 1, 1, [](S &, A a) { return Math(a, std::sin); }},
    {"Cos", 1, 1, [](S &, A a) { return Math(a, std::cos); }},
    {"Tan", 1, 1, [](S &, A a) { return Math(a, std::tan); }},
    {"Atn", 1, 1, [](S &, A a) { return Math(a, std::atan); }},
    {"Exp", 1, 1, [](S &, A a) { return Math(a, std::exp); }},
    {"Log", 1, 1, [](S &, A a) {
         // Zero must be caught here: std::log gives minus infinity for it, which Math would report
         // as an overflow, not as an invalid call.
         if (Num(a, 0) <= 0)
             VbsRaise(vbeInvalidCall);
         return Math(a, std::log);
     }},
    {"Rnd", 0, 1, [](S &s, A a) -> TVbsValue {
         // Rnd(0) repeats the last number; any other call draws a new one.
         if (!(a.size() == 1 && Num(a, 0) == 0))
             s.LastRandom = std::uniform_real_distribution<float>(0.0f, 1.0f)(s.Random);
         // LastRandom keeps the unrounded draw, so Rnd(0) rounds the same number again and gives
         // the same result; before the first draw that is 0.
         return Single(s.LastRandom);
     }},
    {"Randomize", 0, 1, [](S &s, A a) -> TVbsValue {
         // The same seed restarts the same sequence, as Rnd builds its distribution anew for each
         // draw. Without an argument the clock's milliseconds, cut to 32 bits, are the seed.
         s.Random.seed(a.empty() ? std::uint32_t(QDateTime::currentMSecsSinceEpoch()) : std::uint32_t(Int(a, 0)));
         return {};
     }},
    // types
    {"IsNumeric", 1, 1, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Text) {
             bool ok = false;
             a[0].TextValue().trimmed().toDouble(&ok);
             return ok;
         }
         return a[0].IsNumeric();
     }},
    {"IsDate", 1, 1, [](S &, A a) -> TVbsValue {
         double serial = 0;
         // A plain number gives False. A text must be one that VbsParseDate reads; the serial it
         // finds is dropped.
         return a[0].Kind() == TVbsValue::Date || (a[0].Kind() == TVbsValue::Text && VbsParseDate(a[0].TextValue(), serial));
     }},
    {"IsEmpty", 1, 1, [](S &, A a) -> TVbsValue { return a[0].Kind() == TVbsValue::Empty; }},
    {"IsNull", 1, 1, [](S &, A a) -> TVbsValue { return a[0].Kind() == TVbsValue::Null; }},
    {"IsObject", 1, 1, [](S &, A a) -> TVbsValue { return a[0].Kind() == TVbsValue::Object; }},
    {"IsArray", 1, 1, [](S &, A a) -> TVbsValue { return a[0].Kind() == TVbsValue::Array; }},
    {"TypeName", 1, 1, [](S &, A a) -> TVbsValue { return TypeName(a[0]); }},
    {"VarType", 1, 1, [](S &, A a) { return VarType(a[0]); }},
    // arrays
    {"Array", 0, 4096, [](S &, A a) -> TVbsValue {
         auto array = std::make_shared<TVbsArray>();
         array->Upper = {int(a.size()) - 1};
         array->Items.reserve(a.size());
         for (const TVbsValue &v : a)
             array->Items.push_back(v.Stored());
         array->Counted();
         return array;
     }},
    {"UBound", 1, 2, [](S &, A a) { return Bounds(a, true); }},
    {"LBound", 1, 2, [](S &, A a) { return Bounds(a, false); }},
    // dates and times
    {"Now", 0, 0, [](S &, A) -> TVbsValue { return DateOf(Today() + TimeNow()); }},
    {"Date", 0, 0, [](S &, A) -> TVbsValue { return DateOf(Today()); }},
    {"Time", 0, 0, [](S &, A) -> TVbsValue { return DateOf(TimeNow()); }},
    {"Timer", 0, 0, [](S &, A) -> TVbsValue { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }},
    {"Year", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Year; }); }},
    {"Month", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Month; }); }},
    {"Day", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Day; }); }},
    {"Hour", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Hour; }); }},
    {"Minute", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Minute; }); }},
    {"Second", 1, 1, [](S &, A a) { return OfDate(a, [](const TVbsDateParts &p) { return p.Second; }); }},
    {"Weekday", 1, 2, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Null)
             return TVbsNull{};
         return std::int32_t(VbsWeekday(DateArg(a, 0), Int(a, 1, 1)));
     }},
    {"DateSerial", 3, 3, [](S &, A a) -> TVbsValue { return DateOf(VbsDateSerial(Num(a, 0), Num(a, 1), Num(a, 2))); }},
    {"TimeSerial", 3, 3, [](S &, A a) -> TVbsValue { return DateOf(VbsTimeSerial(Num(a, 0), Num(a, 1), Num(a, 2))); }},
    {"DateValue", 1, 1, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Null)
             return TVbsNull{};
         // trunc and not floor, because before day 0 the fraction counts away from zero: -1.25 is
         // 06:00 on day -1, so its date is -1.
         return DateOf(std::trunc(DateArg(a, 0)));
     }},
    {"TimeValue", 1, 1, [](S &, A a) -> TVbsValue {
         if (a[0].Kind() == TVbsValue::Null)
             return TVbsNull{};
         const double d = DateArg(a, 0);
         // The absolute value gives the same time on either side of day 0: -1.25 and 1.25 both
         // give 0.25, which is 06:00.
         return DateOf(std::fabs(d - std::trunc(d)));
     }},
    {"DateAdd", 3, 3, [](S &, A a) -> TVbsValue { return DateOf(VbsDateAdd(Str(a, 0), Num(a, 1), DateArg(a, 2))); }},
    {"DateDiff", 3, 5, [](S &, A a) -> TVbsValue {
         if (a[1].Kind() == TVbsValue::Null || a[2].Kind() == TVbsValue::Null)
             return TVbsNull{};
         return Number(VbsDateDiff(Str(a, 0), DateArg(a, 1), DateArg(a, 2), Int(a, 3, 1)));
     }},
    {"DatePart", 2, 4, [](S &, A a) -> TVbsValue {
         if (a[1].Kind() == TVbsValue::Null)
             return TVbsNull{};
         return std::int32_t(VbsDatePart(Str(a, 0), DateArg(a, 1), Int(a, 2, 1)));
     }},
    {"MonthName", 1, 2, [](S &, A a) -> TVbsValue { return VbsMonthName(Int(a, 0), a.size() > 1 && a[1].ToBool()); }},
    {"WeekdayName", 1, 3, [](S &, A a) -> TVbsValue {
         return VbsWeekdayName(Int(a, 0), a.size() > 1 && a[1].ToBool(), Int(a, 2, 1));
     }},
    {"FormatDateTime", 1, 2, [](S &, A a) -> TVbsValue { return VbsFormatDateTime(DateArg(a, 0), Int(a, 1)); }},
    // numbers as text
    {"FormatNumber", 1, 5, [](S &, A a) -> TVbsValue { return VbsFormatNumber(Num(a, 0), NumberFormat(a)); }},
    {"FormatPercent", 1, 5, [](S &, A a) -> TVbsValue { return VbsFormatPercent(Num(a, 0), NumberFormat(a)); }},
    {"FormatCurrency", 1, 5, [](S &, A a) -> TVbsValue { return VbsFormatCurrency(Num(a, 0), NumberFormat(a)); }},
    // the program
    {"MsgBox", 1, 3, MsgBox},
    {"InputBox", 1, 3, InputBox},
    {"CreateObject", 1, 1, [](S &, A a) -> TVbsValue { return CreateObject(Str(a, 0)); }},
};

struct TConstant {
    const char *Name;
    TVbsValue Value;
};

// The message box numbers must agree with those MsgBox decodes and returns, and the type numbers
// with the table in VarType. The bits of vbObjectError make a negative Long, -2147221504.
const TConstant Constants[] = {
    {"vbCrLf", QStringLiteral("\r\n")}, {"vbNewLine", QStringLiteral("\r\n")}, {"vbCr", QStringLiteral("\r")},
    {"vbLf", QStringLiteral("\n")},     {"vbTab", QStringLiteral("\t")},       {"vbNullString", QString()},
    {"vbNullChar", QString(QChar(0))},  {"vbBinaryCompare", std::int32_t(0)},  {"vbTextCompare", std::int32_t(1)},
    {"vbOKOnly", std::int32_t(0)},      {"vbOKCancel", std::int32_t(1)},       {"vbAbortRetryIgnore", std::int32_t(2)},
    {"vbYesNoCancel", std::int32_t(3)}, {"vbYesNo", std::int32_t(4)},          {"vbRetryCancel", std::int32_t(5)},
    {"vbCritical", std::int32_t(16)},   {"vbQuestion", std::int32_t(32)},      {"vbExclamation", std::int32_t(48)},
    {"vbInformation", std::int32_t(64)}, {"vbOK", std::int32_t(1)},            {"vbCancel", std::int32_t(2)},
    {"vbAbort", std::int32_t(3)},       {"vbRetry", std::int32_t(4)},          {"vbIgnore", std::int32_t(5)},
    {"vbYes", std::int32_t(6)},         {"vbNo", std::int32_t(7)},             {"vbEmpty", std::int32_t(0)},
    {"vbNull", std::int32_t(1)},        {"vbInteger", std::int32_t(2)},        {"vbLong", std::int32_t(3)},
    {"vbSingle", std::int32_t(4)},      {"vbDouble", std::int32_t(5)},         {"vbDate", std::int32_t(7)},
    {"vbString", std::int32_t(8)},      {"vbObject", std::int32_t(9)},         {"vbBoolean", std::int32_t(11)},
    {"vbVariant", std::int32_t(12)},    {"vbArray", std::int32_t(8192)},       {"vbObjectError", std::int32_t(0x80040000)},
    {"vbTrue", std::int32_t(-1)},       {"vbFalse", std::int32_t(0)},          {"vbUseDefault", std::int32_t(-2)},
    {"vbGeneralDate", std::int32_t(0)}, {"vbLongDate", std::int32_t(1)},       {"vbShortDate", std::int32_t(2)},
    {"vbLongTime", std::int32_t(3)},    {"vbShortTime", std::int32_t(4)},      {"vbUseSystemDayOfWeek", std::int32_t(0)},
    {"vbSunday", std::int32_t(1)},      {"vbMonday", std::int32_t(2)},         {"vbTuesday", std::int32_t(3)},
    {"vbWednesday", std::int32_t(4)},   {"vbThursday", std::int32_t(5)},       {"vbFriday", std::int32_t(6)},
    {"vbSaturday", std::int32_t(7)},
};

// The hash points into the table and copies no row, so the rows must live as long as the hash
// does; both tables here are static arrays.
template <class T>
QHash<QString, const T *> ByKey(const T *rows, std::size_t n)
{
    QHash<QString, const T *> out;
    for (std::size_t i = 0; i < n; ++i)
        out.insert(QString::fromLatin1(rows[i].Name).toLower(), &rows[i]);
    return out;
}

} // namespace

const TVbsBuiltin *FindVbsBuiltin(const QString &key)
{
    // Built at the first call and then kept. The key is used as given, so the caller must
    // lower-case it; an unknown one gives a null pointer.
    static const auto byKey = ByKey(Builtins, std::size(Builtins));
    return byKey.value(key);
}

bool FindVbsConstant(const QString &key, TVbsValue &value)
{
    // Building at first use, not at program start, avoids reading Constants before its values may
    // have been constructed.
    static const auto byKey = ByKey(Constants, std::size(Constants));
    const TConstant *c = byKey.value(key);
    // value is written only on a hit, so the caller's value survives an unknown name.
    if (c)
        value = c->Value;
    return c != nullptr;
}
