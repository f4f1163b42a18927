#pragma once
// The application object: the root of the automation tree that every client
// creates first. It hands out the collections and service objects (each made
// on first read and kept, so a second read gives the same object), offers a
// few program services and holds the one sink of the program's events.
// Everything it does to the program goes through the shell services seam.

#include "automation/AutoObject.h"

class TCaptureObject;
class TChartsObject;
class TFileDialogObject;
class TGpibObject;
class TInstrumentsObject;
class TOpenSearchObject;

class TCOMTrellin : public TAutoObject {
public:
    TCOMTrellin() = default;
    ~TCOMTrellin() override;

    // The longest wait Sleep allows, in milliseconds, and the wait it makes
    // of a request: a client cannot stop the program for longer.
    static constexpr int MaxSleep = 10000;
    static int SleepSpan(int requested);
    // Waits at least that long while timers, painting, other calls and the
    // user's input go on; the program's Stop (its abort flag) ends the wait
    // at once.
    static void Sleep(int milliseconds);

    std::shared_ptr<TChartsObject> Charts();
    std::shared_ptr<TFileDialogObject> OpenDlg();
    std::shared_ptr<TFileDialogObject> SaveDlg();
    std::shared_ptr<TOpenSearchObject> OpenSearch();
    std::shared_ptr<TGpibObject> Gpib();
    std::shared_ptr<TCaptureObject> SPCapture();
    // The project's instruments as they were at the first request.
    std::shared_ptr<TInstrumentsObject> Instruments();

    // The events' sink: one at a time.
    void Advise(std::shared_ptr<TEventSink> sink) override;
    void Unadvise(const TEventSink *sink) override;
    // Raises an event of ItrellinEvents on the sink; nothing without one.
    void RaiseEvent(const QString &name, const TAutoArgs &args);
    bool HasSink() const { return FEvents != nullptr; }

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    std::shared_ptr<TEventSink> FEvents;
    std::shared_ptr<TChartsObject> FCharts;
    std::shared_ptr<TFileDialogObject> FOpenDlg;
    std::shared_ptr<TFileDialogObject> FSaveDlg;
    std::shared_ptr<TOpenSearchObject> FOpenSearch;
    std::shared_ptr<TGpibObject> FGpib;
    std::shared_ptr<TCaptureObject> FCapture;
    std::shared_ptr<TInstrumentsObject> FInstruments;
};
