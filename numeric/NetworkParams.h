#pragma once
// Network-parameter conversion (S, Z, Y, H) for a reference impedance,
// renormalisation of S-matrices, and the port joins the S-parameter solver
// reduces circuits with. Port numbers are 0-based. Singular matrices raise
// the matrix inversion's assertion failure.

#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Cvector.h"

// S renormalised from reference Zfrom to Zto (the same at every port).
TCmatrix StoS(const TCmatrix &S, const Tcomplex &Zfrom, const Tcomplex &Zto);
// S referenced to 50 ohm at every port, renormalised to Zport[0..n-1].
TCmatrix StoSPortZ(const TCmatrix &S, const TCvector &Zport);
// S referenced to the resistances Zfrom[k] at port k, renormalised to Zto[k].
TCmatrix StoSPortZ(const TCmatrix &S, const TCvector &Zfrom, const TCvector &Zto);
// True when Zport is empty or 50 ohm at every port.
bool AllFifty(const TCvector &Zport);
// S referenced to the resistances Zport[k] at port k (a solved circuit's
// ports), renormalised to 50 ohm at every port: what the file writers and
// the elements take. S itself when AllFifty(Zport).
TCmatrix StoSFifty(const TCmatrix &S, const TCvector &Zport);
// The noise-wave correlation matrix N of the network S, both referred to 50
// ohm at every port, referred to the resistive port impedances Zport: the
// noise waves the ports see when each is terminated in its own impedance.
TCmatrix StoNPortZ(const TCmatrix &S, const TCmatrix &N, const TCvector &Zport);
// The same from the resistances Zfrom[k] (S and N referred to them) to Zto[k].
TCmatrix StoNPortZ(const TCmatrix &S, const TCmatrix &N, const TCvector &Zfrom, const TCvector &Zto);
// N of the network S, both referred to Zport, referred to 50 ohm at every
// port; N itself when AllFifty(Zport).
TCmatrix StoNFifty(const TCmatrix &S, const TCmatrix &N, const TCvector &Zport);
TCmatrix StoZ(const TCmatrix &S, const Tcomplex &Z0);
TCmatrix ZtoS(const TCmatrix &Z, const Tcomplex &Z0);
TCmatrix ZtoS(const TCmatrix &Z);
TCmatrix StoY(const TCmatrix &S, const Tcomplex &Z0);
TCmatrix YtoS(const TCmatrix &Y, const Tcomplex &Z0);
TCmatrix YtoS(const TCmatrix &Y);
// Two-ports only ("StoH: Row,Col<>2", "HtoS: Row,Col<>2" otherwise).
TCmatrix StoH(const TCmatrix &S, const Tcomplex &Z0);
TCmatrix HtoS(const TCmatrix &H, const Tcomplex &Z0);

// S1 and S2 with port a of S1 joined to port b of S2. The result's ports are
// those of S1 but a, then those of S2 but b, each in ascending order.
TCmatrix ConnectedJoinS(const TCmatrix &S1, const TCmatrix &S2, int a, int b);
// S with its ports a and b joined to each other; the other ports keep their order.
TCmatrix InnerJoinS(const TCmatrix &S, int a, int b);

// Every element read as a (dB, degrees) or (magnitude, degrees) pair.
TCmatrix MatDBtoRI(const TCmatrix &M);
TCmatrix MatMAtoRI(const TCmatrix &M);
