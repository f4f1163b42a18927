/*
 * Wraps the instrument drivers as objects a script can use, one class for each kind the program
 * distinguishes and a plain one for the rest. An object either owns a driver made for the script
 * or refers to one that belongs to the project, and FOwned tells the two apart. Members reach the
 * instrument through Driver(), which decides whether the call may go ahead. Each kind's table is
 * the common instrument rows followed by its own, built once on first use. WrapInstrument picks
 * the class that fits a project driver, which the casts in Vna(), Analyser() and Scope() rely on.
 */
#include "automation/InstrumentObjects.h"

#include "instruments/InstrumentServices.h"
#include "automation/PointObject.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using K = TMemberKind;

// A byte-sized property as the interface carries it: the value cut to its
// low 8 bits and sign-extended.
int SignedByte(int value)
{
    // For example 200 becomes -56 and 300 becomes 44 (300 - 256). Putting -56 back gives -56
    // again, so a value a script has read can be written back unchanged.
    return int(std::int8_t(std::uint8_t(value & 0xFF)));
}

// A value of an enumeration the driver indexes its command tables with (or,
// for the transport, stores in the project): one outside them would read
// past the table, so it is refused here.
int EnumArg(int v, int count, const char *what)
{
    // The count is one more than the highest value allowed: with a count of 4, 0 to 3 pass, and 4
    // fails with a message that names 3 as the limit.
    if (v < 0 || v >= count)
        throw EAutoError(hrInvalidArg, QStringLiteral("Invalid %1 %2: 0 to %3 are known")
                                           .arg(QLatin1String(what))
                                           .arg(v)
                                           .arg(count - 1));
    return v;
}

// Connects a driver to the program's one controller. With no controller the driver is left as it
// is and no error is raised, so an instrument object can still be made and its other settings
// used.
void SetGpibOf(TInstrument &driver)
{
    if (TGPIB *gpib = InstrumentServices().Controller())
        driver.SetGpib(gpib);
}

// The trace buffer of the spectrum, scalar and oscilloscope drivers: an index
// at or past the end reads the last point; a negative one, an empty buffer
// and a write outside the points fail with the list's index message.
TAutoRef ScreenPoint(const TInstrument &driver, int index)
{
    const TXYdata *screen = driver.Screen.get();
    // An empty buffer has no last point to fall back on, so it has to be refused before get() is
    // called.
    if (!screen || index < 0 || screen->count() == 0)
        RaiseIndex(index);
    const Tfpoint p = screen->get(index);
    // The trace has one value for each x, so y travels as the point's real part and the imaginary
    // part is 0. PutScreenPoint takes the same two fields back.
    return std::make_shared<TPointObject>(p.x, p.y, 0.0);
}

// Stricter than reading: with 10 points, index 10 reads the last point but cannot be written. The
// write replaces an existing point and never lengthens the trace. The point's imaginary part is
// dropped, as the buffer has no place for it.
void PutScreenPoint(TInstrument &driver, int index, const TAutoVariant &value)
{
    const auto point = ArgObject<TPointObject>(value, "IPoint");
    TXYdata *screen = driver.Screen.get();
    if (!screen || index < 0 || index >= screen->count())
        RaiseIndex(index);
    screen->put(index, Tfpoint{point->Freq, point->Re});
}

// A driver with no trace buffer counts as having 0 points, so a script that loops up to
// Screencount simply does nothing.
int ScreenCount(const TInstrument &driver)
{
    return driver.Screen ? driver.Screen->count() : 0;
}

// The rows of the trace buffer of a kind with a TXYdata screen.
template <class T>
void AddScreenMembers(std::vector<TBoundMember> &m)
{
    // These rows work through the base driver and its Screen, so the same code serves the
    // spectrum, scalar and oscilloscope tables. The network analyser has rows of its own, because
    // its buffer holds complex points.
    m.push_back(Bind<T>("Getscreen", K::Method, [](T &o, const TAutoArgs &a) { o.Driver().Getscreen(a[0].ToLong()); }));
    m.push_back(Bind<T>("Screen", K::Get, [](T &o, const TAutoArgs &a) { return ScreenPoint(o.Driver(), a[0].ToLong()); }));
    // For an indexed property the index comes first and the new value second.
    m.push_back(Bind<T>("Screen", K::Put,
                        [](T &o, const TAutoArgs &a) { PutScreenPoint(o.Driver(), a[0].ToLong(), a[1]); }));
    m.push_back(Bind<T>("Screencount", K::Get, [](T &o, const TAutoArgs &) { return ScreenCount(o.Driver()); }));
}

// A property that reads and writes the driver through its getter and setter.
#define DRIVER_PROPERTY(T, name, Getter, Setter, Conv)                                                               \
    Bind<T>(name, K::Get, [](T &o, const TAutoArgs &) { return o.Analyser().Getter(); }),                           \
        Bind<T>(name, K::Put, [](T &o, const TAutoArgs &a) { o.Analyser().Setter(a[0].Conv()); })

// Tests the driver's actual class, not the class of the wrapper, and a class derived from D counts
// as D too. The question goes through Driver(), so it fails like other calls when the driver is
// gone or a capture waits.
template <class D>
bool IsKind(const TInstrumentObject &o)
{
    return qobject_cast<D *>(&o.Driver()) != nullptr;
}

// Puts the common instrument rows in front of a kind's own. A member added to InstrumentMembers()
// therefore appears in the tables of all four kinds as well as in the plain one.
std::vector<TBoundMember> Join(std::vector<TBoundMember> own)
{
    std::vector<TBoundMember> m = TInstrumentObject::InstrumentMembers();
    m.insert(m.end(), own.begin(), own.end());
    return m;
}

} // namespace

// Taking the count explicitly keeps zero bytes inside the data; without it the text would end at
// the first one. Each byte becomes one character with a code of 0 to 255, so a script can recover
// the bytes from the character codes.
QString BytesToText(const char *bytes, int count)
{
    return QString::fromLatin1(bytes, count);
}

// For a driver the script owns. A null argument is replaced by a plain TInstrument, so FOwned is
// set after this constructor whatever was passed. FDriver is taken from FOwned, and members are
// initialised in the order the class declares them, so FOwned must stay declared before FDriver.
TInstrumentObject::TInstrumentObject(std::unique_ptr<TInstrument> owned)
    : FOwned(owned ? std::move(owned) : std::make_unique<TInstrument>()), FDriver(FOwned.get())
{
    SetGpibOf(*FOwned);
}

// For a driver that belongs to the project: FOwned stays empty, which is how Driver() knows to
// apply the capture rule. A null driver is accepted here, and the object then fails at its first
// call that needs the driver, not when it is made.
TInstrumentObject::TInstrumentObject(TInstrument *project) : FDriver(project)
{
    if (project)
        SetGpibOf(*project);
}

TInstrumentObject::~TInstrumentObject() = default;

// The gate between a script and the instrument. The missing driver is dealt with first, because
// the refusal below reads the driver's name. A driver the script owns skips the capture check. The
// rows call this again at each use, so an object made before a capture is still refused during it;
// keep to that and do not store the reference between calls. Even reading a property counts as
// use.
TInstrument &TInstrumentObject::Driver() const
{
    if (!FDriver)
        RaiseObjectGone();
    // A call that comes while a capture waits would talk (or change how it
    // talks) to a project instrument under that capture.
    if (!FOwned)
        RefuseWhileCaptureWaits("use the instrument \"" + FDriver->Name + "\"");
    return *FDriver;
}

// Builds the rows all instruments share, as a new list each time, because each kind's table takes
// its own copy. Serial settings are kept in the driver's Comport() and network settings in its
// Socket(), so they can be set whichever transport is chosen. Parity, FlowControl, BitsPerByte and
// NoStopBits are cut to their low 8 bits on the way in: 257 is passed on as 1.
std::vector<TBoundMember> TInstrumentObject::InstrumentMembers()
{
    using T = TInstrumentObject;
    return {
        Bind<T>("Address", K::Get, [](T &o, const TAutoArgs &) { return SignedByte(o.Driver().Address()); }),
        Bind<T>("Address", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().SetAddress(SignedByte(a[0].ToLong())); }),
        Bind<T>("Timeout", K::Get, [](T &o, const TAutoArgs &) { return int(o.Driver().Timeout()); }),
        // The driver holds the code within the bus codes it can wait.
        Bind<T>("Timeout", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().SetTimeout(TTimeout(a[0].ToLong())); }),
        Bind<T>("RCtype", K::Get, [](T &o, const TAutoArgs &) { return int(o.Driver().RCtype()); }),
        Bind<T>("RCtype", K::Put, [](T &o, const TAutoArgs &a) {
            // The cut to 8 bits comes before the range check, so 256 is taken as 0 and accepted,
            // while a value still outside the known transports after the cut is refused.
            o.Driver().SetRCtype(Trcmode(EnumArg(a[0].ToLong() & 0xFF, RcModeCount, "transport")));
        }),
        Bind<T>("EOSbyte", K::Get, [](T &o, const TAutoArgs &) { return SignedByte(o.Driver().Eosbyte()); }),
        Bind<T>("EOSbyte", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().SetEosbyte(SignedByte(a[0].ToLong())); }),
        Bind<T>("Port", K::Get, [](T &o, const TAutoArgs &) { return SignedByte(o.Driver().Comport().Port()); }),
        Bind<T>("Port", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetPort(SignedByte(a[0].ToLong())); }),
        Bind<T>("Baud", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Comport().Baud(); }),
        Bind<T>("Baud", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetBaud(a[0].ToLong()); }),
        Bind<T>("Parity", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Comport().Parity(); }),
        Bind<T>("Parity", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetParity(a[0].ToLong() & 0xFF); }),
        Bind<T>("FlowControl", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Comport().HandShake(); }),
        Bind<T>("FlowControl", K::Put,
                [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetHandShake(a[0].ToLong() & 0xFF); }),
        Bind<T>("BitsPerByte", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Comport().BitsPerByte(); }),
        Bind<T>("BitsPerByte", K::Put,
                [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetBitsPerByte(a[0].ToLong() & 0xFF); }),
        Bind<T>("NoStopBits", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Comport().StopBits(); }),
        Bind<T>("NoStopBits", K::Put,
                [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetStopBits(a[0].ToLong() & 0xFF); }),
        Bind<T>("Terminator", K::Get,
                [](T &o, const TAutoArgs &) { return QString::fromLatin1(o.Driver().Comport().EndOfResponse()); }),
        Bind<T>("Terminator", K::Put,
                [](T &o, const TAutoArgs &a) { o.Driver().Comport().SetEndOfResponse(a[0].ToText().toLatin1()); }),
        Bind<T>("Write", K::Method, [](T &o, const TAutoArgs &a) { o.Driver().Write(a[0].ToText()); }),
        Bind<T>("Read", K::Method, [](T &o, const TAutoArgs &) { return o.Driver().Read(); }),
        Bind<T>("Query", K::Method, [](T &o, const TAutoArgs &a) { return o.Driver().Query(a[0].ToText()); }),
        Bind<T>("QueryVal", K::Method, [](T &o, const TAutoArgs &a) { return o.Driver().QueryVal(a[0].ToText()); }),
        Bind<T>("Local", K::Method, [](T &o, const TAutoArgs &) { o.Driver().Local(); }),
        Bind<T>("ReadBytes", K::Method, [](T &o, const TAutoArgs &a) {
            const int count = a[0].ToLong();
            // Checked before the buffer is allocated, so a script cannot ask for a negative size
            // or for more than MaxReadBytes.
            if (count < 1 || count > MaxReadBytes)
                RaiseIndex(count);
            // One byte longer than the request and filled with zeros, so a read of exactly count
            // bytes still has a zero after it.
            std::vector<char> buffer(std::size_t(count) + 1);
            const int n = o.Driver().ReadBytes(buffer.data(), count);
            // The driver's result is held to 0 to count before it is used as a length: a negative
            // one gives an empty text, and no result can reach past the buffer.
            return BytesToText(buffer.data(), std::clamp(n, 0, count));
        }),
        Bind<T>("LANHost", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Socket().Address(); }),
        Bind<T>("LANHost", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Socket().SetAddress(a[0].ToText()); }),
        Bind<T>("LANPort", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Socket().Port(); }),
        Bind<T>("LANPort", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Socket().SetPort(a[0].ToLong()); }),
        Bind<T>("LANTimeout", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Socket().TimeOut(); }),
        Bind<T>("LANTimeout", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Socket().SetTimeOut(a[0].ToLong()); }),
        Bind<T>("LANterm", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Socket().Terminator(); }),
        Bind<T>("LANterm", K::Put, [](T &o, const TAutoArgs &a) { o.Driver().Socket().SetTerminator(a[0].ToLong()); }),
        Bind<T>("Name", K::Get, [](T &o, const TAutoArgs &) { return o.Driver().Name; }),
        // One name everywhere at once: the project's tree, capture box and Find.
        Bind<T>("Name", K::Put, [](T &o, const TAutoArgs &a) { InstrumentServices().Rename(o.Driver(), a[0].ToText()); }),
        Bind<T>("IsVNA", K::Method, [](T &o, const TAutoArgs &) { return IsKind<TVNA>(o); }),
        Bind<T>("IsSpecana", K::Method, [](T &o, const TAutoArgs &) { return IsKind<TSpecAna>(o); }),
        Bind<T>("IsScalar", K::Method, [](T &o, const TAutoArgs &) { return IsKind<TScalar>(o); }),
        Bind<T>("IsScope", K::Method, [](T &o, const TAutoArgs &) { return IsKind<TOscilloscope>(o); }),
    };
}

// The table for an instrument of no special kind: the common rows and nothing more.
const TClassBinding &TInstrumentObject::Bindings()
{
    static const TClassBinding b{"IInstrument", InstrumentMembers()};
    return b;
}

// ---- Network analyser

TVNAObject::TVNAObject() : TInstrumentObject(std::make_unique<TVNA>()) {}

// Taking a TVNA pointer and not a TInstrument one is what makes the cast in Vna() valid; keep the
// parameter type if this changes.
TVNAObject::TVNAObject(TVNA *project) : TInstrumentObject(project) {}

// The cast is not checked at run time. It holds because both constructors accept or create nothing
// but a TVNA. Driver() runs first, so a missing driver or a waiting capture is reported before the
// cast.
TVNA &TVNAObject::Vna() const
{
    return static_cast<TVNA &>(Driver());
}

// Adds the network analyser's members to the common ones. Most pass straight to the driver's
// getter or setter. The trace rows differ from those of the other kinds: they work on
// Screen.Fpoints, whose points carry a frequency and a complex value, and they refuse an index
// past the end for reading too.
const TClassBinding &TVNAObject::Bindings()
{
    using T = TVNAObject;
// Makes two rows, Get and Put, from one line; Conv names the conversion applied to the script's
// value. It is a separate macro from DRIVER_PROPERTY because that one calls Analyser(), which this
// class does not have.
#define VNA_PROPERTY(name, Getter, Setter, Conv)                                                                     \
    Bind<T>(name, K::Get, [](T &o, const TAutoArgs &) { return o.Vna().Getter(); }),                                \
        Bind<T>(name, K::Put, [](T &o, const TAutoArgs &a) { o.Vna().Setter(a[0].Conv()); })
    static const TClassBinding b{
        "IVNA",
        Join({
            Bind<T>("Model", K::Get, [](T &o, const TAutoArgs &) { return int(o.Vna().GetModel()); }),
            // A model the driver has no commands for sends nothing.
            Bind<T>("Model", K::Put, [](T &o, const TAutoArgs &a) { o.Vna().SetModel(a[0].ToLong() & 0xFF); }),
            VNA_PROPERTY("Start", GetStart, SetStart, ToDouble),
            VNA_PROPERTY("Stop", GetStop, SetStop, ToDouble),
            VNA_PROPERTY("Level", GetLevel, SetLevel, ToDouble),
            Bind<T>("Attenuator", K::Get, [](T &o, const TAutoArgs &a) { return o.Vna().GetAtten(a[0].ToLong()); }),
            Bind<T>("Attenuator", K::Put,
                    [](T &o, const TAutoArgs &a) { o.Vna().SetAtten(a[0].ToLong(), a[1].ToLong()); }),
            VNA_PROPERTY("Average", GetAverage, SetAverage, ToLong),
            VNA_PROPERTY("Points", GetPoints, SetPoints, ToLong),
            VNA_PROPERTY("VertRes", GetVertRes, SetVertRes, ToDouble),
            VNA_PROPERTY("MarkerFreq", GetMrkFreq, SetMrkFreq, ToDouble),
            Bind<T>("MarkerData", K::Get, [](T &o, const TAutoArgs &) {
                // The reading first, then the frequency: the order of the exchanges.
                const Tcomplex z = o.Vna().GetMrkData();
                // Read into a variable of its own, because C++ does not fix the order in which the
                // arguments of one call are evaluated. With both readings inside the call below,
                // the two exchanges could change places.
                const double f = o.Vna().GetMrkFreq();
                return std::make_shared<TPointObject>(f, z.r, z.i);
            }),
            VNA_PROPERTY("Channel", GetChannel, SetChannel, ToLong),
            Bind<T>("ChartType", K::Get, [](T &o, const TAutoArgs &) { return int(o.Vna().GetChartType()); }),
            Bind<T>("ChartType", K::Put, [](T &o, const TAutoArgs &a) {
                // The count is vctUnknown + 1, so vctUnknown itself is accepted as the highest
                // value. A chart type added after it in the enumeration would be refused until
                // this limit is moved.
                o.Vna().SetChartType(TVNAct(EnumArg(a[0].ToLong() & 0xFF, vctUnknown + 1, "chart type")));
            }),
            Bind<T>("Measure", K::Get, [](T &o, const TAutoArgs &) { return int(o.Vna().GetMeasure()); }),
            Bind<T>("Measure", K::Put,
                    [](T &o, const TAutoArgs &a) { o.Vna().SetMeasureValue(TVNAmeasure(a[0].ToLong() & 0xFF)); }),
            Bind<T>("Getscreen", K::Method, [](T &o, const TAutoArgs &a) { o.Vna().Getscreen(a[0].ToLong()); }),
            Bind<T>("Screen", K::Get, [](T &o, const TAutoArgs &a) {
                const std::vector<Tvpoint> &points = o.Vna().Screen.Fpoints;
                const int i = a[0].ToLong();
                // Unlike ScreenPoint, an index equal to the number of points fails here: with 201
                // points the last valid one is 200.
                if (i < 0 || i >= int(points.size()))
                    RaiseIndex(i);
                const Tvpoint &p = points[std::size_t(i)];
                return std::make_shared<TPointObject>(p.Frequency, p.Data.r, p.Data.i);
            }),
            Bind<T>("Screen", K::Put, [](T &o, const TAutoArgs &a) {
                // The value is turned into a point before the index is looked at, so nothing in
                // the buffer has changed if either of them is refused.
                const auto point = ArgObject<TPointObject>(a[1], "IPoint");
                std::vector<Tvpoint> &points = o.Vna().Screen.Fpoints;
                const int i = a[0].ToLong();
                if (i < 0 || i >= int(points.size()))
                    RaiseIndex(i);
                // The point carries no radius: the buffer point keeps its own.
                Tvpoint &p = points[std::size_t(i)];
                p.Frequency = point->Freq;
                p.Data = Tcomplex(point->Re, point->Im);
            }),
            Bind<T>("Screencount", K::Get, [](T &o, const TAutoArgs &) { return o.Vna().Screen.count(); }),
            Bind<T>("Takesweep", K::Method, [](T &o, const TAutoArgs &) { o.Vna().TakeSweep(); }),
            Bind<T>("Single", K::Method, [](T &o, const TAutoArgs &) { o.Vna().SingleSweep(); }),
            Bind<T>("Cont", K::Method, [](T &o, const TAutoArgs &) { o.Vna().Cont(); }),
            Bind<T>("PeakFind", K::Method, [](T &o, const TAutoArgs &) { o.Vna().PeakFind(); }),
            Bind<T>("ReadInfo", K::Method, [](T &o, const TAutoArgs &) { return o.Vna().ReadInfo(); }),
        })};
#undef VNA_PROPERTY
    return b;
}

// ---- Spectrum analyser

TSpecAnaObject::TSpecAnaObject() : TInstrumentObject(std::make_unique<TSpecAna>()) {}

// The typed pointer guarantees that the driver is a TSpecAna, as Analyser() assumes.
TSpecAnaObject::TSpecAnaObject(TSpecAna *project) : TInstrumentObject(project) {}

// An unchecked cast, valid because this class is built only on a TSpecAna. The checks in Driver()
// come first.
TSpecAna &TSpecAnaObject::Analyser() const
{
    return static_cast<TSpecAna &>(Driver());
}

// The spectrum analyser's members. Attenuator is a whole number to the script but a floating-point
// value in the driver, so reading rounds and writing converts: a driver value of 10.4 reads as 10,
// and writing that 10 back sets 10.0.
const TClassBinding &TSpecAnaObject::Bindings()
{
    using T = TSpecAnaObject;
    // The table is constant once made, so a function called on the spot puts the list together
    // first: common rows, then the kind's own, then the trace rows.
    static const TClassBinding b{"ISpecAna", [] {
        std::vector<TBoundMember> m = Join({
            Bind<T>("Model", K::Get, [](T &o, const TAutoArgs &) { return o.Analyser().GetModel(); }),
            Bind<T>("Model", K::Put, [](T &o, const TAutoArgs &a) { o.Analyser().SetModel(a[0].ToLong()); }),
            DRIVER_PROPERTY(T, "Start", GetStart, SetStart, ToDouble),
            DRIVER_PROPERTY(T, "Stop", GetStop, SetStop, ToDouble),
            DRIVER_PROPERTY(T, "Level", GetLevel, SetLevel, ToDouble),
            // Halves go to the even neighbour: 10.5 reads 10, 11.5 reads 12.
            Bind<T>("Attenuator", K::Get,
                    [](T &o, const TAutoArgs &) { return int(std::nearbyint(o.Analyser().GetAttenuator())); }),
            Bind<T>("Attenuator", K::Put,
                    [](T &o, const TAutoArgs &a) { o.Analyser().SetAttenuator(double(a[0].ToLong())); }),
            DRIVER_PROPERTY(T, "Average", GetAverage, SetAverage, ToLong),
            Bind<T>("Reset", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().Reset(); }),
            DRIVER_PROPERTY(T, "Rbw", GetRbw, SetRbw, ToDouble),
            DRIVER_PROPERTY(T, "Vbw", GetVbw, SetVbw, ToDouble),
            DRIVER_PROPERTY(T, "Input", GetInput, SetInput, ToLong),
            DRIVER_PROPERTY(T, "Points", GetPoints, SetPoints, ToLong),
            DRIVER_PROPERTY(T, "VertRes", GetVertRes, SetVertRes, ToDouble),
            DRIVER_PROPERTY(T, "MrkFreq", GetMrkFreq, SetMrkFreq, ToDouble),
            Bind<T>("MrkLevel", K::Get, [](T &o, const TAutoArgs &) { return o.Analyser().MrkLevel(); }),
            Bind<T>("Detector", K::Get, [](T &o, const TAutoArgs &) { return int(o.Analyser().GetDetector()); }),
            Bind<T>("Detector", K::Put, [](T &o, const TAutoArgs &a) {
                // The count is taken from dtauto, the highest detector accepted. No cut to 8 bits
                // is made here, so 256 is judged as 256 and not as 0.
                o.Analyser().SetDetector(Tdettype(EnumArg(a[0].ToLong(), int(dtauto) + 1, "detector")));
            }),
            DRIVER_PROPERTY(T, "DelayAfterReset", DelayAfterReset, SetDelayAfterReset, ToLong),
            Bind<T>("DelayAfterTrigger", K::Get, [](T &, const TAutoArgs &) { return 0; }),
            Bind<T>("DelayAfterTrigger", K::Put, [](T &, const TAutoArgs &) {}),
            Bind<T>("Takesweep", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().TakeSweep(); }),
            Bind<T>("SingleSweep", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().SingleSweep(); }),
            Bind<T>("Cont", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().Cont(); }),
            Bind<T>("PeakFind", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().PeakFind(); }),
            Bind<T>("ReadInfo", K::Method, [](T &o, const TAutoArgs &) { return o.Analyser().ReadInfo(); }),
        });
        AddScreenMembers<T>(m);
        return m;
    }()};
    return b;
}

// ---- Scalar analyser

TScalarObject::TScalarObject() : TInstrumentObject(std::make_unique<TScalar>()) {}

TScalarObject::TScalarObject(TScalar *project) : TInstrumentObject(project) {}

// The same unchecked cast as for the spectrum analyser, here resting on constructors that take
// only a TScalar.
TScalar &TScalarObject::Analyser() const
{
    return static_cast<TScalar &>(Driver());
}

// The scalar analyser's members. RFon and RFoff are two methods over the one SetRFon setter, and
// nothing reads that state back. Model is cut to its low 8 bits, which the spectrum analyser's
// Model is not. The trace rows are added last, as for the other kinds with a TXYdata screen.
const TClassBinding &TScalarObject::Bindings()
{
    using T = TScalarObject;
    static const TClassBinding b{"IScalar", [] {
        std::vector<TBoundMember> m = Join({
            Bind<T>("Model", K::Get, [](T &o, const TAutoArgs &) { return int(o.Analyser().Model()); }),
            Bind<T>("Model", K::Put, [](T &o, const TAutoArgs &a) { o.Analyser().SetModel(a[0].ToLong() & 0xFF); }),
            Bind<T>("WriteSource", K::Method, [](T &o, const TAutoArgs &a) { o.Analyser().WriteSource(a[0].ToText()); }),
            Bind<T>("PeakFind", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().PeakFind(); }),
            Bind<T>("SingleSweep", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().SingleSweep(); }),
            Bind<T>("Cont", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().Cont(); }),
            Bind<T>("Takesweep", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().TakeSweep(); }),
            Bind<T>("ReadInfo", K::Method, [](T &o, const TAutoArgs &) { return o.Analyser().ReadInfo(); }),
            Bind<T>("RFon", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().SetRFon(true); }),
            Bind<T>("RFoff", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().SetRFon(false); }),
            Bind<T>("ZeroDetectors", K::Method, [](T &o, const TAutoArgs &) { o.Analyser().ZeroDetectors(); }),
            DRIVER_PROPERTY(T, "Frequency", GetFrequency, SetFrequency, ToDouble),
            DRIVER_PROPERTY(T, "RefLevel", GetRefLevel, SetRefLevel, ToDouble),
            DRIVER_PROPERTY(T, "SrcLevel", GetSrcLevel, SetSrcLevel, ToDouble),
            DRIVER_PROPERTY(T, "Span", GetSpan, SetSpan, ToDouble),
            DRIVER_PROPERTY(T, "Start", GetStart, SetStart, ToDouble),
            DRIVER_PROPERTY(T, "Stop", GetStop, SetStop, ToDouble),
            DRIVER_PROPERTY(T, "Channel", GetChannel, SetChannel, ToLong),
            DRIVER_PROPERTY(T, "Average", GetAverage, SetAverage, ToLong),
            DRIVER_PROPERTY(T, "VertRes", GetVertRes, SetVertRes, ToDouble),
            DRIVER_PROPERTY(T, "MrkFreq", GetMrkFreq, SetMrkFreq, ToDouble),
            Bind<T>("MrkLevel", K::Get, [](T &o, const TAutoArgs &) { return o.Analyser().MrkLevel(); }),
            DRIVER_PROPERTY(T, "Points", GetPoints, SetPoints, ToLong),
            DRIVER_PROPERTY(T, "Input", GetInput, SetInput, ToLong),
            DRIVER_PROPERTY(T, "DCdetect", GetDCdetect, SetDCdetect, ToBool),
            DRIVER_PROPERTY(T, "SRCaddress", SrcAddress, SetSrcAddress, ToLong),
            DRIVER_PROPERTY(T, "DelayAfterReset", DelayAfterReset, SetDelayAfterReset, ToLong),
            Bind<T>("DelayAfterTrigger", K::Get, [](T &, const TAutoArgs &) { return 0; }),
            Bind<T>("DelayAfterTrigger", K::Put, [](T &, const TAutoArgs &) {}),
        });
        AddScreenMembers<T>(m);
        return m;
    }()};
    return b;
}

// ---- Oscilloscope

TScopeObject::TScopeObject() : TInstrumentObject(std::make_unique<TOscilloscope>()) {}

TScopeObject::TScopeObject(TOscilloscope *project) : TInstrumentObject(project) {}

// Valid because both constructors give the base a TOscilloscope; a missing driver is reported by
// Driver() before the cast.
TOscilloscope &TScopeObject::Scope() const
{
    return static_cast<TOscilloscope &>(Driver());
}

// An oscilloscope offers its model and the trace rows beyond the common members. Other settings
// have to go through the general Write, Read and Query.
const TClassBinding &TScopeObject::Bindings()
{
    using T = TScopeObject;
    static const TClassBinding b{"IOscilloscope", [] {
        std::vector<TBoundMember> m = Join({
            Bind<T>("Model", K::Get, [](T &o, const TAutoArgs &) { return int(o.Scope().Model()); }),
            Bind<T>("Model", K::Put, [](T &o, const TAutoArgs &a) { o.Scope().SetModel(a[0].ToLong() & 0xFF); }),
        });
        AddScreenMembers<T>(m);
        return m;
    }()};
    return b;
}

#undef DRIVER_PROPERTY

// Chooses the wrapper by the driver's actual class and passes on the pointer already converted to
// that class, which is what the wrappers' later casts depend on. The result refers to the
// project's driver and does not own it, so the capture rule in Driver() applies. A new kind needs
// its own test here; without one it is served as a plain instrument.
std::shared_ptr<TInstrumentObject> WrapInstrument(TInstrument *driver)
{
    if (auto *vna = qobject_cast<TVNA *>(driver))
        return std::make_shared<TVNAObject>(vna);
    if (auto *sa = qobject_cast<TSpecAna *>(driver))
        return std::make_shared<TSpecAnaObject>(sa);
    if (auto *scalar = qobject_cast<TScalar *>(driver))
        return std::make_shared<TScalarObject>(scalar);
    if (auto *scope = qobject_cast<TOscilloscope *>(driver))
        return std::make_shared<TScopeObject>(scope);
    // Reached by a driver of any other class, which gets the common members, and also by a null
    // pointer, since qobject_cast gives null for null. In that case an object is still returned,
    // and its calls fail in Driver().
    return std::make_shared<TInstrumentObject>(driver);
}
