#pragma once
// The capture object: a script's hold on the multiport S-parameter capture
// dialog. It keeps the port count for the next capture, runs one capture
// without showing the dialog, asks for a live trace, sets the Stop flag,
// and passes the dialog's new-data notification on to the application's
// event sink while it is the dialog's listener.

#include "automation/AutoObject.h"

class TAquireForm;
class TCOMTrellin;

class TCaptureObject : public TAutoObject {
public:
    explicit TCaptureObject(std::weak_ptr<TCOMTrellin> parent);
    ~TCaptureObject() override;

    int Ports = 0;
    QString OnNewDatax;

    void SingleShot();
    void Go();

    void Advise(std::shared_ptr<TEventSink> sink) override;
    void Unadvise(const TEventSink *sink) override;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    void CaptureNewData();

    std::weak_ptr<TCOMTrellin> FParent;
    std::shared_ptr<TEventSink> FEvents;
};
