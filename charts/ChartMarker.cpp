#include "charts/ChartMarker.h"

#include "charts/Curve.h"
#include "charts/VectCurve.h"

void TChartMarker::AssignCommon(const TChartMarker &Amarker)
{
    Curve = Amarker.Curve;
    Segment = Amarker.Segment;
    Findex = Amarker.Findex;
    xpos = Amarker.xpos;
    ypos = Amarker.ypos;
    Height = Amarker.Height;
    Width = Amarker.Width;
    BoxLeft = Amarker.BoxLeft;
    BoxTop = Amarker.BoxTop;
    WishedLeft = Amarker.WishedLeft;
    WishedTop = Amarker.WishedTop;
    IsDelta = Amarker.IsDelta;
    ShowCurve = Amarker.ShowCurve;
    Freq = Amarker.Freq;
    Parentchart = Amarker.Parentchart;
}

namespace XYchart {
void Tmarker::Assign(const TChartMarker &Amarker)
{
    if (dynamic_cast<const Tmarker *>(&Amarker))
        AssignCommon(Amarker);
}

std::unique_ptr<Tmarker> Tmarker::clone() const
{
    auto m = std::make_unique<Tmarker>();
    m->Assign(*this);
    return m;
}

Tcurve *Tmarker::XYCurve() const
{
    return static_cast<Tcurve *>(Curve);
}
} // namespace XYchart

namespace Vectorchart {
Tmarker::Tmarker(TChartModel *Aparent)
{
    Parentchart = Aparent;
    Segment = -1;
}

void Tmarker::Assign(const TChartMarker &Amarker)
{
    const auto *s = dynamic_cast<const Tmarker *>(&Amarker);
    if (!s)
        return;
    AssignCommon(*s);
    Number = s->Number;
    angle = s->angle;
    Ri = s->Ri;
    Ro = s->Ro;
    Ci = s->Ci;
    Co = s->Co;
    lxpos = s->lxpos;
    lypos = s->lypos;
    charttype = s->charttype;
}

std::unique_ptr<Tmarker> Tmarker::Clone() const
{
    auto m = std::make_unique<Tmarker>(Parentchart);
    m->Assign(*this);
    return m;
}

TVectCurve *Tmarker::VectCurve() const
{
    return static_cast<TVectCurve *>(Curve);
}
} // namespace Vectorchart
