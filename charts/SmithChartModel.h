#pragma once
// The common chart model with the Smith chart's own rules: curve names
// compared without regard to case, "(i)" suffixes up to 100, its colour
// cycle, its point markers (Tmarker of Vectorchart) and events.
// TSmithChart derives from it.

#include "charts/ChartModel.h"
#include "charts/VectCurve.h"
#include "ui/ChartColors.h"

#include <array>

// A named circle of the reflection plane (a gain, noise or stability circle
// a page sets): drawn with its text on the circular chart types and listed in
// the legend. A radius that is not above 0 marks a circle that does not exist.
struct Tcircle {
    QString Name; // the key, compared without regard to case
    QString Text; // written beside the circle
    double Freq = 0;
    Tcomplex Center;
    double radius = 0;
    TColor color = clRed;
};

class TSmithChartModel : public TChartModel {
public:
    using Tmarker = Vectorchart::Tmarker;

    TSmithChartModel() = default;

    TVectCurve *GetCurve(int Aindex) const { return static_cast<TVectCurve *>(CurveAt(Aindex)); }
    // Puts Value at Aindex and hands back the curve that was there (nothing
    // is freed); raises ERangeError outside the list.
    std::unique_ptr<TVectCurve> SetCurve(int Aindex, std::unique_ptr<TVectCurve> Value);
    int GetCurveIndex(const TVectCurve *Acurve) const { return IndexOfCurve(Acurve); }
    // Name and colour; outside the list the name is empty and the colour unchanged.
    void GetCurveinfo(int Aindex, QString &name, TColor &colour) const;
    int Pointcount(int Acurve, int Aseg) const;
    int Findcurve(const QString &name) const { return FindCurveByName(name); }
    TVectCurve *FindcurveX(const QString &name) const { return GetCurve(FindCurveByName(name)); }
    // A new curve under a unique name; returns its index.
    int Addcurve(const QString &Name, const QString &units, TColor Color);
    // Colour clRed for the first curve, else the colour after the last curve's.
    int Addcurve(const QString &Name, const QString &units);
    // A new curve assigned from curve, enabled, named uniquely; the X limits
    // then span every curve (UpdateXLimits); SetDataChanged.
    int Addcurve(const TVectCurve &curve);
    void ClearCurve(int Curve) { ClearCurveAt(Curve); }

    static TColor GetNextColor(TColor CurrentColor);

    int CPseg = -1;
    int LastSeg = -1;
    void GetSelectedPoint(int &Acurve, int &Aseg, int &Aindex) const;
    TVectCurve *SelectedCurve() const { return GetCurve(CPCurve); }
    TVectCurve *Selfirst();
    TVectCurve *SelNext() { return static_cast<TVectCurve *>(SelNextCurve()); }

    // A marker on point Aposition of segment Aseg of curve Acurve (or at a
    // frequency for Aposition -1), placed in the present chart type.
    Tmarker *AddMarker(int Acurve, int Aseg, int Aposition, bool Delta);
    // Some callers name the delta flag before the point; the argument order
    // above is the one, and a call in the other order must not compile.
    Tmarker *AddMarker(int, int, bool, int) = delete;
    Tmarker *AddMarkerX(int Aindex, double Freq);
    Tmarker *GetMarker(int Aindex) const { return static_cast<Tmarker *>(MarkerItem(Aindex)); }
    // Frees every marker; repaints when there were any.
    bool Clearmarkerlist() override;
    // The marker already on that curve, segment and point, -1 when none.
    int FindMarker(int Acurve, int Aseg, int Aindex) const;

    void AddVmarker(double Xval) { TChartModel::AddVmarker(Xval); }
    void AddVmarker(const TVmarker &Amark) { TChartModel::AddVmarker(Amark); }
    void AddVmarker(double Xval, double Awidth, TColor Acolor, int Areadout);

    // ---- Named circles
    // Appends a circle (a second one of a name may be added); Lastcolor := Col.
    Tcircle *AddCircle(const QString &Name, const Tcomplex &Cen, double Rad, TColor Col);
    // The last circle named Name without regard to case, none when there is none.
    Tcircle *FindCircle(const QString &Name) const;
    // Removes the circle FindCircle finds; false when there is none.
    bool RemoveCircle(const QString &Name);
    int CircleCount() const { return int(FCircles.size()); }
    Tcircle *GetCircle(int Aindex) const { return FCircles.at(std::size_t(Aindex)).get(); }
    // The colour of the last circle added; a circle added without a colour takes the next one.
    TColor Lastcolor = clRed;

    // ---- S-parameter curves
    // The reference-plane offset applied to the curves of each port 0 .. 9,
    // in metres, and the dielectric constant it was applied with.
    std::array<double, 10> refplane{};
    double olddk = 1;
    // Forgets the applied offsets; the curves are not touched.
    void ClearRefPlane();
    // The largest n for which a curve "S[i,j]" exists for all i, j in 1 .. n; 0 without "S[1,1]".
    int CountPorts() const;
    // Every curve has curve 0's point count and frequencies.
    bool HasCommonData() const;

    // The Smith chart's notice clears DataChanged again once a handler has run.
    void SetDataChanged() override;
    // The Delete key removes the selected curves.
    void KeyDown(int Key);

    int CurveIndex() const { return FCurveIndex; }
    void SetCurveIndex(int Value);
    // The list of a curve that a marker placed at a frequency, a save and a
    // transform read: -1 for its main points; for a curve held in segments
    // alone (an MDIF page, one segment per block) the segment index mode 1
    // shows, else the first that holds points.
    int ShownSegment(const TVectCurve &c) const;

    std::function<void(TChartModel *Sender, const Tvectorpoint &S, const QString &Title, const QString &xunits,
                       const QString &SegName)>
        OnPointChanged;
    std::function<void(TChartModel *Sender, double Freq, double X, double Y)> OnTargetChanged;

protected:
    bool SameName(const QString &a, const QString &b) const override;
    QString NameKey(const QString &name) const override;
    bool VmarkerReadouts() const override { return false; }
    // The chart type in view; the control overrides it.
    virtual Tcharttype GetChartType() const { return Zsmith; }
    // After a curve object is added: the control sets its X limits to
    // MinFreq()..MaxFreq() over all curves (and re-initialises the view when
    // AutoUpdate is on).
    virtual void UpdateXLimits() {}
    // The visible ranges of the last drawing pass for the marker box offsets
    // (frequency, and the left scale's values); false when there was none.
    virtual bool VisibleRanges(double &XXmin, double &XXmax, double &Ymin, double &Ymax) const;

private:
    int FCurveIndex = 0;
    std::vector<std::unique_ptr<Tcircle>> FCircles;
};
