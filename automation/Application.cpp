/*
 * Implements the root object of the automation tree and the table that ties its member names to
 * code. A client's call arrives through the base class's Invoke, which picks an entry of Bindings
 * and runs its lambda. From there it goes to a child object made on demand, to a shell service or
 * to a point conversion. Waiting and event pumping run inside such a call, so other work can enter
 * the program before it returns.
 */
#include "automation/Application.h"

#include "automation/CaptureObject.h"
#include "automation/ChartObjects.h"
#include "automation/DialogObjects.h"
#include "automation/GpibObject.h"
#include "automation/InstrumentsObject.h"
#include "automation/PointObject.h"
#include "numeric/Complex.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// A conversion of subsystem one's routines: Freq passes, (re, im) is converted.
template <Tcomplex (*Convert)(const Tcomplex &)>
TAutoRef Conversion(const TAutoArgs &a)
{
    // ArgObject raises for a missing or foreign object, so p is not null here. The result is a new
    // point; the client's own point stays unchanged.
    const auto p = ArgObject<TPointObject>(a[0], "IPoint");
    const Tcomplex z = Convert(Tcomplex(p->Re, p->Im));
    return std::make_shared<TPointObject>(p->Freq, z.r, z.i);
}

// Has exactly the signature that Conversion demands of its template argument.
Tcomplex ToImpedance(const Tcomplex &z)
{
    return GammaToZ(z);
}

} // namespace

TCOMTrellin::~TCOMTrellin() = default;

int TCOMTrellin::SleepSpan(int requested)
{
    // A negative request becomes 0, 500 stays 500 and 60000 is cut to 10000.
    return std::clamp(requested, 0, MaxSleep);
}

void TCOMTrellin::Sleep(int milliseconds)
{
    // A request of zero or less returns here without running an event loop, so it handles no
    // pending events.
    const int span = SleepSpan(milliseconds);
    if (span == 0)
        return;
    // A coarse timer may fire a little early: the clock decides when the
    // wait is over. The abort flag is read at every wake-up, at least every
    // StopCheck, so that a Stop click ends the wait without delay.
    constexpr int StopCheck = 20;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The time left is taken afresh from the clock on each pass, so early or late wake-ups do not
    // add up. A wait of 50 ms runs as about 20, 20 and 10 ms. The abort flag is also read before
    // the first wait, so a stop already requested skips it.
    for (qint64 left = span; left > 0 && !ShellServices().AbortRequested(); left = span - clock.elapsed()) {
        // The timer is single-shot and must be started again for each pass; without it nothing
        // here would end the loop below.
        wake.start(int(std::min<qint64>(left, StopCheck)));
        // This nested loop delivers events, so further automation calls may run, even another
        // Sleep, before this one returns.
        loop.exec();
    }
}

std::shared_ptr<TChartsObject> TCOMTrellin::Charts()
{
    // The child is given a shared pointer to the application, so this object must itself be owned
    // by a shared_ptr; otherwise shared_from_this throws. The Capture object is made the same way.
    if (!FCharts)
        FCharts = std::make_shared<TChartsObject>(std::static_pointer_cast<TCOMTrellin>(shared_from_this()));
    return FCharts;
}

std::shared_ptr<TFileDialogObject> TCOMTrellin::OpenDlg()
{
    // The open and save dialogs are two objects of one class, told apart by the mode given here,
    // so each keeps its own state between reads.
    if (!FOpenDlg)
        FOpenDlg = std::make_shared<TFileDialogObject>(TFileDialogObject::Open);
    return FOpenDlg;
}

std::shared_ptr<TFileDialogObject> TCOMTrellin::SaveDlg()
{
    if (!FSaveDlg)
        FSaveDlg = std::make_shared<TFileDialogObject>(TFileDialogObject::Save);
    return FSaveDlg;
}

std::shared_ptr<TOpenSearchObject> TCOMTrellin::OpenSearch()
{
    if (!FOpenSearch)
        FOpenSearch = std::make_shared<TOpenSearchObject>();
    return FOpenSearch;
}

std::shared_ptr<TGpibObject> TCOMTrellin::Gpib()
{
    if (!FGpib)
        FGpib = std::make_shared<TGpibObject>();
    return FGpib;
}

std::shared_ptr<TCaptureObject> TCOMTrellin::SPCapture()
{
    if (!FCapture)
        FCapture = std::make_shared<TCaptureObject>(std::static_pointer_cast<TCOMTrellin>(shared_from_this()));
    return FCapture;
}

std::shared_ptr<TInstrumentsObject> TCOMTrellin::Instruments()
{
    if (!FInstruments)
        FInstruments = std::make_shared<TInstrumentsObject>();
    return FInstruments;
}

void TCOMTrellin::Advise(std::shared_ptr<TEventSink> sink)
{
    // Raises if a sink is already held; a client must unadvise the old one before it can set
    // another.
    AdviseOne(FEvents, std::move(sink), "the application's");
}

void TCOMTrellin::Unadvise(const TEventSink *sink)
{
    // A null pointer removes whichever sink is held; any other must be the very one that was
    // advised.
    UnadviseOne(FEvents, sink);
}

void TCOMTrellin::RaiseEvent(const QString &name, const TAutoArgs &args)
{
    // Held for the call: the sink may unadvise itself while it runs.
    if (const std::shared_ptr<TEventSink> sink = FEvents)
        sink->Event(name, args);
}

const TClassBinding &TCOMTrellin::Bindings()
{
    using T = TCOMTrellin;
    using K = TMemberKind;
    // Built on the first call and kept until the program ends, so references to it and its entries
    // stay valid. Names must be spelled exactly as in the type library, because Invoke compares
    // them with case after its own lookup; an entry that differs is reported as not implemented.
    // The lambdas read a[0] without a check of their own: they rely on Invoke having matched the
    // argument count and converted the types to the library's declaration.
    static const TClassBinding b{
        "ICOMTrellin",
        {
            Bind<T>("About", K::Method, [](T &, const TAutoArgs &) { return QStringLiteral("Trellin,version.dll"); }),
            Bind<T>("Charts", K::Get, [](T &app, const TAutoArgs &) { return app.Charts(); }),
            Bind<T>("GPIB", K::Get, [](T &app, const TAutoArgs &) { return app.Gpib(); }),
            Bind<T>("Open", K::Method, [](T &, const TAutoArgs &a) { ShellServices().OpenFile(a[0].ToText()); }),
            Bind<T>("SPCapture", K::Get, [](T &app, const TAutoArgs &) { return app.SPCapture(); }),
            Bind<T>("UVtoMA", K::Method, [](T &, const TAutoArgs &a) { return Conversion<RItoMA>(a); }),
            Bind<T>("UVtoDB", K::Method, [](T &, const TAutoArgs &a) { return Conversion<RItoDB>(a); }),
            Bind<T>("UVtoRX", K::Method, [](T &, const TAutoArgs &a) { return Conversion<ToImpedance>(a); }),
            Bind<T>("RXtoUV", K::Method, [](T &, const TAutoArgs &a) { return Conversion<ZtoGamma>(a); }),
            Bind<T>("MAtoUV", K::Method, [](T &, const TAutoArgs &a) { return Conversion<MAtoRI>(a); }),
            Bind<T>("DBtoUV", K::Method, [](T &, const TAutoArgs &a) { return Conversion<DBtoRI>(a); }),
            Bind<T>("DoEvents", K::Method, [](T &, const TAutoArgs &) { QCoreApplication::processEvents(); }),
            Bind<T>("Sleep", K::Method, [](T &, const TAutoArgs &a) { Sleep(a[0].ToLong()); }),
            Bind<T>("Print", K::Method,
                    [](T &, const TAutoArgs &a) { ShellServices().AddLine(TMessageList::Output, a[0].ToText()); }),
            Bind<T>("ClrPrint", K::Method, [](T &, const TAutoArgs &) { ShellServices().ClearOutput(); }),
            Bind<T>("OpenDlg", K::Get, [](T &app, const TAutoArgs &) { return app.OpenDlg(); }),
            Bind<T>("SaveDlg", K::Get, [](T &app, const TAutoArgs &) { return app.SaveDlg(); }),
            Bind<T>("Rootdir", K::Get, [](T &, const TAutoArgs &) { return ProgramFolder; }),
            Bind<T>("OpenSearch", K::Get, [](T &app, const TAutoArgs &) { return app.OpenSearch(); }),
            Bind<T>("ShowMessage", K::Method,
                    [](T &, const TAutoArgs &a) { UserPrompt().Show(TPromptKind::Information, a[0].ToText()); }),
            Bind<T>("Instruments", K::Get, [](T &app, const TAutoArgs &) { return app.Instruments(); }),
        }};
    return b;
}
