#pragma once
// Live trace capture: the current instrument sweeps again and again, each
// trace replacing the curve "Live" on the "Trace Capture" page, until Stop.
// Every sweep after the first runs from a timer and the bus waits keep the
// event loop going, so the window never freezes and Stop ends the run
// between two sweeps or within a wait. An instrument that stops answering
// ends the run with its error; the page and its curves stay. The page's
// title gets " (Stopped)" when a run ends and loses it when the next starts.

#include "chartpages/ChartFrame.h"
#include "instruments/Instrument.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

struct TCapturedTrace;

class TLiveCapture : public QObject {
    Q_OBJECT
public:
    // The pause between two sweeps, for the window's own work.
    static constexpr int PauseMs = 50;

    explicit TLiveCapture(QObject *parent = nullptr);
    ~TLiveCapture() override;

    // Starts on the capture toolbar's instrument with its trace (counted
    // from 1): the first sweep is read and drawn before it returns, and its
    // error raised (nothing runs then). False when no instrument is chosen;
    // an instrument without such a trace (a network analyser) is refused.
    bool Start(int trace);
    // Ends the run at once, or after the sweep under way.
    void Stop();
    bool Running() const { return FRunning; }
    TChartFrame *Page() const { return FPage; }
    // Traces drawn by the current or last run.
    int Sweeps() const { return FSweeps; }
    // What ended the last run; empty when it was stopped.
    QString Error() const { return FError; }

signals:
    // A run ended: error empty for a stop.
    void Finished(const QString &error);

private:
    void Tick();
    void Draw(const TCapturedTrace &t);
    void Finish(const QString &error);

    QTimer FTimer;
    QPointer<TChartFrame> FPage;
    QPointer<TInstrument> FInst;
    int FTrace = 1;
    int FSweeps = 0;
    bool FRunning = false;
    bool FInTick = false;
    bool FStopAsked = false;
    QString FError;
};
