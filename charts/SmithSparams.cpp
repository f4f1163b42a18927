// The Smith chart's curves taken as S-parameters: moving a port's reference
// plane, testing for missing S-parameter curves, and smoothing a curve.
#include "charts/SmithChart.h"

#include "analysis/SparamShift.h"
#include "charts/ChartUndo.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>

namespace {

// The port numbers of an S-parameter curve name: "S21" (one digit each) or
// "S[12,3]"; false for any other name.
bool SparameterPorts(const QString &name, int &i, int &j)
{
    if (name.size() < 3 || name[0].toUpper() != QLatin1Char('S'))
        return false;
    if (name[1] == QLatin1Char('[')) {
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (comma < 2 || close < comma)
            return false;
        bool ok1 = false, ok2 = false;
        i = name.mid(2, comma - 2).trimmed().toInt(&ok1);
        j = name.mid(comma + 1, close - comma - 1).trimmed().toInt(&ok2);
        return ok1 && ok2;
    }
    if (!name[1].isDigit() || !name[2].isDigit())
        return false;
    i = name[1].digitValue();
    j = name[2].digitValue();
    return true;
}

// The offsets a reference-plane move applied and the DK they were applied
// with, so that undoing the move also forgets them (and a later move is
// measured from the right plane).
class TRefPlaneUndo final : public TUndo {
public:
    TRefPlaneUndo(TSmithChartModel &Achart, const std::array<double, 10> &Abefore, double AbeforeDk)
        : chart(Achart), before(Abefore), after(Achart.refplane), beforeDk(AbeforeDk), afterDk(Achart.olddk)
    {
    }
    void Undo() override
    {
        chart.refplane = before;
        chart.olddk = beforeDk;
    }
    void Redo() override
    {
        chart.refplane = after;
        chart.olddk = afterDk;
    }

private:
    TSmithChartModel &chart;
    std::array<double, 10> before;
    std::array<double, 10> after;
    double beforeDk;
    double afterDk;
};

} // namespace

void TSmithChart::SetRefPlane(int Aport, double Distance)
{
    if (Aport < 0 || Aport >= int(refplane.size()))
        return;
    const double shift = Distance / 1000 - refplane[std::size_t(Aport)];
    const double hertz = FreqMultiplier(XUnits.trimmed().toStdString());
    auto turn = [&](Tvectorpoint &p, int times) { p.Data = TurnRefPlane(p.Data, p.Frequency * hertz, shift, DK, times); };
    BeginCompound();
    for (int k = 0; k < CurveCount() && shift != 0; ++k) {
        TVectCurve *c = GetCurve(k);
        int i = 0, j = 0;
        if (!SparameterPorts(c->Legend, i, j) || (i != Aport && j != Aport))
            continue;
        // A reflection of the port turns twice: the way out and back.
        const int times = (i == Aport) + (j == Aport);
        c->BeginUpdate();
        for (Tvectorpoint &p : c->points)
            turn(p, times);
        for (TVsegment &s : c->FSegments)
            for (Tvectorpoint &p : s.Values)
                turn(p, times);
    }
    const std::array<double, 10> before = refplane;
    refplane[std::size_t(Aport)] = Distance / 1000;
    if (CanRecordUndo() && before != refplane)
        UndoBuffer()->Record<TRefPlaneUndo>(*this, before, olddk);
    EndCompound();
    SetDataChanged();
}

void TSmithChart::SetRefPlaneDK(double Adk)
{
    if (!(Adk > 0) || Adk == olddk)
        return;
    const std::array<double, 10> before = refplane;
    const double beforeDk = olddk;
    BeginCompound();
    // Every plane back to the data's own with the old DK, then out again with the new one.
    for (std::size_t i = 0; i < refplane.size(); ++i) {
        DK = beforeDk;
        SetRefPlane(int(i), 0);
        DK = Adk;
        SetRefPlane(int(i), before[i] * 1000);
    }
    DK = Adk;
    olddk = Adk;
    if (CanRecordUndo())
        UndoBuffer()->Record<TRefPlaneUndo>(*this, before, beforeDk);
    EndCompound();
    SetDataChanged();
}

bool TSmithChart::CheckDataset(int Ports) const
{
    for (int i = 1; i <= Ports; ++i)
        for (int j = 1; j <= Ports; ++j)
            if (FindScurve(i, j) < 0)
                return true;
    return false;
}

void TSmithChart::SmoothCurve(int CurveNo, int SF)
{
    TVectCurve *c = GetCurve(CurveNo);
    if (!c)
        return;
    c->BeginUpdate();
    const TvectorpointArray before = c->points;
    const int n = int(before.size());
    for (int i = 0; i < n; ++i) {
        const double a0 = CAngle(before[std::size_t(i)].Data);
        const int k = std::max(0, std::min({SF, i, n - 1 - i}));
        double mag = 0;
        double diff = 0;
        for (int j = i - k; j <= i + k; ++j) {
            const Tcomplex &z = before[std::size_t(j)].Data;
            double d = CAngle(z) - a0;
            if (d < -180)
                d += 360;
            if (d > 180)
                d -= 360;
            mag += CMag(z);
            diff += d;
        }
        double angle = a0 + diff / (2 * k + 1);
        if (angle > 180)
            angle -= 360;
        c->points[std::size_t(i)].Data = MAtoRI(Tcomplex(mag / (2 * k + 1), angle));
    }
    SetDataChanged();
    Repaint();
}
