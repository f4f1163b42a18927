/*
 * Turns a run of fuzzer bytes into the answers of a simulated instrument driver. TIviReplies
 * decodes the bytes from the front, one typed value at a time, and TIviDriverReplies implements
 * the interfaces by passing each call's outputs, and then its result, through that decoder. There
 * is one unread remainder for the whole object, so an answer depends on the calls made before it
 * and not on the arguments or on values put earlier. Parts handed out are the same object seen
 * through another interface and draw on the same bytes. Changing the order of reads therefore
 * changes what a stored input means.
 */
#pragma once
// An IVI class driver whose every answer comes from the fuzzer's bytes: one
// object answering every IVI interface the program calls (the inherent
// parts, IviDmm, IviPwrMeter, IviScope and IviSpecAn with all their parts).
// Each call fills its outputs in order and then takes its result: an int as
// 4 bytes, a double as 8, a bool as one byte (odd: true), a text as a length
// byte and that many bytes, an array as a 2-byte count and that many
// doubles, a part as a byte (odd: not delivered), and the result as a byte
// (even: success; odd: a warning or a failure of the IVI tables). Once the
// bytes run out every call fails and answers zeros.
//
// The members below follow the interfaces' declarations one for one; a
// member added to an interface must be added here too (the fuzz build says
// so, as the class becomes abstract).

#include "instruments/ivi/IviDmm.h"
#include "instruments/ivi/IviPwrMeter.h"
#include "instruments/ivi/IviScope.h"
#include "instruments/ivi/IviSpecAn.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace fuzz {

// A cursor over the bytes: each reader removes what it uses from the front of FRest, so two reads
// cannot be swapped without changing both values. Running out is not an error for the readers of
// outputs, which fall back to zero, false, an empty text or array, or no part. Status() is the one
// that reports the end, as a failure.
class TIviReplies {
public:
    // QByteArray copies the bytes it is given here, so the caller's buffer need not outlive this
    // object. It stores them as char, hence the cast; Byte() casts back to get values from 0 to
    // 255.
    TIviReplies(const std::uint8_t *data, std::size_t size)
        : FRest(reinterpret_cast<const char *>(data), qsizetype(size))
    {}
    // Uses up one byte per call and is meant to be read after the outputs. The 128 even byte
    // values give success and the 128 odd ones are shared out over the table below.
    HRESULT Status()
    {
        // Held as an int because -1 marks the end of the bytes and must stay distinct from byte 0,
        // which means success.
        const int b = Byte();
        // This test has to come before the others. In C++ -1 % 2 is -1, so the end would not count
        // as even, and -1 / 2 is 0, so it would pick the first table entry, which is a warning. A
        // caller that loops for as long as its calls succeed would then not be stopped when the
        // bytes run out.
        if (b < 0)
            return HRESULT(0x80004005); // nothing left: a plain failure
        if (b % 2 == 0)
            return 0;
        // An HRESULT is a failure when its top bit is set. The first entry has that bit clear, so
        // a caller that tests only the sign goes on as after a success, while one that compares
        // with 0 does not. The other five are failures. Moving or adding entries changes which
        // code a stored input produces.
        static const HRESULT others[] = {HRESULT(0x00042001), HRESULT(0x80004005), HRESULT(0x80041001),
                                         HRESULT(0x80047010), HRESULT(0x80040004), HRESULT(0xBFFA0001)};
        // Here b is odd, so b / 2 numbers the odd values from 0 to 127 without gaps and the
        // remainder picks the entry. Byte 1 gives entry 0, byte 3 entry 1, byte 11 entry 5, and
        // byte 13 wraps round to entry 0. Without the halving, an odd number modulo six would
        // reach only entries 1, 3 and 5.
        return others[(b / 2) % std::size(others)];
    }
    // Any 32-bit pattern can come out, so counts, states and enumeration values may be negative or
    // far outside their range. In little-endian order the bytes 03 00 00 00 give 3 and FF FF FF FF
    // give -1. With fewer than four bytes left the value is 0.
    void Fill(int &v) { v = Take<std::int32_t>(); }
    // The eight bytes are taken as the number's bit pattern, with no check, so infinities and NaN
    // can come out as well as ordinary values. As an example, 00 00 00 00 00 00 F0 3F is 1.0 in
    // little-endian IEEE form.
    void Fill(double &v) { v = Take<double>(); }
    // Comparing with 1 matters at the end of the bytes: Byte() then gives -1, whose remainder is
    // -1, and the answer is false. A test for a non-zero remainder would turn the end into true.
    void Fill(bool &v) { v = Byte() % 2 == 1; }
    // Reads a length byte and then up to that many characters, so a text has at most 255. A length
    // of 0 gives an empty text and uses only the length byte.
    void Fill(QString &v)
    {
        // Byte() runs before left() does its work, so the length byte is already gone from FRest
        // when the characters are taken. At the end of the bytes max() turns -1 into 0, because a
        // negative length is not a usable count. left() gives what there is when the length is too
        // large: length 5 with three bytes left gives three characters.
        const QByteArray text = FRest.left(std::max(Byte(), 0));
        // Removes the number of bytes really taken, not the length asked for, so the remainder
        // stays right for a text that was cut short.
        FRest.remove(0, text.size());
        // Latin-1 maps each byte to the character of the same number, so bytes from 80 to FF hex
        // are kept as characters instead of being rejected as malformed text.
        v = QString::fromLatin1(text);
    }
    // Reads a count and then that many doubles. The caller's old contents are replaced whatever
    // happens, and the array keeps the announced length even if the bytes end early, with zeros in
    // the places that could not be read.
    void Fill(std::vector<double> &v)
    {
        // The two halves of the count are read in separate statements because their order matters.
        // Inside one expression the compiler could call Byte() for either half first. If only one
        // byte is left it becomes the low half and the high half is 0.
        const int low = std::max(Byte(), 0);
        const int high = std::max(Byte(), 0);
        // The shift binds tighter than the or, so this is low + 256 * high. Bytes 2C 01 give 44 +
        // 256 = 300. The largest count is 65535, which bounds the array at 512 KB of doubles
        // however short the input is.
        v.assign(std::size_t(low | high << 8), 0.0);
        // Each element goes through the double reader, which drops a remainder that is too short.
        // With a count of 3 and 20 bytes left, the first two elements use 16 bytes, the last 4
        // bytes are discarded and the third element is 0. The Status() call that follows then
        // finds nothing and reports a failure.
        for (double &x : v)
            Fill(x);
    }
    // Decides whether a part getter hands out a part. The parity is the reverse of the bool
    // reader's: an even byte means yes here, while an odd byte means true there.
    bool Delivered()
    {
        const int b = Byte();
        // The first test makes the end of the bytes count as not delivered, so a caller going from
        // part to part gets no further part once the input is used up.
        return b >= 0 && b % 2 == 0;
    }

private:
    // The single place where one byte is taken. It returns 0 to 255, or -1 when nothing is left,
    // and keeps returning -1 from then on. Callers that need a length or a count must turn that -1
    // into 0 themselves.
    int Byte()
    {
        if (FRest.isEmpty())
            return -1;
        // The cast to an unsigned byte is needed because char may be signed. Byte FF would
        // otherwise become -1 and look like the end of the input, and the values from 80 hex up
        // would give negative lengths.
        const int b = std::uint8_t(FRest[0]);
        FRest.remove(0, 1);
        return b;
    }
    // Reads a fixed-size value, all of it or nothing. T must be a type that can be filled by
    // copying raw bytes; the readers above use it for a 32-bit integer and a double.
    template <class T> T Take()
    {
        T v{};
        // The size is cast to the signed qsizetype so that both sides of the comparison are of the
        // same signedness.
        if (FRest.size() < qsizetype(sizeof v)) {
            // A remainder too short for the value is thrown away rather than left for the next,
            // smaller read. With three bytes left, asking for an int gives 0 and empties FRest, so
            // the Status() after it fails. Were the three bytes kept, the same call could still
            // report success on a value that was never read.
            FRest.clear();
            return v;
        }
        // Copied with memcpy because the front of FRest can be at any address after odd numbers of
        // bytes have been removed, and a double read through a cast pointer would need proper
        // alignment. The byte order is that of the machine, so a stored input means the same only
        // on machines with the same order.
        std::memcpy(&v, FRest.constData(), sizeof v);
        FRest.remove(0, sizeof v);
        return v;
    }
    // The bytes not read yet. It only ever shrinks, and once empty it stays empty.
    QByteArray FRest;
};

// One object stands for the driver and all its parts. Where several of these interfaces declare a
// member with the same name and parameters, the one override below answers for each of them;
// members that differ in their parameters, such as the get_Frequency() forms, need an override
// each. Input arguments are left unnamed and ignored, so a put is not remembered and the matching
// get simply reads the next bytes. A member without outputs uses one byte, for its result. The
// override keyword makes the build fail if a declaration changes and a member here no longer
// matches it.
class TIviDriverReplies : public IIviDmmAC,
                          public IIviDmmAdvanced,
                          public IIviDmmFrequency,
                          public IIviDmmMeasurement,
                          public IIviDmmRTD,
                          public IIviDmmThermocouple,
                          public IIviDmmThermistor,
                          public IIviDmmTemperature,
                          public IIviDmmMultiPoint,
                          public IIviDmmTrigger,
                          public IIviDmm,
                          public IIviDriverOperation,
                          public IIviDriverIdentity,
                          public IIviDriverUtility,
                          public IIviDriver,
                          public IIviPwrMeterAveraging,
                          public IIviPwrMeterDutyCycleCorrection,
                          public IIviPwrMeterRange,
                          public IIviPwrMeterChannel,
                          public IIviPwrMeterChannels,
                          public IIviPwrMeterMeasurement,
                          public IIviPwrMeterReferenceOscillator,
                          public IIviPwrMeterInternalTrigger,
                          public IIviPwrMeterTrigger,
                          public IIviPwrMeter,
                          public IIviScopeAcquisition,
                          public IIviScopeChannel,
                          public IIviScopeChannels,
                          public IIviScopeMeasurement,
                          public IIviScopeMeasurements,
                          public IIviScopeReferenceLevel,
                          public IIviScopeTriggerAcLine,
                          public IIviScopeTriggerEdge,
                          public IIviScopeTriggerGlitch,
                          public IIviScopeTriggerRunt,
                          public IIviScopeTriggerTv,
                          public IIviScopeTriggerWidth,
                          public IIviScopeTrigger,
                          public IIviScope,
                          public IIviSpecAnFrequency,
                          public IIviSpecAnSweepCoupling,
                          public IIviSpecAnLevel,
                          public IIviSpecAnAcquisition,
                          public IIviSpecAnDisplay,
                          public IIviSpecAnExternalMixerBias,
                          public IIviSpecAnExternalMixerConversionLossTable,
                          public IIviSpecAnExternalMixer,
                          public IIviSpecAnTrigger,
                          public IIviSpecAnMarkerFrequencyCounter,
                          public IIviSpecAnPreselector,
                          public IIviSpecAnTrace,
                          public IIviSpecAnTraces,
                          public IIviSpecAnMarker,
                          public IIviSpecAn,
                          public IIviSpecAnTriggerExternal,
                          public IIviSpecAnTriggerVideo {
public:
    TIviDriverReplies(const std::uint8_t *data, std::size_t size) : R(data, size) {}

    HRESULT Abort() override { return Answer(); }
    HRESULT AutoSetup() override { return Answer(); }
    HRESULT Calibrate() override { return Answer(); }
    HRESULT ClearInterchangeWarnings() override { return Answer(); }
    HRESULT Close() override { return Answer(); }
    HRESULT Configure(bool, double) override { return Answer(); }
    HRESULT Configure(bool, double, bool, double, bool, double) override { return Answer(); }
    HRESULT Configure(bool, int, bool, int, int) override { return Answer(); }
    HRESULT Configure(const QString &, int) override { return Answer(); }
    HRESULT Configure(const QString &, double, double, double, int, int) override { return Answer(); }
    HRESULT Configure(const QString &, double, double, int) override { return Answer(); }
    HRESULT Configure(const QString &, double, double, int, int) override { return Answer(); }
    HRESULT Configure(const QString &, double, int) override { return Answer(); }
    HRESULT Configure(const QString &, int, int, int) override { return Answer(); }
    HRESULT Configure(double, double) override { return Answer(); }
    HRESULT Configure(double, double, double) override { return Answer(); }
    HRESULT Configure(double, double, int, double, bool) override { return Answer(); }
    HRESULT Configure(double, int) override { return Answer(); }
    HRESULT Configure(int, const QString &, const QString &) override { return Answer(); }
    HRESULT Configure(int, double) override { return Answer(); }
    HRESULT Configure(int, double, double) override { return Answer(); }
    HRESULT Configure(int, double, double, double, bool, double) override { return Answer(); }
    HRESULT Configure(int, int) override { return Answer(); }
    HRESULT Configure(int, int, int, double) override { return Answer(); }
    HRESULT Configure(std::vector<double> &frequency, std::vector<double> &conversionLoss) override
    {
        // Although this member configures, its arrays are non-const references and are treated as
        // outputs, so the caller's tables are overwritten and not looked at. Each array has its
        // own count, so the two can differ in length. The bytes 00 00 00 00 00, for example, leave
        // both empty and report success.
        return Answer(frequency, conversionLoss);
    }
    HRESULT ConfigureBandwidth(double, double) override { return Answer(); }
    HRESULT ConfigureCenterSpan(double, double) override { return Answer(); }
    HRESULT ConfigureCharacteristics(double, double) override { return Answer(); }
    HRESULT ConfigureEnabled(bool, const QString &) override { return Answer(); }
    HRESULT ConfigureRecord(double, int, double) override { return Answer(); }
    HRESULT ConfigureSearch(double, double) override { return Answer(); }
    HRESULT ConfigureStartStop(double, double) override { return Answer(); }
    HRESULT Disable() override { return Answer(); }
    HRESULT DisableAll() override { return Answer(); }
    HRESULT ErrorQuery(int &code, QString &message) override { return Answer(code, message); }
    HRESULT Fetch(double &v) override { return Answer(v); }
    HRESULT Fetch(int, double &v) override { return Answer(v); }
    HRESULT FetchChannel(const QString &, double &v) override { return Answer(v); }
    HRESULT FetchMultiPoint(int, std::vector<double> &v) override { return Answer(v); }
    HRESULT FetchWaveform(Tdoublearray &waveform, double &initialX, double &xIncrement) override
    {
        // The arguments are listed in the order in which the bytes are used. A waveform of four
        // points takes 2 + 32 bytes, the two doubles 16 and the result 1, together 51. The
        // increment is any double, so it may be zero, negative or NaN.
        return Answer(waveform, initialX, xIncrement);
    }
    HRESULT FetchWaveformMeasurement(int, double &measurement) override { return Answer(measurement); }
    HRESULT FetchWaveformMinMax(Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                                double &xIncrement) override
    {
        // Minimum and maximum are decoded independently: their lengths can differ, and a minimum
        // can lie above its maximum. With three points in the first and one in the second the call
        // uses 26 + 10 + 16 + 1 = 53 bytes.
        return Answer(minimum, maximum, initialX, xIncrement);
    }
    HRESULT FetchY(std::vector<double> &values) override { return Answer(values); }
    HRESULT GetNextCoercionRecord(QString &value) override { return Answer(value); }
    HRESULT GetNextInterchangeWarning(QString &value) override { return Answer(value); }
    HRESULT Initialize(const QString &, bool, bool, const QString &) override { return Answer(); }
    HRESULT Initiate() override { return Answer(); }
    HRESULT InvalidateAllAttributes() override { return Answer(); }
    HRESULT IsCalibrationComplete(int &v) override { return Answer(v); }
    HRESULT IsMeasurementComplete(int &v) override { return Answer(v); }
    HRESULT IsOverRange(double, bool &v) override { return Answer(v); }
    HRESULT IsWaveformElementInvalid(double, bool &v) override { return Answer(v); }
    HRESULT IsZeroComplete(int &v) override { return Answer(v); }
    HRESULT LockObject() override { return Answer(); }
    HRESULT MakeDelta(bool) override { return Answer(); }
    HRESULT Peak() override { return Answer(); }
    HRESULT Query(double &position, double &amplitude) override { return Answer(position, amplitude); }
    HRESULT QueryReference(double &position, double &amplitude) override { return Answer(position, amplitude); }
    HRESULT QueryResultRangeType(double, int &v) override { return Answer(v); }
    HRESULT Read(int, double &v) override { return Answer(v); }
    HRESULT ReadChannel(const QString &, int, double &v) override { return Answer(v); }
    HRESULT ReadMultiPoint(int, std::vector<double> &v) override { return Answer(v); }
    HRESULT ReadWaveform(int, Tdoublearray &waveform, double &initialX, double &xIncrement) override
    {
        // The int argument is ignored and nothing is waited for, so this uses the bytes exactly as
        // FetchWaveform() does and returns at once.
        return Answer(waveform, initialX, xIncrement);
    }
    HRESULT ReadWaveformMeasurement(int, int, double &measurement) override { return Answer(measurement); }
    HRESULT ReadWaveformMinMax(int, Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                               double &xIncrement) override
    {
        // If the bytes end inside the first array, the rest of the call still gets defined values.
        // With a minimum count of 300 and 100 bytes after it, 12 points are read, 4 bytes are
        // dropped and 288 points are 0. The maximum is then empty, both doubles are 0 and the
        // result is a failure.
        return Answer(minimum, maximum, initialX, xIncrement);
    }
    HRESULT ReadY(int, std::vector<double> &values) override { return Answer(values); }
    HRESULT Reset() override { return Answer(); }
    HRESULT ResetInterchangeCheck() override { return Answer(); }
    HRESULT ResetWithDefaults() override { return Answer(); }
    HRESULT Search(int) override { return Answer(); }
    HRESULT SelfTest(int &result, QString &message) override { return Answer(result, message); }
    HRESULT SendSoftwareTrigger() override { return Answer(); }
    HRESULT SetInstrumentFromMarker(int) override { return Answer(); }
    HRESULT Status(int &v) override { return Answer(v); }
    HRESULT UnlockObject() override { return Answer(); }
    HRESULT Zero() override { return Answer(); }
    HRESULT get_AC(std::shared_ptr<IIviDmmAC> &part) override { return Answer(part); }
    HRESULT get_AcLine(std::shared_ptr<IIviScopeTriggerAcLine> &part) override { return Answer(part); }
    HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &part) override { return Answer(part); }
    HRESULT get_Acquisition(std::shared_ptr<IIviSpecAnAcquisition> &part) override { return Answer(part); }
    HRESULT get_AcquisitionStatus(int &v) override { return Answer(v); }
    HRESULT get_ActiveMarker(QString &v) override { return Answer(v); }
    HRESULT get_ActualRange(double &v) override { return Answer(v); }
    HRESULT get_Advanced(std::shared_ptr<IIviDmmAdvanced> &part) override { return Answer(part); }
    HRESULT get_Alpha(double &v) override { return Answer(v); }
    HRESULT get_Amplitude(double &v) override { return Answer(v); }
    HRESULT get_AmplitudeUnits(int &v) override { return Answer(v); }
    HRESULT get_ApertureTime(double &v) override { return Answer(v); }
    HRESULT get_ApertureTimeUnits(int &v) override { return Answer(v); }
    HRESULT get_Attenuation(double &v) override { return Answer(v); }
    HRESULT get_AttenuationAuto(bool &v) override { return Answer(v); }
    HRESULT get_AutoEnabled(bool &v) override { return Answer(v); }
    HRESULT get_AutoZero(int &v) override { return Answer(v); }
    HRESULT get_AverageConversionLoss(double &v) override { return Answer(v); }
    HRESULT get_Averaging(std::shared_ptr<IIviPwrMeterAveraging> &part) override { return Answer(part); }
    HRESULT get_Bias(std::shared_ptr<IIviSpecAnExternalMixerBias> &part) override { return Answer(part); }
    HRESULT get_Cache(bool &value) override { return Answer(value); }
    HRESULT get_Channels(std::shared_ptr<IIviPwrMeterChannels> &part) override { return Answer(part); }
    HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &part) override { return Answer(part); }
    HRESULT get_Condition(int &v) override { return Answer(v); }
    HRESULT get_Continuous(bool &v) override { return Answer(v); }
    HRESULT get_ConversionLossTable(std::shared_ptr<IIviSpecAnExternalMixerConversionLossTable> &part) override
    {
        // A part getter uses two bytes, one for the part and one for the result, and the two are
        // independent. Bytes 01 00 give no part but report success, and bytes 02 03 give a part
        // together with a failure. A caller has to look at the pointer as well as at the result.
        return Answer(part);
    }
    HRESULT get_CorrectionFrequency(double &v) override { return Answer(v); }
    HRESULT get_Count(int &v) override { return Answer(v); }
    HRESULT get_Coupling(int &v) override { return Answer(v); }
    HRESULT get_Delay(double &v) override { return Answer(v); }
    HRESULT get_DetectorType(int &v) override { return Answer(v); }
    HRESULT get_DetectorTypeAuto(bool &v) override { return Answer(v); }
    HRESULT get_Display(std::shared_ptr<IIviSpecAnDisplay> &part) override { return Answer(part); }
    HRESULT get_DriverOperation(std::shared_ptr<IIviDriverOperation> &part) override { return Answer(part); }
    HRESULT get_DriverSetup(QString &value) override { return Answer(value); }
    HRESULT get_DutyCycleCorrection(std::shared_ptr<IIviPwrMeterDutyCycleCorrection> &part) override
    {
        // The part given out has no bytes of its own. Calls made on it and calls made on the
        // driver take turns on the same remainder, in the order in which they are made.
        return Answer(part);
    }
    HRESULT get_Edge(std::shared_ptr<IIviScopeTriggerEdge> &part) override { return Answer(part); }
    HRESULT get_Enabled(bool &v) override { return Answer(v); }
    HRESULT get_Event(int &v) override { return Answer(v); }
    HRESULT get_EventSource(QString &v) override { return Answer(v); }
    HRESULT get_External(std::shared_ptr<IIviSpecAnTriggerExternal> &part) override { return Answer(part); }
    HRESULT get_ExternalMixer(std::shared_ptr<IIviSpecAnExternalMixer> &part) override { return Answer(part); }
    HRESULT get_FixedRefJunction(double &v) override { return Answer(v); }
    HRESULT get_Frequency(double &v) override { return Answer(v); }
    HRESULT get_Frequency(std::shared_ptr<IIviDmmFrequency> &part) override { return Answer(part); }
    HRESULT get_Frequency(std::shared_ptr<IIviSpecAnFrequency> &part) override { return Answer(part); }
    HRESULT get_FrequencyCounter(std::shared_ptr<IIviSpecAnMarkerFrequencyCounter> &part) override
    {
        // Nothing is remembered between calls, so asking again uses two more bytes and may give no
        // part where the first call gave one.
        return Answer(part);
    }
    HRESULT get_FrequencyMax(double &v) override { return Answer(v); }
    HRESULT get_FrequencyMin(double &v) override { return Answer(v); }
    HRESULT get_Function(int &v) override { return Answer(v); }
    HRESULT get_Glitch(std::shared_ptr<IIviScopeTriggerGlitch> &part) override { return Answer(part); }
    HRESULT get_GroupCapabilities(QString &value) override { return Answer(value); }
    HRESULT get_Harmonic(int &v) override { return Answer(v); }
    HRESULT get_High(double &v) override { return Answer(v); }
    HRESULT get_Holdoff(double &v) override { return Answer(v); }
    HRESULT get_Identifier(QString &value) override { return Answer(value); }
    HRESULT get_Identity(std::shared_ptr<IIviDriverIdentity> &part) override { return Answer(part); }
    HRESULT get_Initialized(bool &value) override { return Answer(value); }
    HRESULT get_InputFrequencyMax(double &v) override { return Answer(v); }
    HRESULT get_InputImpedance(double &v) override { return Answer(v); }
    HRESULT get_InstrumentFirmwareRevision(QString &value) override { return Answer(value); }
    HRESULT get_InstrumentManufacturer(QString &value) override { return Answer(value); }
    HRESULT get_InstrumentModel(QString &value) override { return Answer(value); }
    HRESULT get_InterchangeCheck(bool &value) override { return Answer(value); }
    HRESULT get_Internal(std::shared_ptr<IIviPwrMeterInternalTrigger> &part) override { return Answer(part); }
    HRESULT get_Interpolation(int &v) override { return Answer(v); }
    HRESULT get_IoResourceDescriptor(QString &value) override { return Answer(value); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviPwrMeterChannel> &part) override { return Answer(part); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeChannel> &part) override { return Answer(part); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeMeasurement> &part) override { return Answer(part); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviSpecAnTrace> &part) override { return Answer(part); }
    HRESULT get_Level(double &v) override { return Answer(v); }
    HRESULT get_Level(std::shared_ptr<IIviSpecAnLevel> &part) override { return Answer(part); }
    HRESULT get_Limit(double &v) override { return Answer(v); }
    HRESULT get_LineNumber(int &v) override { return Answer(v); }
    HRESULT get_LogicalName(QString &value) override { return Answer(value); }
    HRESULT get_Low(double &v) override { return Answer(v); }
    HRESULT get_Lower(double &v) override { return Answer(v); }
    HRESULT get_Marker(std::shared_ptr<IIviSpecAnMarker> &part) override { return Answer(part); }
    HRESULT get_Measurement(std::shared_ptr<IIviDmmMeasurement> &part) override { return Answer(part); }
    HRESULT get_Measurement(std::shared_ptr<IIviPwrMeterMeasurement> &part) override { return Answer(part); }
    HRESULT get_MeasurementComplete(int &v) override { return Answer(v); }
    HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &part) override { return Answer(part); }
    HRESULT get_Mid(double &v) override { return Answer(v); }
    HRESULT get_Modifier(int &v) override { return Answer(v); }
    HRESULT get_MultiPoint(std::shared_ptr<IIviDmmMultiPoint> &part) override { return Answer(part); }
    HRESULT get_Name(int, QString &v) override { return Answer(v); }
    HRESULT get_NumberOfAverages(int &v) override { return Answer(v); }
    HRESULT get_NumberOfDivisions(int &v) override { return Answer(v); }
    HRESULT get_NumberOfEnvelopes(int &v) override { return Answer(v); }
    HRESULT get_NumberOfPointsMin(int &v) override { return Answer(v); }
    HRESULT get_NumberOfPorts(int &v) override { return Answer(v); }
    HRESULT get_NumberOfSweeps(int &v) override { return Answer(v); }
    HRESULT get_Offset(double &v) override { return Answer(v); }
    HRESULT get_PeakExcursion(double &v) override { return Answer(v); }
    HRESULT get_Polarity(int &v) override { return Answer(v); }
    HRESULT get_Position(double &v) override { return Answer(v); }
    HRESULT get_PowerlineFrequency(double &v) override { return Answer(v); }
    HRESULT get_Preselector(std::shared_ptr<IIviSpecAnPreselector> &part) override { return Answer(part); }
    HRESULT get_ProbeAttenuation(double &v) override { return Answer(v); }
    HRESULT get_ProbeSense(double &v) override { return Answer(v); }
    HRESULT get_QueryInstrumentStatus(bool &value) override { return Answer(value); }
    HRESULT get_RTD(std::shared_ptr<IIviDmmRTD> &part) override { return Answer(part); }
    HRESULT get_Range(double &v) override { return Answer(v); }
    HRESULT get_Range(std::shared_ptr<IIviPwrMeterRange> &part) override { return Answer(part); }
    HRESULT get_RangeCheck(bool &value) override { return Answer(value); }
    HRESULT get_RecordCoercions(bool &value) override { return Answer(value); }
    HRESULT get_RecordLength(int &v) override { return Answer(v); }
    HRESULT get_RefJunctionType(int &v) override { return Answer(v); }
    HRESULT get_Reference(double &v) override { return Answer(v); }
    HRESULT get_ReferenceAmplitude(double &v) override { return Answer(v); }
    HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &part) override { return Answer(part); }
    HRESULT get_ReferenceOffset(double &v) override { return Answer(v); }
    HRESULT get_ReferenceOscillator(std::shared_ptr<IIviPwrMeterReferenceOscillator> &part) override
    {
        // With no bytes left this clears the caller's pointer and returns the failure, so both
        // signs of a missing part agree at the end of the input.
        return Answer(part);
    }
    HRESULT get_ReferencePosition(double &v) override { return Answer(v); }
    HRESULT get_Resistance(double &v) override { return Answer(v); }
    HRESULT get_Resolution(double &v) override { return Answer(v); }
    HRESULT get_ResolutionBandwidth(double &v) override { return Answer(v); }
    HRESULT get_ResolutionBandwidthAuto(bool &v) override { return Answer(v); }
    HRESULT get_Runt(std::shared_ptr<IIviScopeTriggerRunt> &part) override { return Answer(part); }
    HRESULT get_SampleCount(int &v) override { return Answer(v); }
    HRESULT get_SampleInterval(double &v) override { return Answer(v); }
    HRESULT get_SampleMode(int &v) override { return Answer(v); }
    HRESULT get_SampleRate(double &v) override { return Answer(v); }
    HRESULT get_SampleTrigger(int &v) override { return Answer(v); }
    HRESULT get_SignalFormat(int &v) override { return Answer(v); }
    HRESULT get_SignalTrackEnabled(bool &v) override { return Answer(v); }
    HRESULT get_Simulate(bool &value) override { return Answer(value); }
    HRESULT get_Size(int &v) override { return Answer(v); }
    HRESULT get_Slope(int &v) override { return Answer(v); }
    HRESULT get_Source(QString &v) override { return Answer(v); }
    HRESULT get_Source(int &v) override { return Answer(v); }
    HRESULT get_SpecificationMajorVersion(int &value) override { return Answer(value); }
    HRESULT get_SpecificationMinorVersion(int &value) override { return Answer(value); }
    HRESULT get_Start(double &v) override { return Answer(v); }
    HRESULT get_StartTime(double &v) override { return Answer(v); }
    HRESULT get_Stop(double &v) override { return Answer(v); }
    HRESULT get_SupportedInstrumentModels(QString &value) override { return Answer(value); }
    HRESULT get_SweepCoupling(std::shared_ptr<IIviSpecAnSweepCoupling> &part) override { return Answer(part); }
    HRESULT get_SweepModeContinuous(bool &v) override { return Answer(v); }
    HRESULT get_SweepTime(double &v) override { return Answer(v); }
    HRESULT get_SweepTimeAuto(bool &v) override { return Answer(v); }
    HRESULT get_TV(std::shared_ptr<IIviScopeTriggerTv> &part) override { return Answer(part); }
    HRESULT get_Temperature(std::shared_ptr<IIviDmmTemperature> &part) override { return Answer(part); }
    HRESULT get_Thermistor(std::shared_ptr<IIviDmmThermistor> &part) override { return Answer(part); }
    HRESULT get_Thermocouple(std::shared_ptr<IIviDmmThermocouple> &part) override { return Answer(part); }
    HRESULT get_Threshold(double &v) override { return Answer(v); }
    HRESULT get_ThresholdHigh(double &v) override { return Answer(v); }
    HRESULT get_ThresholdLow(double &v) override { return Answer(v); }
    HRESULT get_TimePerRecord(double &v) override { return Answer(v); }
    HRESULT get_Trace(QString &v) override { return Answer(v); }
    HRESULT get_Traces(std::shared_ptr<IIviSpecAnTraces> &part) override { return Answer(part); }
    HRESULT get_TransducerType(int &v) override { return Answer(v); }
    HRESULT get_Trigger(std::shared_ptr<IIviDmmTrigger> &part) override { return Answer(part); }
    HRESULT get_Trigger(std::shared_ptr<IIviPwrMeterTrigger> &part) override { return Answer(part); }
    HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &part) override { return Answer(part); }
    HRESULT get_Trigger(std::shared_ptr<IIviSpecAnTrigger> &part) override { return Answer(part); }
    HRESULT get_Units(int &v) override { return Answer(v); }
    HRESULT get_UnitsPerDivision(double &v) override { return Answer(v); }
    HRESULT get_Upper(double &v) override { return Answer(v); }
    HRESULT get_Utility(std::shared_ptr<IIviDriverUtility> &part) override { return Answer(part); }
    HRESULT get_Value(double &v) override { return Answer(v); }
    HRESULT get_VerticalScale(int &v) override { return Answer(v); }
    HRESULT get_Video(std::shared_ptr<IIviSpecAnTriggerVideo> &part) override { return Answer(part); }
    HRESULT get_VideoBandwidth(double &v) override { return Answer(v); }
    HRESULT get_VideoBandwidthAuto(bool &v) override { return Answer(v); }
    HRESULT get_VoltageRange(double &v) override { return Answer(v); }
    HRESULT get_Width(double &v) override { return Answer(v); }
    HRESULT get_Width(std::shared_ptr<IIviScopeTriggerWidth> &part) override { return Answer(part); }
    HRESULT get_type_(int &v) override { return Answer(v); }
    HRESULT put_ActiveMarker(const QString &) override { return Answer(); }
    HRESULT put_Alpha(double) override { return Answer(); }
    HRESULT put_AmplitudeUnits(int) override { return Answer(); }
    HRESULT put_Attenuation(double) override { return Answer(); }
    HRESULT put_AttenuationAuto(bool) override { return Answer(); }
    HRESULT put_AutoEnabled(bool) override { return Answer(); }
    HRESULT put_AutoZero(int) override { return Answer(); }
    HRESULT put_AverageConversionLoss(double) override { return Answer(); }
    HRESULT put_Cache(bool) override { return Answer(); }
    HRESULT put_Condition(int) override { return Answer(); }
    HRESULT put_Continuous(bool) override { return Answer(); }
    HRESULT put_CorrectionFrequency(double) override { return Answer(); }
    HRESULT put_Count(int) override { return Answer(); }
    HRESULT put_Coupling(int) override { return Answer(); }
    HRESULT put_Delay(double) override { return Answer(); }
    HRESULT put_DetectorType(int) override { return Answer(); }
    HRESULT put_DetectorTypeAuto(bool) override { return Answer(); }
    HRESULT put_Enabled(bool) override { return Answer(); }
    HRESULT put_Event(int) override { return Answer(); }
    HRESULT put_EventSource(const QString &) override { return Answer(); }
    HRESULT put_FixedRefJunction(double) override { return Answer(); }
    HRESULT put_Frequency(double) override { return Answer(); }
    HRESULT put_FrequencyMax(double) override { return Answer(); }
    HRESULT put_FrequencyMin(double) override { return Answer(); }
    HRESULT put_Function(int) override { return Answer(); }
    HRESULT put_Harmonic(int) override { return Answer(); }
    HRESULT put_High(double) override { return Answer(); }
    HRESULT put_Holdoff(double) override { return Answer(); }
    HRESULT put_InputFrequencyMax(double) override { return Answer(); }
    HRESULT put_InputImpedance(double) override { return Answer(); }
    HRESULT put_InterchangeCheck(bool) override { return Answer(); }
    HRESULT put_Interpolation(int) override { return Answer(); }
    HRESULT put_Level(double) override { return Answer(); }
    HRESULT put_Limit(double) override { return Answer(); }
    HRESULT put_LineNumber(int) override { return Answer(); }
    HRESULT put_Low(double) override { return Answer(); }
    HRESULT put_Lower(double) override { return Answer(); }
    HRESULT put_MeasurementComplete(int) override { return Answer(); }
    HRESULT put_Mid(double) override { return Answer(); }
    HRESULT put_Modifier(int) override { return Answer(); }
    HRESULT put_NumberOfAverages(int) override { return Answer(); }
    HRESULT put_NumberOfEnvelopes(int) override { return Answer(); }
    HRESULT put_NumberOfPointsMin(int) override { return Answer(); }
    HRESULT put_NumberOfPorts(int) override { return Answer(); }
    HRESULT put_NumberOfSweeps(int) override { return Answer(); }
    HRESULT put_Offset(double) override { return Answer(); }
    HRESULT put_PeakExcursion(double) override { return Answer(); }
    HRESULT put_Polarity(int) override { return Answer(); }
    HRESULT put_Position(double) override { return Answer(); }
    HRESULT put_PowerlineFrequency(double) override { return Answer(); }
    HRESULT put_ProbeAttenuation(double) override { return Answer(); }
    HRESULT put_QueryInstrumentStatus(bool) override { return Answer(); }
    HRESULT put_Range(double) override { return Answer(); }
    HRESULT put_RangeCheck(bool) override { return Answer(); }
    HRESULT put_RecordCoercions(bool) override { return Answer(); }
    HRESULT put_RefJunctionType(int) override { return Answer(); }
    HRESULT put_Reference(double) override { return Answer(); }
    HRESULT put_ReferenceOffset(double) override { return Answer(); }
    HRESULT put_Resistance(double) override { return Answer(); }
    HRESULT put_Resolution(double) override { return Answer(); }
    HRESULT put_ResolutionBandwidth(double) override { return Answer(); }
    HRESULT put_ResolutionBandwidthAuto(bool) override { return Answer(); }
    HRESULT put_SampleCount(int) override { return Answer(); }
    HRESULT put_SampleInterval(double) override { return Answer(); }
    HRESULT put_SampleTrigger(int) override { return Answer(); }
    HRESULT put_SignalFormat(int) override { return Answer(); }
    HRESULT put_SignalTrackEnabled(bool) override { return Answer(); }
    HRESULT put_Simulate(bool) override { return Answer(); }
    HRESULT put_Slope(int) override { return Answer(); }
    HRESULT put_Source(const QString &) override { return Answer(); }
    HRESULT put_Source(int) override { return Answer(); }
    HRESULT put_Start(double) override { return Answer(); }
    HRESULT put_StartTime(double) override { return Answer(); }
    HRESULT put_Stop(double) override { return Answer(); }
    HRESULT put_SweepModeContinuous(bool) override { return Answer(); }
    HRESULT put_SweepTime(double) override { return Answer(); }
    HRESULT put_SweepTimeAuto(bool) override { return Answer(); }
    HRESULT put_Threshold(double) override { return Answer(); }
    HRESULT put_ThresholdHigh(double) override { return Answer(); }
    HRESULT put_ThresholdLow(double) override { return Answer(); }
    HRESULT put_TimePerRecord(double) override { return Answer(); }
    HRESULT put_Trace(const QString &) override { return Answer(); }
    HRESULT put_TransducerType(int) override { return Answer(); }
    HRESULT put_Units(int) override { return Answer(); }
    HRESULT put_UnitsPerDivision(double) override { return Answer(); }
    HRESULT put_Upper(double) override { return Answer(); }
    HRESULT put_Value(double) override { return Answer(); }
    HRESULT put_VerticalScale(int) override { return Answer(); }
    HRESULT put_VideoBandwidth(double) override { return Answer(); }
    HRESULT put_VideoBandwidthAuto(bool) override { return Answer(); }
    HRESULT put_VoltageRange(double) override { return Answer(); }
    HRESULT put_Width(double) override { return Answer(); }
    HRESULT put_type_(int) override { return Answer(); }

private:
    // The outputs in order, then the result.
    template <class... T> HRESULT Answer(T &...outs)
    {
        (Fill(outs), ...);
        // The fold over the comma operator above runs strictly from left to right, so the outputs
        // use the bytes in argument order; passing them to one function call instead would leave
        // that order open. With no outputs the fold does nothing and only the result byte is used.
        // Outputs are filled even if the result turns out to be a failure. Status() is called on R
        // because this class has a Status() member of its own, with an output.
        return R.Status();
    }
    template <class T> void Fill(T &v) { R.Fill(v); }
    // A part is this object itself, not owned, or none.
    template <class I> void Fill(std::shared_ptr<I> &part)
    {
        // The compiler prefers this overload to the general one for shared pointers, as it is the
        // more specialised, so parts do not reach TIviReplies::Fill(). The pointer is built with
        // an empty owner: it refers to this object but neither counts nor deletes it, and must not
        // be used after the object is gone. An owning pointer would delete the driver when the
        // first part was dropped. The static_cast selects the base of the requested interface,
        // whose address can differ from this. If no part is delivered, reset() also removes a
        // pointer the caller passed in.
        if (R.Delivered())
            part = std::shared_ptr<I>(std::shared_ptr<void>(), static_cast<I *>(this));
        else
            part.reset();
    }
    TIviReplies R;
};

} // namespace fuzz
