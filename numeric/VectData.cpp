/*
 * Looks up samples by a linear scan that relies on ascending frequencies: the first and last
 * points are taken as the range's ends, and nothing here checks the order.
 */
#include "numeric/VectData.h"

void TVectData::insert(int Aindex, const TVLpoint &S)
{
    // Aindex may equal GetCount(), which appends.
    Flist.insert(Flist.begin() + Aindex, S);
}

void TVectData::Delete(int Aindex)
{
    Flist.erase(Flist.begin() + Aindex);
}

TVLpoint TVectData::GetPoint(int i) const
{
    if (i < 0 || i >= GetCount())
        return {};
    return Flist[static_cast<std::size_t>(i)];
}

double TVectData::MinFreq() const
{
    return Flist.empty() ? 0 : Flist.front().frequency;
}

double TVectData::MaxFreq() const
{
    return Flist.empty() ? 0 : Flist.back().frequency;
}

TVLpoint TVectData::Value(double Freq) const
{
    const int count = GetCount();
    if (count == 0)
        return {};
    const TVLpoint &first = Flist.front();
    // Written as "not above" so that a NaN frequency lands here instead of
    // reaching for a point before the first.
    if (!(Freq > first.frequency)) {
        // A first point at 0 Hz leaves no span to interpolate over, so its value is held.
        if (first.frequency == 0)
            return TVLpoint{Freq, first.data};
        const Tcomplex dc{CMag(first.data), 0};
        return TVLpoint{Freq, CInterpolatePolar(dc, first.data, Freq, 0, first.frequency)};
    }
    // Freq is above the first point here, so with two or more points i ends at 1 or higher and i -
    // 1 exists. Samples at 1, 2, 4 with Freq 2 give the pair 2 to 4.
    int i = 0;
    while (Freq >= Flist[static_cast<std::size_t>(i)].frequency && i < count - 1)
        ++i;
    const TVLpoint &upper = Flist[static_cast<std::size_t>(i)];
    if (i == count - 1 && Freq >= upper.frequency)
        return upper;
    const TVLpoint &lower = Flist[static_cast<std::size_t>(i - 1)];
    return TVLpoint{Freq, CInterpolatePolar(lower.data, upper.data, Freq, lower.frequency, upper.frequency)};
}
