#include "data/FileKinds.h"

#include <initializer_list>

namespace {

QString UpperExt(const QString &FileName) { return ExtractFileExtAny(FileName).toUpper(); }

bool ExtIn(const QString &FileName, std::initializer_list<const char *> exts)
{
    const QString e = UpperExt(FileName);
    for (const char *x : exts)
        if (e == QLatin1String(x))
            return true;
    return false;
}

} // namespace

QString ExtractFileNameAny(const QString &FileName)
{
    const qsizetype p = qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return p < 0 ? FileName : FileName.mid(p + 1);
}

QString ExtractFileExtAny(const QString &FileName)
{
    const QString name = ExtractFileNameAny(FileName);
    const qsizetype p = name.lastIndexOf(u'.');
    return p < 0 ? QString() : name.mid(p);
}

QString ExtractBaseName(const QString &FileName)
{
    const QString name = ExtractFileNameAny(FileName);
    const qsizetype p = name.indexOf(u'.');
    return p < 0 ? name : name.left(p);
}

bool IsTouchstoneFile(const QString &FileName)
{
    const QString e = UpperExt(FileName);
    if (e == u".TS" || e.size() < 2)
        return true;
    if (e[1] != u'S')
        return false;
    if (e.size() >= 3 && !(e[2] >= u'1' && e[2] <= u'9'))
        return false;
    if (e.size() >= 4 && !((e[3] >= u'0' && e[3] <= u'9') || e[3] == u'P'))
        return false;
    return true;
}

bool IsMdifFile(const QString &FileName) { return ExtIn(FileName, {".MDF", ".MDIF"}); }

bool IsSmithChartFile(const QString &FileName)
{
    return IsTouchstoneFile(FileName) || ExtIn(FileName, {".WQD", ".MDIF", ".MDF", ".CTI"});
}

bool IsXYChartFile(const QString &FileName) { return ExtIn(FileName, {".PMY"}); }

bool IsCsvFile(const QString &FileName) { return ExtIn(FileName, {".CSV"}); }

bool IsPrnFile(const QString &FileName) { return ExtIn(FileName, {".PRN"}); }

bool IsLoadPullFile(const QString &FileName)
{
    return ExtIn(FileName, {".LPD", ".LPC", ".SP", ".SPL", ".LP", ".LP2", ".LP3"});
}

bool IsSplFile(const QString &FileName) { return ExtIn(FileName, {".SPL", ".LPC"}); }

bool IsIbisFile(const QString &FileName) { return ExtIn(FileName, {".IBS"}); }

bool IsSupportedFile(const QString &FileName)
{
    return IsSmithChartFile(FileName) || IsXYChartFile(FileName) || IsCsvFile(FileName) ||
           ExtIn(FileName, {".LPD", ".LPC", ".SP", ".LP", ".LP2", ".LP3"});
}
