/*
 * Works out which connections and readings give the full S-matrix of an N-port device on an M-port
 * analyser, and holds the steps that captures share. ConnectionPlan only builds a list of Ask,
 * Sweep and Read steps, to be carried out in order. PrepareAnalyser and ReleaseAnalyser bracket
 * the work on the analyser, and ReadSParameter fetches one trace between them. TCaptureMatrices
 * collects such traces and needs a Reset to the right size before the first Store.
 */
#include "instruments/capture/MultiportCapture.h"

#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/VNA.h"

namespace {

TCaptureStep AskStep(const QString &text)
{
    TCaptureStep s;
    s.Kind = TCaptureStep::Ask;
    s.Text = text;
    return s;
}

TCaptureStep ReadStep(int a, int b, int p, int q)
{
    TCaptureStep s;
    s.A = a;
    s.B = b;
    s.P = p;
    s.Q = q;
    return s;
}

} // namespace

QString ConnectionText(int firstDutPort, int count)
{
    if (count == 1 && firstDutPort == 1)
        return QStringLiteral("Connect VNA port 1 to DUT port 1");
    QString text;
    for (int k = 1; k <= count; ++k)
        text += "Connect VNA port " + QString::number(k) + " to DUT port " + QString::number(firstDutPort + k - 1) +
                "\n";
    return text;
}

std::vector<TCaptureStep> ConnectionPlan(int M, int N, bool prompts)
{
    std::vector<TCaptureStep> plan;
    if (N < 1)
        return plan;
    if (M >= N) {
        if (prompts)
            plan.push_back(AskStep(ConnectionText(1, N)));
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j)
                plan.push_back(ReadStep(i, j, i, j));
        return plan;
    }
    if (M < 2)
        throw ETrellinError(("Capturing a " + QString::number(N) +
                             "-port device needs an analyser of at least 2 ports")
                                .toStdString());
    int s = 0;
    // Each window overlaps the one before by one DUT port, so pairs split by a window border are
    // still covered. For M = 2 and N = 4 the windows are 1-2, 2-3 and 3-4. The first also moves
    // analyser port 2 to DUT ports 3 and 4 for S[1,3], S[3,1], S[1,4] and S[4,1]; the second moves
    // it to port 4 for S[2,4] and S[4,2].
    do {
        // The last window may be narrower: M = 3 and N = 4 give s = 2 and then M = 2. The loop
        // condition leaves at least two ports for it.
        if (s + M > N)
            M = N - s;
        plan.push_back(AskStep(ConnectionText(s + 1, M)));
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                plan.push_back(ReadStep(s + i, s + j, i, j));
        for (int d = s + M + 1; d <= N; ++d) {
            plan.push_back(AskStep("Connect VNA port " + QString::number(M) + " to DUT port " + QString::number(d)));
            TCaptureStep sweep;
            sweep.Kind = TCaptureStep::Sweep;
            // The connection has changed, so data swept before the move no longer applies.
            plan.push_back(sweep);
            for (int k = 1; k < M; ++k) {
                plan.push_back(ReadStep(s + k, d, k, M));
                plan.push_back(ReadStep(d, s + k, M, k));
            }
        }
        s += M - 1;
    } while (s < N - 1);
    return plan;
}

void PrepareAnalyser(TVNA &vna)
{
    vna.SetFormatted(false);
    vna.InitMeasure();
    vna.SetChannel(1);
    vna.SetChartType(vctzsmith);
    vna.Markersoff();
    vna.SingleSweep();
}

void ReadSParameter(TVNA &vna, int p, int q)
{
    vna.SetMeasure(p, q);
    if (vna.Tracesweeps)
        vna.TakeSweep();
    vna.GetVectorScreen(0);
}

void ReleaseAnalyser(TVNA &vna)
{
    // An analyser whose connection the user did not confirm was never reached.
    if (!vna.TargetConfirmed())
        return;
    try {
        vna.Cont();
        vna.Local();
    } catch (const std::exception &) {
    }
}

void TCaptureMatrices::Reset(int ports, int points)
{
    FPorts = ports;
    Frequencies.assign(std::size_t(qMax(0, points)), 0.0);
    Values.assign(std::size_t(qMax(0, points)), TCmatrix(ports));
}

void TCaptureMatrices::Store(int a, int b, const TVpoints &trace)
{
    // Checked before anything is written, so a trace of the wrong length leaves the matrices
    // unchanged.
    if (trace.count() != int(Values.size()))
        throw ETrellinError(("The analyser's trace of S[" + QString::number(a) + "," + QString::number(b) + "] has " +
                             QString::number(trace.count()) + " points where the sweep has " +
                             QString::number(Values.size()))
                                .toStdString());
    for (int i = 0; i < trace.count(); ++i) {
        Values[std::size_t(i)].SetItem(a - 1, b - 1, trace.GetPoint(i).Data);
        Frequencies[std::size_t(i)] = trace.GetPoint(i).Frequency;
    }
}

QString CapturedFileName(int ports)
{
    return "Captured.s" + QString::number(ports) + (ports <= 8 ? "p" : "");
}

void ReportCaptureErrors(const std::function<void()> &command)
{
    // ECaptureAborted is caught first; the general handler would otherwise show a user's stop as
    // an error.
    try {
        command();
    } catch (const ECaptureAborted &) {
    } catch (const std::exception &e) {
        ReportInstrumentError(CaptureHost().CaptureInstrumentName(), QString::fromStdString(e.what()));
    }
}
