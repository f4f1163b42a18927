#pragma once
// The language's dates: a day number counts days from 1899-12-30 (day 0),
// its fraction is the time of day (for days before day 0 the fraction
// still counts forward from that day's midnight: -1.25 is 1899-12-29 06:00).
// Dates run from the year 100 to 9999 and are resolved to the second.
// Texts are written in ISO form (2025-10-05 14:30:00), the same in every
// locale; the date is left out at day 0 and the time at midnight, as the
// language leaves them out.

#include <QString>

#include <cstdint>

struct TVbsDateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;
};

bool VbsDateInRange(double serial);
// The calendar parts of a day number, rounded to the second.
TVbsDateParts VbsDateParts(double serial);
// A day number of a calendar date; months and days out of their range roll
// over into the next larger unit (month 13 is January of the next year, day
// 0 the last day of the month before); years 0 to 99 are 1900 to 1999.
// "Overflow" outside the dates' range.
double VbsDateSerial(double year, double month, double day);
// A day number of a time of day; out-of-range parts roll over likewise.
double VbsTimeSerial(double hour, double minute, double second);
// The day of the week, 1 to 7 counted from firstDay (1 Sunday ... 7
// Saturday; 0 is Sunday too).
int VbsWeekday(double serial, int firstDay);

QString VbsDateText(double serial);
// vbGeneralDate (0) as VbsDateText, vbLongDate (1) "Sunday, October 5, 2025",
// vbShortDate (2) "2025-10-05", vbLongTime (3) "14:30:00", vbShortTime (4) "14:30".
QString VbsFormatDateTime(double serial, int format);
// A date and/or time a text spells: ISO "2025-10-05[ 14:30[:00]]", "10/5/2025",
// "October 5, 2025", "5 Oct 2025", "14:30:00", "2:30 PM"; false for anything else.
bool VbsParseDate(const QString &text, double &serial);

// The intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any
// case); "Invalid procedure call or argument" for another.
double VbsDateAdd(const QString &interval, double number, double serial);
// How many interval boundaries lie between a and b (negative when b is earlier).
double VbsDateDiff(const QString &interval, double a, double b, int firstDay);
// The datepart of an interval: "yyyy" the year, "q" 1 to 4, "y" the day of
// the year, "w" the weekday, "ww" the week of the year, and so on.
int VbsDatePart(const QString &interval, double serial, int firstDay);

QString VbsMonthName(int month, bool abbreviate);
QString VbsWeekdayName(int weekday, bool abbreviate, int firstDay);
