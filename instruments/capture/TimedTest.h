#pragma once
// Timed measurements: one project instrument measured at a fixed interval.
// Each tick adds the instrument's trace to an XY page "Captured" as a new
// curve (analysers, scopes, noise-figure meters), or one reading to a curve
// of reading against time (multimeters, power meters). A network analyser
// fills a Smith page instead: with its S-parameter trace as a new curve
// ("Trace"), or with the value at the trace's peak as one point of a curve
// over the seconds since the start ("Signal v Time"). A page that holds its
// captures per chart (a signal curve or a meter's readings: that many
// points) is saved to the chosen folder as "TM_" + time stamp + ".pmy" (a
// Smith page ".wqd"), closed when closeChart is set, and the next tick
// opens a new page; a page that cannot be saved stays open, changed, its
// failure listed with the errors, and the test goes on. The default folder
// is made when it is missing. A power meter's reading is its averaged read.
// The test runs on a timer: each tick's bus waits keep the window
// responsive, and ticks never overlap. It ends by its stop condition (a
// time: at that time, with no tick after it), Stop, the shell's stop flag
// (seen at the next tick) or an instrument error; the pages not closed stay.

#include <QDateTime>
#include <QElapsedTimer>
#include "chartpages/ChartFrame.h"
#include "instruments/Instrument.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLocale;

enum class TTimedUnit { Secs, Mins, Hrs, Captures };
// What a network analyser's tick adds: its trace, or its peak value against time.
enum class TTimedPlot { Trace, SignalVTime };

struct TTimedSettings {
    // The index in TimedFunctions: the trace (from 0) or the reading's kind.
    int function = 0;
    TTimedPlot plot = TTimedPlot::Trace;
    double every = 30;
    TTimedUnit units = TTimedUnit::Secs;
    bool startNow = true;
    bool stopAfter = false;
    double stopTime = 30;
    TTimedUnit stopUnits = TTimedUnit::Secs;
    // The instrument goes back to continuous sweep and local control after each tick.
    bool contSweeps = true;
    int capPerChart = 5;
    bool autosave = true;
    bool closeChart = true;
    QString folder;
};

// The instruments a timed test can measure.
bool TimedMeasurable(const TInstrument *inst);
// What it can measure of the instrument: its trace names, or the readings of a meter.
QStringList TimedFunctions(const TInstrument *inst);
// The folder full pages are saved to unless the user chooses another: the
// data folder's "data"; empty before the program's folders are known.
QString DefaultTimedFolder();
// The interval of a tick in milliseconds (up to years: the Every box allows
// 100000 hours).
qint64 TimedIntervalMs(double every, TTimedUnit units);
// "_" + the date in the locale's short format + "_" + hh$mm$ss, every "/"
// and ":" written as "$" and the first blank as "_", so that it can stand
// in a file name: _13$12$2026_16$52$01. The program's own formats stay.
QString TimeStampSuffix(const QDateTime &when, const QLocale &locale);
// The stamp as it stands in a saved page's name: "$" written "-" and blanks
// "_", so that the name needs no quoting in a shell (_13-12-2026_16-52-01).
QString StampForFileName(QString stamp);

class TTimedTest : public QObject {
    Q_OBJECT
public:
    explicit TTimedTest(QObject *parent = nullptr);

    // Starts the test on the instrument (not owned); with startNow the first
    // tick runs before it returns. Raises for an instrument it cannot measure.
    void Start(TInstrument &inst, const TTimedSettings &settings);
    // Ends the test; the current page keeps what it holds.
    void Stop();
    // One tick (the timer's); does nothing while a tick runs or when idle.
    // While another capture waits for an instrument (the tick came inside
    // that wait) it runs once that wait is over.
    void Tick();

    bool Running() const { return FRunning || FInTick; }
    qint64 Interval() const { return FInterval; }
    // Milliseconds until the next tick is due; 0 when idle or overdue.
    qint64 NextTickInMs() const;
    // Ticks done since the start.
    int Count() const { return FCount; }
    // The page being filled; nullptr between pages.
    TChartFrame *Page() const { return FPage; }
    // Files saved by the current or last test, in order.
    const QStringList &Saved() const { return FSaved; }
    // What ended the last test; empty after a stop or the stop condition.
    QString Error() const { return FError; }
    // Clock of the stop condition and the stamps; tests set it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

signals:
    // The test started (true) or ended (false).
    void RunningChanged(bool running);

private:
    void NewPage(TgraphType kind);
    void CaptureTrace();
    void CaptureReading();
    void CaptureAnalyser();
    void FinishPage(const QString &extension);
    QString Stamp() const;
    void End(const QString &error);
    // Sets the timer for the next tick, or a slice of the way there.
    void Schedule(qint64 ms);
    // The timer for the next tick or the stop time, whichever comes first.
    void ScheduleNext();
    // The stop time in milliseconds from the start; -1 when the test stops
    // by its captures or never.
    qint64 StopDue() const;
    bool PastStopTime() const;
    void TimerShot();

    // Single shot: an interval longer than the timer's int milliseconds
    // (24.8 days) is waited in slices.
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FInterval = 0;
    // When the next tick is due, on FClock.
    qint64 FNextDue = 0;
    bool FRunning = false;
    // A tick put off while another capture waited: it comes at the next shot.
    bool FDeferred = false;
    QPointer<TInstrument> FInst;
    QPointer<TChartFrame> FPage;
    TTimedSettings FSettings;
    QDateTime FStartTime;
    QStringList FSaved;
    QString FError;
    int FCount = 0;
    // The signal-versus-time curve of the current page; -1 before it exists.
    int FPlotCurve = -1;
    bool FInTick = false;
    bool FStopAsked = false;
};
