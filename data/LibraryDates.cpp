/*
 * Converts between library date text and QDateTime, refusing bad input with an invalid date or an
 * empty string.
 */
#include "data/LibraryDates.h"

#include <QRegularExpression>

QDateTime ReadLibraryDate(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Without a time the groups are empty and toInt gives 0, so "05/03/2020" is midnight on 5
    // March.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digit counts only; "31/02/2020" or "25:00" is refused here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString WriteLibraryDate(const QDateTime &d)
{
    if (!d.isValid())
        return {};
    const QTime t = d.time();
    const QString date = QString::asprintf("%02d/%02d/%04d", d.date().day(), d.date().month(), d.date().year());
    // Milliseconds are not written, but a nonzero count still brings out the time.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0 && t.msec() == 0)
        return date;
    return date + QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
}
