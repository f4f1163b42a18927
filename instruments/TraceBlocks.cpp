/*
 * Turns the bytes and text of instrument replies into numbers. Binary blocks go through one
 * template that copies each value out and swaps its bytes when the machine's order differs; text
 * fields are cleaned by CheckValueString and then converted. The two list readers part ways on bad
 * fields: AsciiListValues puts 0 for one that a comma follows, while NumberList lets the
 * conversion error out.
 */
#include "instruments/TraceBlocks.h"

#include "instruments/Instrument.h"
#include "numeric/Errors.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// IEEE floats of one width, each in the byte order given.
template <typename Value, typename Raw> std::vector<Value> DecodeFloats(const QByteArray &bytes, bool bigEndian)
{
    static_assert(sizeof(Value) == sizeof(Raw));
    // The division drops an incomplete value at the end: 10 bytes give two floats, and the last 2
    // bytes are not read.
    std::vector<Value> values(std::size_t(bytes.size()) / sizeof(Raw));
    // True when the two orders differ: big-endian data on a little-endian machine, or the reverse.
    const bool swap = bigEndian == (std::endian::native == std::endian::little);
    for (std::size_t k = 0; k < values.size(); ++k) {
        Raw raw;
        // Copied rather than read through a cast pointer, as the bytes need not be aligned for
        // Raw.
        std::memcpy(&raw, bytes.constData() + sizeof(Raw) * k, sizeof(Raw));
        if (swap) {
            if constexpr (sizeof(Raw) == 4)
                raw = __builtin_bswap32(raw);
            else
                raw = __builtin_bswap64(raw);
        }
        values[k] = std::bit_cast<Value>(raw);
    }
    return values;
}

} // namespace

std::vector<float> DecodeFloat32(const QByteArray &bytes, bool bigEndian)
{
    return DecodeFloats<float, std::uint32_t>(bytes, bigEndian);
}

std::vector<double> DecodeFloat64(const QByteArray &bytes, bool bigEndian)
{
    return DecodeFloats<double, std::uint64_t>(bytes, bigEndian);
}

void TraceReadError(const QString &what) { throw ETrellinError(("Trace read error: " + what).toStdString()); }

double ReplyNumber(const QString &field)
{
    QString s = field;
    TInstrument::CheckValueString(s);
    return StrToFloatDot(s.toStdString());
}

double ReplyNumberOr(const QString &field, double fallback)
{
    try {
        return ReplyNumber(field);
    } catch (const ETrellinError &) {
        return fallback;
    }
}

int ReplyInt(double answer, const QString &query, int lowest, int highest)
{
    const double n = std::nearbyint(answer);
    // Compared as doubles: every int is exact there, and NaN fails both tests.
    if (!(n >= double(lowest) && n <= double(highest)))
        throw ERangeError(("The instrument's answer " + QString::fromStdString(FloatToStrDot(answer)) + " to \"" +
                           query.trimmed() + "\" is out of range (" + QString::number(lowest) + " to " +
                           QString::number(highest) + ")")
                              .toStdString());
    return int(n);
}

std::vector<double> AsciiListValues(QString text, int count)
{
    std::vector<double> values;
    double previous = 0;
    for (int k = 0; k < count && !text.isEmpty(); ++k) {
        double v;
        if (text.startsWith(u',')) {
            // The comma is not removed, so each later round lands here again: "5,,7" with count 4
            // gives 5, 5, 5, 5.
            v = previous;
        } else {
            const qsizetype comma = text.indexOf(u',');
            if (comma < 0) {
                // The last value repeats to the count: read it once, not once
                // per point (a long last field times a million points).
                QString last = text;
                TInstrument::CheckValueString(last);
                v = StrToFloatDot(last.toStdString());
                // The fill value of resize supplies the repeats: "1,2" with count 4 gives 1, 2, 2,
                // 2.
                values.resize(std::size_t(count), v);
                return values;
            } else {
                v = ReplyNumberOr(text.left(comma), 0);
                text.remove(0, comma + 1);
            }
        }
        values.push_back(v);
        previous = v;
    }
    return values;
}

std::vector<double> NumberList(const QString &text, QChar separator, int count)
{
    std::vector<double> values;
    QString rest = text.trimmed();
    // A separator after the last value ends the list, as some analysers send it.
    while (rest.endsWith(separator))
        rest.chop(1);
    if (rest.isEmpty())
        return values;
    for (QString field : rest.split(separator)) {
        // Tested before the conversion, so a bad field beyond count raises nothing.
        if (count >= 0 && int(values.size()) >= count)
            break;
        TInstrument::CheckValueString(field);
        values.push_back(StrToFloatDot(field.toStdString()));
    }
    return values;
}
