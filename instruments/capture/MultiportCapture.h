#pragma once
// Measuring the full S-matrix of an N-port device under test with an M-port
// analyser: the connection plan (which analyser port goes to which DUT port,
// and which parameters each connection gives), the steps every capture runs
// on the analyser, and the matrices a data-set capture fills.

#include "numeric/Cmatrix.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "numeric/Vpoints.h"

#include <QString>

#include <functional>
#include <vector>

class TVNA;

// A capture the user stopped (Cancel, Stop, or Cancel in a connection
// prompt); it ends silently.
class ECaptureAborted : public ETrellinError {
public:
    ECaptureAborted() : ETrellinError("Capture aborted") {}
};

struct TCaptureStep {
    enum TKind { Ask, Sweep, Read };
    TKind Kind = Read;
    QString Text; // Ask: the connection instructions
    int A = 0;    // Read: the DUT parameter S[A,B], ports from 1
    int B = 0;
    int P = 0; // Read: on analyser ports (P, Q)
    int Q = 0;
};

// The steps of an N-port capture with an M-port analyser. With M >= N one
// connection (its question left out unless prompts); with fewer analyser
// ports, windows of M DUT ports, each sharing one port with the one before,
// and single moves of the last analyser port for the cross parameters.
// Raises for a one-port analyser and a DUT of more ports.
std::vector<TCaptureStep> ConnectionPlan(int M, int N, bool prompts);

// "Connect VNA port k to DUT port d" lines of a window.
QString ConnectionText(int firstDutPort, int count);

// The common start of every capture: corrected complex data, measurement
// prepared, channel 1, Smith format, markers off, sweep held.
void PrepareAnalyser(TVNA &vna);
// One parameter on analyser ports (p, q) into vna.Screen (a fresh sweep first
// when the analyser asks for one).
void ReadSParameter(TVNA &vna, int p, int q);
// Continuous sweep and local control again; a failure here is not reported,
// so that it cannot hide why the capture ended.
void ReleaseAnalyser(TVNA &vna);

// The S-matrices of a data-set capture, one N x N matrix per sweep point.
class TCaptureMatrices {
public:
    void Reset(int ports, int points);
    // Element (a, b) of every matrix from a trace, with its frequencies.
    // Raises when the trace has another length than the sweep.
    void Store(int a, int b, const TVpoints &trace);
    int Ports() const { return FPorts; }
    Tdoublearray Frequencies;
    TCmatrixList Values;

private:
    int FPorts = 0;
};

// Runs a capture command of a button or menu: its failure is shown to the
// user, a stop says nothing.
void ReportCaptureErrors(const std::function<void()> &command);

// The file name of a captured N-port: "Captured.s4p", "Captured.s12".
QString CapturedFileName(int ports);
