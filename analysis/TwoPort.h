#pragma once
// Two-port parameters: cutting a two-port out of an n-port S-matrix and
// converting its S-parameters into transfer (T), chain (ABCD), hybrid (H)
// and inverse hybrid (G) parameters. Indices are 0-based; S11, S12, S21 and
// S22 are the elements [0, 0], [0, 1], [1, 0] and [1, 1].
//
// A zero denominator (S21 = 0 for T and ABCD) raises EMathError
// "Floating point division by zero" instead of giving infinities.

#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"

// A 2 x 2 complex matrix as a value, stored row by row.
struct TTwoPortRec {
    Tcomplex p11, p12, p21, p22;
};

// [[M[a, a], M[a, b]], [M[b, a], M[b, b]]]; a and b must lie inside M.
TCmatrix TwoPortSub(const TCmatrix &M, int a, int b);
TTwoPortRec TwoPortSubRec(const TCmatrix &M, int a, int b);

Tcomplex TwoPortRecGet(const TTwoPortRec &rec, int row, int col);
void TwoPortRecSet(TTwoPortRec &rec, int row, int col, const Tcomplex &value);

// Transfer parameters, defined by (a1, b1) = T * (b2, a2).
TCmatrix TwoPortStoT(const TCmatrix &S);
// Chain parameters for 50 ohm at both ports: (V1, I1) = ABCD * (V2, -I2).
TCmatrix TwoPortStoABCD(const TCmatrix &S);
// Hybrid and inverse hybrid parameters for the port references Z01 and Z02.
TTwoPortRec TwoPortStoH(const TTwoPortRec &S, const Tcomplex &Z01, const Tcomplex &Z02);
TTwoPortRec TwoPortStoG(const TTwoPortRec &S, const Tcomplex &Z01, const Tcomplex &Z02);

// The gains of a two-port, all in dB, with what they are built from.
struct TTwoPortGains {
    double GU = 0;   // unilateral transducer gain
    double GTM = 0;  // |S21|^2
    double GMSG = 0; // maximum stable gain |S21/S12|
    double GMAX = 0; // maximum available gain; NaN (undefined) where the two-port is not unconditionally stable
    double B1 = 0, B2 = 0;
    double Delta = 0; // |S11 S22 - S12 S21|
};
// A gain without a logarithm (zero or negative ratio) is -200 dB; S12 = 0
// makes the maximum stable gain a division by zero.
TTwoPortGains TwoPortGains(const TTwoPortRec &S);

// The noise parameters of a two-port's S-parameters and its noise
// correlation matrix C (normalised so that a noiseless network gives 0).
struct TNoiseParams {
    double Fmin = 1; // minimum noise factor, a ratio
    Tcomplex Gopt;   // optimum source reflection coefficient
    double Rn = 0;   // noise resistance in ohms (50-ohm reference)
};
// Raises when the network is noiseless (its noise parameters are undefined)
// and for S21 = 0.
TNoiseParams NoiseParams(const TTwoPortRec &S, const TTwoPortRec &C);
