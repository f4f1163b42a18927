// The time-domain kinds: responses by FFT over the project sweep, and
// reflectometry by a discrete transform over the X sweep.
#include "analysis/KindHandlers.h"

#include "analysis/DftRoutines.h"
#include "analysis/QuickAnalysis.h"
#include "analysis/SymbolTable.h"
#include "analysis/TimeDomain.h"
#include "numeric/Errors.h"

#include <algorithm>

namespace KindHandlers
{

void TimeResponse(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &xsweep = RequireXsweep(m);
    if (kind != M_TIMP && xsweep.Style != ss_lin) {
        m.AddErrorLine("Measurement:-" + m.Text + " requires Linear sweep");
        m.results.SetLength(0);
        return;
    }
    const std::optional<TSweepPoints> project = m.ProjectSweepPoints();
    if (!project || project->Count() == 0)
        throw ETrellinError("Time responses need the project's frequency sweep");
    const TsharedMatrices list = SourceMatrices(m, *project, 1, true);
    const TCmatrixList &mats = *list;

    TTdomain td;
    td.Options = m.TimeOptions();
    td.TimeStep = xsweep.Step * xsweep.Multiplier;
    td.TransformType = kind == M_TIMP ? TDimpulse : kind == M_TSTP ? TDstep : TDreflect;
    for (int i = 0; i < project->Count(); ++i)
        td.FinData.Add(project->Abs(i), mats[static_cast<std::size_t>(i)](m.FTo - 1, m.From - 1));
    td.Execute();

    // The transform gives as many samples as the FFT has points; X-sweep
    // points beyond them get no result.
    const int n = std::min(xsweep.Count(), td.FoutData.count());
    StartResults(m, n);
    for (int i = 0; i < n; ++i)
        m.results[i] = td.FoutData.get(i).y;
}

void TimeDomainReflectometry(TmeasureCalc &m, TSubmeasure)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    if (sweep.Items.front() != 0)
        throw ETrellinError("TDR requires zero frequency");
    if (sweep.Count() < 2)
        throw ETrellinError("TDR needs an X sweep of at least two points");
    const TsharedMatrices list = SourceMatrices(m, sweep, 1, true);
    const TCmatrixList &mats = *list;

    // Times in the unit that belongs to the sweep's frequency unit.
    m.Xunits = "S";
    constexpr struct {
        const char *frequency, *time;
    } units[] = {{"THz", "pS"}, {"GHz", "nS"}, {"MHz", "uS"}, {"KHz", "mS"}};
    for (const auto &u : units)
        if (SameName(sweep.Units, u.frequency))
            m.Xunits = u.time;
    m.Units = "Ohm";

    TCvector v(sweep.Count());
    for (int i = 0; i < sweep.Count(); ++i)
        v[i] = mats[static_cast<std::size_t>(i)](m.FTo - 1, m.From - 1);
    const TTimeDomainOptions options = m.TimeOptions();
    if (options.UseFilter)
        v.GuassianFilter(options.FilterBandwidth / 100.0);
    if (options.DFTresFactor > 1)
        v.SetLength(v.GetLength() * options.DFTresFactor);

    Tdoublearray response;
    InverseDFT(v, false, response);
    const int n = static_cast<int>(response.size());
    const double dt = 1 / sweep.Items[1] / (n - 1);
    const double z0 = m.Value == 0 ? 1 : m.Value;
    StartResults(m, n);
    double rho = 0;
    for (int i = 0; i < n; ++i) {
        rho += response[static_cast<std::size_t>(i)] / (n / 2);
        // The impedance whose reflection is rho, held to the open and short a
        // reflection can tell (as the TDR pages hold it).
        m.results[i] = Tcomplex{i * dt, z0 * TdrImpedance(rho) / 50};
    }
    m.IsTime = true;
}

} // namespace KindHandlers
