#include "numeric/Vpoints.h"

#include <cstddef>

Tvpoint Vpoint(double Frequency, double re, double im)
{
    Tvpoint p;
    p.Frequency = Frequency;
    p.Data = {re, im};
    return p;
}

Tvpoint InterpolateVpoint(const Tvpoint &p1, const Tvpoint &p2, double x)
{
    const double f1 = p1.Frequency, f2 = p2.Frequency;
    const double d = f2 - f1;
    Tvpoint r;
    r.Frequency = x;
    if (d == 0) {
        // No slope to follow; the nearer definition is the upper sample,
        // which also makes a list that starts at 0 Hz give its first sample there.
        r.Data = p2.Data;
        r.Radius = p2.Radius;
        return r;
    }
    r.Data = CInterpolatePolar(p1.Data, p2.Data, x, f1, f2);
    r.Radius = ((f2 - x) * p1.Radius + (x - f1) * p2.Radius) / d;
    return r;
}

Tvpoint TVpoints::value(double freq) const
{
    if (Fpoints.empty())
        return {};
    const double x = freq;
    const std::size_t last = Fpoints.size() - 1;
    std::size_t k = 0;
    while (k < last && x >= Fpoints[k].Frequency)
        ++k;

    const Tvpoint &first = Fpoints.front();
    // Written as "not above" so that a NaN frequency lands here instead of
    // reaching for a sample before the first.
    if (!(x > first.Frequency)) {
        Tvpoint q;
        q.Data = {CMag(first.Data), 0};
        q.Radius = first.Radius;
        return InterpolateVpoint(q, first, x);
    }
    if (k == last && x >= Fpoints[k].Frequency)
        return Fpoints[k];
    return InterpolateVpoint(Fpoints[k - 1], Fpoints[k], x);
}
