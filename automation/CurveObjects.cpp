/*
 * Lets automation clients read and change the curves and markers of a chart page. Each of the four
 * classes publishes a table that maps a member's name and kind (get, put, method) to a lambda,
 * which unpacks the arguments and works on the page's model or control. A wrapper keeps a guarded
 * pointer to its page, and a curve or marker wrapper also a number, which is resolved to the live
 * object on each call. The two collections keep lists of wrappers, filled at construction and
 * altered by their own adding and deleting members. Indexes and coordinates are checked before the
 * chart is changed, and changes to points or markers end by notifying or repainting the page.
 */
#include "automation/CurveObjects.h"

#include "automation/PointObject.h"
#include "chartpages/ChartFrame.h"
#include "charts/ChartControl.h"
#include "charts/ChartModel.h"
#include "charts/Curve.h"
#include "charts/VectCurve.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>

namespace {

// Every access to a page goes through here. A client can hold a wrapper longer than the page
// lives; the QPointer turns null when the page is destroyed, so a late call ends in an error the
// client sees and not in a dangling pointer.
TChartFrame &Guarded(const QPointer<TChartFrame> &page)
{
    // RaiseObjectGone has to leave by an exception, since the next statement dereferences the
    // pointer.
    if (!page)
        RaiseObjectGone();
    return *page;
}

// Points travel as (Freq, re, im): the curve's samples (an XY curve's are
// (X, Y) with im 0).
void CheckPoint(int index, const TChartCurve &curve)
{
    // Valid indexes run from 0 to SampleCount() - 1, so a curve without samples refuses all of
    // them.
    if (index < 0 || index >= curve.SampleCount())
        RaiseIndex(index);
}

// A point no chart can draw (a coordinate that is not a finite number) is
// refused, naming it.
TChartCurve::TSample DrawablePoint(double x, double re, double im)
{
    // One bad coordinate is enough to refuse the point. Callers run this while building the
    // argument of SetSample or AppendSample, so a refusal leaves the curve as it was.
    if (!std::isfinite(x) || !std::isfinite(re) || !std::isfinite(im))
        throw EAutoError(hrInvalidArg, QStringLiteral("The point (%1, %2, %3) is refused: a chart draws finite "
                                                      "numbers only")
                                           .arg(x)
                                           .arg(re)
                                           .arg(im));
    return {x, re, im};
}

// The frequency or X value of a marker placed there: a finite number within
// the curve's data.
double CheckedMarkerFrequency(const TChartCurve &curve, double f)
{
    // This test has to come before the range test: NaN compares false with both bounds and would
    // pass there.
    if (!std::isfinite(f))
        throw EAutoError(hrInvalidArg, QStringLiteral("The marker frequency %1 is refused: it is no number").arg(f));
    const int n = curve.SampleCount();
    // Without samples there is no range to compare with, and Sample(0) below would have nothing to
    // read.
    if (n == 0)
        throw EAutoError(hrInvalidArg, QStringLiteral("The marker is refused: %1 has no points").arg(curve.Legend));
    // The scan takes in all samples because their x values need not ascend: points at 3, 1 and 2
    // give the range 1 to 3, which the first and last sample alone would not.
    double lo = curve.Sample(0).x, hi = lo;
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, curve.Sample(i).x);
        hi = std::max(hi, curve.Sample(i).x);
    }
    // Both ends belong to the range: with data from 1 to 3, a marker at 1 or 3 is accepted and one
    // at 3.01 is refused.
    if (f < lo || f > hi)
        throw EAutoError(hrInvalidArg, QStringLiteral("The marker frequency %1 is refused: %2's data lie from %3 to %4%5")
                                           .arg(f)
                                           .arg(curve.Legend)
                                           .arg(lo)
                                           .arg(hi)
                                           .arg(curve.Units.isEmpty() ? QString() : " " + curve.Units));
    return f;
}

// A client changed the curves: the page is changed, and a page the client
// made fits its scales to them.
void CurvesChanged(TChartFrame &page)
{
    // Marks the model's data as changed before the page reacts. Members that alter a curve's scale
    // or visibility but not its samples skip this call and use ClientCurvesChanged alone.
    page.Model().SetDataChanged();
    page.ClientCurvesChanged();
}

} // namespace

// ---- curves

TChartFrame &TCurveObject::Page() const
{
    return Guarded(FPage);
}

// Looks the curve up by number at each call and keeps no pointer, so a wrapper whose number no
// longer has a curve raises an index error and does not touch a deleted object.
TChartCurve &TCurveObject::Curve() const
{
    TChartCurve *c = Page().Model().CurveAt(FNumber);
    if (!c)
        RaiseIndex(FNumber);
    return *c;
}

// The table is built at the first call and then shared by all curve wrappers, so the lambdas
// capture nothing and get their object as the first parameter. In an indexed property the index
// comes first and the new value last: a put of Points has the index in a[0] and the point in a[1].
const TClassBinding &TCurveObject::Bindings()
{
    using T = TCurveObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    static const TClassBinding b{
        "Icurve",
        {
            Bind<T>("Color", K::Get, [](T &c, A) { return std::int32_t(c.Curve().Color); }),
            Bind<T>("Color", K::Put, [](T &c, A a) { c.Curve().Color = TColor(a[0].ToLong()); }),
            Bind<T>("Legend", K::Get, [](T &c, A) { return c.Curve().Legend; }),
            Bind<T>("Legend", K::Put, [](T &c, A a) { c.Curve().Legend = a[0].ToText(); }),
            Bind<T>("Points", K::Get,
                    [](T &c, A a) {
                        TChartCurve &curve = c.Curve();
                        const int i = a[0].ToLong();
                        CheckPoint(i, curve);
                        // The client gets a point object made from a copy of the sample. Changing
                        // that object leaves the curve alone until it is put back through Points.
                        const TChartCurve::TSample p = curve.Sample(i);
                        return std::make_shared<TPointObject>(p.x, p.re, p.im);
                    }),
            Bind<T>("Points", K::Put,
                    [](T &c, A a) {
                        TChartCurve &curve = c.Curve();
                        const int i = a[0].ToLong();
                        // The argument is converted and the index checked before SetSample runs,
                        // so a wrong object or index changes nothing.
                        const auto p = ArgObject<TPointObject>(a[1], "IPoint");
                        CheckPoint(i, curve);
                        curve.SetSample(i, DrawablePoint(p->Freq, p->Re, p->Im));
                        CurvesChanged(c.Page());
                    }),
            Bind<T>("PointCount", K::Get, [](T &c, A) { return std::int32_t(c.Curve().SampleCount()); }),
            Bind<T>("AddPoint", K::Method,
                    [](T &c, A a) {
                        TChartCurve &curve = c.Curve();
                        const auto p = ArgObject<TPointObject>(a[0], "IPoint");
                        curve.AppendSample(DrawablePoint(p->Freq, p->Re, p->Im));
                        CurvesChanged(c.Page());
                    }),
            Bind<T>("DelPoint", K::Method,
                    [](T &c, A a) {
                        TChartCurve &curve = c.Curve();
                        const int i = a[0].ToLong();
                        CheckPoint(i, curve);
                        curve.DeleteSample(i);
                        CurvesChanged(c.Page());
                    }),
            // The scale is an XY curve's: a Smith curve reads 0 and a put changes nothing.
            Bind<T>("Scale", K::Get,
                    [](T &c, A) {
                        const auto *xy = dynamic_cast<const Tcurve *>(&c.Curve());
                        // Reads 1 for the right scale and 0 for the left one.
                        return std::int32_t(xy && xy->YScale == RightScale ? 1 : 0);
                    }),
            Bind<T>("Scale", K::Put,
                    [](T &c, A a) {
                        if (auto *xy = dynamic_cast<Tcurve *>(&c.Curve())) {
                            // Any value but 0 selects the right scale, so a put of 5 or -1 reads
                            // back as 1.
                            xy->YScale = a[0].ToLong() != 0 ? RightScale : LeftScale;
                            c.Page().ClientCurvesChanged();
                        }
                    }),
            Bind<T>("AddPointx", K::Method,
                    [](T &c, A a) {
                        // Takes the three coordinates directly, in the order x, re, im, with no
                        // point object; the finite-number check is the same as in AddPoint.
                        c.Curve().AppendSample(DrawablePoint(a[0].ToDouble(), a[1].ToDouble(), a[2].ToDouble()));
                        CurvesChanged(c.Page());
                    }),
            // Interpolation is of XY curves; a Smith curve answers 0.
            Bind<T>("Getvalue", K::Method,
                    [](T &c, A a) {
                        const auto *xy = dynamic_cast<const Tcurve *>(&c.Curve());
                        return xy ? xy->GetValue(a[0].ToDouble()) : 0.0;
                    }),
            Bind<T>("Enabled", K::Get, [](T &c, A) { return c.Curve().Enabled; }),
            Bind<T>("Enabled", K::Put,
                    [](T &c, A a) {
                        c.Curve().Enabled = a[0].ToBool();
                        c.Page().ClientCurvesChanged();
                    }),
        }};
    return b;
}

// Takes one wrapper for each curve the page has at this moment. Count and Items answer from this
// list, not from the model, so a curve added to the page by other means does not appear in it. A
// null page raises, as Page() is called even when there are no curves.
TCurvesObject::TCurvesObject(TChartFrame *page) : FPage(page)
{
    for (int i = 0; i < Page().Model().CurveCount(); ++i)
        Items.push_back(std::make_shared<TCurveObject>(page, i));
}

TChartFrame &TCurvesObject::Page() const
{
    return Guarded(FPage);
}

const TClassBinding &TCurvesObject::Bindings()
{
    using T = TCurvesObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    static const TClassBinding b{
        "Icurves",
        {
            Bind<T>("Count", K::Get, [](T &c, A) { return std::int32_t(c.Items.size()); }),
            Bind<T>("Items", K::Get, [](T &c, A a) { return ItemAt(c.Items, a[0].ToLong()); }),
            Bind<T>("Add", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        page.Control().AddPageCurve(a[0].ToText(), QString(), TColor(a[1].ToLong()));
                        page.ClientCurvesChanged();
                        // The new wrapper's number is the list's size before it is added: with two
                        // items it gets 2. That is the new curve's place in the model as long as
                        // the list and the model hold equally many curves.
                        c.Items.push_back(std::make_shared<TCurveObject>(&page, int(c.Items.size())));
                    }),
            Bind<T>("_NewEnum", K::Get,
                    [](T &, A) -> TAutoRef {
                        // The return type is written out because the body only throws; the lambda
                        // would otherwise be deduced to return void.
                        throw EAutoError(hrNotImpl, QStringLiteral("The curve collection is reached by Count "
                                                                   "and Items"));
                    }),
            Bind<T>("Delete", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        const int i = a[0].ToLong();
                        // Called for its index check alone; the result is dropped. It has to pass
                        // before the erase below, which needs a valid position.
                        ItemAt(c.Items, i);
                        // The list may be longer than the model if the page lost curves by other
                        // means: with 3 items and 2 curves left, index 2 passes the check above
                        // and is refused here.
                        if (i >= page.Model().CurveCount())
                            RaiseIndex(i);
                        page.Model().DeleteCurve(i);
                        page.ClientCurvesChanged();
                        c.Items.erase(c.Items.begin() + i);
                    }),
        }};
    return b;
}

// ---- markers

namespace {

// The points a marker's Index counts: its segment's, or the curve's samples.
int MarkerPointCount(const TChartMarker &m)
{
    // The segment's number is tested before its points are counted. A marker on segment 1 with 20
    // points gives 20; one with segment -1 falls through to the sample count of the whole curve.
    if (const auto *xy = dynamic_cast<const Tcurve *>(m.Curve); xy && m.Segment >= 0 && m.Segment < xy->SegmentCount())
        return xy->SegPointCount(m.Segment);
    if (const auto *v = dynamic_cast<const TVectCurve *>(m.Curve); v && m.Segment >= 0 && m.Segment < v->SegmentCount())
        return v->SegPointCount(m.Segment);
    // A marker without a curve has 0 points: both casts above give null for a null pointer.
    return m.Curve ? m.Curve->SampleCount() : 0;
}

// A readout box's offset, in fractions of the plot: a finite number.
double BoxOffset(const char *name, double v)
{
    // Only NaN and infinities are refused; the size is not limited, so a negative offset or one
    // above 1 passes. The name is that of the property and serves the message.
    if (!std::isfinite(v))
        throw EAutoError(hrInvalidArg, QStringLiteral("%1 %2 is refused: it is no number").arg(QLatin1String(name)).arg(v));
    return v;
}

// A marker changed by a client is drawn at the next paint, as one placed by
// the mouse: the chart's kept picture would otherwise show it without.
template <class F>
void Changed(TMarkerObject &m, F change)
{
    // The change runs first, so the paint shows the new state. If the marker is gone or the change
    // throws, nothing is painted.
    change(m.Marker());
    m.Page().PaintChart();
}

} // namespace

TChartFrame &TMarkerObject::Page() const
{
    return Guarded(FPage);
}

// Finds the marker by number at each call, like TCurveObject::Curve(), but tests the range itself
// before it dereferences what MarkerItem returns.
TChartMarker &TMarkerObject::Marker() const
{
    TChartModel &model = Page().Model();
    if (FNumber < 0 || FNumber >= model.MarkerCount())
        RaiseIndex(FNumber);
    return *model.MarkerItem(FNumber);
}

const TClassBinding &TMarkerObject::Bindings()
{
    using T = TMarkerObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    static const TClassBinding b{
        "IMarker",
        {
            Bind<T>("CurveNo", K::Get,
                    [](T &m, A) { return std::int32_t(m.Page().Model().IndexOfCurve(m.Marker().Curve)); }),
            Bind<T>("CurveNo", K::Put,
                    [](T &m, A a) {
                        // The new curve is looked up before the marker is altered, so a number
                        // without a curve leaves the marker where it was.
                        TChartMarker &marker = m.Marker();
                        const int n = a[0].ToLong();
                        TChartCurve *curve = m.Page().Model().CurveAt(n);
                        if (!curve)
                            RaiseIndex(n);
                        marker.Curve = curve;
                        m.Page().PaintChart();
                    }),
            Bind<T>("Index", K::Get, [](T &m, A) { return std::int32_t(m.Marker().Findex); }),
            Bind<T>("Index", K::Put,
                    [](T &m, A a) {
                        const int i = a[0].ToLong();
                        const TChartMarker &marker = m.Marker();
                        // With 10 points the accepted values are -1 to 9. A marker without a curve
                        // has a count of 0 and accepts only -1.
                        const int n = MarkerPointCount(marker);
                        // -1 is a marker at its frequency.
                        if (i < -1 || i >= n)
                            throw EAutoError(hrInvalidArg, QStringLiteral("Marker index %1 is refused: %2 has points 0 "
                                                                          "to %3")
                                                               .arg(i)
                                                               .arg(marker.Curve ? marker.Curve->Legend : QString())
                                                               .arg(n - 1));
                        Changed(m, [&](TChartMarker &k) { k.Findex = i; });
                    }),
            Bind<T>("Xpos", K::Get, [](T &m, A) { return m.Marker().xpos; }),
            Bind<T>("Xpos", K::Put,
                    [](T &m, A a) { Changed(m, [&](TChartMarker &k) { k.xpos = BoxOffset("Xpos", a[0].ToDouble()); }); }),
            Bind<T>("Ypos", K::Get, [](T &m, A) { return m.Marker().ypos; }),
            Bind<T>("Ypos", K::Put,
                    [](T &m, A a) { Changed(m, [&](TChartMarker &k) { k.ypos = BoxOffset("Ypos", a[0].ToDouble()); }); }),
            Bind<T>("IsDelta", K::Get, [](T &m, A) { return m.Marker().IsDelta; }),
            Bind<T>("IsDelta", K::Put, [](T &m, A a) { Changed(m, [&](TChartMarker &k) { k.IsDelta = a[0].ToBool(); }); }),
            // A marker's frequency, whether it was placed on a point (by the
            // mouse, Add) or at a frequency (AddX); a point marker given one
            // goes to the point nearest it. One outside the curve's data is
            // refused.
            Bind<T>("Freq", K::Get, [](T &m, A) { return MarkerFrequency(m.Marker()); }),
            Bind<T>("Freq", K::Put,
                    [](T &m, A a) {
                        const TChartMarker &marker = m.Marker();
                        // A marker that has lost its curve has no data range to check against, so
                        // it is reported as gone before the curve is dereferenced.
                        if (!marker.Curve)
                            RaiseObjectGone();
                        const double f = CheckedMarkerFrequency(*marker.Curve, a[0].ToDouble());
                        Changed(m, [&](TChartMarker &k) {
                            // A marker with index -1 stores the frequency exactly as given. Any
                            // other index means a point marker, which MoveMarkerTo has to place on
                            // a sample; if it cannot, the exception leaves through Changed and no
                            // paint follows.
                            if (k.Findex == -1)
                                k.Freq = f;
                            else if (!MoveMarkerTo(k, f))
                                throw ERangeError("The frequency " + FloatToStrDot(f) +
                                                  " lies outside the marker's curve");
                        });
                    }),
        }};
    return b;
}

// Takes one wrapper for each marker present now, under the same terms as the curve collection:
// Count and Items follow this list, and a marker placed later with the mouse is not in it.
TMarkersObject::TMarkersObject(TChartFrame *page) : FPage(page)
{
    for (int i = 0; i < Page().Model().MarkerCount(); ++i)
        Items.push_back(std::make_shared<TMarkerObject>(page, i));
}

TChartFrame &TMarkersObject::Page() const
{
    return Guarded(FPage);
}

const TClassBinding &TMarkersObject::Bindings()
{
    using T = TMarkersObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    static const TClassBinding b{
        "IMarkers",
        {
            Bind<T>("Count", K::Get, [](T &c, A) { return std::int32_t(c.Items.size()); }),
            Bind<T>("Items", K::Get, [](T &c, A a) { return ItemAt(c.Items, a[0].ToLong()); }),
            // Xpos and Ypos are not used: the marker sits on the point.
            Bind<T>("Add", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        const int curveNo = a[0].ToLong();
                        const int index = a[1].ToLong();
                        TChartCurve *curve = page.Model().CurveAt(curveNo);
                        if (!curve)
                            RaiseIndex(curveNo);
                        // The index counts the samples of the whole curve, not those of a segment,
                        // and is checked before AddPointMarker gets it.
                        CheckPoint(index, *curve);
                        page.Control().AddPointMarker(curveNo, index, a[4].ToBool());
                        page.PaintChart();
                        // The wrapper is numbered by the list's size, as in the curves' Add. The
                        // client and the list share the one object, so either may let go of it
                        // first.
                        auto m = std::make_shared<TMarkerObject>(&page, int(c.Items.size()));
                        c.Items.push_back(m);
                        return m;
                    }),
            Bind<T>("Delete", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        const int i = a[0].ToLong();
                        // Two checks as in the curves' Delete: the first covers the list, the
                        // second the model, which may hold fewer markers by now.
                        ItemAt(c.Items, i);
                        if (i >= page.Model().MarkerCount())
                            RaiseIndex(i);
                        page.Model().DeleteMarker(i);
                        // Deleting a marker leaves the curves alone, so a repaint is enough and
                        // the scales need no refit.
                        page.PaintChart();
                        c.Items.erase(c.Items.begin() + i);
                    }),
            Bind<T>("AddX", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        const int curveNo = a[0].ToLong();
                        const TChartCurve *curve = page.Model().CurveAt(curveNo);
                        if (!curve)
                            RaiseIndex(curveNo);
                        // The frequency is checked while the argument is built, so a value outside
                        // the curve's data, or a curve without points, raises before a marker is
                        // made.
                        page.Control().AddMarkerAt(curveNo, CheckedMarkerFrequency(*curve, a[1].ToDouble()));
                        page.PaintChart();
                        auto m = std::make_shared<TMarkerObject>(&page, int(c.Items.size()));
                        c.Items.push_back(m);
                        return m;
                    }),
        }};
    return b;
}
