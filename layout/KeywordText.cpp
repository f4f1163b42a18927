/*
 * Helpers for writing values as keyword text and for reading lines inside a block.
 */
#include "layout/KeywordText.h"

#include "data/CNumber.h"
#include "data/FileParser.h"

QString RealText(double x)
{
    return FloatToStrC(x);
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

QString NextBlockLine(TFileParser &F, const QString &end, const QString &what)
{
    const QString nm = F.GetLine();
    // An empty keyword is an error only once the text has ended.
    if (nm.isEmpty() && F.Eot)
        RaiseReadError(F.ln, "The file ends before the \"" + end + "\" of " + what + ".");
    return nm;
}
