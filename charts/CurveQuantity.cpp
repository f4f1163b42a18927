/*
 * Decides from a curve's flags and legend whether a tool or a view can use it, and words the
 * reason when it cannot. TakesCurve holds the rule; ViewShowsCurve widens it for drawing, and
 * CurvesTaken applies it to every curve of a chart. LeftOutSentence joins the names collected
 * there and needs the same need for its ending to fit.
 */
#include "charts/CurveQuantity.h"

#include "charts/AxisFormat.h"
#include "charts/SmithChart.h"
#include "charts/VectCurve.h"

bool ParsePortNumbers(const QString &name, int &i, int &j)
{
    const qsizetype open = name.indexOf(u'[');
    if (open >= 0) {
        const qsizetype comma = name.indexOf(u',', open);
        // Without a comma this searches from -1, the last character; the test below then rejects
        // the name whatever was found.
        const qsizetype close = name.indexOf(u']', comma);
        if (comma < 0 || close < 0)
            return false;
        bool ok1 = false, ok2 = false;
        // In "amp.S[2,1]" the brackets are at 5 and 9 and the comma at 7, which gives 2 and 1. A
        // part that is no number leaves 0 behind, so i and j count only when the result is true.
        i = name.mid(open + 1, comma - open - 1).trimmed().toInt(&ok1);
        j = name.mid(comma + 1, close - comma - 1).trimmed().toInt(&ok2);
        return ok1 && ok2;
    }
    if (name.size() < 3 || !name[1].isDigit() || !name[2].isDigit())
        return false;
    i = name[1].digitValue();
    j = name[2].digitValue();
    return true;
}

namespace {

// What a curve that is no coefficient holds, as a phrase.
QString Holds(const TVectCurve &curve)
{
    if (curve.IsCircle)
        return QStringLiteral("circles");
    const QString units = ScreenUnits(curve.ValueUnits.trimmed());
    const QString in = units.isEmpty() ? QString() : " in " + units;
    return (curve.RealValued ? QStringLiteral("a real quantity") : QStringLiteral("a complex quantity")) + in;
}

} // namespace

bool TakesCurve(const TVectCurve &curve, TCurveNeed need, QString *why)
{
    if (curve.IsCircle || curve.RealValued || !curve.Coefficient) {
        if (why)
            *why = Holds(curve);
        return false;
    }
    if (need == TCurveNeed::Sparameter) {
        // The noise data's Gopt is a reflection but no path of the network.
        int i = 0, j = 0;
        const qsizetype open = curve.Legend.indexOf(u'[');
        // The text that must end in S: "amp.S" for "amp.S[2,1]", "S" for "S21". "GD[2,1]" has port
        // numbers but ends in D and is refused.
        const QString name = open < 0 ? curve.Legend.left(1) : curve.Legend.left(open);
        if (!ParsePortNumbers(curve.Legend, i, j) || !name.endsWith(u'S', Qt::CaseInsensitive)) {
            if (why)
                why->clear();
            return false;
        }
    }
    return true;
}

bool ViewShowsCurve(const TVectCurve &curve, Tcharttype type)
{
    if (curve.IsCircle)
        return true;
    if (IsCircularType(type))
        return TakesCurve(curve, TCurveNeed::Coefficient);
    // A complex quantity that is no coefficient fails both tests, as it does for the circular
    // types.
    return curve.RealValued || TakesCurve(curve, TCurveNeed::Coefficient);
}

QList<int> CurvesTaken(const TSmithChart &chart, TCurveNeed need, QStringList *leftOut)
{
    QList<int> taken;
    for (int k = 0; k < chart.CurveCount(); ++k) {
        const TVectCurve &c = *chart.GetCurve(k);
        QString why;
        // A coefficient refused for its name comes back with why empty and so goes into neither
        // list.
        if (TakesCurve(c, need, &why))
            taken << k;
        else if (leftOut && !why.isEmpty())
            *leftOut << c.Legend + " (" + why + ")";
    }
    return taken;
}

QString LeftOutSentence(const QString &tool, const QStringList &leftOut, TCurveNeed need)
{
    if (leftOut.isEmpty())
        return {};
    return tool + " leaves out " + leftOut.join(QStringLiteral(", ")) + ": it takes " +
           (need == TCurveNeed::Sparameter ? QStringLiteral("S-parameters") : QStringLiteral("reflection and transmission coefficients")) +
           " only.";
}
