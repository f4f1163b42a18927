/*
 * Repeats instrument sweeps and redraws one curve with each result. Start reads the first trace
 * itself, then arms a timer; each Tick reads and draws one more trace and arms the timer again, or
 * ends the run through Finish. The bus wait inside a read can process events, so a Stop or the
 * closing of the page may arrive in the middle of it. FInTick and FStopAsked then postpone the end
 * until the read has returned.
 */
#include "instruments/capture/LiveCapture.h"

#include "chartpages/ChartFrame.h"
#include "charts/XYchart.h"
#include "instruments/Instrument.h"
#include "instruments/InstrumentServices.h"
#include "instruments/bus/BusWait.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/TraceCapture.h"
#include "numeric/Errors.h"
#include "ui/ShellServices.h"

namespace {

const QString StoppedSuffix = QStringLiteral(" (Stopped)");
const QString LiveCurve = QStringLiteral("Live");

} // namespace

TLiveCapture::TLiveCapture(QObject *parent) : QObject(parent)
{
    // The next sweep is timed from the end of the last one, so slow sweeps do not pile up.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TLiveCapture::Tick);
}

TLiveCapture::~TLiveCapture() = default;

bool TLiveCapture::Start(int trace)
{
    if (FRunning)
        return true;
    TInstrument *inst = FindInstrument(CaptureHost().CaptureInstrumentName());
    if (!inst)
        return false;
    if (!DeliversTrace(inst))
        throw ETrellinError("Live trace not supported for this instrument");
    // Only an instrument on GPIB needs the controller: a LAN or serial
    // instrument runs without any GPIB card.
    if (inst->RCtype() == rc_gpib && (!inst->Gpib() || !inst->Gpib()->Init()))
        throw ETrellinError("The GPIB controller could not be started; check Options > System setup");
    FInst = inst;
    FTrace = trace;
    FSweeps = 0;
    FError.clear();
    FStopAsked = false;
    TCapturedTrace first;
    try {
        first = ReadCaptureTrace(*inst, trace, {.sweep = true, .invalidate = true, .local = false});
    } catch (...) {
        // Finish does not run for a start that failed here, so local control is given back at this
        // point.
        CaptureLocal(*inst);
        throw;
    }
    FPage = TraceCapturePage(first);
    if (FPage->Caption.contains(StoppedSuffix))
        FPage->SetCaption(QString(FPage->Caption).remove(StoppedSuffix));
    FRunning = true;
    CaptureHost().SetStopEnabled(true);
    Draw(first);
    FTimer.start(PauseMs);
    return true;
}

void TLiveCapture::Draw(const TCapturedTrace &t)
{
    TChartFrame &page = *FPage;
    const double divisor = CaptureXDivisor(page);
    int curve = page.Findcurve(LiveCurve);
    if (curve < 0) {
        curve = page.AddCurve(LiveCurve, QString());
        // With other curves already on the page, its axes may not cover the new trace.
        if (page.XY() && page.Curvecount() > 1)
            WidenTraceAxes(page, t);
    } else {
        page.Clearcurve(curve);
    }
    for (const Tfpoint &p : t.points)
        page.AddPoint(curve, p.x / divisor, p.y, 0);
    page.PaintChart();
    ++FSweeps;
}

void TLiveCapture::Tick()
{
    if (!FRunning)
        return;
    if (FStopAsked || ShellServices().AbortRequested() || !FPage || !FInst) {
        Finish({});
        return;
    }
    if (BusWaitsUnderWay() > 0) {
        // Another capture waits for its instrument (the tick came inside
        // that wait): the sweep is read once it is over.
        FTimer.start(PauseMs);
        return;
    }
    QString error;
    FInTick = true;
    try {
        const TCapturedTrace t = ReadCaptureTrace(*FInst, FTrace, {.sweep = true, .invalidate = false, .local = false});
        // The page may have been closed while the read waited.
        if (FPage)
            Draw(t);
    } catch (const EBusStopped &) {
        // A stop during the wait is no error; it ends the run with an empty error text, as Stop
        // does.
        FStopAsked = true;
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    FInTick = false;
    if (!error.isEmpty())
        Finish(error);
    else if (FStopAsked || !FPage)
        Finish({});
    else
        FTimer.start(PauseMs);
}

void TLiveCapture::Stop()
{
    if (!FRunning)
        return;
    FStopAsked = true;
    // During a read, Tick sees FStopAsked afterwards and calls Finish itself; finishing here would
    // switch the instrument to local in the middle of a transfer.
    if (!FInTick)
        Finish({});
}

void TLiveCapture::Finish(const QString &error)
{
    FTimer.stop();
    // Cleared before Finished is emitted, so a receiver may start a new run at once.
    FRunning = false;
    FError = error;
    if (FPage && !FPage->Caption.endsWith(StoppedSuffix))
        FPage->SetCaption(FPage->Caption + StoppedSuffix);
    if (FInst)
        CaptureLocal(*FInst);
    CaptureHost().SetStopEnabled(false);
    emit Finished(error);
}
