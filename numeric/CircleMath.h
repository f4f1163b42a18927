#pragma once
// Closed-form two-port design quantities at one frequency: the Rollett
// stability factor, the stability circles, the circle of constant operating
// power gain in the load reflection plane and the circle of constant noise
// factor in the source reflection plane. Circles are a centre in reflection-coefficient
// coordinates and a radius; a radius of 0 marks a circle that does not exist.

#include "numeric/Complex.h"

double RollettK(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, const Tcomplex &S22);

// G is the operating power gain as a linear power ratio. A gain above the
// two-port's maximum gives radius 0 with the centre still set; a circle that
// cannot be computed (zero |S21|, a vanishing denominator) gives centre 0 and radius 0.
void GainCircle(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, double G, const Tcomplex &S22,
                Tcomplex &centre, double &radius);

// F and Fmin are linear noise factors, Rn the noise resistance in ohms, for
// a 50-ohm reference. F below Fmin gives the point Gopt. Rn = 0 gives the
// limit circle (centre 0, radius 1); input that yields no finite circle gives
// centre 0 and radius 0.
void NoiseCircle(const Tcomplex &Gopt, Tcomplex &centre, double &radius, double F, double Fmin, double Rn);

// The stability circle of one port plane, on which the reflection seen at
// the other port has magnitude 1: the input (source-plane) circle with
// near = S11 and far = S22, the output (load-plane) circle with near = S22
// and far = S11. A circle that degenerates into a line (|near| equal to
// |S11 S22 - S12 S21|) or is otherwise not finite gives centre 0 and radius 0.
void StabilityCircle(const Tcomplex &near, const Tcomplex &far, const Tcomplex &S12, const Tcomplex &S21,
                     Tcomplex &centre, double &radius);
