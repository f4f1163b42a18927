#pragma once
// Dates in the program's library files (symbol and cell libraries):
// day/month/four-digit year, then hours:minutes:seconds in 24-hour form, the
// time left out at midnight. Read with a pattern of their own, so that
// nothing program-wide (locale, date settings) changes to read them.

#include <QDateTime>
#include <QString>

// An invalid date for text in any other form.
QDateTime ReadLibraryDate(const QString &text);
// Empty for an invalid date.
QString WriteLibraryDate(const QDateTime &d);
