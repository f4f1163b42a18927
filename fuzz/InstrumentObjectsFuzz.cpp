// Automation calls on the instrument objects, their drivers answering with
// the fuzzer's bytes: byte 0 the kind (instrument, network, spectrum or
// scalar analyser, oscilloscope), byte 1 the number of calls, then six bytes
// a call (member, flags, a 32-bit argument), the rest the replies
// (FuzzReplies.h). Indexes, counts and enumeration values from the client
// and whatever the instrument sends must end in a result or an automation
// error, never in undefined behaviour or a read outside a buffer.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "automation/InstrumentObjects.h"
#include "automation/PointObject.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"

#include <cstring>
#include <memory>

namespace {

// Members left out: they wait for sweeps or resets whose length the replies set.
bool Waits(const TMemberInfo &m)
{
    for (const char *name : {"Reset", "DelayAfterReset", "Takesweep", "Single", "SingleSweep", "Cont"})
        if (qstrcmp(m.Name, name) == 0)
            return true;
    return false;
}

TAutoVariant Argument(TAutoType type, std::uint8_t flags, std::int32_t value)
{
    switch (type) {
    case TAutoType::Double:
        return double(value) / 7;
    case TAutoType::Text:
        return QString::number(value);
    case TAutoType::Bool:
        return bool(flags & 1);
    case TAutoType::Object:
        if (flags & 2)
            return TAutoRef();
        return std::make_shared<TPointObject>(double(value), 1.0, -1.0);
    default:
        return value;
    }
}

template <class D>
void Run(const std::uint8_t *calls, std::size_t count, const std::uint8_t *replies, std::size_t size)
{
    fuzz::TReplies<D> driver(replies, size);
    const std::shared_ptr<TInstrumentObject> object = WrapInstrument(&driver);
    std::vector<const TMemberInfo *> members;
    for (const TMemberInfo &m : object->Interface().Members)
        if (!Waits(m))
            members.push_back(&m);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *c = calls + 6 * i;
        const TMemberInfo &m = *members[c[0] % members.size()];
        std::int32_t value = 0;
        std::memcpy(&value, c + 2, sizeof value);
        TAutoArgs args;
        for (int p = 0; p < m.ArgCount(); ++p)
            args.push_back(Argument(m.ParamType(p), c[1], p + 1 < m.ArgCount() ? std::int32_t(c[1] >> 2) : value));
        try {
            object->Invoke(QLatin1String(m.Name), m.Kind, args);
        } catch (const EAutoError &) {
        }
    }
}

} // namespace

int FuzzInstrumentObjects(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t count = std::min<std::size_t>(data[1] % 17, (size - 2) / 6);
    const std::uint8_t *calls = data + 2;
    const std::uint8_t *replies = calls + 6 * count;
    const std::size_t left = size - 2 - 6 * count;
    switch (data[0] % 5) {
    case 0:
        Run<TInstrument>(calls, count, replies, left);
        break;
    case 1:
        Run<TVNA>(calls, count, replies, left);
        break;
    case 2:
        Run<TSpecAna>(calls, count, replies, left);
        break;
    case 3:
        Run<TScalar>(calls, count, replies, left);
        break;
    default:
        Run<TOscilloscope>(calls, count, replies, left);
        break;
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzInstrumentObjects)
