/*
 * Makes automation objects from their program names and gathers the bindings of the automation
 * classes. One constant table pairs each name with a maker; creation and the list of creatable
 * names both walk it, so a new row serves both. The list of bindings is kept by hand apart from
 * that table and also holds classes that have no row, such as charts and curves.
 */
#include "automation/ClassFactory.h"

#include "automation/Application.h"
#include "automation/CaptureObject.h"
#include "automation/ChartObjects.h"
#include "automation/CurveObjects.h"
#include "automation/DialogObjects.h"
#include "automation/GpibObject.h"
#include "automation/InstrumentObjects.h"
#include "automation/InstrumentsObject.h"
#include "automation/PointObject.h"
#include "instruments/Instrument.h"

namespace {

struct TFactory {
    const char *ProgId;
    TAutoRef (*Make)();
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// Make.
const TFactory Factories[] = {
    {"Trellin3.COMTrellin", [] { return TAutoRef(std::make_shared<TCOMTrellin>()); }},
    {"Trellin3.Point", [] { return TAutoRef(std::make_shared<TPointObject>()); }},
    {"Trellin3.Instrument",
     [] { return TAutoRef(std::make_shared<TInstrumentObject>(std::make_unique<TInstrument>())); }},
    {"Trellin3.VNA", [] { return TAutoRef(std::make_shared<TVNAObject>()); }},
    {"Trellin3.SpecAna", [] { return TAutoRef(std::make_shared<TSpecAnaObject>()); }},
    {"Trellin3.Scalar", [] { return TAutoRef(std::make_shared<TScalarObject>()); }},
    {"Trellin3.Oscilloscope", [] { return TAutoRef(std::make_shared<TScopeObject>()); }},
};

} // namespace

// The first matching row wins: "trellin3.point" passes the first row, matches the second and gets
// a new object on each call. An empty name matches no row and ends in the throw.
TAutoRef CreateObject(const QString &progId)
{
    for (const TFactory &f : Factories)
        if (progId.compare(QLatin1String(f.ProgId), Qt::CaseInsensitive) == 0)
            return f.Make();
    throw EAutoError(hrClassNotRegistered, QStringLiteral("Class not registered: %1").arg(progId));
}

QStringList CreatableNames()
{
    QStringList names;
    for (const TFactory &f : Factories)
        names << QLatin1String(f.ProgId);
    return names;
}

std::vector<const TClassBinding *> AllBindings()
{
    // The file dialog class stands here twice, since its open and save forms have separate
    // bindings.
    return {&TCOMTrellin::Bindings(),    &TPointObject::Bindings(),  &TChartsObject::Bindings(),
            &TChartObject::Bindings(),   &TCurvesObject::Bindings(), &TCurveObject::Bindings(),
            &TMarkersObject::Bindings(), &TMarkerObject::Bindings(),  &TFileDialogObject::OpenBindings(),
            &TFileDialogObject::SaveBindings(), &TOpenSearchObject::Bindings(), &TGpibObject::Bindings(),
            &TCaptureObject::Bindings(), &TInstrumentsObject::Bindings(), &TInstrumentObject::Bindings(),
            &TVNAObject::Bindings(), &TSpecAnaObject::Bindings(), &TScalarObject::Bindings(),
            &TScopeObject::Bindings()};
}
