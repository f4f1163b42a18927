// Circles of the Smith chart: named circles that pages set (gain, noise and
// stability circles), the stability circles the chart works out from its own
// S-parameter curves, and stability markers that keep them for one point.
#include "charts/SmithChart.h"

#include "charts/ChartUndo.h"
#include "numeric/CircleMath.h"

Tcircle *TSmithChart::SetCircle(const QString &Name, const QString &text, const Tcomplex &Cen, double Rad)
{
    // An existing circle keeps its colour; a new one takes the next.
    const Tcircle *c = FindCircle(Name);
    // GetNextColor runs only when the name is new, so updating a circle does not ask for another
    // colour.
    return SetCircle(Name, text, Cen, Rad, c ? c->color : GetNextColor(Lastcolor));
}

// Inserts or updates by name, so setting a name again changes the circle FindCircle returns
// instead of adding a second one. AddCircle is given no text, which is why the assignments below
// run for a new circle as well as for an existing one.
Tcircle *TSmithChart::SetCircle(const QString &Name, const QString &text, const Tcomplex &Cen, double Rad,
                                TColor Col)
{
    Tcircle *c = FindCircle(Name);
    if (!c)
        c = AddCircle(Name, Cen, Rad, Col);
    c->Center = Cen;
    c->radius = Rad;
    c->Text = text;
    c->color = Col;
    RepaintIfAuto();
    return c;
}

void TSmithChart::DeleteCircle(const QString &Name)
{
    RemoveCircle(Name);
    Repaint();
}

// The source circle (Ci, Ri) and the load circle (Co, Ro) come from one formula with S11 and S22
// swapped. The output list puts both radii before the centres and the load before the source, so
// check the order at each call.
void TSmithChart::StabilityCircles(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21,
                                   const Tcomplex &S22, double &Ro, double &Ri, Tcomplex &Co, Tcomplex &Ci)
{
    StabilityCircle(S11, S22, S12, S21, Ci, Ri);
    StabilityCircle(S22, S11, S12, S21, Co, Ro);
}

// Fills index in the order S11, S12, S21, S22, trying the plain name before the bracketed one. On
// false the array may be only partly filled and can hold a negative entry, so callers must drop
// it.
bool TSmithChart::TwoPortCurves(std::array<int, 4> &index) const
{
    static const char *const names[4][2] = {{"S11", "S[1,1]"}, {"S12", "S[1,2]"}, {"S21", "S[2,1]"}, {"S22", "S[2,2]"}};
    for (std::size_t k = 0; k < 4; ++k) {
        index[k] = Findcurve(QLatin1String(names[k][0]));
        if (index[k] < 0)
            index[k] = Findcurve(QLatin1String(names[k][1]));
        if (index[k] < 0)
            return false;
    }
    return true;
}

std::vector<TSmithChart::TStabilityCircle> TSmithChart::LiveStabilityCircles() const
{
    std::array<int, 4> index{};
    if (!TwoPortCurves(index))
        return {};
    std::array<Tcomplex, 4> s;
    for (std::size_t k = 0; k < 4; ++k) {
        const TVectCurve *crv = GetCurve(index[k]);
        // Tested for each curve, since the four may differ in length; one curve too short at
        // StabPos gives no circles at all.
        if (StabPos < 0 || StabPos >= crv->PointCount(-1))
            return {};
        s[k] = crv->GetPoint(StabPos).Data;
    }
    std::vector<TStabilityCircle> circles(2);
    // Element 0 is the source circle and element 1 the load circle, hence the crossed indices
    // here.
    StabilityCircles(s[0], s[1], s[2], s[3], circles[1].radius, circles[0].radius, circles[1].centre,
                     circles[0].centre);
    circles[0].colour = clRed;
    circles[0].caption = QStringLiteral("Source stability");
    circles[1].colour = clBlue;
    circles[1].caption = QStringLiteral("Load stability");
    return circles;
}

void TSmithChart::AddStabMarker(int Aindex)
{
    std::array<int, 4> index{};
    if (!TwoPortCurves(index))
        return;
    std::array<Tvectorpoint, 4> s;
    for (std::size_t k = 0; k < 4; ++k) {
        const TVectCurve *c = GetCurve(index[k]);
        if (StabPos < 0 || StabPos >= c->PointCount(-1))
            return;
        s[k] = c->GetPoint(StabPos);
    }
    auto owned = std::make_unique<Tmarker>(this);
    Tmarker *m = owned.get();
    m->Freq = s[0].Frequency;
    // A null Curve is what RestoreStabMarkers recognises a stability marker by.
    m->Curve = nullptr;
    m->Findex = Aindex;
    m->angle = 0;
    StabilityCircles(s[0].Data, s[1].Data, s[2].Data, s[3].Data, m->Ro, m->Ri, m->Co, m->Ci);
    // Taken like any other edit: one step that Ctrl+Z takes back.
    AppendNewMarker(std::move(owned), true);
}

void TSmithChart::RestoreStabMarkers(int first)
{
    std::array<int, 4> index{};
    const bool twoPort = TwoPortCurves(index);
    for (int k = std::max(first, 0); k < MarkerCount(); ++k) {
        Tmarker &m = *GetMarker(k);
        if (m.Curve)
            continue;
        // Cleared first, so a marker whose point can no longer be found ends with zero circles and
        // not with stale ones.
        m.Ri = m.Ro = 0;
        m.Ci = m.Co = Tcomplex();
        if (!twoPort)
            continue;
        const TVectCurve &s11 = *GetCurve(index[0]);
        int at = m.Findex;
        // Findex is only a first guess. If the S11 point there has another frequency, the first
        // point with exactly the stored frequency is used instead, and -1 means there is none.
        if (at < 0 || at >= s11.PointCount(-1) || s11.GetPoint(at).Frequency != m.Freq) {
            at = -1;
            for (int i = 0; i < s11.PointCount(-1) && at < 0; ++i)
                if (s11.GetPoint(i).Frequency == m.Freq)
                    at = i;
        }
        std::array<Tcomplex, 4> s;
        bool all = at >= 0;
        for (std::size_t c = 0; c < 4 && all; ++c) {
            const TVectCurve *crv = GetCurve(index[c]);
            all = at < crv->PointCount(-1);
            if (all)
                s[c] = crv->GetPoint(at).Data;
        }
        if (all)
            StabilityCircles(s[0], s[1], s[2], s[3], m.Ro, m.Ri, m.Co, m.Ci);
    }
}
