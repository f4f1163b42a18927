#pragma once
// Trace capture of the instruments that deliver a trace of (x, y) points
// (spectrum and scalar analysers, oscilloscopes, noise-figure meters): the instrument chosen in the capture
// toolbar's box reads one trace into an XY chart page "Trace Capture". The
// page is set up by its first capture: the x unit by the trace's range
// ("Hz", "KHz", "MHz", "GHz"; for times "S", "mS" to "pS"), the left scale from
// the analyser's reference level down 100 dB, or for values other than
// levels in dB (volts, noise figures) over the trace's own range. Each snapshot adds a curve "Trace<n>" (n the curves
// before it); a trace whose first and last x are equal (zero span) is drawn
// over its point numbers as "Zspan<n>". The instrument is returned to
// continuous sweep and local control after each capture, however it ended.
// A trace of another x quantity or another y unit than the active capture
// page's (a scope's time trace while a spectrum page is active, a spectrum
// in dBm while a scalar page in dB is) goes to a new page; a trace joining a
// page widens its axes to hold it, so that no trace lies outside the plot.

#include "data/XYdata.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

class TChartFrame;
class TInstrument;

// True for an instrument whose trace these captures read.
bool DeliversTrace(const TInstrument *inst);
// The names of the instrument's traces, the first being trace 1; none for
// an instrument without a trace.
QStringList CaptureTraceNames(const TInstrument *inst);
// One trace (counted from 1) of the current instrument into page, or into
// the "Trace Capture" page when page is empty; the page, or nullptr when
// there is no current instrument with a trace.
TChartFrame *CaptureSnapshot(TChartFrame *page, int trace);
// A single sweep first, then the snapshot.
TChartFrame *CaptureSingleShot(int trace);

// One trace as it is drawn: a zero span's x replaced by the point numbers,
// the left scale it needs and the x axis's title and base unit.
struct TCapturedTrace {
    std::vector<Tfpoint> points;
    bool zeroSpan = false;
    double top = 0, bottom = 0;
    QString xTitle;   // "Freq " or "Time "
    QString baseUnit; // "Hz" or "S"
    // The unit of the values: "dBm", "dB", "V", "K", or none (a noise factor).
    QString yUnit;
    // A spectrum analyser's settings at the capture, read when the options'
    // annotation boxes ask for them (NaN: not read).
    double vbw = std::numeric_limits<double>::quiet_NaN(), rbw = vbw, atten = vbw;
};

// The annotation lines a new "Trace Capture" page gets, as the options'
// "Date/Time", "Video BW", "Res BW" and "Atten" boxes ask: "Date: ... Time:
// ...", "Vbw: 3KHz", "Rbw: 1MHz", "Atten: 10dB".
QStringList CaptureAnnotation(const TCapturedTrace &t, const QDateTime &when);

// How a trace is read: after a single sweep; with the driver's cached
// settings forgotten first (a snapshot after the user turned knobs); with
// the instrument sweeping on its own again (a scope triggering on its own)
// and back at local control afterwards, also after a failure; with the left
// scale the instrument's screen shows (ten divisions down from the reference
// level, a scope's eight divisions about its position) where it reports one,
// in place of the capture page's 100 dB or the trace's own range.
struct TTraceRead {
    bool sweep = false;
    bool invalidate = true;
    bool cont = false;
    bool local = true;
    bool screenScale = false;
};
// Reads trace (counted from 1) of an instrument that delivers traces.
// Raises when the instrument fails or delivers no point.
TCapturedTrace ReadCaptureTrace(TInstrument &inst, int trace, TTraceRead how);
// The x unit a trace from first to last is drawn in ("GHz", "uS", ...) and
// the divisor it stands for; base is "Hz" or "S".
std::pair<double, QString> CaptureXScale(double first, double last, const QString &base);
// The divisor a page's x unit text stands for (1 for an unknown text).
double CaptureXDivisor(const TChartFrame &page);
// Sets an XY page's x axis and left scale for a trace: title, unit, range.
void SetupTraceAxes(TChartFrame &page, const TCapturedTrace &t);
// Widens the axes of a page that holds curves to hold the trace too: its
// x range, and its left scale to the trace's scale and values.
void WidenTraceAxes(TChartFrame &page, const TCapturedTrace &t);
// The active "Trace Capture" page when it holds traces of the same x
// quantity (frequency or time) and y unit, or a new one set up for the
// trace, with the annotation the options ask for.
TChartFrame *TraceCapturePage(const TCapturedTrace &t);
// The instrument back at its front panel; a failure there is not reported
// (the capture's own error, or none, is what the user needs to see).
void CaptureLocal(TInstrument &inst);
// The instrument sweeping on its own again (a scope triggering on its own)
// and back at its front panel, failures unreported as above.
void CaptureRelease(TInstrument &inst);
