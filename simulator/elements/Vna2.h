#pragma once
// The live-analyser two-port: its S-matrix is measured on a network analyser
// of the project, named by property "ANA". Every solve takes four sweeps of
// the analyser (S11, S12, S21, S22, in that order) and interpolates the
// traces at the solve's frequencies.

#include "simulator/Circuit.h"

class Tvna2 : public Tcircuit {
public:
    Tvna2();
    Tvna2(const Tvna2 &C, TDupTag);
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }

    // "Source instrument error-" + name when no network analyser has that name.
    void InitSP() override;
    void CalcSP(double frequency) override;

    double z = 0;
    TAnalyserSource *vna = nullptr; // not owned
    TVpoints s11, s12, s21, s22;
};
