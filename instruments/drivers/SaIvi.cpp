/*
 * Drives a spectrum analyser through an IVI driver, turning text lines into calls on the driver
 * object held in the TSpecAna. Check opens or drops that object to match the selected transport,
 * and the other operations throw if it is absent, so Check has to come first. Call and Ask look a
 * name up in one shared table of setters and getters, with the sweep handled apart because it has
 * to be waited for. Trace fetches a whole curve and hands it on with its frequency axis.
 */
#include "instruments/drivers/SaIvi.h"

#include "instruments/bus/BusWait.h"
#include "instruments/ivi/IviControl.h"
#include "instruments/ivi/IviSpecAn.h"
#include "numeric/Errors.h"

#include <QElapsedTimer>

#include <functional>
#include <map>

namespace {

[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

// Turns the pointer, which is null until Check has built the driver, into a reference, so that a
// missing driver gives a named error instead of a null dereference.
TIviSpecAn &Driver(TSpecAna &sa, TIviSpecAn *driver)
{
    if (!driver)
        Fail(sa.Name + ": the IVI analyser is reached only through the IVI transport");
    return *driver;
}

// Either function may be empty, meaning the member cannot be used in that direction. Call and Ask
// test for this before calling, since an empty std::function throws its own less helpful error.
struct TMember {
    std::function<void(TIviSpecAn &, double)> set;
    std::function<double(TIviSpecAn &)> get;
};

// The members the analyser's table names, with what setting and reading them does.
const std::map<QString, TMember> &Members()
{
    // Built once, on the first lookup. Values travel as doubles in both directions, so the on/off
    // members take 0 as off and anything else as on, and the integer members drop the fraction.
    static const std::map<QString, TMember> members = {
        {"Frequency.Start",
         {[](TIviSpecAn &d, double v) { d.Frequency().Set_Start(v); },
          [](TIviSpecAn &d) { return d.Frequency().Get_Start(); }}},
        {"Frequency.Stop",
         {[](TIviSpecAn &d, double v) { d.Frequency().Set_Stop(v); },
          [](TIviSpecAn &d) { return d.Frequency().Get_Stop(); }}},
        // The centre and the span go together; each keeps the other as the driver has it.
        {"centre",
         {[](TIviSpecAn &d, double v) {
              // The span is worked out before the change, from what the driver reports now: with
              // 900 to 1100 MHz set, a new centre of 2000 MHz keeps the 200 MHz span.
              const double span = d.Frequency().Get_Stop() - d.Frequency().Get_Start();
              d.Frequency().ConfigureCenterSpan(v, span);
          },
          [](TIviSpecAn &d) { return (d.Frequency().Get_Start() + d.Frequency().Get_Stop()) / 2; }}},
        {"span",
         {[](TIviSpecAn &d, double v) {
              const double centre = (d.Frequency().Get_Start() + d.Frequency().Get_Stop()) / 2;
              d.Frequency().ConfigureCenterSpan(centre, v);
          },
          [](TIviSpecAn &d) { return d.Frequency().Get_Stop() - d.Frequency().Get_Start(); }}},
        {"SweepCoupling.ResolutionBandwidth",
         {[](TIviSpecAn &d, double v) { d.SweepCoupling().Set_ResolutionBandwidth(v); },
          [](TIviSpecAn &d) { return d.SweepCoupling().Get_ResolutionBandwidth(); }}},
        {"SweepCoupling.ResolutionBandwidthAuto",
         {[](TIviSpecAn &d, double v) { d.SweepCoupling().Set_ResolutionBandwidthAuto(v != 0); }, nullptr}},
        {"SweepCoupling.VideoBandwidth",
         {[](TIviSpecAn &d, double v) { d.SweepCoupling().Set_VideoBandwidth(v); },
          [](TIviSpecAn &d) { return d.SweepCoupling().Get_VideoBandwidth(); }}},
        {"SweepCoupling.VideoBandwidthAuto",
         {[](TIviSpecAn &d, double v) { d.SweepCoupling().Set_VideoBandwidthAuto(v != 0); }, nullptr}},
        {"SweepCoupling.SweepTime",
         {[](TIviSpecAn &d, double v) { d.SweepCoupling().Set_SweepTime(v); },
          [](TIviSpecAn &d) { return d.SweepCoupling().Get_SweepTime(); }}},
        {"Level.Reference",
         {[](TIviSpecAn &d, double v) { d.Level().Set_Reference(v); },
          [](TIviSpecAn &d) { return d.Level().Get_Reference(); }}},
        {"Level.Attenuation",
         {[](TIviSpecAn &d, double v) { d.Level().Set_Attenuation(v); },
          [](TIviSpecAn &d) { return d.Level().Get_Attenuation(); }}},
        {"Level.AttenuationAuto", {[](TIviSpecAn &d, double v) { d.Level().Set_AttenuationAuto(v != 0); }, nullptr}},
        {"Display.UnitsPerDivision",
         {[](TIviSpecAn &d, double v) { d.Display().Set_UnitsPerDivision(v); },
          [](TIviSpecAn &d) { return d.Display().Get_UnitsPerDivision(); }}},
        {"Acquisition.NumberOfSweeps",
         {[](TIviSpecAn &d, double v) { d.Acquisition().Set_NumberOfSweeps(int(v)); },
          [](TIviSpecAn &d) { return double(d.Acquisition().Get_NumberOfSweeps()); }}},
        {"Acquisition.DetectorType",
         {[](TIviSpecAn &d, double v) { d.Acquisition().Set_DetectorType(int(v)); }, nullptr}},
        {"Acquisition.SweepModeContinuous",
         {[](TIviSpecAn &d, double v) { d.Acquisition().Set_SweepModeContinuous(v != 0); }, nullptr}},
        {"Marker.Position",
         {[](TIviSpecAn &d, double v) { d.Marker().Set_Position(v); },
          [](TIviSpecAn &d) { return d.Marker().Get_Position(); }}},
        {"Marker.Search", {[](TIviSpecAn &d, double v) { d.Marker().Search(int(v)); }, nullptr}},
        {"markerLevel",
         {nullptr,
          [](TIviSpecAn &d) {
              // Reading this member is not passive: the marker is searched for first, so that the
              // amplitude belongs to the place just found.
              d.Marker().Search(1);
              return d.Marker().Amplitude();
          }}},
        {"points", {nullptr, [](TIviSpecAn &d) { return double(d.Traces().Item(0).Size()); }}},
        {"reset", {[](TIviSpecAn &d, double) { d.Utility().Reset(); }, nullptr}},
    };
    return members;
}

const TMember &Member(const QString &name)
{
    const auto m = Members().find(name);
    if (m == Members().end())
        Fail("The IVI analyser has no member \"" + name + "\"");
    return m->second;
}

} // namespace

void TSaIvi::Check(TSpecAna &sa)
{
    if (sa.RCtype() == rc_IVI) {
        // Repeated calls while IVI stays selected cost nothing and keep the open driver.
        if (sa.FinitIVI)
            return;
        sa.InitIVI();
        sa.Ftype = int(TSAtype::IVIsa);
        IIviSessionFactory *factory = TIviRuntime::Instance().Factory();
        if (!factory)
            Fail(QStringLiteral("IVI drivers are not available on this computer"));
        std::shared_ptr<IIviSpecAn> analyser = IviQuery<IIviSpecAn>(CreateIviDriver(*factory, sa.Name));
        if (!analyser)
            Fail("The IVI driver of " + sa.Name + " is not a spectrum analyser driver (no IviSpecAn interface)");
        sa.IVIdrv = std::make_unique<TIviSpecAn>(sa.Name, analyser);
        // Set last, so that an attempt which threw on the way is made again by the next Check.
        sa.FinitIVI = true;
        return;
    }
    // Reached when another transport is selected. The session is closed and the flag cleared, so
    // going back to IVI builds a new driver.
    if (sa.FinitIVI || sa.IVIdrv) {
        sa.DeinitIVI();
        sa.FinitIVI = false;
        sa.IVIdrv.reset();
    }
}

void TSaIvi::Call(TSpecAna &sa, const QString &line)
{
    // The first five characters are a prefix and are dropped; the rest is a member name and a
    // value, such as "Frequency.Start 1e6". A name without a value, as "reset" is used, passes 0,
    // because a missing word reads as an empty string.
    const QStringList words = line.mid(5).split(u' ', Qt::SkipEmptyParts);
    TIviSpecAn &d = Driver(sa, sa.IVIdrv.get());
    if (words.value(0) == QLatin1String("sweep")) {
        // The sweep is awaited for the instrument's time-out at most.
        d.Traces().Initiate();
        QElapsedTimer clock;
        clock.start();
        // A status of 0 keeps the loop waiting and any other ends it. The limit is tested after
        // the status, so a sweep that has finished is accepted even if the time has just run out.
        while (d.Traces().AcquisitionStatus() == 0) {
            if (clock.elapsed() > sa.VisaTimeOut)
                Fail("The IVI analyser's sweep did not complete within " + QString::number(sa.VisaTimeOut) + " ms");
            BusDelay(10);
        }
        return;
    }
    const TMember &m = Member(words.value(0));
    if (!m.set)
        Fail("The IVI analyser's \"" + words.value(0) + "\" cannot be set");
    m.set(d, words.value(1).toDouble());
}

double TSaIvi::Ask(TSpecAna &sa, const QString &line)
{
    // Everything after the five-character prefix is the name. It is looked up before the driver is
    // asked for, so an unknown or write-only name is reported as such even with no driver open.
    const QString name = line.mid(5).trimmed();
    const TMember &m = Member(name);
    if (!m.get)
        Fail("The IVI analyser's \"" + name + "\" cannot be read");
    return m.get(Driver(sa, sa.IVIdrv.get()));
}

QString TSaIvi::ReadInfo(TSpecAna &sa)
{
    return Driver(sa, sa.IVIdrv.get()).Identity().Summary();
}

void TSaIvi::Trace(TSpecAna &sa, int trace)
{
    TIviSpecAn &d = Driver(sa, sa.IVIdrv.get());
    const double start = sa.GetStart();
    const double stop = sa.GetStop();
    // Callers count traces from 1, the driver's collection from 0.
    const std::vector<double> values = d.Traces().Item(trace - 1).FetchY();
    // The points are the values the driver gave, whatever count it reports.
    const double step = values.size() > 1 ? (stop - start) / double(values.size() - 1) : 0;
    sa.AddLevels(values, start, step);
}
