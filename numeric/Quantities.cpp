/*
 * Keeps a table of unit words and multipliers for each quantity and converts values between those
 * units and the base unit. A unit is known by its position in its table, so name lookup, listing
 * and conversion share one numbering. ToSI and FromSI ask UnitFactor first: an ordinary multiplier
 * settles the matter, while NaN sends them to a switch with formulas. That switch goes by fixed
 * table positions, so reordering the power or temperature table means changing both functions.
 */
#include "numeric/Quantities.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>

namespace {

struct TUnit {
    const char *name;
    double factor;
};

// NaN cannot be a real multiplier, and it equals nothing, itself included, so it must be tested
// for with std::isnan, not with ==.
constexpr double kByFormula = std::numeric_limits<double>::quiet_NaN();

// The eleven prefixed units from femto to peta of one unit word.
#define PREFIXED(u)                                                                                    \
    {{{"f" u, 1e-15}, {"p" u, 1e-12}, {"n" u, 1e-9}, {"u" u, 1e-6}, {"m" u, 1e-3}, {u, 1},           \
      {"k" u, 1e3}, {"M" u, 1e6}, {"G" u, 1e9}, {"T" u, 1e12}, {"P" u, 1e15}}}

constexpr std::array<TUnit, 11> kFreq = PREFIXED("Hz");
constexpr std::array<TUnit, 11> kCap = PREFIXED("F");
constexpr std::array<TUnit, 11> kInd = PREFIXED("H");
constexpr std::array<TUnit, 11> kVoltage = PREFIXED("V");
constexpr std::array<TUnit, 11> kCurrent = PREFIXED("A");
// Admittances in siemens; times share the words (seconds are written "S"
// here), but only up to the second: a kilosecond or a petasecond means
// nothing for a sweep or a delay, and "PS" would stand beside "pS".
constexpr std::array<TUnit, 11> kSeconds = PREFIXED("S");
constexpr std::array<TUnit, 6> kTime = {
    {{"fS", 1e-15}, {"pS", 1e-12}, {"nS", 1e-9}, {"uS", 1e-6}, {"mS", 1e-3}, {"S", 1}}};
#undef PREFIXED

// Resistance words are the bare prefixes; the base unit is "ohm".
constexpr std::array<TUnit, 11> kRes = {{{"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6},
                                         {"m", 1e-3}, {"ohm", 1}, {"k", 1e3}, {"M", 1e6},
                                         {"G", 1e9}, {"T", 1e12}, {"P", 1e15}}};

// A mil is a thousandth of an inch: 0.0254 / 1000 = 2.54e-5. The base unit stands at index 6 here,
// not at 5 as in the prefixed tables.
constexpr std::array<TUnit, 12> kLength = {{{"fm", 1e-15}, {"pm", 1e-12}, {"nm", 1e-9}, {"um", 1e-6},
                                            {"mm", 0.001}, {"cm", 0.01}, {"m", 1}, {"km", 1000},
                                            {"mil", 2.54e-5}, {"Inch", 0.0254}, {"Feet", 0.3048},
                                            {"mile", 1609.344}}};

// The formula units must stay at 11 (dBu), 12 (dBm) and 13 (dBW): ToSI and FromSI choose the
// reference power by these numbers.
constexpr std::array<TUnit, 14> kPower = {{{"fW", 1e-15}, {"pW", 1e-12}, {"nW", 1e-9}, {"uW", 1e-6},
                                           {"mW", 1e-3}, {"W", 1}, {"kW", 1e3}, {"MW", 1e6},
                                           {"GW", 1e9}, {"TW", 1e12}, {"PW", 1e15},
                                           {"dBu", kByFormula}, {"dBm", kByFormula},
                                           {"dBW", kByFormula}}};
// Degrees are the base here, so ToSI turns radians into degrees.
constexpr std::array<TUnit, 2> kAngle = {{{"Deg", 1}, {"Rad", kByFormula}}};
constexpr std::array<TUnit, 3> kTemp = {{{"°K", 1}, {"°C", kByFormula}, {"°F", kByFormula}}};
constexpr std::array<TUnit, 2> kGain = {{{"", 1}, {"dB", kByFormula}}};

// The span points into the constant tables above and so stays valid for the whole run. A quantity
// without units gives an empty span, for which any index is out of range.
std::span<const TUnit> Units(TUnitType q)
{
    switch (q) {
    case UTnone:
        return {};
    case UTFreq:
        return kFreq;
    case UTRes:
        return kRes;
    case UTCap:
        return kCap;
    case UTind:
        return kInd;
    case UTvoltage:
        return kVoltage;
    case UTcurrent:
        return kCurrent;
    case UTtime:
        return kTime;
    case UTadm:
        return kSeconds;
    case UTLength:
        return kLength;
    case UTpower:
        return kPower;
    case UTangle:
        return kAngle;
    case UTtemp:
        return kTemp;
    case UTgain:
        return kGain;
    }
    return {};
}

bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // std::tolower accepts only unsigned char values and EOF; the bytes of "°" may be negative as
    // plain char, hence the casts.
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

constexpr double kDegreesPerRadian = 57.295779513082320877;
constexpr double kRadiansPerDegree = 0.017453292519943295769;

} // namespace

int UnitCount(TUnitType q)
{
    return static_cast<int>(Units(q).size());
}

std::string UnitName(TUnitType q, int index)
{
    const auto units = Units(q);
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(units.size()))
        return {};
    return units[static_cast<std::size_t>(index)].name;
}

// 0 is also the index of the first unit, so the result alone does not tell an unknown word from
// that unit.
int UnitIndex(std::string_view word, TUnitType q)
{
    const auto units = Units(q);
    for (std::size_t k = 0; k < units.size(); ++k)
        if (SameWord(word, units[k].name))
            return static_cast<int>(k);
    return 0;
}

double UnitFactor(TUnitType q, int index)
{
    const auto units = Units(q);
    if (index < 0 || index >= static_cast<int>(units.size()))
        return 1;
    return units[static_cast<std::size_t>(index)].factor;
}

// The words come in table order, so a position in list is the index that the other functions take.
void ListUnits(TUnitType q, std::vector<std::string> &list)
{
    list.clear();
    for (const TUnit &u : Units(q))
        list.emplace_back(u.name);
}

// Moves one cursor over an optional sign, digits with an optional point and an optional exponent.
// "5.", ".5" and "-1e+3" pass; ".", "1e" and " 1" do not. The size of the value is not looked at,
// so "1e999" passes too.
bool IsValidNumber(std::string_view text)
{
    std::size_t k = 0;
    const auto digits = [&] {
        const std::size_t start = k;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
            ++k;
        return k - start;
    };
    if (k < text.size() && (text[k] == '+' || text[k] == '-'))
        ++k;
    std::size_t mantissa = digits();
    if (k < text.size() && text[k] == '.') {
        ++k;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        if (digits() == 0)
            return false;
    }
    return k == text.size();
}

double ToSI(TUnitType q, int index, double x)
{
    const double f = UnitFactor(q, index);
    if (!std::isnan(f))
        return x * f;
    switch (q) {
    case UTpower:
        // dBu counts from a microwatt and dBm from a milliwatt: 30 dBm is 10^3 / 1e3 = 1 W.
        if (index == 11)
            return std::pow(10.0, x / 10) / 1e6;
        if (index == 12)
            return std::pow(10.0, x / 10) / 1e3;
        return std::pow(10.0, x / 10);
    case UTangle:
        return x * kDegreesPerRadian;
    case UTtemp:
        if (index == 1)
            return x + 273.15;
        // Fahrenheit: 32 gives 491.67 * 5 / 9 = 273.15 K.
        return (x + 459.67) * 5 / 9;
    case UTgain:
        return std::pow(10.0, x / 10);
    // Only power, angle, temperature and gain have formula units, so no table leads here.
    default:
        return 0;
    }
}

// Inverts ToSI formula by formula. In the decibel units 0 gives minus infinity and a negative x
// gives NaN.
double FromSI(TUnitType q, int index, double x)
{
    const double f = UnitFactor(q, index);
    if (!std::isnan(f))
        return x / f;
    switch (q) {
    case UTpower:
        if (index == 11)
            return 10 * std::log10(x * 1e6);
        if (index == 12)
            return 10 * std::log10(x * 1e3);
        return 10 * std::log10(x);
    case UTangle:
        return x * kRadiansPerDegree;
    case UTtemp:
        if (index == 1)
            return x - 273.15;
        return x * 9 / 5 - 459.67;
    case UTgain:
        return 10 * std::log10(x);
    default:
        return 0;
    }
}

// Values from 0.002 to 500 get no letter. 1e-7 takes "m", then "u", and stays there because it is
// not below 2e-9.
void PrefixLetter(double x, std::string &letter)
{
    // Each test that holds overrides the one before, so small values end on
    // the smallest prefix that fits.
    letter.clear();
    if (x < 0.002)
        letter = "m";
    if (x < 2e-6)
        letter = "u";
    if (x < 2e-9)
        letter = "n";
    if (x < 2e-12)
        letter = "p";
    if (x < 2e-15)
        letter = "f";
    if (x > 500)
        letter = "K";
    if (x > 500000)
        letter = "M";
    if (x > 5e8)
        letter = "G";
    // Negated so that NaN, which fails each test above, ends on "T" too; x > 5e11 would leave it
    // without a letter.
    if (!(x <= 5e11))
        letter = "T";
}
