// S-parameter capture end to end: the connection plan, Quickload onto a
// Smith page, the data-set capture of a device with more ports than the
// analyser (the simulated user connects the ports the prompts name), the
// guided wizard, stops and errors, and the analyser's return to continuous
// sweep and local control.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "charts/SmithChart.h"
#include "data/TouchstoneFile.h"
#include "instruments/capture/AquireForm.h"
#include "instruments/capture/AquireNportForm.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/MultiportCapture.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using enum TVNAtype;

namespace {

// The user at the bench: connects the ports each prompt names and answers OK
// (or Cancel at one question).
class TBenchUser : public TUserPrompt {
public:
    explicit TBenchUser(TSimVna &analyser) : FAnalyser(analyser) {}
    // Texts in the order they were asked. A prompt that gets Cancel is logged too, because Ask
    // appends before it decides.
    QStringList asked;
    QStringList shown;
    // Zero-based index into asked of the prompt to refuse. The default -1 matches no prompt, since
    // the index tested is at least 0 once the text is appended.
    int cancelAt = -1;
    // Runs inside a prompt, after the ports are connected and before OK goes back, so a test can
    // act while the capture is waiting for its answer.
    std::function<void()> onAsk;

    TPromptButton Ask(TPromptKind, const QString &text, unsigned) override
    {
        asked.append(text);
        // With cancelAt at 1, the second prompt finds two texts logged, 2 - 1 == 1, and is
        // refused. Returning here leaves the simulated ports as they were.
        if (asked.size() - 1 == cancelAt)
            return pbCancel;
        ConnectAsTold(FAnalyser, text);
        if (onAsk)
            onAsk();
        return pbOk;
    }
    void Show(TPromptKind, const QString &text) override { shown.append(text); }
    QString AskSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString AskOpenFileName(const QString &, const QString &) override { return {}; }

    // Static, so that the guided wizard's test can feed it the wizard's memo, which never passes
    // through Ask. Ports the text does not name get no Connect call, which is what lets a one-line
    // prompt move a single port.
    static void ConnectAsTold(TSimVna &analyser, const QString &text)
    {
        // Lines of another form, such as the wizard's one about terminations, do not match and are
        // skipped. A text with several connections yields one match for each, applied from top to
        // bottom.
        static const QRegularExpression line(QStringLiteral("Connect VNA port (\\d+) to DUT port (\\d+)"));
        for (auto it = line.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            analyser.Connect(m.captured(1).toInt(), m.captured(2).toInt());
        }
    }

private:
    // Held by reference, so the analyser has to outlive this user.
    TSimVna &FAnalyser;
};

// An analyser of the PNA family measuring a device of dutPorts ports.
struct TCaptureBench : TVnaBench {
    // Member order matters from here on: the analyser is built on the base's sim, the user refers
    // to the analyser, and each scope takes the address of the object declared before it.
    // Destruction runs backwards, so the form goes first, while host and user still exist.
    TSimVna analyser;
    TTestHost host;
    TCaptureHostScope hostScope{&host};
    TBenchUser user{analyser};
    TPromptScope promptScope{&user};
    TAquireForm form;

    explicit TCaptureBench(int dutPorts, int points = 5, int analyserPorts = 2)
        : TVnaBench(PNA), analyser(sim, TSimVnaDialect::Pna, analyserPorts)
    {
        // A two-port bench keeps the device model the simulator starts with. Any other count
        // installs a multiport model, which Dut() below then reads as well.
        if (dutPorts != 2)
            sim.Dut.SetModel(dutPorts, TSimDut::Multiport(dutPorts));
        analyser.SetSweep(1e9, 3e9, points);
        vna.Name = "VNA1";
        // The driver is told the same port count as the simulated analyser was built with, so a
        // plan made from the driver's count names ports the simulator has.
        vna.SetPorts(analyserPorts);
        host.list = {&vna};
        host.boxName = "VNA1";
        // Activated once the host's list and box name are filled: no test on this bench calls
        // FillAnalyserList, so the form has to find its analyser from here.
        form.FormActivate();
        form.PortCount->setValue(dutPorts);
    }

    // The device's S[i,j] at f, as the analyser sends it (single precision).
    Tcomplex Dut(double f, int i, int j) const
    {
        // Callers count ports from 1 as in S[i,j], while the matrix counts from 0.
        const Tcomplex v = sim.Dut.S(f).GetItem(i - 1, j - 1);
        // The round trip through float drops the digits the analyser's reply cannot carry: 0.1
        // becomes about 0.1000000015. Without it the expected value would be more exact than what
        // was sent.
        return {double(float(v.r)), double(float(v.i))};
    }
};

// Builds the text of a prompt that sets up a whole window. Each line, the last included, ends in a
// line feed, whereas the prompts that move one port are compared without one. {{1, 2}, {2, 3}}
// gives two lines, VNA port 1 to DUT port 2 and VNA port 2 to DUT port 3.
QString Connections(std::initializer_list<std::pair<int, int>> pairs)
{
    QString text;
    for (auto [vna, dut] : pairs)
        text += "Connect VNA port " + QString::number(vna) + " to DUT port " + QString::number(dut) + "\n";
    return text;
}

} // namespace

// Walks the steps of each plan and keeps three things: the texts asked, the number of reads, and
// the set of device parameters read. The set shows coverage; the read count shows how much is
// measured twice.
TEST(CaptureConnectionPlan, WindowsShareAPortAndCoverEveryParameter)
{
    struct TRow {
        int M, N;
        bool prompts;
        QStringList asks;
        int reads;
    };
    // Reads may exceed N * N because windows overlap: 2 analyser ports on 4 DUT ports take 18
    // reads for 16 parameters, so two are repeated. With prompts false, a device that fits at once
    // (4, 2) asks nothing, but one whose ports must be moved (3, 5) still asks.
    const std::vector<TRow> rows = {
        {2, 4, true,
         {Connections({{1, 1}, {2, 2}}), "Connect VNA port 2 to DUT port 3", "Connect VNA port 2 to DUT port 4",
          Connections({{1, 2}, {2, 3}}), "Connect VNA port 2 to DUT port 4", Connections({{1, 3}, {2, 4}})},
         18},
        {4, 2, true, {Connections({{1, 1}, {2, 2}})}, 4},
        {4, 2, false, {}, 4},
        {1, 1, true, {"Connect VNA port 1 to DUT port 1"}, 1},
        {2, 3, true,
         {Connections({{1, 1}, {2, 2}}), "Connect VNA port 2 to DUT port 3", Connections({{1, 2}, {2, 3}})}, 10},
        {3, 5, false,
         {Connections({{1, 1}, {2, 2}, {3, 3}}), "Connect VNA port 3 to DUT port 4", "Connect VNA port 3 to DUT port 5",
          Connections({{1, 3}, {2, 4}, {3, 5}})},
         9 + 8 + 9},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(QString("%1 analyser ports, %2 DUT ports").arg(r.M).arg(r.N).toStdString());
        QStringList asks;
        std::set<std::pair<int, int>> measured;
        int reads = 0;
        for (const TCaptureStep &s : ConnectionPlan(r.M, r.N, r.prompts)) {
            if (s.Kind == TCaptureStep::Ask)
                asks.append(s.Text);
            if (s.Kind == TCaptureStep::Read) {
                ++reads;
                // A and B are the device's ports and P and Q the analyser's, hence the different
                // limits: P and Q must stay within r.M even when the parameter read belongs to DUT
                // port 4.
                measured.insert({s.A, s.B});
                EXPECT_TRUE(s.P >= 1 && s.P <= r.M && s.Q >= 1 && s.Q <= r.M);
            }
        }
        EXPECT_EQ(asks, r.asks);
        EXPECT_EQ(reads, r.reads);
        // The set drops repeats, so 18 reads on a four-port must still leave 16 different pairs.
        EXPECT_EQ(int(measured.size()), r.N * r.N);
    }
    // Moving ports needs two of them, one to stay while the other moves. A single port is enough
    // for a one-port device, as the row {1, 1} shows.
    EXPECT_EQ(ErrorOf([] { ConnectionPlan(1, 3, true); }), "Capturing a 3-port device needs an analyser of at least 2 ports");
    EXPECT_EQ(CapturedFileName(4), "Captured.s4p");
    EXPECT_EQ(CapturedFileName(8), "Captured.s8p");
    // The extension stays three characters long, so a two-digit port count loses the closing p.
    EXPECT_EQ(CapturedFileName(12), "Captured.s12");
}

TEST(Capture, QuickloadDrawsTheDevicesSParametersOnACapturedSmithPage)
{
    TCaptureBench bench(2, 7);
    ASSERT_TRUE(bench.form.Quickload());
    ASSERT_EQ(bench.host.pages.size(), 1u);
    TChartFrame &page = *bench.host.pages.front();
    EXPECT_EQ(page.Caption, "Captured");
    TSmithChart *smith = page.Smith();
    ASSERT_NE(smith, nullptr);
    EXPECT_TRUE(smith->AutoUpdate);
    EXPECT_EQ(smith->XUnits, "GHZ");
    // Two DUT ports fit the two analyser ports, so Quickload runs without a question.
    EXPECT_TRUE(bench.user.asked.isEmpty());
    const std::vector<double> x = bench.analyser.Stimulus();
    const QStringList names = {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"};
    ASSERT_EQ(smith->CurveCount(), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(names[c].toStdString());
        EXPECT_EQ(smith->GetCurve(c)->Legend, names[c]);
        ASSERT_EQ(smith->Pointcount(c, -1), 7);
        for (int k = 0; k < 7; ++k) {
            const Tvectorpoint p = smith->GetPoint(c, k);
            // Curves run row by row through the matrix: c = 2 gives 2 / 2 + 1 = 2 and 2 % 2 + 1 =
            // 1, which is S[2,1], in step with the names list.
            const Tcomplex s = bench.Dut(x[std::size_t(k)], c / 2 + 1, c % 2 + 1);
            // The page's unit is GHZ, so a stimulus of 1e9 Hz must be stored as 1.
            EXPECT_EQ(p.Frequency, double(x[std::size_t(k)]) / 1e9);
            EXPECT_NEAR(p.Data.r, s.r, 2e-7);
            EXPECT_NEAR(p.Data.i, s.i, 2e-7);
        }
    }
    // The points are the analyser's own values, to the bit.
    const std::vector<Tcomplex> s21 = bench.analyser.Trace(2, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(smith->GetPoint(2, k).Data.r, s21[std::size_t(k)].r);
    // Polled, because switching the sweep on is a command and not a query: Quickload can return
    // before the simulator has taken it in.
    EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
    // It must also be the last line received: a later command could take the analyser out of
    // continuous sweep again.
    EXPECT_TRUE(Eventually([&] { return bench.sim.Lines().back() == "INIT:CONT ON"; }));
    EXPECT_FALSE(bench.form.Capturing());

    // A second Quickload reuses the active "Captured" page.
    ASSERT_TRUE(bench.form.Quickload());
    EXPECT_EQ(bench.host.pages.size(), 1u);
    // Four curves and not eight: the second load replaces the first one's curves.
    EXPECT_EQ(smith->CurveCount(), 4);
}

TEST(Capture, DataSetOfAFourPortWithATwoPortAnalyser)
{
    TCaptureBench bench(4, 5);
    // Selects the data set as the target, so the result lands in host.datasets and not on a Smith
    // page.
    bench.form.DatafileCapture->setChecked(true);
    bench.form.OKbuttonClick();
    // The same six prompts as the {2, 4} row of the connection plan. The simulated user obeys
    // each, so a wrong or missing text would also spoil the values checked below.
    EXPECT_EQ(bench.user.asked,
              (QStringList{Connections({{1, 1}, {2, 2}}), "Connect VNA port 2 to DUT port 3",
                           "Connect VNA port 2 to DUT port 4", Connections({{1, 2}, {2, 3}}),
                           "Connect VNA port 2 to DUT port 4", Connections({{1, 3}, {2, 4}})}));
    EXPECT_EQ(bench.form.result(), QDialog::Accepted);
    ASSERT_EQ(bench.host.datasets.size(), 1u);
    TtouchstoneFile &d = *bench.host.datasets.front();
    EXPECT_EQ(d.Name, "Captured");
    EXPECT_EQ(d.filename, "Captured.s4p");
    EXPECT_EQ(d.Ports, 4);
    ASSERT_EQ(d.Pointcount(), 5);
    EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));

    // The saved Touchstone file reads back to the device's matrices.
    QTemporaryDir dir;
    // Touchstone naming carries the port count in the extension, so the copy keeps the s4p ending.
    const QString file = dir.filePath("Captured.s4p");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(d.text.Text().toUtf8());
    // Closing flushes the text to disk before ImportFile opens the same path.
    out.close();
    TtouchstoneFile back;
    back.ImportFile(file);
    back.Translate(false);
    ASSERT_EQ(back.Pointcount(), 5);
    const std::vector<double> x = bench.analyser.Stimulus();
    for (int k = 0; k < 5; ++k)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                SCOPED_TRACE(QString("S[%1,%2] at point %3").arg(i).arg(j).arg(k).toStdString());
                const Tcomplex s = bench.Dut(x[std::size_t(k)], i, j);
                EXPECT_NEAR(back.Frequencies[std::size_t(k)], x[std::size_t(k)], 1e-3);
                // The tolerance is wider than Quickload's 2e-7 because these values went through
                // decimal text and back.
                EXPECT_NEAR(back.values[std::size_t(k)](i - 1, j - 1).r, s.r, 1e-6);
                EXPECT_NEAR(back.values[std::size_t(k)](i - 1, j - 1).i, s.i, 1e-6);
            }
}

TEST(Capture, CancelAndErrorsReturnTheAnalyserToContinuousSweep)
{
    {
        SCOPED_TRACE("Cancel in the second connection prompt");
        TCaptureBench bench(3);
        bench.form.DatafileCapture->setChecked(true);
        // The second prompt of a three-port capture moves VNA port 2 to DUT port 3. The first
        // window is connected by then, yet no data set may appear from the part already measured.
        bench.user.cancelAt = 1;
        EXPECT_THROW(bench.form.OKbuttonClick(), ECaptureAborted);
        EXPECT_TRUE(bench.host.datasets.empty());
        EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
        EXPECT_FALSE(bench.form.Capturing());
        EXPECT_TRUE(bench.form.Status->text().isEmpty());
    }
    {
        SCOPED_TRACE("the dialog's Cancel while a capture runs");
        TCaptureBench bench(3);
        QString status;
        // Cancel is pressed from inside the first prompt, which is then still answered OK. The
        // click just marks the capture as aborting; the capture goes on to its first read and
        // throws after that, hence the single curve below.
        bench.user.onAsk = [&] {
            bench.form.CancelButtonClick();
            status = bench.form.Status->text();
        };
        EXPECT_THROW(bench.form.OKbuttonClick(), ECaptureAborted);
        EXPECT_EQ(status, "Aborting.....");
        // The parameter being read when Cancel came was the last.
        EXPECT_EQ(bench.host.pages.front()->Smith()->CurveCount(), 1);
        EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
        EXPECT_EQ(bench.form.CancelButton->text(), "Cancel");
    }
    {
        SCOPED_TRACE("a trace the driver refuses");
        TCaptureBench bench(2);
        // Eight bytes hold one complex point of two 4-byte floats. The bench sweeps 5 points, so
        // the driver expects 5 * 2 * 4 = 40.
        bench.sim.AddRule({"CALC1:DATA? SDATA", SimBlock(std::string(8, '\0'))});
        EXPECT_EQ(ErrorOf([&] { bench.form.Quickload(); }),
                  "Trace read error: the analyser announced 8 bytes where 40 were expected");
        EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
        EXPECT_FALSE(bench.form.Capturing());
    }
}

// A bad reply fails the capture that met it and says why; what it left in the
// stream, or the connection it broke, does not reach the captures after it.
TEST(Capture, AFaultyReplyFailsOneSnapAndTheNextStartsClean)
{
    // error is compared as the beginning of the message, so a row may leave out a tail that
    // depends on the garbage received.
    struct TRow {
        const char *name;
        TSimFaultMode mode;
        QString error;
    };
    const std::vector<TRow> rows = {
        {"a line of garbage", TSimFaultMode::GarbageLine, "SCPI block read error"},
        {"a header announcing a huge block", TSimFaultMode::HugeHeader,
         "Trace read error: the analyser announced 999999999 bytes where 40 were expected"},
        {"a disconnect in the middle of the block", TSimFaultMode::Disconnect,
         "Instrument \"VNA1\" lost its connection while answering \"CALC1:DATA? SDATA\""},
        {"half a block", TSimFaultMode::Short, "Instrument \"VNA1\" did not answer \"CALC1:DATA? SDATA\" within 300 ms"},
        {"no reply", TSimFaultMode::Silence, "Instrument \"VNA1\" did not answer \"CALC1:DATA? SDATA\" within 300 ms"},
        {"bytes without a line end", TSimFaultMode::Garbage, "SCPI block read error"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TCaptureBench bench(2);
        // Keeps the silent rows short. The messages in the table quote this number, so the two
        // must change together.
        bench.vna.Socket().SetTimeOut(300);
        // Matches on a part of the command: the query that is struck is CALC1:DATA? SDATA. It is
        // armed after the bench is set up, and Struck below proves that the error came from this
        // fault.
        bench.fault.Arm(r.mode, "DATA?");
        EXPECT_TRUE(ErrorOf([&] { bench.form.VNAsnap("S21"); }).startsWith(r.error));
        EXPECT_TRUE(bench.fault.Struck());
        // Two snaps, because the first could succeed and still leave bytes behind that only the
        // next one would read.
        for (int again = 1; again <= 2; ++again) {
            SCOPED_TRACE("snap " + std::to_string(again) + " after the fault");
            EXPECT_EQ(ErrorOf([&] { bench.form.VNAsnap("S21"); }), "");
            TSmithChart *smith = bench.host.pages.front()->Smith();
            // The newest snap is the last curve, whatever earlier snaps have left on the page.
            const int curve = smith->CurveCount() - 1;
            const std::vector<Tcomplex> s21 = bench.analyser.Trace(2, 1);
            const int points = smith->Pointcount(curve, -1);
            EXPECT_EQ(points, int(s21.size()));
            // The count check above does not stop the test, so the loop is bounded by both lengths
            // to stay inside the shorter one.
            for (int k = 0; k < points && k < int(s21.size()); ++k)
                EXPECT_EQ(smith->GetPoint(curve, k).Data.r, s21[std::size_t(k)].r);
        }
    }
}

TEST(Capture, EntryPointsWithoutAnAnalyser)
{
    TTestHost host;
    TCaptureHostScope scope(&host);
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TAquireForm form;
    form.FormActivate();
    EXPECT_EQ(ErrorOf([&] { form.OKbuttonClick(); }), "No VNA selected.");
    // With no analyser a live trace quietly does nothing, whereas OK reports an error.
    EXPECT_EQ(ErrorOf([&] { form.GoLiveTrace("S21"); }), "");
    form.HelpButtonClick();
    EXPECT_EQ(host.Help, QStringList{"html\\VNACapture.htm"});
    form.GuidedCapture->setChecked(true);
    form.GuidedCaptureClick();
    // Choosing the guided capture also selects the data set as its target.
    EXPECT_TRUE(form.DatafileCapture->isChecked());

    TVNA vna;
    vna.Name = "VNA1";
    host.list = {&vna};
    host.boxName = "VNA1";
    // The form was activated while the list was empty, yet the error shows that GoLiveTrace
    // already finds the analyser, before FillAnalyserList is called.
    EXPECT_EQ(ErrorOf([&] { form.GoLiveTrace("S21"); }), "Live trace not supported for this instrument");
    form.FillAnalyserList();
    EXPECT_EQ(form.VNA1, &vna);
}

TEST(Capture, AFailedCaptureIsListedUnderTheInstrumentsName)
{
    // The capture buttons report through ReportCaptureErrors: shown, and kept
    // on the Errors list after the box has gone, both naming the instrument.
    TCaptureBench bench(2);
    bench.sim.AddRule({"CALC1:DATA? SDATA", SimBlock(std::string(8, '\0'))});
    // Nothing is thrown past this call: the error goes to the prompt and to the Errors list, in
    // both places with the analyser's name in front.
    ReportCaptureErrors([&] { bench.form.Quickload(); });
    const QString why = "Trace read error: the analyser announced 8 bytes where 40 were expected";
    EXPECT_EQ(bench.user.shown, QStringList{"VNA1: " + why});
    EXPECT_EQ(bench.host.Lines[int(TMessageList::Errors)], QStringList{"VNA1: " + why});
    // An aborted capture is no error.
    ReportCaptureErrors([] { throw ECaptureAborted(); });
    EXPECT_EQ(bench.host.Lines[int(TMessageList::Errors)].size(), 1);
}

TEST(Capture, SnapshotItemsOfTheTraceSelector)
{
    TCaptureBench bench(2, 4);
    // Set beforehand, so that finding it false afterwards proves that VNAsnap cleared it.
    bench.host.stopEnabled = true;
    bench.form.VNAsnap("Trace catalog");
    ASSERT_EQ(bench.host.pages.size(), 1u);
    EXPECT_EQ(bench.host.pages.front()->Caption, "Captured");
    EXPECT_EQ(bench.host.pages.front()->Curvecount(), 0);
    EXPECT_FALSE(bench.host.stopEnabled);
    bench.form.VNAsnap("S21");
    TChartFrame &page = *bench.host.pages.front();
    ASSERT_EQ(page.Curvecount(), 1);
    EXPECT_EQ(page.Smith()->GetCurve(0)->Legend, "S21");
    // Index 3 is the last of the four points, so a trace cut short would not pass.
    EXPECT_EQ(page.Smith()->GetPoint(0, 3).Data.r, bench.analyser.Trace(2, 1)[3].r);
    bench.form.SingleShot("2 port S parameters");
    // Four and not five: the full set replaces the S21 curve snapped before it.
    EXPECT_EQ(page.Curvecount(), 4);
}

// Every snap of the trace selector hands the analyser back to continuous
// sweep and local control, also when its read fails half way.
TEST(Capture, ASnapGivesTheAnalyserBackOnEveryPath)
{
    // Screen snap is run through the same four checks as a single parameter. Its read also
    // contains DATA?, so one fault pattern serves both items.
    const struct {
        const char *item;
        bool fails;
    } rows[] = {{"S21", false}, {"S21", true}, {"Screen snap", false}, {"Screen snap", true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.item) + (r.fails ? ", failing" : ""));
        TCaptureBench bench(2, 4);
        bench.vna.Socket().SetTimeOut(300);
        if (r.fails)
            bench.fault.Arm(TSimFaultMode::GarbageLine, "DATA?");
        EXPECT_EQ(ErrorOf([&] { bench.form.VNAsnap(r.item); }).isEmpty(), !r.fails);
        // Checked in both directions: a failing row must have met its fault, and a good row must
        // not have.
        EXPECT_EQ(bench.fault.Struck(), r.fails);
        EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
        EXPECT_TRUE(Eventually([&] { return bench.sim.Lines().back() == "INIT:CONT ON"; }));
        EXPECT_FALSE(bench.form.Capturing());
    }
}

TEST(GuidedCapture, ThreePortDeviceWithATwoPortAnalyserMarksAllNineCells)
{
    TCaptureBench bench(3, 4);
    bench.form.GuidedCapture->setChecked(true);
    bench.form.GuidedCaptureClick();
    QList<QStringList> memos;
    QStringList captions;
    int result = -1;
    // Stands in for the user at the modal dialog: the host calls it with the wizard that OK opens,
    // and what it returns is taken as the dialog's result.
    bench.host.modal = [&](QDialog &dialog) {
        auto *wizard = qobject_cast<TAquireNportForm *>(&dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        // The first click shows the first connections; each later one measures what is connected
        // and shows the next move. The ports are therefore connected after a click and before the
        // next, and Finish appears once nothing is left to measure.
        while (wizard->NextBtn->text() != QLatin1String("Finish")) {
            wizard->NextBtnClick();
            memos.append(wizard->MemoLines());
            captions.append(wizard->NextBtn->text());
            TBenchUser::ConnectAsTold(bench.analyser, wizard->Memo1->toPlainText());
            // Ends the loop after eleven clicks should Finish never appear, so the test fails on
            // its counts and does not hang.
            if (memos.size() > 10)
                break;
        }
        // A cell is marked once however often it is read: the {2, 3} plan has 10 reads, the grid 3
        // * 3 = 9 cells.
        EXPECT_EQ(wizard->MarkCount(), 9);
        wizard->NextBtnClick();
        result = wizard->result();
        return result;
    };
    bench.form.OKbuttonClick();
    EXPECT_EQ(result, QDialog::Accepted);
    // Three sets of connections and the closing page. The last memo is counted but its text is not
    // compared.
    ASSERT_EQ(memos.size(), 4);
    EXPECT_EQ(memos[0], (QStringList{"Connect VNA port 1 to DUT port 1", "Connect VNA port 2 to DUT port 2",
                                     "Load all other DUT ports with terminations."}));
    EXPECT_EQ(memos[1], QStringList{"Connect VNA port 2 to DUT port 3"});
    EXPECT_EQ(memos[2], (QStringList{"Connect VNA port 1 to DUT port 2", "Connect VNA port 2 to DUT port 3",
                                     "Load all other DUT ports with terminations."}));
    EXPECT_EQ(captions, (QStringList{"Next", "Next", "Next", "Finish"}));
    ASSERT_EQ(bench.host.datasets.size(), 1u);
    const TtouchstoneFile &d = *bench.host.datasets.front();
    EXPECT_EQ(d.filename, "Captured.s3p");
    const std::vector<double> x = bench.analyser.Stimulus();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // x[2] is the third of the four sweep points and matches values[2] below; the ports
            // again shift by one between Dut and the matrix.
            const Tcomplex s = bench.Dut(x[2], i, j);
            EXPECT_NEAR(d.values[2](i - 1, j - 1).r, s.r, 1e-6) << i << j;
            EXPECT_NEAR(d.values[2](i - 1, j - 1).i, s.i, 1e-6) << i << j;
        }
    EXPECT_TRUE(Eventually([&] { return bench.analyser.ContinuousOn() >= 1; }));
}

TEST(GuidedCapture, ExecuteRefusesAndSizesItsGrid)
{
    TTestHost host;
    TCaptureHostScope scope(&host);
    TAquireNportForm wizard;
    // The missing analyser is refused before the port count is looked at, and both refusals come
    // before the grid is sized.
    EXPECT_EQ(ErrorOf([&] { wizard.Execute(3, nullptr); }), "No source VNA selected");
    TVNA vna;
    vna.SetPorts(1);
    EXPECT_EQ(ErrorOf([&] { wizard.Execute(3, &vna); }), "Guided capture requires min 2 port VNA");
    vna.SetPorts(2);
    EXPECT_EQ(wizard.Execute(10, &vna), int(QDialog::Rejected));
    // Ten DUT ports and one heading row; the corner cell holds the S checked below.
    EXPECT_EQ(wizard.DrawGrid1->rowCount(), 11);
    EXPECT_EQ(wizard.DrawGrid1->width(), 234);
    EXPECT_EQ(wizard.DrawGrid1->height(), 234);
    EXPECT_GE(wizard.width(), 370);
    EXPECT_EQ(wizard.NextBtn->text(), "Start");
    EXPECT_EQ(wizard.DrawGrid1->item(0, 0)->text(), "S");
}

TEST(GuidedCapture, BackShowsTheWindowsConnectionsAgain)
{
    TCaptureBench bench(3, 3);
    TAquireNportForm wizard;
    // The steps run inside Execute, on the wizard declared above, so the dialog passed in is not
    // needed.
    bench.host.modal = [&](QDialog &) {
        wizard.NextBtnClick(); // connections of the first window
        wizard.NextBtnClick(); // its block measured; the move of port 2 shown
        // The first window spans two DUT ports, which makes 2 * 2 = 4 cells.
        EXPECT_EQ(wizard.MarkCount(), 4);
        wizard.BackBtnClick();
        // Going back takes the window's marks away again, so its four parameters count as not
        // measured until Next reads them anew.
        EXPECT_EQ(wizard.MarkCount(), 0);
        EXPECT_EQ(wizard.State, 2);
        EXPECT_EQ(wizard.MemoLines().first(), "Connect VNA port 1 to DUT port 1");
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(wizard.Execute(3, &bench.vna), int(QDialog::Rejected));
}
