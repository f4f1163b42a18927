#pragma once
// Moving the reference of S-parameter data: a port's reference plane along
// a line of a given dielectric constant, and a one-port's reflection
// coefficient to another reference impedance. (An n-port is renormalised
// through StoS, numeric/NetworkParams.h.)

#include "numeric/Complex.h"

// Propagation speed in m/s of a line of dielectric constant dk.
double LineVelocity(double dk);
// The one-way delay in ps of distanceMm millimetres of such a line, to four decimals.
double RefPlaneDelay(double distanceMm, double dk);
// value turned by the phase of shift metres of line at freqHz, times times
// (1 for a transmission through the port, 2 for its reflection), angle
// brought into -180 .. 180.
Tcomplex TurnRefPlane(const Tcomplex &value, double freqHz, double shift, double dk, int times);

// Gamma referred to z0 taken to z1: z = (1 + G)/(1 - G), z' = z z0 / z1, G' = (z' - 1)/(z' + 1).
Tcomplex RenormaliseGamma(const Tcomplex &gamma, double z0, double z1);
