#pragma once
// A simulated network analyser in front of the device under test of a
// TSimInstrument: it keeps its sweep, the parameter it measures, the transfer
// format and byte order it was asked for, which DUT port each of its ports is
// connected to, and answers trace requests in its family's own form (IEEE
// 488.2 blocks of float32 in either byte order, HP FORM2 and FORM4, Anritsu
// blocks, headerless bodies, ASCII lists). It records its sweeps and whether
// it was returned to continuous sweep.

#include "SimInstrument.h"

#include "numeric/Complex.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

enum class TSimVnaDialect { Pna, Hp8753, Hp4395, Ena, Zvb, Zvr, N99xx, W360, Ms462x, R3751, Cm804 };

class TSimVna {
public:
    // Installs the family's rules into sim, whose Dut it measures; the
    // analyser has ports ports, each connected to the DUT port of its number.
    TSimVna(TSimInstrument &sim, TSimVnaDialect dialect, int ports = 2);
    TSimVna(const TSimVna &) = delete;
    TSimVna &operator=(const TSimVna &) = delete;

    void SetSweep(double start, double stop, int points);
    // Analyser port vnaPort now goes to DUT port dutPort (0: terminated).
    void Connect(int vnaPort, int dutPort);
    // Displayed format word ("SMIT", "MLOG", ...).
    void SetFormat(const std::string &format);

    // The stimulus as the analyser sweeps it (sent as float64 when asked for
    // "REAL,64" or "FMB", as float32 otherwise) and the trace of S(row, col)
    // on analyser ports, as float32 values.
    std::vector<double> Stimulus() const;
    std::vector<Tcomplex> Trace(int row, int col) const;
    // The value of S(row, col) of largest magnitude, where a peak search puts marker 1.
    Tcomplex Peak(int row, int col) const;

    int Sweeps() const;
    // Lines that switched continuous sweep on, and off.
    int ContinuousOn() const;
    int ContinuousOff() const;
    // Queries this analyser had no answer for.
    std::vector<std::string> Unknown() const;

private:
    std::optional<TSimReply> Handle(const std::string &line);
    std::optional<TSimReply> Common(const std::string &u, const std::string &line);
    std::string FloatBytes(const std::vector<float> &values) const;
    // The stimulus in the width the analyser was asked for.
    std::string StimulusBytes() const;
    std::vector<float> Pairs(bool formatted) const;
    std::string AsciiList(const std::vector<float> &values) const;
    void TakeParameter(const std::string &u);
    Tcomplex Value(double f, int row, int col) const;
    Tcomplex PeakLocked(int row, int col) const;

    TSimInstrument &FSim;
    TSimVnaDialect FDialect;
    int FPorts;
    mutable std::mutex FLock;
    double FStart = 1e9;
    double FStop = 2e9;
    int FPoints = 3;
    int FRow = 1;
    int FCol = 1;
    bool FAscii = false;
    bool FReal64 = false;
    bool FBigEndian = true;
    std::string FFormat = "SMIT";
    std::map<int, int> FConnection;
    int FSweeps = 0;
    int FContOn = 0;
    int FContOff = 0;
    bool FMarkerAtPeak = false;
    std::vector<std::string> FUnknown;
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
