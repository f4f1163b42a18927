#pragma once
// What a Smith page's curve holds, and the one rule of which curves a tool
// takes. The views of the reflection plane and the rectangular views of a
// reflection, the Functions charts, TDR and gating, the renormalisation and
// the exports as S-parameters transform reflection and transmission
// coefficients; a curve measured on the page that holds another quantity (a
// group delay, a stability factor, an impedance) is left out of them, and
// the tool says which it left out and why.

#include "charts/SmithTypes.h"

#include <QString>
#include <QStringList>

class TVectCurve;
class TSmithChart;

// Port numbers of an S-parameter curve's name: "S[i,j]" (after a source,
// "amp.S[2,1]"), or two digits after the first character ("S21"); false
// when the name gives none.
bool ParsePortNumbers(const QString &name, int &i, int &j);

enum class TCurveNeed {
    // Any reflection or transmission coefficient: S-parameters, Gopt, a
    // file's curves, contours of the reflection plane.
    Coefficient,
    // A path of the network with a delay and an impulse response: an
    // S-parameter by its name ("S[2,1]", "S21", "amp.S[2,1]").
    Sparameter,
};

// Whether a tool that needs `need` takes the curve. When it does not
// because the curve holds another quantity, what it holds ("a real quantity
// in ps", "circles") goes to why; a coefficient that is no S-parameter (the
// noise data's Gopt) leaves why empty.
bool TakesCurve(const TVectCurve &curve, TCurveNeed need, QString *why = nullptr);

// Whether a view of the chart type draws the curve: the reflection plane
// takes coefficients and circles, the rectangular views coefficients and
// real quantities (drawn against the right axis).
bool ViewShowsCurve(const TVectCurve &curve, Tcharttype type);

// The chart's curves a tool that needs `need` takes, by index; the names of
// those left out for the quantity they hold, each with what it holds, go to
// leftOut ("amp.GD[2,1] (a real quantity in ps)").
QList<int> CurvesTaken(const TSmithChart &chart, TCurveNeed need, QStringList *leftOut = nullptr);

// The sentence a tool says of the curves it left out: "Log Mag leaves out
// amp.GD[2,1] (a real quantity in ps): it takes reflection and transmission
// coefficients only." Empty when none was left out.
QString LeftOutSentence(const QString &tool, const QStringList &leftOut, TCurveNeed need);
