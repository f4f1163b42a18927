#pragma once
// The kind handlers by family, and what they share: reading the sweeps and
// the source's matrices with clear failures, and the finish of the values
// that an XY chart shows.

#include "analysis/MeasureCalc.h"
#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"

namespace KindHandlers
{

// Each family computes the kind it is given over the whole sweep.
void PortParameters(TmeasureCalc &m, TSubmeasure kind); // S, Y, Z, T, ABCD, H, G
void Stability(TmeasureCalc &m, TSubmeasure kind);      // K, D, B1, B2, MU1, MU2
void Gains(TmeasureCalc &m, TSubmeasure kind);          // GU, GTM, GMSG, GMAX
void Linear(TmeasureCalc &m, TSubmeasure kind);         // VSWR, ZODD, ZEVEN, ZIN
void GroupDelay(TmeasureCalc &m, TSubmeasure kind);
void Noise(TmeasureCalc &m, TSubmeasure kind);                   // NF, NTMP, GOPT, FMIN, RN
void Circles(TmeasureCalc &m, TSubmeasure kind);                 // ISTB, OSTB, NCIR, GCIR
void TimeResponse(TmeasureCalc &m, TSubmeasure kind);            // TIMP, TSTP, TDR
void TimeDomainReflectometry(TmeasureCalc &m, TSubmeasure kind); // TDRD
void LoadPull(TmeasureCalc &m, TSubmeasure kind);                // LPCM, LPSP
void MixedMode(TmeasureCalc &m, TSubmeasure kind);               // SDD, SCC, SDC, SCD
void UserEquation(TmeasureCalc &m, TSubmeasure kind);            // UDEQ

// The X sweep the run reads; raises when there is none or it has no points.
const TSweepPoints &RequireXsweep(const TmeasureCalc &m);
// The source's matrices over the sweep. Raises when the source gives none
// or fewer ports than minPorts, or than the measurement's ports need when
// usePorts is set.
TsharedMatrices SourceMatrices(TmeasureCalc &m, const TSweepPoints &sweep, int minPorts, bool usePorts);
TsharedMatrices NoiseMatrices(TmeasureCalc &m, const TSweepPoints &sweep);
// The reference impedance in ohms of port k (from 0) of the matrices the
// source handed out last: the port's own, else 50 ohm.
double PortReference(const TmeasureCalc &m, int k);

// Sizes the results to n zeros, in the storage of the last run.
void StartResults(TmeasureCalc &m, int n);

// What an XY chart shows of z: the modifier's part, in dB when asked (but
// for the angle); on a Smith chart z itself.
Tcomplex GridFinish(bool complexChart, TcomplexMod mod, bool isdB, const Tcomplex &z);
// A quantity that came out infinite or undefined is the run-time's fault.
double Finite(double x);

} // namespace KindHandlers
