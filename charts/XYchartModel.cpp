/*
 * Manages the curves and point markers of an XY chart: it names and colours new curves, swaps and
 * enables them, and creates and finds markers. Curves live in FCurveList, which owns them, while
 * the Tcurve pointers handed out are borrowed. The changes that alter the data end in
 * SetDataChanged, and those that alter only the display end in Repaint. CPCurve, CPIndex and
 * CPsegment hold the current point and are read here as the selection when no curve is marked as
 * selected. Undo steps go through UndoBuffer, after CanRecordUndo has agreed.
 */
#include "charts/XYchartModel.h"

#include "charts/ChartUndo.h"
#include "ui/ChartColors.h"

#include <array>

TColor TXYchartModel::GetnextColor(TColor CurrentColor)
{
    static constexpr std::array<TColor, 15> cycle{clRed,   clLime, clFuchsia, clBlue,   clBlack,
                                                  clMaroon, clGreen, clOlive, clNavy,   clPurple,
                                                  clTeal,  clGray, clSilver,  clAqua,   clYellow};
    // The loop stops one short of the end so that i + 1 stays a valid index. clYellow, the last
    // entry, therefore finds no match and falls through to clRed, which closes the cycle; a colour
    // outside the table also gives clRed.
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i)
        if (cycle[i] == CurrentColor)
            return cycle[i + 1];
    return clRed;
}

std::unique_ptr<Tcurve> TXYchartModel::Setcurve(int Aindex, std::unique_ptr<Tcurve> Value)
{
    // On a bad index the caller gets its own curve back, so ownership is not lost.
    if (Aindex < 0 || Aindex >= CurveCount())
        return Value;
    std::unique_ptr<TChartCurve> old = std::move(FCurveList[std::size_t(Aindex)]);
    FCurveList[std::size_t(Aindex)] = std::move(Value);
    // The list stores the base type, so the pointer is released and wrapped again as Tcurve. The
    // downcast relies on the list holding nothing but Tcurve objects.
    return std::unique_ptr<Tcurve>(static_cast<Tcurve *>(old.release()));
}

void TXYchartModel::EnableCurve(int Aindex, bool value)
{
    if (!CurveAt(Aindex))
        return;
    TChartModel::EnableCurve(Aindex, value);
    SetDataChanged();
}

void TXYchartModel::GetCurveInfo(int Aindex, QString &name, TColor &colour) const
{
    const TChartCurve *c = CurveAt(Aindex);
    if (!c) {
        name.clear();
        colour = clWhite;
        return;
    }
    name = c->Legend;
    colour = c->Color;
}

int TXYchartModel::Pointcount(int curve) const
{
    const Tcurve *c = Getcurve(curve);
    return c ? c->PointCount() : 0;
}

int TXYchartModel::Addcurve(const QString &Name, TColor Color, TYscale scale)
{
    // The unique name is worked out before the curve joins the list, so the curve can't clash with
    // itself.
    AddNewCurve(std::make_unique<Tcurve>(this, UniqueName(Name, "(", ")", 0), Color, scale),
                XYchart::NextMarkerType);
    SetDataChanged();
    // The index is that of the last curve, so it relies on AddNewCurve appending.
    return CurveCount() - 1;
}

int TXYchartModel::Addcurve(const QString &Name, TYscale scale)
{
    // back() is undefined on an empty list, hence the test first.
    const TColor colour = FCurveList.empty() ? clRed : GetnextColor(FCurveList.back()->Color);
    return Addcurve(Name, colour, scale);
}

int TXYchartModel::Addcurve(const QString &Name)
{
    return Addcurve(Name, LeftScale);
}

Tcurve *TXYchartModel::Addcurve(const Tcurve &Curve)
{
    std::unique_ptr<Tcurve> c = Curve.Clone();
    c->Legend = UniqueName(Curve.Legend, "_", "", 0);
    // The plain pointer is taken before the move, which leaves c empty.
    Tcurve *added = c.get();
    AddNewCurve(std::move(c), XYchart::NextMarkerType);
    SetDataChanged();
    return added;
}

Tcurve *TXYchartModel::Newcurve(const QString &Name)
{
    auto c = std::make_unique<Tcurve>(this, UniqueName(Name, "(", ")", 100));
    // Marker type and colour follow on from the last curve. The first curve has nothing to follow
    // and keeps what its constructor gave it.
    if (!FCurveList.empty()) {
        c->MarkerType = XYchart::NextMarkerType(FCurveList.back()->MarkerType);
        c->Color = GetnextColor(FCurveList.back()->Color);
    }
    c->Enabled = true;
    Tcurve *added = c.get();
    FCurveList.push_back(std::move(c));
    SetDataChanged();
    return added;
}

void TXYchartModel::GetSelectedPoint(int &Acurve, int &Aindex, int &Asegment) const
{
    Acurve = CPCurve;
    Aindex = CPIndex;
    Asegment = CPsegment;
}

Tcurve *TXYchartModel::Selfirst()
{
    // FselNo is where the walk over the selected curves stands; it goes back to -1 so that an old
    // position doesn't survive when nothing is found. With no curve selected, the curve of the
    // current point stands in.
    FselNo = -1;
    if (Selcount() == 0) {
        Tcurve *c = SelectedCurve();
        if (c && !c->Selected) {
            FselNo = CPCurve;
            return c;
        }
        return nullptr;
    }
    for (int i = 0; i < CurveCount(); ++i) {
        if (FCurveList[std::size_t(i)]->Selected) {
            FselNo = i;
            return Getcurve(i);
        }
    }
    return nullptr;
}

bool TXYchartModel::VisibleRanges(TYscale, double &, double &, double &, double &) const
{
    return false;
}

XYchart::Tmarker *TXYchartModel::AddMarker(int Aindex, int Aposition, int Asegment, bool delta)
{
    auto owned = std::make_unique<Tmarker>();
    Tmarker *m = owned.get();
    m->Findex = Aposition;
    m->Segment = Asegment;
    m->IsDelta = delta;
    m->Parentchart = this;
    AppendNewMarker(std::move(owned), false);
    // A reader binds its markers' curves afterwards (FcurveNo); a chart that
    // is always loading, because it shows what is computed (the Gate view's
    // impulse), still marks the curve clicked.
    Tcurve *c = Getcurve(Aindex);
    m->Curve = c;
    // The offsets are fractions of the plot's size: 5% to the left of the point and 15% above it.
    m->xpos = -0.05;
    m->ypos = 0.15;
    if (Loading)
        return m;
    SetDataChanged();
    const bool onPoint = Aposition >= 0 && c && c->PointCount() > 0;
    if (onPoint) {
        const Tfpoint p = c->GetPoint(Aposition);
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        if (VisibleRanges(c->YScale, xmin, xmax, ymin, ymax)) {
            // The box is moved to the other side if it would leave the visible range. With both
            // ranges 0 to 100, a point at x = 3 gives 3 - 5 = -2, so the box goes right; one at y
            // = 90 gives 90 + 15 = 105, so it goes below.
            if (p.x - 0.05 * (xmax - xmin) < xmin)
                m->xpos = 0.05;
            if (p.y + 0.15 * (ymax - ymin) > ymax)
                m->ypos = -0.1;
        }
        // Recorded last, when the marker is in the list and its offsets are settled.
        if (CanRecordUndo())
            UndoBuffer()->Record<TAddMarkerUndo>(*this, m);
    }
    return m;
}

XYchart::Tmarker *TXYchartModel::AddMarkerX(int Aindex, double Freq)
{
    // Position -1 makes the marker read the curve at Freq instead of at a stored point. It also
    // keeps AddMarker from recording an undo step.
    Tmarker *m = AddMarker(Aindex, -1, -1, false);
    m->Freq = Freq;
    return m;
}

bool TXYchartModel::Clearmarkerlist()
{
    const bool any = FreeAllMarkers();
    Repaint();
    return any;
}

int TXYchartModel::FindMarker(int Acurve, int Aindex) const
{
    return FindMarkerWhere(Acurve, [Aindex](const TChartMarker &m) { return m.Findex == Aindex; });
}

int TXYchartModel::FindMarker(int Acurve, int Aindex, int Asegment) const
{
    return FindMarkerWhere(Acurve, [=](const TChartMarker &m) { return m.Findex == Aindex && m.Segment == Asegment; });
}

int TXYchartModel::FindMarkerWhere(int Acurve, const std::function<bool(const TChartMarker &)> &on) const
{
    const TChartCurve *c = CurveAt(Acurve);
    if (!c)
        return -1;
    for (int i = 0; i < MarkerCount(); ++i) {
        const TChartMarker *m = FMarkerlist[std::size_t(i)].get();
        // Curves are compared by address, so a marker whose curve is not yet bound does not match.
        if (m->Curve == c && on(*m))
            return i;
    }
    return -1;
}

void TXYchartModel::AddVmarker(double Xval, double Awidth, TColor Acolor, int Areadout, bool Enabled)
{
    TVmarker m;
    m.Value = Xval;
    m.Width = Awidth;
    m.color = Acolor;
    m.ReadoutType = Areadout;
    m.EnableReadouts = Enabled;
    TChartModel::AddVmarker(m);
}

void TXYchartModel::SetSegmentIndex(int Value)
{
    FSegmentIndex = Value;
    if (IndexMode() >= 0)
        Repaint();
}
