// The chart page's capture commands against the simulated analyser: an
// S-parameter measured into a Smith or XY page, the screen snap and its
// units, "ScreenSnap" on a Smith page, and the analyser's return to
// continuous sweep and local control after a bus error half way through.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "SimPrologix.h"
#include "SimServer.h"
#include "SimSpecAna.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "chartpages/NumTable.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "instruments/bus/Gpib.h"
#include "instruments/capture/PageCapture.h"
#include "instruments/capture/TraceCapture.h"

#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using enum TVNAtype;

namespace {

// The simulated analyser is attached to the base class's sim, which is therefore built first.
// Members are destroyed in reverse order, so hostScope, which holds the address of host, goes
// before host does; keep host declared above it.
struct TPageBench : TVnaBench {
    TSimVna analyser{sim, TSimVnaDialect::Pna};
    TTestHost host;
    TCaptureHostScope hostScope{&host};

    explicit TPageBench(double start, double stop, int points) : TVnaBench(PNA)
    {
        analyser.SetSweep(start, stop, points);
        vna.Name = "VNA1";
    }
};

// Looks for a whole line, exactly equal, anywhere in the record. It says nothing about order; a
// test that needs a command to come last compares back() as well.
bool Received(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(PageCapture, S21IntoAnEmptySmithPageIsTheDevicesTraceInGHz)
{
    TPageBench bench(10e6, 3e9, 11);
    TChartFrame page(nullptr, QStringLiteral("Match"), gtSmith);
    CaptureSParameter(bench.vna, page, 2, 1);

    TSmithChart &smith = *page.Smith();
    ASSERT_EQ(smith.CurveCount(), 1);
    EXPECT_EQ(smith.CurveAt(0)->Legend, "S[2,1]");
    EXPECT_EQ(page.XUnits(), "GHz");
    const std::vector<double> x = bench.analyser.Stimulus();
    const std::vector<Tcomplex> s21 = bench.analyser.Trace(2, 1);
    ASSERT_EQ(smith.Pointcount(0, -1), 11);
    // Frequencies are divided by 1e9 for the page, so 3e9 Hz must arrive as 3. The real and
    // imaginary parts are compared without tolerance, since a capture should pass them on
    // unscaled.
    for (int k = 0; k < 11; ++k) {
        const Tvectorpoint p = smith.GetPoint(0, k);
        EXPECT_DOUBLE_EQ(p.Frequency, double(x[std::size_t(k)]) / 1e9);
        EXPECT_EQ(p.Data.r, s21[std::size_t(k)].r);
        EXPECT_EQ(p.Data.i, s21[std::size_t(k)].i);
    }
    const std::vector<std::string> lines = bench.Lines();
    // The return to continuous sweep must be the last command sent: placed before the data query,
    // it could let a new sweep overwrite the trace being read.
    EXPECT_EQ(lines.back(), "INIT:CONT ON");
    EXPECT_GE(bench.analyser.Sweeps(), 1);

    // A second parameter joins it.
    CaptureSParameter(bench.vna, page, 1, 1);
    // The second capture appends to the page and leaves curve 0 in place.
    ASSERT_EQ(smith.CurveCount(), 2);
    EXPECT_EQ(smith.CurveAt(1)->Legend, "S[1,1]");
    EXPECT_EQ(smith.GetPoint(1, 3).Data.r, bench.analyser.Trace(1, 1)[3].r);
}

TEST(PageCapture, AnXYPageAlwaysPlotsOverGHz)
{
    TPageBench bench(10e3, 100e3, 5);
    TChartFrame page(nullptr, QStringLiteral("Gain"), gtXY);
    CaptureSParameter(bench.vna, page, 2, 1);
    TXYchart &xy = *page.XY();
    ASSERT_EQ(xy.CurveCount(), 1);
    EXPECT_EQ(xy.CurveAt(0)->Legend, "S[2,1]");
    double x = 0, y = 0;
    // Point 4 is the last of five, at 100 kHz, so x must be 100e3 / 1e9 = 0.0001. A unit chosen
    // from the size of the sweep would give a different number here.
    xy.GetPoint(0, 4, x, y);
    EXPECT_DOUBLE_EQ(x, double(bench.analyser.Stimulus()[4]) / 1e9);
    EXPECT_EQ(y, bench.vna.Screen.GetPoint(4).Data.r);
}

TEST(PageCapture, UnitsByTheSweepsEnd)
{
    struct Row {
        double f;
        const char *sweep, *snap;
    };
    // The two functions differ in the first three rows: 5 MHz is "MHz" for a sweep but has no unit
    // text for a snap. In the 50 MHz and 3 GHz rows they agree.
    for (const Row &r : {Row{500, "Hz", ""}, Row{5e3, "KHz", ""}, Row{5e6, "MHz", ""}, Row{50e6, "MHz", "MHz"},
                         Row{3e9, "GHz", "GHz"}}) {
        SCOPED_TRACE(r.f);
        EXPECT_EQ(SweepUnit(r.f).Text, r.sweep);
        EXPECT_EQ(SnapUnit(r.f).Text, r.snap);
    }
    // An empty unit text goes with a divisor of 1, so such a snap stays in Hz.
    EXPECT_EQ(SnapUnit(5e6).Divisor, 1);
    EXPECT_EQ(SweepUnit(2e3).Divisor, 1000);
}

TEST(PageCapture, SnapReadsTheScreenInItsOwnUnit)
{
    // A stop of 5 MHz must be plotted as 5000000 with no unit, and 50 MHz as 50 with "MHz". The
    // bench is rebuilt for each row, so the sweep count checked at the end starts from zero.
    for (auto [stop, unit, divisor] : {std::tuple{5e6, "", 1.0}, {50e6, "MHz", 1e6}}) {
        SCOPED_TRACE(unit);
        TPageBench bench(1e6, stop, 3);
        TChartFrame page(nullptr, QStringLiteral("Snapshot"), gtXY);
        CaptureSnap(bench.vna, page);
        ASSERT_EQ(page.XY()->CurveCount(), 1);
        EXPECT_EQ(page.XY()->CurveAt(0)->Legend, "Snap");
        EXPECT_EQ(page.XUnits(), unit);
        double x = 0, y = 0;
        page.XY()->GetPoint(0, 2, x, y);
        EXPECT_DOUBLE_EQ(x, double(bench.analyser.Stimulus()[2]) / divisor);
        EXPECT_EQ(bench.analyser.Sweeps(), 0) << "no new sweep";
    }
}

TEST(PageCapture, ScreenSnapNeedsAGridChart)
{
    TTestHost host;
    TCaptureHostScope scope(&host);
    TChartFrame page(nullptr, QStringLiteral("Match"), gtSmith);
    EXPECT_EQ(ErrorOf([&] { CaptureScreenSnap(page, 1); }), "Instrument capture requires grid chart");
}

TEST(PageCapture, ABusErrorLeavesTheAnalyserSweepingAndTheFaultReported)
{
    TPageBench bench(10e6, 3e9, 11);
    bench.vna.Socket().SetTimeOut(300);
    TChartFrame page(nullptr, QStringLiteral("Match"), gtSmith);
    // The fault is tied to the data query, so the commands before it go through and the capture
    // breaks half way. Struck() then confirms that the fault was really met.
    bench.fault.Arm(TSimFaultMode::GarbageLine, "DATA?");
    EXPECT_TRUE(ErrorOf([&] { CaptureSParameter(bench.vna, page, 2, 1); }).startsWith("SCPI block read error"));
    EXPECT_TRUE(bench.fault.Struck());
    EXPECT_EQ(page.Smith()->CurveCount(), 0);
    // The command has no reply to wait for, so the simulator may handle it after the capture has
    // already thrown. Polling first also makes the look at the record below dependable.
    EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
    EXPECT_TRUE(Received(bench.Lines(), "INIT:CONT ON"));
}

// On GPIB the return to local control is a bus command of its own: the
// adapter must see it after the failed read, as after a good one.
TEST(PageCapture, OnGpibTheFailedCaptureStillGivesTheFrontPanelBack)
{
    TSimPrologix adapter;
    TSimTcpServer server{adapter};
    TGPIB gpib;
    gpib.SetLibType(LtPrologixLAN);
    gpib.LanIP = "127.0.0.1";
    gpib.LanPort = server.Port();
    // The adapter serves instruments by bus address, so 16 here has to equal the address given to
    // the driver below.
    TSimInstrument &sim = adapter.Instrument(16);
    TSimVna analyser(sim, TSimVnaDialect::Pna);
    analyser.SetSweep(10e6, 3e9, 5);
    TTestHost host;
    TCaptureHostScope scope(&host);
    TVNA vna;
    vna.SetRCtype(rc_gpib);
    vna.SetGpib(&gpib);
    vna.SetAddress(16);
    vna.SetModel(int(PNA));
    vna.SetTimeout(T1s);
    TChartFrame page(nullptr, QStringLiteral("Match"), gtSmith);

    // The adapter's record, once the release has arrived.
    const auto released = [&](std::size_t from) {
        std::vector<std::string> after;
        Eventually([&] {
            const std::vector<std::string> lines = adapter.Lines();
            // Keeps the lines from the given index onward. The min() stops the iterator passing
            // the end when the record is shorter than that.
            after.assign(lines.begin() + long(std::min(from, lines.size())), lines.end());
            // Waits for "++loc" as the last line, since a copy taken too early could end before
            // the release. If the wait runs out, the caller still gets what did arrive and its
            // checks fail on that.
            return !after.empty() && after.back() == "++loc";
        });
        return after;
    };
    CaptureSParameter(vna, page, 2, 1);
    ASSERT_EQ(page.Smith()->CurveCount(), 1);
    std::vector<std::string> lines = released(0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "++loc");
    EXPECT_TRUE(Received(lines, "INIT:CONT ON"));

    // The analyser now answers its trace query with a line of garbage.
    sim.AddRule({"CALC1:DATA?*", SimText("garbage")});
    // released(0) has already waited for the first capture's "++loc", so this index lies after it.
    // Without that wait, a late line from the first capture could pass for the second one's
    // release.
    const std::size_t before = adapter.Lines().size();
    EXPECT_NE(ErrorOf([&] { CaptureSParameter(vna, page, 2, 1); }), "");
    EXPECT_EQ(page.Smith()->CurveCount(), 1);
    const std::vector<std::string> after = released(before);
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(Received(after, "INIT:CONT ON"));
    EXPECT_EQ(after.back(), "++loc");
}

// 542.5 MHz held in a 32-bit float is 542.499968 MHz: a stimulus list read
// in single precision put "0.542499968" GHz in a captured page's table.
// Over a sweep no float can hold, every analyser family of the simulator,
// and a spectrum analyser, put the sweep's own frequencies on the page, in
// its table and in the file it is saved to.
TEST(PageCapture, FrequenciesASingleFloatCannotHoldArriveWholeOnThePageItsTableAndItsFile)
{
    // Floats of this size are 64 apart. 542500000 / 64 is 8476562.5, so the nearest float is
    // 8476562 * 64 = 542499968. The check below makes sure that the chosen start really has this
    // property.
    constexpr double start = 542.5e6, step = 250e6;
    constexpr int points = 5;
    ASSERT_NE(double(float(start)), start);
    const auto expected = [](int k) { return (start + k * step) / 1e9; };
    QTemporaryDir dir;
    // The page's frequencies in GHz, as read back from a file the page saved.
    const auto reread = [&dir](TChartFrame &page, const char *name) {
        const QString fn = dir.filePath(QString::fromLatin1(name));
        page.SaveToFile(fn);
        // The file is loaded into a fresh page of the same chart type, so the values returned come
        // from the file and not from the page that wrote it.
        TChartFrame again(nullptr, QStringLiteral("Again"), page.Smith() ? gtSmith : gtXY);
        again.OpenFile(fn);
        std::vector<double> x;
        if (again.Smith()) {
            for (int k = 0; k < again.Smith()->Pointcount(0, -1); ++k)
                x.push_back(again.Smith()->GetPoint(0, k).Frequency);
        } else {
            for (int k = 0; k < again.XY()->Getcurve(0)->Points.count(); ++k)
                x.push_back(again.XY()->Getcurve(0)->Points.get(k).x);
        }
        return x;
    };
    const std::pair<TSimVnaDialect, TVNAtype> families[] = {
        {TSimVnaDialect::Pna, PNA},     {TSimVnaDialect::Hp8753, HP8753}, {TSimVnaDialect::Ena, ENA},
        {TSimVnaDialect::Zvb, ZVB},     {TSimVnaDialect::N99xx, N99xx},   {TSimVnaDialect::W360, W360},
        {TSimVnaDialect::Ms462x, MS462x}};
    for (auto [dialect, model] : families) {
        SCOPED_TRACE(TVNA::ModelNames().value(int(model)).toStdString());
        TVnaBench bench(model);
        TSimVna analyser(bench.sim, dialect);
        analyser.SetSweep(start, start + (points - 1) * step, points);
        bench.vna.Name = "VNA1";
        TTestHost host;
        TCaptureHostScope scope(&host);
        TChartFrame page(nullptr, QStringLiteral("Match"), gtSmith);
        // Comparing with an empty string, instead of letting the exception escape, prints the
        // error text for the family that failed.
        ASSERT_EQ(ErrorOf([&] { CaptureSParameter(bench.vna, page, 2, 1); }), QString());
        ASSERT_EQ(page.XUnits(), "GHz");
        ASSERT_EQ(page.Smith()->Pointcount(0, -1), points);
        for (int k = 0; k < points; ++k)
            EXPECT_DOUBLE_EQ(page.Smith()->GetPoint(0, k).Frequency, expected(k)) << k;
        page.Setview(5); // "Tabular"
        ASSERT_NE(page.NumTable, nullptr);
        // Rows are points and column 0 is the frequency. A start that had passed through a float
        // would show here as 0.542499968.
        EXPECT_EQ(page.NumTable->Text(0, 0), "0.5425");
        EXPECT_EQ(page.NumTable->Text(1, 0), "0.7925");
        const std::vector<double> x = reread(page, "match.wqd");
        ASSERT_EQ(int(x.size()), points);
        for (int k = 0; k < points; ++k)
            EXPECT_DOUBLE_EQ(x[std::size_t(k)], expected(k)) << k;
    }
    {
        SCOPED_TRACE("spectrum analyser");
        TSaBench bench(TSAtype::HPESA);
        TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
        analyser.SetSweep(start, start + (points - 1) * step, points);
        bench.sa.Name = "SpecAna1";
        TTestHost host;
        // CaptureSingleShot is handed no instrument, so it has to find one through the host: the
        // analyser is in the list, and boxName must equal the name given to it above.
        host.list = {&bench.sa};
        host.boxName = "SpecAna1";
        TCaptureHostScope scope(&host);
        TChartFrame *page = CaptureSingleShot(1);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->XUnits(), "GHz");
        const TXYdata &drawn = page->XY()->Getcurve(0)->Points;
        ASSERT_EQ(drawn.count(), points);
        for (int k = 0; k < points; ++k)
            EXPECT_DOUBLE_EQ(drawn.get(k).x, expected(k)) << k;
        const std::vector<double> x = reread(*page, "trace.pmy");
        ASSERT_EQ(int(x.size()), points);
        for (int k = 0; k < points; ++k)
            EXPECT_DOUBLE_EQ(x[std::size_t(k)], expected(k)) << k;
    }
}
