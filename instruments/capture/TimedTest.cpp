#include "instruments/capture/TimedTest.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "instruments/bus/BusWait.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/VNA.h"
#include "numeric/Errors.h"
#include "platform/AppFolders.h"
#include "ui/MessagePane.h"
#include "ui/ShellServices.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const char *const DmmFunctions[] = {"DC Volts", "DC Current", "AC Volts", "AC Current", "Temperature"};
// A network analyser's functions and the parameter each measures.
const std::pair<const char *, TVNAmeasure> AnalyserFunctions[] = {
    {"S11", TVNAmeasure::S11}, {"S12", TVNAmeasure::S12}, {"S21", TVNAmeasure::S21}, {"S22", TVNAmeasure::S22}};

// Seconds of one unit of the timing boxes.
double UnitSeconds(TTimedUnit units)
{
    switch (units) {
    case TTimedUnit::Mins:
        return 60;
    case TTimedUnit::Hrs:
        return 3600;
    default:
        return 1;
    }
}

const char *UnitText(TTimedUnit units)
{
    switch (units) {
    case TTimedUnit::Mins:
        return "Mins";
    case TTimedUnit::Hrs:
        return "Hrs";
    default:
        return "Secs";
    }
}

bool IsMeter(const TInstrument *inst) { return qobject_cast<const Tdmm *>(inst) || qobject_cast<const TPowerMeter *>(inst); }

// The left scale about the readings a page holds: a tenth of their spread
// above and below, or a tenth of the value when they are all alike.
void FitReadingScale(TChartFrame &page, int curve)
{
    TXYchart &chart = *page.XY();
    const int n = chart.Pointcount(curve);
    if (n <= 0)
        return;
    double low = 0, high = 0;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        chart.GetPoint(curve, i, x, y);
        low = i == 0 ? y : std::min(low, y);
        high = i == 0 ? y : std::max(high, y);
    }
    const double margin = high > low ? (high - low) / 10 : std::max(std::abs(high) / 10, 1e-9);
    chart.SetLYmin(low - margin);
    chart.SetLYmax(high + margin);
}

// A name in the folder that no file has yet: the stamp names the second,
// and two pages saved within one second must not overwrite each other.
QString FreeFileName(const QString &folder, const QString &base, const QString &ext)
{
    const QDir dir(folder);
    QString name = dir.filePath(base + ext);
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = dir.filePath(base + "_" + QString::number(n) + ext);
    return name;
}

} // namespace

bool TimedMeasurable(const TInstrument *inst)
{
    return DeliversTrace(inst) || IsMeter(inst) || qobject_cast<const TVNA *>(inst);
}

QString DefaultTimedFolder() { return DataFolder.isEmpty() ? QString() : QDir(DataFolder).filePath("data"); }

QStringList TimedFunctions(const TInstrument *inst)
{
    if (qobject_cast<const TVNA *>(inst)) {
        QStringList list;
        for (const auto &[name, measure] : AnalyserFunctions)
            list << QString::fromLatin1(name);
        return list;
    }
    if (qobject_cast<const Tdmm *>(inst)) {
        QStringList list;
        for (const char *f : DmmFunctions)
            list << QString::fromLatin1(f);
        return list;
    }
    if (qobject_cast<const TPowerMeter *>(inst))
        return {QStringLiteral("Power")};
    return CaptureTraceNames(inst);
}

qint64 TimedIntervalMs(double every, TTimedUnit units)
{
    const double ms = std::round(every * UnitSeconds(units) * 1000);
    // Beyond what a test could ever wait (and what a qint64 holds) is refused as no interval.
    return std::isfinite(ms) && ms > 0 && ms < 1e15 ? qint64(ms) : 0;
}

QString TimeStampSuffix(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat) + " " + when.time().toString("hh:mm:ss");
    text.replace(u'/', u'$');
    text.replace(text.indexOf(u' '), 1, u'_');
    text.replace(u':', u'$');
    return "_" + text;
}

QString StampForFileName(QString stamp)
{
    stamp.replace(u'$', u'-');
    for (QChar &c : stamp)
        if (c.isSpace())
            c = u'_';
    return stamp;
}

namespace {

// The longest single wait of the timer, well inside its int milliseconds.
constexpr qint64 TimerSliceMs = qint64(24) * 3600 * 1000;
// How soon a tick that came inside another capture's wait tries again.
constexpr int WaitRetryMs = 100;

} // namespace

TTimedTest::TTimedTest(QObject *parent) : QObject(parent)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TTimedTest::TimerShot);
}

qint64 TTimedTest::NextTickInMs() const
{
    return FRunning && FClock.isValid() ? std::max<qint64>(0, FNextDue - FClock.elapsed()) : 0;
}

void TTimedTest::Schedule(qint64 ms) { FTimer.start(int(std::clamp<qint64>(ms, 0, TimerSliceMs))); }

qint64 TTimedTest::StopDue() const
{
    if (!FSettings.stopAfter || FSettings.stopUnits == TTimedUnit::Captures)
        return -1;
    const double ms = std::ceil(FSettings.stopTime * UnitSeconds(FSettings.stopUnits) * 1000);
    return std::isfinite(ms) && ms < 1e15 ? qint64(std::max(ms, 0.0)) : -1;
}

bool TTimedTest::PastStopTime() const
{
    const qint64 stop = StopDue();
    return stop >= 0 && FStartTime.msecsTo(Now()) > stop;
}

void TTimedTest::ScheduleNext()
{
    qint64 due = FNextDue;
    if (const qint64 stop = StopDue(); stop >= 0)
        due = std::min(due, stop);
    Schedule(due - FClock.elapsed());
}

void TTimedTest::TimerShot()
{
    if (!FRunning)
        return;
    // The test ends at its stop time, not at the first tick after it.
    if (const qint64 stop = StopDue(); stop >= 0 && FClock.elapsed() >= stop && !FDeferred) {
        Stop();
        return;
    }
    if (NextTickInMs() > 0 && !FDeferred) {
        ScheduleNext();
        return;
    }
    Tick();
}

QString TTimedTest::Stamp() const { return TimeStampSuffix(Now(), QLocale()); }

void TTimedTest::Start(TInstrument &inst, const TTimedSettings &settings)
{
    if (!TimedMeasurable(&inst))
        throw ETrellinError(("Timed measurements cannot measure the instrument \"" + inst.Name + "\"").toStdString());
    const qint64 interval = TimedIntervalMs(settings.every, settings.units);
    if (interval <= 0)
        throw ETrellinError("The interval of a timed measurement must be more than zero");
    if (Running())
        Stop();
    FInst = &inst;
    FSettings = settings;
    FSettings.capPerChart = std::max(1, settings.capPerChart);
    FCount = 0;
    FStartTime = Now();
    FSaved.clear();
    FError.clear();
    FPage = nullptr;
    FPlotCurve = -1;
    FInterval = interval;
    FClock.start();
    FNextDue = interval;
    FRunning = true;
    FDeferred = false;
    ScheduleNext();
    emit RunningChanged(true);
    if (settings.startNow)
        Tick();
}

void TTimedTest::Tick()
{
    if (FInTick || !FRunning)
        return; // ticks never overlap
    // A tick due after the stop time (late, or driven by hand) reads nothing.
    if (ShellServices().AbortRequested() || !FInst || PastStopTime()) {
        End({});
        return;
    }
    if (BusWaitsUnderWay() > 0) {
        // Another capture waits for its instrument and holds it (maybe this
        // one): the tick comes once that wait is over.
        FDeferred = true;
        FTimer.start(WaitRetryMs);
        return;
    }
    FDeferred = false;
    FInTick = true;
    FStopAsked = false;
    QString error;
    bool stop = false;
    try {
        if (IsMeter(FInst))
            CaptureReading();
        else if (qobject_cast<TVNA *>(FInst))
            CaptureAnalyser();
        else
            CaptureTrace();
        ++FCount;
        if (FSettings.stopAfter) {
            if (FSettings.stopUnits == TTimedUnit::Captures)
                stop = FCount >= std::lround(FSettings.stopTime);
            else
                stop = StopDue() >= 0 && FStartTime.msecsTo(Now()) >= StopDue();
        }
    } catch (const EBusStopped &) {
        stop = true;
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    FInTick = false;
    if (stop || FStopAsked || !error.isEmpty()) {
        End(error);
        return;
    }
    // The next tick on the schedule from the start; one that is already due
    // (this tick took longer than the interval) comes at once, and the ones
    // missed meanwhile are not made up.
    const qint64 now = FClock.elapsed();
    if (FNextDue <= now)
        FNextDue += ((now - FNextDue) / FInterval + 1) * FInterval;
    ScheduleNext();
}

void TTimedTest::NewPage(TgraphType kind)
{
    FPage = AddChart(QStringLiteral("Captured"), kind);
    FPage->SetCaption(FPage->Caption + "(running)");
    FPlotCurve = -1;
}

void TTimedTest::CaptureTrace()
{
    const TCapturedTrace t = ReadCaptureTrace(*FInst, FSettings.function + 1,
                                              {.sweep = true,
                                               .invalidate = false,
                                               .cont = FSettings.contSweeps,
                                               .local = FSettings.contSweeps,
                                               .screenScale = true});
    if (!FPage)
        NewPage(gtXY);
    if (FPage->Curvecount() == 0)
        SetupTraceAxes(*FPage, t);
    const double divisor = CaptureXDivisor(*FPage);
    const int curve = FPage->AddCurve("TM_" + Stamp(), QString());
    for (const Tfpoint &p : t.points)
        FPage->AddPoint(curve, p.x / divisor, p.y, 0);
    FPage->PaintChart();
    if (FPage->Curvecount() >= FSettings.capPerChart)
        FinishPage(QStringLiteral(".pmy"));
}

void TTimedTest::CaptureReading()
{
    auto *dmm = qobject_cast<Tdmm *>(FInst);
    // Each page spans its own readings: from the first one it holds to
    // captures-per-chart intervals later.
    const double x = FSettings.every * FCount;
    if (!FPage && dmm)
        dmm->SetMeasType(TMtype(FSettings.function));
    // Read before the page is touched: the user may close it while the meter answers.
    // A power meter's reading is averaged until two consecutive ones agree.
    const double value = dmm ? dmm->Readval() : PowerMeterReadAverage(*FInst, 0);
    if (!FPage) {
        NewPage(gtXY);
        TXYchart &chart = *FPage->XY();
        FPage->AddCurve("TM_" + Stamp(), QString());
        chart.LeftTitle = dmm ? TimedFunctions(dmm).value(FSettings.function) : QStringLiteral("Power");
        if (!dmm)
            chart.LeftUnits = QStringLiteral("dBm");
        chart.XTitle = QStringLiteral("Time ");
        FPage->SetXUnits(QLatin1String(UnitText(FSettings.units)));
        chart.SetXmin(x);
        chart.SetXmax(x + FSettings.capPerChart * FSettings.every);
        chart.SetLYmin(-70);
        chart.SetLYmax(30);
    }
    const int curve = FPage->Curvecount() - 1;
    FPage->AddPoint(curve, x, value, 0);
    FitReadingScale(*FPage, curve);
    FPage->PaintChart();
    // One curve a page, filled by points.
    if (FPage->XY()->Pointcount(curve) >= FSettings.capPerChart)
        FinishPage(QStringLiteral(".pmy"));
}

void TTimedTest::CaptureAnalyser()
{
    TVNA &vna = *qobject_cast<TVNA *>(FInst);
    const auto &[name, measure] = AnalyserFunctions[std::clamp(FSettings.function, 0, 3)];
    const bool trace = FSettings.plot == TTimedPlot::Trace;
    Tcomplex peak;
    try {
        vna.SingleSweep();
        vna.SetChannel(1);
        vna.SetChartType(vctzsmith);
        vna.SetMeasureValue(measure);
        if (trace) {
            vna.TakeSweep();
            vna.Getscreen(0);
        } else {
            peak = vna.Readval(); // a sweep, the marker to the peak, its value
        }
    } catch (...) {
        ReleaseAnalyser(vna);
        throw;
    }
    if (FSettings.contSweeps) {
        vna.Cont();
        vna.Local();
    }
    if (trace && vna.Screen.count() == 0)
        throw ETrellinError(("The analyser \"" + vna.Name + "\" delivered no trace points").toStdString());
    if (!FPage)
        NewPage(gtSmith);
    if (trace) {
        const QString unit = QStringLiteral("GHz");
        if (FPage->Curvecount() == 0)
            FPage->SetXUnits(unit);
        const int curve = FPage->AddCurve(QLatin1String(name) + Stamp(), unit);
        for (const Tvpoint &p : vna.Screen.Fpoints)
            FPage->AddPoint(curve, p.Frequency / 1e9, p.Data.r, p.Data.i);
    } else {
        // The seconds since the start at this tick, whatever the stop condition.
        const double elapsed = double(FStartTime.msecsTo(Now())) / 1000;
        if (FPlotCurve < 0) {
            FPage->SetXUnits(QStringLiteral("S"));
            FPlotCurve = FPage->AddCurve(Stamp(), QStringLiteral("S"));
        }
        FPage->AddPoint(FPlotCurve, elapsed, peak.r, peak.i);
    }
    FPage->DataChanged = true;
    FPage->PaintChart();
    // One trace a tick fills a page by curves; the signal curve, the only
    // one, fills it by points.
    const int held = trace ? FPage->Curvecount() : FPage->Smith()->Pointcount(FPlotCurve, -1);
    if (held >= FSettings.capPerChart)
        FinishPage(QStringLiteral(".wqd"));
}

void TTimedTest::FinishPage(const QString &extension)
{
    TChartFrame *page = FPage;
    FPage = nullptr;
    page->SetCaption(page->Caption.section(u'(', 0, 0));
    if (!FSettings.autosave)
        return;
    try {
        // Never a name relative to whatever the working folder is.
        if (FSettings.folder.isEmpty())
            throw ETrellinError("No folder is chosen for the saved pages");
        // The default folder is the program's own: made on its first use.
        if (QDir::cleanPath(FSettings.folder) == QDir::cleanPath(DefaultTimedFolder()) &&
            !QFileInfo::exists(FSettings.folder))
            ForceFolder(FSettings.folder);
        FSaved << page->SaveToFile(FreeFileName(FSettings.folder, "TM_" + StampForFileName(Stamp()), extension));
    } catch (const std::exception &e) {
        // The page stays open with its curves, marked changed, for a save by
        // hand; the test goes on, since the next pages may be saved elsewhere.
        AddErrorLine("Timed measurement: the page \"" + page->Caption + "\" was not saved: " +
                     QString::fromStdString(e.what()));
        return;
    }
    // Saved, the page goes: a run overnight would otherwise keep every page
    // it made, and the memory each holds.
    if (FSettings.closeChart) {
        page->SetModified(false);
        ShellServices().ClosePage(*page);
    }
}

void TTimedTest::Stop()
{
    if (FInTick) {
        // Stop pressed while a tick waits for the instrument: the tick ends the test.
        FStopAsked = true;
        FTimer.stop();
        FRunning = false;
    } else if (Running()) {
        End({});
    }
}

void TTimedTest::End(const QString &error)
{
    FTimer.stop();
    FRunning = false;
    FInTick = false;
    // Held between ticks, the instrument sweeps on its own again once the test is over.
    if (FInst && !FSettings.contSweeps) {
        if (auto *vna = qobject_cast<TVNA *>(FInst))
            ReleaseAnalyser(*vna);
        else if (!IsMeter(FInst))
            CaptureRelease(*FInst);
    }
    FError = error;
    if (FPage)
        FPage->SetCaption(FPage->Caption.section(u'(', 0, 0));
    FPage = nullptr;
    emit RunningChanged(false);
}
