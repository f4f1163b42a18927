#pragma once
// A curve of the XY chart: real (x, y) points, either in one main list or
// in named segments (one sub-curve per swept value, block or file).

#include "charts/ChartCurve.h"
#include "charts/XYscaleEngine.h"
#include "data/XYdata.h"

#include <limits>
#include <vector>

struct Tsegment {
    QString Name;
    Tfpointarray data;
};

struct TXYgoal {
    QString name;
    double Start = 0;
    double stop = 0;
    double Value = 0;
    int Gtype = 0;
    bool enabled = false;

    void clone(TXYgoal &Target) const { Target = *this; }
};

class Tcurve : public TChartCurve {
public:
    Tcurve(TChartModel *Aparent, const QString &AName, TColor AColor, TYscale Ascale);
    Tcurve(TChartModel *Aparent, const QString &Aname);
    ~Tcurve() override;

    std::unique_ptr<TChartCurve> CloneCurve() const override { return Clone(); }
    std::unique_ptr<Tcurve> Clone() const;
    // Copies everything but Selected, Info and FcurveNo; Limit becomes none.
    void Assign(const TChartCurve &source) override;
    // Empties Points and removes every segment.
    void Clear() override;
    // Assign that keeps the curve's limit line.
    void Restore(const TChartCurve &state) override;

    TYscale ValueScale() const override { return YScale; }
    bool Hasdata() const override;
    int SampleCount() const override { return PointCount(); }
    TSample Sample(int index) const override;
    void SetSample(int index, const TSample &s) override { ChangePoint(index, s.x, s.re); }
    void AppendSample(const TSample &s) override { AddPoint(s.x, s.re); }
    void DeleteSample(int index) override { DeletePoint(index); }

    // Points of the main list, or of segment 0 when the curve has segments.
    int PointCount() const;
    void AddPoint(double X, double Y);
    // A negative Aindex does nothing.
    void InsertPoint(int Aindex, double X, double Y);
    void DeletePoint(int Aindex);
    void ChangePoint(int Aindex, double X, double Y);
    // From Points only: (0, 0) when empty; past the end gives the last point.
    void GetPoint(int Aindex, double &X, double &Y) const;
    // Segment 0 when segmented, else Points; (0, 0) past the end or when empty.
    Tfpoint GetPoint(int Aindex) const;

    // Segment numbers and point indices outside their lists read as empty
    // and change nothing.
    int SegmentCount() const { return int(Segments.size()); }
    int SegPointCount(int segment) const;
    // Point min(Index, n - 1) of the segment.
    Tfpoint GetSegPoint(int Segment, int Index) const;
    // y of the first point in stored order whose x is at most Xval; 0 when none.
    double GetSegPoint(int Segment, double Xval) const;
    void SetSegPoint(int Segment, double Xval, double Yval);
    void SetSegPoint(int Segment, int index, double Xval, double Yval);
    // Linear between neighbours, clamped at both ends.
    double GetSegValue(int Segment, double Xval) const;
    double GetValue(double x) const;
    // The X extent: of Points, of segment min(Seg, count - 1), or over all
    // segments for Seg < 0. An empty segment gives 0.
    double MinFreq(int Seg) const;
    double MaxFreq(int Seg) const;

    // The first and last x of the list GetValue (Segment -1) or GetSegValue
    // reads, taken as ascending; false when that list is empty.
    bool DataSpan(int Segment, double &first, double &last) const;

    // Segment Segment's points, nullptr for a number outside the list.
    const Tfpointarray *SegData(int Segment) const;

    TYscale YScale = LeftScale;
    TXscale XScale = BottScale;
    TXYdata Points;
    std::vector<Tsegment> Segments;
    std::vector<TXYgoal> Goals;
    TXYlimit *Limit = nullptr; // the chart's limit list owns it
    // 0 line, 1 point symbols only, 2 and 3 stems.
    int Style = 0;
    QString Yunits;
    // Yunits is the unit of the curve's own quantity even when empty (a
    // measurement of a ratio): the readouts then take none from its scale.
    bool OwnUnits = false;
    // What its quantity can be: a fitted scale stays within it.
    TValueBounds Bounds;
    // Values a fit of the axis takes lie strictly between these: a curve
    // whose values are held at bounds (a TDR profile's open and short) is
    // fitted by what it measured. All values by default.
    double FitLow = -std::numeric_limits<double>::infinity();
    double FitHigh = std::numeric_limits<double>::infinity();
};
