/*
 * Carries out the "{ivi}" lines of the command table by calling an IVI class driver instead of
 * sending text. Check() follows the transport: it creates the class driver on entering IVI and
 * drops it on leaving, so it has to run before the other operations, which reach the driver
 * through Driver(). Call() and Ask() cut the member name out of a line, look it up in a fixed map
 * and run its setter or getter for the current channel. Waveform() and TraceNames() use the
 * driver's measurements directly.
 */
#include "instruments/drivers/OsIvi.h"

#include "instruments/ivi/IviControl.h"
#include "instruments/ivi/IviScope.h"
#include "numeric/Errors.h"

#include <functional>
#include <map>

namespace {

// Marked as not returning because callers go on to use the pointer or iterator they have just
// tested.
[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

// What setting and reading a member does; ch is the driver's Channel (from 1).
struct TMember {
    // An empty function means the member cannot be set, or for get cannot be read. Call() and
    // Ask() test for this before they invoke it.
    std::function<void(TIviScope &, int ch, double)> set;
    std::function<double(TIviScope &, int ch)> get;
};

const std::map<QString, TMember> &Members()
{
    using S = TIviScope;
    // Values arrive as double whatever the property's type: switches test for nonzero, and
    // whole-number properties are rounded with qRound. A new "{ivi}" name in the command table
    // needs an entry here.
    static const std::map<QString, TMember> members = {
        {"Channel.Range",
         {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_Range(v); },
          [](S &d, int ch) { return d.Channels().GetChannel(ch).Get_Range(); }}},
        {"Channel.Offset",
         {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_Offset(v); },
          [](S &d, int ch) { return d.Channels().GetChannel(ch).Get_Offset(); }}},
        {"Channel.Enabled", {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_Enabled(v != 0); }, nullptr}},
        {"Channel.Coupling",
         {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_Coupling(qRound(v)); }, nullptr}},
        {"Channel.InputImpedance",
         {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_InputImpedance(v); }, nullptr}},
        {"Channel.InputFrequencyMax",
         {[](S &d, int ch, double v) { d.Channels().GetChannel(ch).Set_InputFrequencyMax(v); }, nullptr}},
        {"Acquisition.NumberOfPointsMin",
         {[](S &d, int, double v) { d.Acquisition().Set_NumberOfPointsMin(qRound(v)); }, nullptr}},
        {"Acquisition.RecordLength", {nullptr, [](S &d, int) { return double(d.Acquisition().RecordLength()); }}},
        {"Acquisition.TimePerRecord",
         {[](S &d, int, double v) { d.Acquisition().Set_TimePerRecord(v); },
          [](S &d, int) { return d.Acquisition().Get_TimePerRecord(); }}},
        {"Trigger.Level", {[](S &d, int, double v) { d.Trigger().Set_Level(v); }, nullptr}},
        // The trigger source is the driver's name of the channel given.
        {"Trigger.Source", {[](S &d, int, double v) { d.Trigger().Set_Source(d.Channels().Name(qRound(v))); }, nullptr}},
        {"Trigger.type_", {[](S &d, int, double v) { d.Trigger().Set_type_(qRound(v)); }, nullptr}},
        {"Trigger.Continuous", {[](S &d, int, double v) { d.Trigger().Set_Continuous(v != 0); }, nullptr}},
        {"Measurements.Initiate", {[](S &d, int, double) { d.Measurements().Initiate(); }, nullptr}},
        {"reset", {[](S &d, int, double) { d.Utility().Reset(); }, nullptr}},
    };
    return members;
}

const TMember &Member(const QString &name)
{
    // The result refers into the static map, so it stays valid after the return.
    const auto m = Members().find(name);
    if (m == Members().end())
        Fail("The IVI oscilloscope has no member \"" + name + "\"");
    return m->second;
}

} // namespace

TIviScope &TOsIvi::Driver(TOscilloscope &os)
{
    if (!os.IVIdrv)
        Fail(os.Name + ": the IVI oscilloscope is reached only through the IVI transport");
    return *os.IVIdrv;
}

void TOsIvi::Check(TOscilloscope &os)
{
    if (os.RCtype() == rc_IVI) {
        // Once the class driver exists, later operations on this transport end here and reuse it.
        if (os.FinitIVI)
            return;
        os.InitIVI();
        // Selects the IVI row of the command table, whose lines are the ones Call() and Ask()
        // understand.
        os.Ftype = int(TOStype::IVISC);
        IIviSessionFactory *factory = TIviRuntime::Instance().Factory();
        if (!factory)
            Fail(QStringLiteral("IVI drivers are not available on this computer"));
        std::shared_ptr<IIviDriver> driver;
        factory->CreateDriver(os.Name, driver);
        if (!driver)
            Fail("Unable to create IVI driver - " + os.Name);
        // Having a driver is not enough, as it may be for another kind of instrument; the scope
        // interface is asked for separately.
        std::shared_ptr<IIviScope> scope = IviQuery<IIviScope>(driver);
        if (!scope)
            Fail("The IVI driver of " + os.Name + " is not an oscilloscope driver (no IviScope interface)");
        os.IVIdrv = std::make_unique<TIviScope>(os.Name, scope);
        // Set only after each step has succeeded. If one throws, the flag stays false and the next
        // operation tries again.
        os.FinitIVI = true;
        return;
    }
    // On another transport this does nothing unless an IVI session is left over. DeinitIVI() runs
    // while the class driver still exists, and the driver is released last.
    if (os.FinitIVI || os.IVIdrv) {
        os.DeinitIVI();
        os.FinitIVI = false;
        os.IVIdrv.reset();
    }
}

void TOsIvi::Call(TOscilloscope &os, const QString &line)
{
    // Skips the five characters of "{ivi}". "{ivi}Channel.Range 0.5" gives the words
    // "Channel.Range" and "0.5".
    const QStringList words = line.mid(5).split(u' ', Qt::SkipEmptyParts);
    const TMember &m = Member(words.value(0));
    if (!m.set)
        Fail("The IVI oscilloscope's \"" + words.value(0) + "\" cannot be set");
    // A line without a value, such as "{ivi}reset", passes 0, which the setters for plain actions
    // ignore. Text that is no number also becomes 0.
    m.set(Driver(os), os.Fchannel, words.value(1).toDouble());
}

double TOsIvi::Ask(TOscilloscope &os, const QString &line)
{
    // A query line holds only the name, so all that follows the prefix is taken and trimmed.
    const QString name = line.mid(5).trimmed();
    const TMember &m = Member(name);
    if (!m.get)
        Fail("The IVI oscilloscope's \"" + name + "\" cannot be read");
    return m.get(Driver(os), os.Fchannel);
}

QString TOsIvi::ReadInfo(TOscilloscope &os)
{
    return Driver(os).Identity().Summary();
}

void TOsIvi::Waveform(TOscilloscope &os, int k)
{
    Tdoublearray values;
    double x0 = 0, dx = 0;
    // Channels count from 1 but GetMeasurement is indexed from 0, so channel 1 reads measurement
    // 0.
    Driver(os).Measurements().GetMeasurement(k - 1).FetchWaveform(values, x0, dx);
    // x0 is the time of the first sample and dx the spacing: with x0 = -1e-3 and dx = 1e-6, sample
    // 1000 lies at 0.
    for (std::size_t i = 0; i < values.size(); ++i)
        os.Screen->Add(double(i) * dx + x0, values[i]);
}

QStringList TOsIvi::TraceNames(TIviScope &driver)
{
    QStringList names;
    const int count = driver.Measurements().Count();
    // Names are asked by an index from 1 up to and including the count, unlike the index from 0 in
    // Waveform().
    for (int i = 1; i <= count; ++i)
        names << driver.Measurements().Name(i);
    return names;
}
