#pragma once
// The common chart model with the XY chart's own rules: exact curve names,
// "(i)" and "_i" suffixes, its colour cycle, its point markers (Tmarker of
// XYchart) and events. TXYchart derives from it.

#include "charts/ChartModel.h"
#include "charts/Curve.h"

class TXYchartModel : public TChartModel {
public:
    using Tmarker = XYchart::Tmarker;

    TXYchartModel() = default;

    Tcurve *Getcurve(int Aindex) const { return static_cast<Tcurve *>(CurveAt(Aindex)); }
    // Puts Value at Aindex and hands back the curve that was there (nothing
    // is freed); an index outside the list is ignored and gives Value back.
    std::unique_ptr<Tcurve> Setcurve(int Aindex, std::unique_ptr<Tcurve> Value);
    int CurveIndex(const Tcurve *Acurve) const { return IndexOfCurve(Acurve); }
    void EnableCurve(int Aindex, bool value) override;
    // Name and colour; an empty name and clWhite outside the list.
    void GetCurveInfo(int Aindex, QString &name, TColor &colour) const;
    int Pointcount(int curve) const;
    Tcurve *Findcurve(const QString &name) const { return Getcurve(FindCurveByName(name)); }
    int FindcurveIndex(const QString &name) const { return FindCurveByName(name); }
    // A new curve under a unique name ("Name(i)"); SetDataChanged; returns its index.
    int Addcurve(const QString &Name, TColor Color, TYscale scale);
    // Colour clRed for the first curve, else the colour after the last curve's.
    int Addcurve(const QString &Name, TYscale scale);
    int Addcurve(const QString &Name);
    // Adds a clone of Curve named uniquely with "_i"; Curve itself is not changed.
    Tcurve *Addcurve(const Tcurve &Curve);
    // A curve named uniquely ("(i)", up to 100) with no undo record.
    Tcurve *Newcurve(const QString &Name);
    void Clearcurve(int Curve) { ClearCurveAt(Curve); }

    static TColor GetnextColor(TColor CurrentColor);

    int CPsegment = -1;
    int LastSegment = -1;
    void GetSelectedPoint(int &Acurve, int &Aindex, int &Asegment) const;
    Tcurve *SelectedCurve() const { return Getcurve(CPCurve); }
    Tcurve *Selfirst();
    Tcurve *SelNext() { return static_cast<Tcurve *>(SelNextCurve()); }

    // A marker on point Aposition of curve Aindex (or at an X value for
    // Aposition -1), its box offset kept inside the plot.
    Tmarker *AddMarker(int Aindex, int Aposition, int Asegment, bool delta);
    // Some callers name the delta flag before the segment; the argument order
    // above is the one, and a call in the other order must not compile.
    Tmarker *AddMarker(int, int, bool, int) = delete;
    Tmarker *AddMarkerX(int Aindex, double Freq);
    Tmarker *GetMarker(int Aindex) const { return static_cast<Tmarker *>(MarkerItem(Aindex)); }
    // Frees every marker; repaints always.
    bool Clearmarkerlist() override;
    // The marker already on that curve and point, -1 when none.
    int FindMarker(int Acurve, int Aindex) const;
    // The same, on that segment of the curve (-1: its main list) as well.
    int FindMarker(int Acurve, int Aindex, int Asegment) const;

    void AddVmarker(double Xval) { TChartModel::AddVmarker(Xval); }
    void AddVmarker(const TVmarker &Amark) { TChartModel::AddVmarker(Amark); }
    void AddVmarker(double Xval, double Awidth, TColor Acolor, int Areadout, bool Enabled);

    int SegmentIndex() const { return FSegmentIndex; }
    void SetSegmentIndex(int Value);

    std::function<void(TChartModel *Sender, double Fx, double FY, const QString &Yunits, const QString &Xunits,
                       const QString &SegNames)>
        OnPointChanged;
    std::function<void(TChartModel *Sender, double Dx, double DY)> OnDeltaChanged;
    std::function<void(const TVmarker &AMarker)> OnMarkerMove;

protected:
    bool SameName(const QString &a, const QString &b) const override { return a == b; }
    QString NameKey(const QString &name) const override { return name; }
    bool VmarkerReadouts() const override { return true; }
    // The visible ranges of the last drawing pass, for the marker box
    // offsets: X of the plot, Y of the given scale. The control overrides it;
    // the model has no drawing pass and answers false (no adjustment).
    virtual bool VisibleRanges(TYscale Ascale, double &XXmin, double &XXmax, double &Ymin, double &Ymax) const;

private:
    // The first marker on curve Acurve for which `on` holds, -1 when none.
    int FindMarkerWhere(int Acurve, const std::function<bool(const TChartMarker &)> &on) const;
    int FSegmentIndex = 0;
};
