#include "numeric/FreqUnits.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<TFreqUnit, 6> kUnits = {{{"HZ", "Hz", "S", 1},
                                              {"KHZ", "KHz", "mS", 1e3},
                                              {"MHZ", "MHz", "uS", 1e6},
                                              {"GHZ", "GHz", "nS", 1e9},
                                              {"THZ", "THz", "pS", 1e12},
                                              {"PHZ", "PHz", "fS", 1e15}}};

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
    for (std::size_t k = kUnits.size() - 1; k > 0; --k)
        if (kUnits[k].Hertz <= largestHertz && highest > kUnits[k].Hertz / unitHertz)
            return kUnits[k];
    return kUnits[0];
}
