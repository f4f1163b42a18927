/*
 * Converts between date serials, calendar parts and text, and does the date arithmetic of the
 * language. A serial is a double whose whole part is a day number and whose fraction is the time
 * of day. Arithmetic goes through whole seconds: Seconds reads a serial, DayOf splits off the day,
 * and Serial goes back to a double and checks the range. Before day 0 the fraction counts away
 * from zero, a rule that Seconds and Serial hide from the rest, so new arithmetic should pass
 * through both. Bad intervals and results out of range raise an error, while VbsParseDate answers
 * unreadable text with false.
 */
#include "automation/vbscript/VbsDates.h"

#include "automation/vbscript/VbsValue.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr std::int64_t DaySeconds = 86400;
// Day numbers of 0100-01-01 and 9999-12-31.
constexpr double FirstDay = -657434;
constexpr double LastDay = 2958465;
// Subtracting this turns Qt's Julian day into the language's day number: 1899-12-30 is day 0 and
// 1900-01-01 is day 2.
const std::int64_t JulianOfDayZero = QDate(1899, 12, 30).toJulianDay();

const char *const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char *const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A moment as whole seconds on one line: day number times a day's seconds
// plus the second of the day, so that differences are plain subtraction.
std::int64_t Seconds(double serial)
{
    // -1.25 is day -1 plus 21600 seconds, so -64800. Rounding to the second absorbs the inexact
    // fraction, and one that rounds up to 86400 carries into the next day.
    const double day = std::trunc(serial);
    std::int64_t secs = std::llround(std::fabs(serial - day) * DaySeconds);
    return std::int64_t(day) * DaySeconds + secs;
}

double Serial(std::int64_t seconds)
{
    // The day is rounded down so that the seconds left over are never negative. -64800 gives day
    // -1 and 21600 seconds, and as the day is negative the fraction is subtracted: -1.25 again.
    const std::int64_t day = seconds >= 0 ? seconds / DaySeconds : -((-seconds + DaySeconds - 1) / DaySeconds);
    const double fraction = double(seconds - day * DaySeconds) / DaySeconds;
    const double serial = day >= 0 ? double(day) + fraction : double(day) - fraction;
    if (!VbsDateInRange(serial))
        VbsRaise(vbeOverflow);
    return serial;
}

std::int64_t DayOf(std::int64_t seconds)
{
    // Plain division would round towards zero and put the last second before day 0 into day 0;
    // here -1 gives -1.
    return seconds >= 0 ? seconds / DaySeconds : -((-seconds + DaySeconds - 1) / DaySeconds);
}

QDate CalendarDay(std::int64_t day)
{
    return QDate::fromJulianDay(JulianOfDayZero + day);
}

// The day number of a year, month and day, rolling months and days over.
std::int64_t DayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Whole years are taken out of the month, rounding down, which leaves 1 to 12: month 14 of
    // 2023 is February 2024 and month 0 of 2024 is December 2023.
    year += (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
    month = ((month - 1) % 12 + 12) % 12 + 1;
    if (year < 100 || year > 9999)
        VbsRaise(vbeOverflow);
    // The day is an offset from the first of the month, so it may lie outside it: day 0 of March
    // 2024 is 29 February.
    return QDate(int(year), int(month), 1).toJulianDay() - JulianOfDayZero + (day - 1);
}

std::int64_t Whole(double d)
{
    const double r = std::nearbyint(d);
    // The negated comparison also catches NaN. The bound keeps later products such as n * 7 *
    // DaySeconds within 64 bits.
    if (!(std::fabs(r) < 1e12))
        VbsRaise(vbeOverflow);
    return std::int64_t(r);
}

QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString DatePartText(const TVbsDateParts &p)
{
    return QString::number(p.Year).rightJustified(4, u'0') + u'-' + Two(p.Month) + u'-' + Two(p.Day);
}

QString TimePartText(const TVbsDateParts &p)
{
    return Two(p.Hour) + u':' + Two(p.Minute) + u':' + Two(p.Second);
}

int MonthOfName(const QString &name)
{
    // Three letters are the fewest that tell the months apart, as "Ma" fits both March and May.
    // The result 0 later fails the validity test in DayOfText.
    if (name.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QLatin1String(MonthNames[m]).startsWith(name, Qt::CaseInsensitive))
            return m + 1;
    return 0;
}

int FullYear(int year, int digits)
{
    // Two digits mean 2000 to 2029 or 1930 to 1999. The digit count keeps "0029" from being taken
    // for a short year.
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// A time text: "14:30", "14:30:15", "2:30 PM"; -1 when it is none.
std::int64_t TimeOfText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt(), s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!m.captured(4).isEmpty()) {
        if (h < 1 || h > 12)
            return -1;
        // 12 % 12 is 0, so 12 AM is hour 0 and 12 PM is hour 12; 2 PM gives 14.
        h = h % 12 + (m.captured(4).toUpper() == QLatin1String("PM") ? 12 : 0);
    }
    if (h > 23 || min > 59 || s > 59)
        return -1;
    return h * 3600 + min * 60 + s;
}

// A date text; false when it is none or names no real day.
bool DayOfText(const QString &text, std::int64_t &day)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression monthFirst(QStringLiteral("^([A-Za-z]+)\\.?\\s+(\\d{1,2}),?\\s+(\\d{2}|\\d{4})$"));
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})\\s+([A-Za-z]+)\\.?,?\\s+(\\d{2}|\\d{4})$"));
    int y = 0, m = 0, d = 0;
    // The four shapes exclude each other, so their order decides nothing. With slashes the month
    // comes first: 5/3/2024 is 3 May.
    if (QRegularExpressionMatch r = iso.match(text); r.hasMatch()) {
        y = r.captured(1).toInt(), m = r.captured(2).toInt(), d = r.captured(3).toInt();
    } else if (r = us.match(text); r.hasMatch()) {
        m = r.captured(1).toInt(), d = r.captured(2).toInt();
        y = FullYear(r.captured(3).toInt(), int(r.captured(3).size()));
    } else if (r = monthFirst.match(text); r.hasMatch()) {
        m = MonthOfName(r.captured(1)), d = r.captured(2).toInt();
        y = FullYear(r.captured(3).toInt(), int(r.captured(3).size()));
    } else if (r = dayFirst.match(text); r.hasMatch()) {
        d = r.captured(1).toInt(), m = MonthOfName(r.captured(2));
        y = FullYear(r.captured(3).toInt(), int(r.captured(3).size()));
    } else {
        return false;
    }
    // isValid refuses 30 February, and also month 0 from an unknown name. On failure day is left
    // untouched.
    if (y < 100 || y > 9999 || !QDate::isValid(y, m, d))
        return false;
    day = QDate(y, m, d).toJulianDay() - JulianOfDayZero;
    return true;
}

enum class TInterval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

TInterval IntervalOf(const QString &name)
{
    // Easily confused: "y" is the day of the year and "yyyy" the year, "m" is months and "n"
    // minutes.
    static const std::pair<const char *, TInterval> names[] = {
        {"yyyy", TInterval::Year}, {"q", TInterval::Quarter},   {"m", TInterval::Month},   {"y", TInterval::DayOfYear},
        {"d", TInterval::Day},     {"w", TInterval::Weekday},   {"ww", TInterval::Week},   {"h", TInterval::Hour},
        {"n", TInterval::Minute},  {"s", TInterval::Second},
    };
    for (const auto &[text, interval] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return interval;
    VbsRaise(vbeInvalidCall);
}

int FirstDayOfWeek(int firstDay)
{
    if (firstDay < 0 || firstDay > 7)
        VbsRaise(vbeInvalidCall);
    // 0 (vbUseSystemDayOfWeek) is taken as Sunday.
    return firstDay == 0 ? 1 : firstDay;
}

} // namespace

// The open ends lie a day outside the limits so that times on the first and last day pass: 18:00
// on them is -657434.75 and 2958465.75.
bool VbsDateInRange(double serial)
{
    // The fraction of a day before day 0 counts away from zero.
    return serial > FirstDay - 1 && serial < LastDay + 1;
}

TVbsDateParts VbsDateParts(double serial)
{
    const std::int64_t seconds = Seconds(serial);
    const std::int64_t day = DayOf(seconds);
    // As day is rounded down, secs lies between 0 and 86399 even before day 0.
    const std::int64_t secs = seconds - day * DaySeconds;
    const QDate date = CalendarDay(day);
    TVbsDateParts p;
    p.Year = date.year();
    p.Month = date.month();
    p.Day = date.day();
    p.Hour = int(secs / 3600);
    p.Minute = int(secs / 60 % 60);
    p.Second = int(secs % 60);
    return p;
}

double VbsDateSerial(double year, double month, double day)
{
    std::int64_t y = Whole(year);
    // Here 24 means 1924, unlike in a date text, where FullYear makes it 2024.
    if (y >= 0 && y <= 99)
        y += 1900;
    return Serial(DayNumber(y, Whole(month), Whole(day)) * DaySeconds);
}

double VbsTimeSerial(double hour, double minute, double second)
{
    // The parts may exceed their usual ranges, as they are simply summed: TimeSerial(1, 90, 0) is
    // 9000 seconds, 02:30.
    return Serial(Whole(hour) * 3600 + Whole(minute) * 60 + Whole(second));
}

int VbsWeekday(double serial, int firstDay)
{
    const std::int64_t day = DayOf(Seconds(serial));
    // Day 0 was a Saturday, the seventh day of a week from Sunday.
    const int sundayBased = int(((day + 6) % 7 + 7) % 7) + 1;
    // Saturday is 7 from Sunday; in a week from Monday (2) it is (7 - 2 + 7) % 7 + 1 = 6. The
    // added 7 keeps the remainder from going negative.
    return (sundayBased - FirstDayOfWeek(firstDay) + 7) % 7 + 1;
}

QString VbsDateText(double serial)
{
    const std::int64_t seconds = Seconds(serial);
    const TVbsDateParts p = VbsDateParts(serial);
    // Day 0 stands for a time without a date, so only the time is shown, and midnight of day 0
    // reads 00:00:00.
    const bool hasDay = DayOf(seconds) != 0;
    const bool hasTime = seconds - DayOf(seconds) * DaySeconds != 0;
    if (hasDay && hasTime)
        return DatePartText(p) + u' ' + TimePartText(p);
    return hasDay ? DatePartText(p) : TimePartText(p);
}

QString VbsFormatDateTime(double serial, int format)
{
    const TVbsDateParts p = VbsDateParts(serial);
    switch (format) {
    case 0:
        return VbsDateText(serial);
    case 1:
        return QStringLiteral("%1, %2 %3, %4")
            .arg(QLatin1String(DayNames[VbsWeekday(serial, 1) - 1]), QLatin1String(MonthNames[p.Month - 1]))
            .arg(p.Day)
            .arg(p.Year);
    case 2:
        return DatePartText(p);
    case 3:
        return TimePartText(p);
    case 4:
        return Two(p.Hour) + u':' + Two(p.Minute);
    default:
        VbsRaise(vbeInvalidCall);
    }
}

bool VbsParseDate(const QString &text, double &serial)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return false;
    std::int64_t day = 0, secs = 0;
    if (DayOfText(t, day)) {
        serial = double(day);
        return true;
    }
    // 0 is midnight and a valid time, so only a negative result means failure.
    if ((secs = TimeOfText(t)) >= 0) {
        serial = double(secs) / DaySeconds;
        return true;
    }
    // A date and a time, apart by a blank or ISO's "T".
    static const QRegularExpression split(QStringLiteral("^(.*\\d)[ T](\\d{1,2}:.*)$"));
    const QRegularExpressionMatch m = split.match(t);
    if (!m.hasMatch() || !DayOfText(m.captured(1).trimmed(), day) || (secs = TimeOfText(m.captured(2))) < 0)
        return false;
    // A plain sum of day and fraction would be wrong before day 0, where Serial subtracts the
    // fraction.
    serial = Serial(day * DaySeconds + secs);
    return true;
}

double VbsDateAdd(const QString &interval, double number, double serial)
{
    const TInterval kind = IntervalOf(interval);
    const std::int64_t n = Whole(number);
    const std::int64_t seconds = Seconds(serial);
    const std::int64_t secs = seconds - DayOf(seconds) * DaySeconds;
    switch (kind) {
    case TInterval::Year:
    case TInterval::Quarter:
    case TInterval::Month: {
        // The same day of the later month, or that month's last day.
        const TVbsDateParts p = VbsDateParts(serial);
        const std::int64_t months = n * (kind == TInterval::Year ? 12 : kind == TInterval::Quarter ? 3 : 1);
        // The target month is found from its first day, since the old day may not exist there: 31
        // January 2024 plus one month meets a length of 29 and gives 29 February. secs keeps the
        // time of day.
        const std::int64_t first = DayNumber(p.Year, p.Month + months, 1);
        const int length = CalendarDay(first).daysInMonth();
        return Serial((first + std::min(p.Day, length) - 1) * DaySeconds + secs);
    }
    // All three move by single days; "w" does not skip weekends.
    case TInterval::DayOfYear:
    case TInterval::Day:
    case TInterval::Weekday:
        return Serial(seconds + n * DaySeconds);
    case TInterval::Week:
        return Serial(seconds + n * 7 * DaySeconds);
    case TInterval::Hour:
        return Serial(seconds + n * 3600);
    case TInterval::Minute:
        return Serial(seconds + n * 60);
    case TInterval::Second:
        return Serial(seconds + n);
    }
    return serial;
}

double VbsDateDiff(const QString &interval, double a, double b, int firstDay)
{
    const TInterval kind = IntervalOf(interval);
    const int first = FirstDayOfWeek(firstDay);
    const std::int64_t sa = Seconds(a), sb = Seconds(b);
    const std::int64_t da = DayOf(sa), db = DayOf(sb);
    // Rounds down on both sides of zero, so hours, minutes and weeks before day 0 have the same
    // width as later ones.
    const auto floorDiv = [](std::int64_t x, std::int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    const TVbsDateParts pa = VbsDateParts(a), pb = VbsDateParts(b);
    switch (kind) {
    // Years, quarters and months count calendar borders crossed, not time passed: 31 December 2023
    // to 1 January 2024 is 1 of each.
    case TInterval::Year:
        return pb.Year - pa.Year;
    case TInterval::Quarter:
        return (pb.Year * 4 + (pb.Month - 1) / 3) - (pa.Year * 4 + (pa.Month - 1) / 3);
    case TInterval::Month:
        return (pb.Year * 12 + pb.Month) - (pa.Year * 12 + pa.Month);
    case TInterval::DayOfYear:
    case TInterval::Day:
        return double(db - da);
    // Whole weeks between the days, the rest dropped towards zero: 13 days give 1.
    case TInterval::Weekday:
        return double((db - da) / 7);
    // Counts week starts crossed: with Sunday first, Saturday 6 to Sunday 7 January 2024 gives 1.
    case TInterval::Week:
        // Day 1 (1899-12-31) was a Sunday: day `first` starts a week.
        return double(floorDiv(db - first, 7) - floorDiv(da - first, 7));
    case TInterval::Hour:
        return double(floorDiv(sb, 3600) - floorDiv(sa, 3600));
    case TInterval::Minute:
        return double(floorDiv(sb, 60) - floorDiv(sa, 60));
    case TInterval::Second:
        return double(sb - sa);
    }
    return 0;
}

int VbsDatePart(const QString &interval, double serial, int firstDay)
{
    const TVbsDateParts p = VbsDateParts(serial);
    switch (IntervalOf(interval)) {
    case TInterval::Year:
        return p.Year;
    case TInterval::Quarter:
        return (p.Month - 1) / 3 + 1;
    case TInterval::Month:
        return p.Month;
    case TInterval::DayOfYear:
        return QDate(p.Year, p.Month, p.Day).dayOfYear();
    case TInterval::Day:
        return p.Day;
    case TInterval::Weekday:
        return VbsWeekday(serial, firstDay);
    // Adds one to the week starts crossed since January 1: with Sunday first, 7 January 2024 is in
    // week 2.
    case TInterval::Week:
        // Week 1 holds January 1.
        return int(VbsDateDiff(QStringLiteral("ww"), VbsDateSerial(p.Year, 1, 1), serial, firstDay)) + 1;
    case TInterval::Hour:
        return p.Hour;
    case TInterval::Minute:
        return p.Minute;
    case TInterval::Second:
        return p.Second;
    }
    return 0;
}

QString VbsMonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12)
        VbsRaise(vbeInvalidCall);
    const QString name = QLatin1String(MonthNames[month - 1]);
    return abbreviate ? name.left(3) : name;
}

QString VbsWeekdayName(int weekday, bool abbreviate, int firstDay)
{
    if (weekday < 1 || weekday > 7)
        VbsRaise(vbeInvalidCall);
    // Converts to an index in a table that begins with Sunday: weekday 1 of a week from Monday (2)
    // gives 1, Monday.
    const int sundayBased = (weekday - 1 + FirstDayOfWeek(firstDay) - 1) % 7;
    const QString name = QLatin1String(DayNames[sundayBased]);
    return abbreviate ? name.left(3) : name;
}
