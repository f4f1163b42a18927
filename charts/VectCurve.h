#pragma once
// A curve of the Smith chart: complex samples against frequency, in one main
// list and in named segments. A segment holds points of its own and also
// marks, by its value, where its range of main points begins.

#include "charts/ChartCurve.h"
#include "numeric/Complex.h"
#include "numeric/MemoryBlock.h"
#include "numeric/ThinPlateSpline.h"

#include <vector>

struct Tvectorpoint {
    double Frequency = 0;
    Tcomplex Data;
    double Radius = 0; // 0 for ordinary points; the radius when the curve holds circles
};
// A file's curves may share one block for their points (MemoryBlock.h).
using TvectorpointArray = std::vector<Tvectorpoint, TBlockAllocator<Tvectorpoint>>;

struct TVsegment {
    int value = 0;
    QString Name;
    TvectorpointArray Values;
};
using TsegmentList = std::vector<TVsegment>;

Tvectorpoint MakeVectorPoint(double Freq, const Tcomplex &Data, double Radius);

class TVectCurve : public TChartCurve {
public:
    TVectCurve(TChartModel *Aparent, const QString &AName, const QString &units, TColor AColor);
    ~TVectCurve() override;

    std::unique_ptr<TChartCurve> CloneCurve() const override { return Clone(); }
    // A copy with no parent of its own until Assign sets the source's; on the
    // left scale, whatever the source's.
    std::unique_ptr<TVectCurve> Clone() const;
    // Copies the points, segments, shifts, style and names, and a clone of
    // the source's spline when it has one (else the target keeps its own); Scale,
    // MarkerType, Linewidth, Selected, Info and FcurveNo stay the target's.
    void Assign(const TChartCurve &source) override;
    // Removes the main points; the segments stay.
    void Clear() override;

    void AddPoint(double freq, double re, double im, double radius);
    void AddPoint(double freq, const Tcomplex &data, double radius);
    void Addcircle(double Freq, const Tcomplex &Cent, double Rad);
    // A point with all fields 0 for an index outside the list.
    Tvectorpoint GetPoint(int Aindex) const;
    // Nothing for an index outside the list.
    void ChangePoint(int Aindex, double Freq, double re, double im);
    // Nothing for an index outside 0 .. PointCount(-1).
    void InsertPoint(int Aindex, double Freq, double re, double im);
    // Nothing for an index outside the list.
    void DeletePoint(int Aindex);
    // The main point count for Aseg = -1, else SegPointCount(Aseg).
    int PointCount(int Aseg) const;
    int SegPointCount(int segment) const;
    int SegmentCount() const { return int(FSegments.size()); }

    void NewSegment();
    int AddSegment(int value, const QString &Name);
    // A segment whose range of main points begins at the next main point.
    int AddSegment(const QString &name);
    void AddSegmentPoint(int Aseg, const Tvectorpoint &Avalue);
    // Main point Aoffs for a negative Aseg; a zero point outside the lists.
    Tvectorpoint GetSegmentPoint(int Aseg, int Aoffs) const;
    // Nothing outside the segment list or the segment.
    void SetSegmentPoint(int Aseg, int Aoffs, const Tvectorpoint &Avalue);
    // The segment whose range holds main point v; -1 before the first.
    int Findsegment(int v) const;
    bool IsSegmentPoint(int v) const;
    QString GetsegName(int v) const;
    QString GetsegNameEx(int v) const;
    bool Hasdata() const override;
    TYscale ValueScale() const override { return Scale; }
    // The samples are the main points; a curve held in segments alone (an
    // MDIF page's blocks) reads its first segment's, as an XY curve does.
    int SampleCount() const override { return int(SampleList().size()); }
    TSample Sample(int index) const override;
    void SetSample(int index, const TSample &s) override;
    void AppendSample(const TSample &s) override;
    void DeleteSample(int index) override;
    double Minfreq() const;
    double Maxfreq() const;
    // The sample at Freq, linear in magnitude and phase, extrapolated from
    // the end intervals.
    Tvectorpoint Value(double Freq, int Aseg) const;
    // The first and last frequency of the list Value(Freq, Aseg) reads (the
    // main points for a negative Aseg); false when that list is empty.
    bool DataSpan(int Aseg, double &first, double &last) const;
    // Where the last look-up of a curve ended: a run of look-ups at rising
    // frequencies goes on from there instead of from the first point, so
    // sampling a whole curve is linear in its points. Valid while the curve
    // stays unchanged.
    struct TLookup {
        const TvectorpointArray *list = nullptr;
        double freq = 0;
        std::size_t from = 0; // every point before it lies at or below freq
    };
    // The same value as Value(Freq, Aseg) whatever the order of the calls.
    Tvectorpoint Value(double Freq, int Aseg, TLookup &at) const;

    QString Title;
    // A real quantity drawn as a Smith curve (a group delay or a stability
    // factor measured on a Smith page, held as value + 0j): its readouts
    // give the value itself in ValueUnits, not a reflection's figures.
    bool RealValued = false;
    QString ValueUnits;
    // Whether the samples are reflection or transmission coefficients, what
    // the reflection plane and the tools of S-parameters take (S-parameters,
    // Gopt, what a file holds); a quantity measured on the page that is none
    // (RealValued ones; an impedance, ABCD parameters) is not. The tools ask
    // charts/CurveQuantity.h.
    bool Coefficient = true;
    Tscale Scale = LeftScale;
    TvectorpointArray points;
    TsegmentList FSegments;
    double Xshift = 0;
    double Yshift = 0;
    TcurveStyle Style = csLines;
    bool IsCircle = false;
    // A smoothing surface that the load-pull and data readers attach; owned.
    std::unique_ptr<TThinPlateSpline> Spline;

private:
    const TvectorpointArray &SampleList() const;
    TvectorpointArray &SampleList();
};
