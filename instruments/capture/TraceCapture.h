#pragma once
// Trace capture of the instruments that deliver a trace of (x, y) points
// (spectrum and scalar analysers, oscilloscopes, noise-figure meters): the instrument chosen in the capture
// toolbar's box reads one trace into an XY chart page "Trace Capture". The
// page is set up by its first capture: the x unit by the trace's range
// ("Hz", "KHz", "MHz", "GHz"; for times "mS" to "pS"), the left scale from
// the analyser's reference level down 100 dB, or for values other than
// levels in dB (volts, noise figures) over the trace's own range. Each snapshot adds a curve "Trace<n>" (n the curves
// before it); a trace whose first and last x are equal (zero span) is drawn
// over its point numbers as "Zspan<n>". The instrument is returned to
// continuous sweep and local control after each capture, however it ended.

#include <QStringList>

class QString;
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
