/*
 * Looks up frequency units and converts values between them, all from one constant table.
 * FindFreqUnit searches it by word, FreqUnitFor picks a unit to suit a range, and ScaleFrequency
 * works on plain hertz factors without consulting the table.
 */
#include "numeric/FreqUnits.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// The ascending order matters: FreqUnitFor searches from the end and falls back on the first
// entry.
constexpr std::array<TFreqUnit, 6> kUnits = {{{"HZ", "Hz", "S", 1},
                                              {"KHZ", "KHz", "mS", 1e3},
                                              {"MHZ", "MHz", "uS", 1e6},
                                              {"GHZ", "GHz", "nS", 1e9},
                                              {"THZ", "THz", "pS", 1e12},
                                              {"PHZ", "PHz", "fS", 1e15}}};

// Only word is converted, so upper must already be in capitals. The cast is needed because toupper
// is undefined for negative char values.
bool SameWord(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(word[k])) != upper[k])
            return false;
    return true;
}

} // namespace

std::span<const TFreqUnit> FreqUnitTable() { return kUnits; }

const TFreqUnit *FindFreqUnit(std::string_view word)
{
    for (const TFreqUnit &u : kUnits)
        if (SameWord(word, u.Word))
            return &u;
    return nullptr;
}

const TFreqUnit &FreqUnitFor(double highest, double unitHertz, double largestHertz)
{
    // The comparison is strict: 1000 Hz stays in Hz, while 1001 Hz moves to KHz. With unitHertz =
    // 1e6, a highest of 500 fails 500 > 1000 for GHz and gets MHz.
    for (std::size_t k = kUnits.size() - 1; k > 0; --k)
        if (kUnits[k].Hertz <= largestHertz && highest > kUnits[k].Hertz / unitHertz)
            return kUnits[k];
    return kUnits[0];
}

double ScaleFrequency(double value, double fromHertz, double toHertz)
{
    if (fromHertz == toHertz || value == 0 || !std::isfinite(value))
        return value;
    const double ratio = fromHertz / toHertz;
    const double decades = std::round(std::log10(ratio));
    // The negated comparison also rejects a NaN or infinite logarithm, from a zero or negative
    // ratio for instance.
    if (!(std::fabs(decades) <= 30) || std::fabs(ratio / std::pow(10.0, decades) - 1) > 1e-12)
        return value * ratio;
    // The value's shortest text, its exponent raised by the decades, read
    // back: one correctly rounded conversion of the decimal.
    char text[64];
    char *end = std::to_chars(text, text + 40, value, std::chars_format::scientific).ptr;
    char *e = text;
    while (e < end && *e != 'e')
        ++e;
    int exponent = 0;
    // from_chars accepts no leading plus sign, so it is skipped. For 0.218 from GHz to MHz the
    // text 2.18e-01 has its exponent raised from -1 to 2 and reads back as 218.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    end = std::to_chars(e + 1, text + sizeof text, exponent + int(decades)).ptr;
    double scaled = 0;
    // A shifted exponent beyond the range of double falls back to the plain product.
    if (std::from_chars(text, end, scaled).ec != std::errc() || !std::isfinite(scaled))
        return value * ratio;
    return scaled;
}
