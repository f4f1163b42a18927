#pragma once
// What every chart curve has, whatever the chart: the XY chart's Tcurve and
// the Smith chart's TVectCurve derive from TChartCurve, so that the common
// chart model and its undo records can hold either.

#include "charts/PointShape.h"
#include "numeric/Vorntypes.h"

#include <QString>
#include <memory>

class TChartModel;

enum TYscale { LeftScale, RightScale };
using Tscale = TYscale;
enum TXscale { BottScale, TopScale };
enum TcurveStyle { csLines, csPoints };

class TChartCurve {
public:
    virtual ~TChartCurve() = default;
    TChartCurve(const TChartCurve &) = delete;
    TChartCurve &operator=(const TChartCurve &) = delete;

    // A copy of the same class, independent of this curve.
    virtual std::unique_ptr<TChartCurve> CloneCurve() const = 0;
    // Takes the contents of a curve of the same class; nothing for another class.
    virtual void Assign(const TChartCurve &source) = 0;
    // Empties the point storage.
    virtual void Clear() = 0;
    // Takes back a state saved by an undo record: Assign, but what Assign
    // leaves out of a copy on purpose (an XY curve's limit line) stays.
    virtual void Restore(const TChartCurve &state) { Assign(state); }

    // The value axis the curve is drawn against.
    virtual TYscale ValueScale() const = 0;
    // Whether the curve holds a point, in its main list or in a segment.
    virtual bool Hasdata() const = 0;

    // The curve's points as a page's plain calls and automation take them:
    // X or frequency and a value, complex on a Smith curve and (Y, 0) on an
    // XY curve (whose im is not kept). An XY curve with segments reads its
    // first segment's.
    struct TSample {
        double x = 0, re = 0, im = 0;
    };
    virtual int SampleCount() const = 0;
    // Index within 0 .. SampleCount() - 1.
    virtual TSample Sample(int index) const = 0;
    virtual void SetSample(int index, const TSample &s) = 0;
    virtual void AppendSample(const TSample &s) = 0;
    virtual void DeleteSample(int index) = 0;

    // Records the curve's present state as an undo step of its chart; call it
    // before changing the points. Nothing while the chart may not record.
    void BeginUpdate();

    TChartModel *Fparent = nullptr; // the owning chart, not owned
    QString Legend;
    bool Enabled = false;
    TColor Color = 0;
    QString Units;
    Tshape MarkerType = Ptriangle;
    int Linewidth = 1;
    bool Selected = false;
    QString Info;
    // The index the curve had in its chart's list when it was last taken out.
    int FcurveNo = 0;

protected:
    TChartCurve(TChartModel *Aparent, const QString &AName, TColor AColor)
        : Fparent(Aparent), Legend(AName), Color(AColor)
    {
    }
};
