/*
 * Changes a curve's values in place and builds its named segments. The value-by-value operations
 * hand a small function to ForEachValue, which picks the list and the coordinate; unwrapping needs
 * the previous value, so Unwrap walks each list itself. Both paths call BeginUpdate before the
 * first change; the segment builders at the end do not call it.
 */
#include "charts/CurveArithmetic.h"

#include "charts/Curve.h"
#include "numeric/Errors.h"

#include <cmath>
#include <functional>

namespace {

// Applies f to the chosen coordinate of every point the operation works on.
void ForEachValue(Tcurve &curve, int Scale, const std::function<double(double)> &f)
{
    curve.BeginUpdate();
    auto apply = [&](Tfpoint &p) {
        double &v = Scale == 0 ? p.y : p.x;
        v = f(v);
    };
    if (curve.SegmentCount() > 0) {
        for (Tsegment &s : curve.Segments)
            for (Tfpoint &p : s.data)
                apply(p);
        return;
    }
    // The loop changes a copy of the point, so it has to be put back; segment points are changed
    // by reference.
    for (int i = 0; i < curve.Points.count(); ++i) {
        Tfpoint p = curve.Points.get(i);
        apply(p);
        curve.Points.put(i, p);
    }
}

// r is the last finite value after correction, so turns add up along the list: 170, -170, -160
// becomes 170, 190, 200. A NaN or infinity in between is stepped over and stays.
void Unwrap(Tfpointarray &pts, int Scale)
{
    if (pts.size() < 2)
        return;
    auto value = [Scale](Tfpoint &p) -> double & { return Scale == 0 ? p.y : p.x; };
    double r = value(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        double v = value(pts[i]);
        if (!std::isfinite(v) || !std::isfinite(r))
            continue;
        // Whole turns first, so that a huge step does not loop for long.
        if (std::fabs(v - r) > 3600)
            v -= 360 * std::trunc((v - r) / 360);
        // A step of exactly half a turn comes out as +180: this loop takes it to -180 and the next
        // brings it back.
        while (v - r >= 180)
            v -= 360;
        while (v - r <= -180)
            v += 360;
        value(pts[i]) = v;
        r = v;
    }
}

} // namespace

void Addvalue(Tcurve &curve, double Avalue, int scale)
{
    ForEachValue(curve, scale, [Avalue](double v) { return v + Avalue; });
}

void Subtractvalue(Tcurve &curve, double Avalue, int Scale)
{
    ForEachValue(curve, Scale, [Avalue](double v) { return v - Avalue; });
}

void Multvalue(Tcurve &curve, double Avalue, int Scale)
{
    ForEachValue(curve, Scale, [Avalue](double v) { return v * Avalue; });
}

void DivideValue(Tcurve &curve, double Avalue, int Scale)
{
    // Floating-point faults are masked: an unchecked division would fill the
    // curve with infinities.
    if (Avalue == 0)
        throw EMathError("Floating point division by zero");
    ForEachValue(curve, Scale, [Avalue](double v) { return v / Avalue; });
}

void MilliWattsTodBm(Tcurve &curve, int Scale)
{
    // The test v > 0 also sends NaN to -200 and keeps zero and negative values from log10. 100 mW
    // gives 20.
    ForEachValue(curve, Scale, [](double v) { return v > 0 ? 10 * std::log10(v) : -200.0; });
}

void WattsTodBm(Tcurve &curve, int Scale)
{
    ForEachValue(curve, Scale, [](double v) { return v > 0 ? 10 * std::log10(v * 1000) : -200.0; });
}

void ToMilliWatts(Tcurve &curve, int Scale)
{
    ForEachValue(curve, Scale, [](double v) { return std::pow(10.0, v / 10); });
}

void ToWatts(Tcurve &curve, int Scale)
{
    ForEachValue(curve, Scale, [](double v) { return std::pow(10.0, v / 10) / 1000; });
}

void PhaseWrap(Tcurve &curve, int Scale)
{
    ForEachValue(curve, Scale, [](double v) {
        if (!std::isfinite(v))
            return v;
        // Whole turns first, so that a huge angle does not loop for long.
        if (std::fabs(v) > 3600)
            v = std::fmod(v, 360.0);
        // 540 goes to 180, then to -180, and the second loop returns it to 180. With the loops the
        // other way round, -180 would be left in the result.
        while (v >= 180)
            v -= 360;
        while (v <= -180)
            v += 360;
        return v;
    });
}

void PhaseUnwrap(Tcurve &curve, int Scale)
{
    curve.BeginUpdate();
    if (curve.SegmentCount() > 0) {
        for (Tsegment &s : curve.Segments)
            Unwrap(s.data, Scale);
        return;
    }
    Tfpointarray pts = curve.Points.Points();
    Unwrap(pts, Scale);
    for (std::size_t i = 0; i < pts.size(); ++i)
        curve.Points.put(int(i), pts[i]);
}

int Addsegment(Tcurve &curve, const QString &Name)
{
    curve.Segments.push_back(Tsegment{Name, {}});
    return curve.SegmentCount() - 1;
}

void AddSegPoint(Tcurve &curve, int segment, double X, double Y)
{
    // The -1 that Findsegment returns for an unknown name is ignored here too.
    if (segment >= 0 && segment < curve.SegmentCount())
        curve.Segments[std::size_t(segment)].data.push_back(Fpoint(X, Y));
}

int Findsegment(const Tcurve &curve, const QString &Name)
{
    for (int i = curve.SegmentCount() - 1; i >= 0; --i)
        if (curve.Segments[std::size_t(i)].Name == Name)
            return i;
    return -1;
}
