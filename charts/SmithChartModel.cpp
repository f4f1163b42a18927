/*
 * Keeps the Smith chart's curves, markers and named circles, and the rules for naming, colouring
 * and looking them up. Curves sit in the common list as base pointers and are cast back to
 * TVectCurve, so nothing else may be put there. Additions take a unique name first, then enter the
 * list, then give notice through SetDataChanged, which a hold can delay. Markers refer to their
 * curve by pointer, whereas circles are found by name. The S-parameter checks at the end rely on
 * curve names and main points alone.
 */
#include "charts/SmithChartModel.h"

#include "charts/ChartUndo.h"
#include "numeric/Errors.h"
#include "ui/ChartColors.h"

#include <algorithm>
#include <array>

TColor TSmithChartModel::GetNextColor(TColor CurrentColor)
{
    static constexpr std::array<TColor, 15> cycle{clRed,   clLime, clFuchsia, clBlue, clMaroon,
                                                  clGreen, clOlive, clNavy,   clPurple, clTeal,
                                                  clGray,  clSilver, clAqua,  clYellow, clBlack};
    // The search stops one short of the end, so clBlack falls through to clRed just as a colour
    // outside the cycle does; clRed itself gives clLime.
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i)
        if (cycle[i] == CurrentColor)
            return cycle[i + 1];
    return clRed;
}

bool TSmithChartModel::SameName(const QString &a, const QString &b) const
{
    // Only the letters A to Z are folded, as the chart's name rule has it.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Must fold exactly as SameName does: two names are the same when their keys are equal. A change
// to one rule needs the same change in the other.
QString TSmithChartModel::NameKey(const QString &name) const
{
    QString key = name;
    for (QChar &c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return key;
}

std::unique_ptr<TVectCurve> TSmithChartModel::SetCurve(int Aindex, std::unique_ptr<TVectCurve> Value)
{
    if (Aindex < 0 || Aindex >= CurveCount())
        throw ERangeError("List index out of bounds (" + std::to_string(Aindex) + ")");
    // The old pointer is moved out before the slot is overwritten, as the assignment would
    // otherwise destroy that curve. Release then passes ownership to the caller under the derived
    // type.
    std::unique_ptr<TChartCurve> old = std::move(FCurveList[std::size_t(Aindex)]);
    FCurveList[std::size_t(Aindex)] = std::move(Value);
    return std::unique_ptr<TVectCurve>(static_cast<TVectCurve *>(old.release()));
}

void TSmithChartModel::GetCurveinfo(int Aindex, QString &name, TColor &colour) const
{
    const TChartCurve *c = CurveAt(Aindex);
    if (!c) {
        name.clear();
        return;
    }
    name = c->Legend;
    colour = c->Color;
}

int TSmithChartModel::Pointcount(int Acurve, int Aseg) const
{
    const TVectCurve *c = GetCurve(Acurve);
    return c ? c->PointCount(Aseg) : 0;
}

int TSmithChartModel::Addcurve(const QString &Name, const QString &units, TColor Color)
{
    AddNewCurve(std::make_unique<TVectCurve>(this, UniqueName(Name, "(", ")", 100), units, Color),
                Vectorchart::NextMarkerType);
    return CurveCount() - 1;
}

int TSmithChartModel::Addcurve(const QString &Name, const QString &units)
{
    const TColor colour = FCurveList.empty() ? clRed : GetNextColor(FCurveList.back()->Color);
    return Addcurve(Name, units, colour);
}

// The name is set again after Assign, so it is unique whatever Assign does to the legend, and
// before the curve enters the list, so the curve does not clash with itself. The X limits are
// updated only once the curve is in the list and can count towards them.
int TSmithChartModel::Addcurve(const TVectCurve &curve)
{
    auto c = std::make_unique<TVectCurve>(this, curve.Legend, curve.Units, curve.Color);
    c->Assign(curve);
    c->Legend = UniqueName(curve.Legend, "(", ")", 100);
    AddNewCurve(std::move(c), Vectorchart::NextMarkerType);
    UpdateXLimits();
    SetDataChanged();
    return CurveCount() - 1;
}

void TSmithChartModel::GetSelectedPoint(int &Acurve, int &Aseg, int &Aindex) const
{
    Acurve = CPCurve;
    Aseg = CPseg;
    Aindex = CPIndex;
}

TVectCurve *TSmithChartModel::Selfirst()
{
    FselNo = -1;
    // With no curve selected as a whole, the curve of the selected point stands in, provided
    // CPMatch holds; FselNo then stays -1.
    if (Selcount() == 0)
        return CPMatch ? SelectedCurve() : nullptr;
    for (int i = 0; i < CurveCount(); ++i) {
        if (FCurveList[std::size_t(i)]->Selected) {
            FselNo = i;
            return GetCurve(i);
        }
    }
    return nullptr;
}

bool TSmithChartModel::VisibleRanges(double &, double &, double &, double &) const
{
    return false;
}

Vectorchart::Tmarker *TSmithChartModel::AddMarker(int Acurve, int Aseg, int Aposition, bool Delta)
{
    auto owned = std::make_unique<Tmarker>(this);
    Tmarker *m = owned.get();
    m->Findex = Aposition;
    m->Segment = Aseg;
    m->IsDelta = Delta;
    m->charttype = GetChartType();
    // The list takes ownership here; m stays valid because the marker object itself does not move.
    AppendNewMarker(std::move(owned), false);
    TVectCurve *c = GetCurve(Acurve);
    m->Curve = c;
    // While loading, the marker gets no box offsets, undo record or notice from here; the caller
    // fills in the rest.
    if (Loading)
        return m;
    m->xpos = -0.05;
    m->ypos = 0.15;
    m->lxpos = 0;
    m->lypos = 0.15;
    if (Aposition >= 0 && c && Aposition < c->PointCount(Aseg)) {
        const Tvectorpoint p = c->GetSegmentPoint(Aseg, Aposition);
        const double value = m->charttype == Logmag ? CdB(p.Data) : CMag(p.Data);
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        if (VisibleRanges(xmin, xmax, ymin, ymax)) {
            // The box moves to the other side where it would leave the view. With frequencies 0 to
            // 10, a point at 0.4 gives 0.4 - 0.5 < 0, so lxpos becomes 0.05. With values -40 to 0,
            // a point at -5 gives -5 + 6 > 0, so lypos becomes -0.1.
            if (p.Frequency - 0.05 * (xmax - xmin) < xmin)
                m->lxpos = 0.05;
            if (value + 0.15 * (ymax - ymin) > ymax)
                m->lypos = -0.1;
        }
    }
    if (CanRecordUndo())
        UndoBuffer()->Record<TAddMarkerUndo>(*this, m);
    SetDataChanged();
    return m;
}

int TSmithChartModel::ShownSegment(const TVectCurve &c) const
{
    if (!c.points.empty())
        return -1;
    // The index may lie outside this curve or name an empty segment, since SetCurveIndex does not
    // check it; the search below then takes over. A curve without any points ends at -1.
    if (IndexMode() == 1 && FCurveIndex >= 0 && FCurveIndex < c.SegmentCount() && c.SegPointCount(FCurveIndex) > 0)
        return FCurveIndex;
    for (int k = 0; k < c.SegmentCount(); ++k)
        if (c.SegPointCount(k) > 0)
            return k;
    return -1;
}

Vectorchart::Tmarker *TSmithChartModel::AddMarkerX(int Aindex, double Freq)
{
    const TVectCurve *c = GetCurve(Aindex);
    Tmarker *m = AddMarker(Aindex, c ? ShownSegment(*c) : -1, -1, false);
    m->Freq = Freq;
    // AddMarker has given its notice before Freq was set, so a second one lets handlers see the
    // frequency.
    SetDataChanged();
    return m;
}

bool TSmithChartModel::Clearmarkerlist()
{
    const bool any = FreeAllMarkers();
    if (any)
        Repaint();
    return any;
}

int TSmithChartModel::FindMarker(int Acurve, int Aseg, int Aindex) const
{
    const TChartCurve *c = CurveAt(Acurve);
    // AddMarker leaves a marker's Curve null when the curve is not found; without this test an
    // unknown Acurve would match such a marker.
    if (!c)
        return -1;
    for (int i = 0; i < MarkerCount(); ++i) {
        const TChartMarker *m = FMarkerlist[std::size_t(i)].get();
        if (m->Curve == c && m->Segment == Aseg && m->Findex == Aindex)
            return i;
    }
    return -1;
}

void TSmithChartModel::AddVmarker(double Xval, double Awidth, TColor Acolor, int Areadout)
{
    TVmarker m;
    m.Value = Xval;
    m.Width = Awidth;
    m.color = Acolor;
    m.ReadoutType = Areadout;
    m.EnableReadouts = false;
    TChartModel::AddVmarker(m);
}

void TSmithChartModel::SetDataChanged()
{
    // Set before the hold is tested, so a held change is still remembered. With no handler the
    // flag stays set; with one, it is true during the call and cleared afterwards, even if the
    // handler made further changes.
    DataChanged = true;
    if (HoldNotice())
        return;
    if (OnDataChanged) {
        OnDataChanged(this);
        DataChanged = false;
    }
}

void TSmithChartModel::KeyDown(int Key)
{
    if (Key == Qt::Key_Delete) {
        DeleteSelected();
        Repaint();
    }
}

void TSmithChartModel::SetCurveIndex(int Value)
{
    FCurveIndex = Value;
    if (IndexMode() >= 0)
        Repaint();
}

// ---- Named circles

Tcircle *TSmithChartModel::AddCircle(const QString &Name, const Tcomplex &Cen, double Rad, TColor Col)
{
    auto c = std::make_unique<Tcircle>();
    c->Name = Name;
    c->Center = Cen;
    c->radius = Rad;
    c->color = Col;
    Lastcolor = Col;
    FCircles.push_back(std::move(c));
    // The pointer stays good as more circles are added, since the vector moves only the owning
    // pointers; it ends with RemoveCircle.
    return FCircles.back().get();
}

Tcircle *TSmithChartModel::FindCircle(const QString &Name) const
{
    // Searched from the back, so the newest of several circles with one name wins. Qt's comparison
    // also folds letters beyond A to Z, unlike SameName.
    for (auto it = FCircles.rbegin(); it != FCircles.rend(); ++it)
        if ((*it)->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return it->get();
    return nullptr;
}

bool TSmithChartModel::RemoveCircle(const QString &Name)
{
    const Tcircle *c = FindCircle(Name);
    if (!c)
        return false;
    // Matched by address, not name, so an older circle of the same name survives and is the one
    // FindCircle returns next.
    FCircles.erase(std::find_if(FCircles.begin(), FCircles.end(), [c](const auto &p) { return p.get() == c; }));
    return true;
}

// ---- S-parameter curves

void TSmithChartModel::ClearRefPlane()
{
    olddk = 1;
    refplane.fill(0);
}

int TSmithChartModel::CountPorts() const
{
    int n = 0;
    for (;;) {
        const int m = n + 1;
        // Only the new row and column m need testing, as earlier rounds covered the smaller
        // square. With S[1,1], S[1,2], S[2,1] and S[2,2] present, m = 3 fails at S[3,1] and 2 is
        // returned.
        for (int k = 1; k <= m; ++k)
            if (Findcurve(QStringLiteral("S[%1,%2]").arg(m).arg(k)) < 0 ||
                Findcurve(QStringLiteral("S[%1,%2]").arg(k).arg(m)) < 0)
                return n;
        n = m;
    }
}

// Frequencies must be exactly equal, without tolerance, and an empty list counts as common. Only
// main points are compared, so curves held in segments alone all have zero points and agree.
bool TSmithChartModel::HasCommonData() const
{
    const TVectCurve *first = GetCurve(0);
    if (!first)
        return true;
    for (int k = 1; k < CurveCount(); ++k) {
        const TVectCurve *c = GetCurve(k);
        if (c->points.size() != first->points.size())
            return false;
        for (std::size_t i = 0; i < c->points.size(); ++i)
            if (c->points[i].Frequency != first->points[i].Frequency)
                return false;
    }
    return true;
}
