// The simulator's live-analyser element against the simulated analyser: four
// sweeps per solve, traces interpolated at the solve's frequencies, and the
// analyser found by name among the project's instruments.
#include "SimVna.h"
#include "VnaBench.h"
#include "numeric/Errors.h"
#include "simulator/ComponentFactory.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Vna2.h"
#include "simulator/CircuitBuilder.h"

#include <gtest/gtest.h>

namespace {

class TAnalysers : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override { return {}; }
    TAnalyserSource *FindAnalyser(const QString &name) override
    {
        return name.compare(QStringLiteral("VNA1"), Qt::CaseInsensitive) == 0 ? analyser : nullptr;
    }
    void SweepChanged(const TSweep &) override {}

    TAnalyserSource *analyser = nullptr;
};

// A two-port measured on analyser name between ports 1 and 2.
void Build(Tnet &net, const QString &name)
{
    PlacePort(net, 1, "a");
    std::unique_ptr<Tcircuit> e = CreateCircuitByName("VNA2");
    e->SetPropertyString("ANA", name);
    e->setNode(1, "a", false);
    e->setNode(2, "b", false);
    e->SetName("VNA1");
    net.insertCircuit(std::move(e));
    PlacePort(net, 2, "b");
}

} // namespace

TEST(VnaElement, EverySolveTakesFourSweepsAndInterpolatesTheTraces)
{
    TVnaBench bench(TVNAtype::ENA);
    TSimVna analyser(bench.sim, TSimVnaDialect::Ena);
    analyser.SetSweep(1e9, 3e9, 11);
    TAnalysers project;
    project.analyser = &bench.vna;
    TSimulatorServicesScope scope(&project);
    Tnet net;
    Build(net, "vna1");

    // On trace points and between them (the points are 0.2 GHz apart).
    const Tdoublearray f = {1e9, 1.2e9, 1.3e9, 2.55e9, 3e9};
    Tspsolver solver;
    solver.Subnet = &net;
    solver.solve(f, false);
    EXPECT_EQ(analyser.Sweeps(), 4);

    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 2; ++col) {
            SCOPED_TRACE(testing::Message() << "S" << row << col);
            TVpoints trace;
            const std::vector<Tcomplex> values = analyser.Trace(row, col);
            for (std::size_t i = 0; i < values.size(); ++i)
                trace.Add(Vpoint(1e9 + double(i) * 0.2e9, values[i].r, values[i].i));
            for (std::size_t k = 0; k < f.size(); ++k) {
                const Tcomplex expected = trace.value(f[k]).Data;
                const Tcomplex got = solver.Results[k](row - 1, col - 1);
                EXPECT_NEAR(got.r, expected.r, 1e-9) << f[k];
                EXPECT_NEAR(got.i, expected.i, 1e-9) << f[k];
            }
            // Between two points the value is neither of them.
            EXPECT_GT(CMag(solver.Results[2](row - 1, col - 1) - trace.value(1.2e9).Data), 1e-6);
            EXPECT_GT(CMag(solver.Results[2](row - 1, col - 1) - trace.value(1.4e9).Data), 1e-6);
        }

    solver.solve(Tdoublearray{2e9}, false);
    EXPECT_EQ(analyser.Sweeps(), 8);
    EXPECT_TRUE(analyser.Unknown().empty()) << analyser.Unknown().front();
}

TEST(VnaElement, AnInstrumentThatIsNoAnalyserIsRefused)
{
    TAnalysers project; // knows no analyser
    TSimulatorServicesScope scope(&project);
    Tnet net;
    Build(net, "VNA1");
    Tspsolver solver;
    solver.Subnet = &net;
    try {
        solver.solve(Tdoublearray{1e9}, false);
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Source instrument error-VNA1");
    }
}
