#pragma once
// The point object: a frequency (or X value) and a complex value (or Y
// value), created by clients and passed through curves, conversions and
// instrument traces.

#include "automation/AutoObject.h"

class TPointObject : public TAutoObject {
public:
    TPointObject() = default;
    TPointObject(double freq, double re, double im) : Freq(freq), Re(re), Im(im) {}
    double Freq = 0;
    double Re = 0;
    double Im = 0;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};
