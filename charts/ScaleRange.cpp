/*
 * Tests that both ends are finite before comparing them, so a NaN or infinite end gets its own
 * sentence.
 */
#include "charts/ScaleRange.h"

#include <QLocale>

#include <cmath>

QString ScaleRangeError(const QString &scale, double min, double max)
{
    if (!std::isfinite(min))
        return scale + " Min must be a number.";
    if (!std::isfinite(max))
        return scale + " Max must be a number.";
    // Equal ends are refused too.
    if (max > min)
        return {};
    const QLocale locale;
    return scale + " Max (" + locale.toString(max, 'g', 15) + ") must be above " + scale + " Min (" +
           locale.toString(min, 'g', 15) + ").";
}
