/*
 * Drives the capture dialog for scripts and forwards its new-data notification as an application
 * event. One pointer shared by all capture objects names the listener: construction takes the
 * role, and destruction gives it up only if it is still held. The dialog's callback reads that
 * pointer when it fires, so it holds no object itself.
 */
#include "automation/CaptureObject.h"

#include "automation/Application.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/AquireForm.h"
#include "ui/ShellServices.h"

#include <QSpinBox>

namespace {

using K = TMemberKind;

// The capture object the dialog notifies; a newer one takes its place.
TCaptureObject *Listener = nullptr;

TAquireForm &Form()
{
    return AquireForm(ShellServices().Window());
}

} // namespace

TCaptureObject::TCaptureObject(std::weak_ptr<TCOMTrellin> parent) : FParent(std::move(parent))
{
    // The previous listener is not remembered and does not get the role back when this object
    // goes.
    Listener = this;
    Form().OnNewData = [] {
        if (Listener)
            Listener->CaptureNewData();
    };
}

TCaptureObject::~TCaptureObject()
{
    // The dialog must never call a destroyed object.
    if (Listener == this) {
        Listener = nullptr;
        Form().OnNewData = nullptr;
    }
}

void TCaptureObject::CaptureNewData()
{
    // The parent is held weakly, so the notification is dropped when the application object has
    // gone or has no sink.
    if (const std::shared_ptr<TCOMTrellin> app = FParent.lock(); app && app->HasSink())
        app->RaiseEvent(QStringLiteral("OnNewData"), {TAutoVariant(QString())});
}

void TCaptureObject::SingleShot()
{
    TAquireForm &form = Form();
    // A script may capture without the dialog ever having been shown: the
    // dialog then takes the project's first analyser, as it does when opened.
    if (!form.VNA1)
        form.FillAnalyserList();
    // Putting Ports only stores the number; it reaches the dialog here, at each shot.
    form.PortCount->setValue(Ports);
    form.Quickload();
}

void TCaptureObject::Go()
{
    Form().GoLiveTrace(QString());
}

void TCaptureObject::Advise(std::shared_ptr<TEventSink> sink)
{
    AdviseOne(FEvents, std::move(sink), "the capture's");
}

void TCaptureObject::Unadvise(const TEventSink *sink)
{
    UnadviseOne(FEvents, sink);
}

const TClassBinding &TCaptureObject::Bindings()
{
    using T = TCaptureObject;
    // Built once, on the first call, and shared by all capture objects; handlers receive their
    // object as an argument.
    static const TClassBinding b{
        "ISPCapture",
        {
            Bind<T>("Ports", K::Get, [](T &o, const TAutoArgs &) { return o.Ports; }),
            Bind<T>("Ports", K::Put, [](T &o, const TAutoArgs &a) { o.Ports = a[0].ToLong(); }),
            Bind<T>("SingleShot", K::Method, [](T &o, const TAutoArgs &) { o.SingleShot(); }),
            Bind<T>("Go", K::Method, [](T &o, const TAutoArgs &) { o.Go(); }),
            Bind<T>("Stop", K::Method, [](T &, const TAutoArgs &) { InstrumentServices().RequestStop(); }),
            Bind<T>("OnNewDatax", K::Get, [](T &o, const TAutoArgs &) { return o.OnNewDatax; }),
            Bind<T>("OnNewDatax", K::Put, [](T &o, const TAutoArgs &a) { o.OnNewDatax = a[0].ToText(); }),
            Bind<T>("Measure", K::Method, [](T &, const TAutoArgs &) {}),
        }};
    return b;
}
