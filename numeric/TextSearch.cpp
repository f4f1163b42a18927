#include "numeric/TextSearch.h"

#include <algorithm>
#include <cstdint>

namespace {

using Index = std::ptrdiff_t;

// A text read forwards, or backwards from its end.
struct TForward {
    const char16_t *p;
    char16_t operator[](Index i) const { return p[i]; }
};
struct TBackward {
    const char16_t *last;
    char16_t operator[](Index i) const { return *(last - i); }
};

// The start of the maximal suffix of x (length m) under the order of its
// characters, or the reverse order, and that suffix's period.
template <typename T> Index MaximalSuffix(const T &x, Index m, bool reverse, Index &period)
{
    Index ms = -1, j = 0, k = 1;
    period = 1;
    while (j + k < m) {
        const char16_t a = x[j + k], b = x[ms + k];
        if (reverse ? a > b : a < b) {
            j += k;
            k = 1;
            period = j - ms;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            ms = j;
            j = ms + 1;
            k = period = 1;
        }
    }
    return ms;
}

// The first place of x (length m >= 1) in y (length n), or -1.
template <typename T> Index TwoWay(const T &x, Index m, const T &y, Index n)
{
    // The critical factorisation of x: x[0..ell] and x[ell + 1..m - 1].
    Index p1 = 1, p2 = 1;
    const Index i1 = MaximalSuffix(x, m, false, p1);
    const Index i2 = MaximalSuffix(x, m, true, p2);
    const Index ell = std::max(i1, i2);
    Index per = i1 > i2 ? p1 : p2;
    bool periodic = ell + 1 + per <= m;
    for (Index i = 0; periodic && i <= ell; ++i)
        periodic = x[i] == x[i + per];
    Index j = 0;
    if (periodic) {
        // What matched of the period before a shift is not read again.
        Index memory = -1;
        while (j <= n - m) {
            Index i = std::max(ell, memory) + 1;
            while (i < m && x[i] == y[i + j])
                ++i;
            if (i >= m) {
                i = ell;
                while (i > memory && x[i] == y[i + j])
                    --i;
                if (i <= memory)
                    return j;
                j += per;
                memory = m - per - 1;
            } else {
                j += i - ell;
                memory = -1;
            }
        }
    } else {
        per = std::max(ell + 1, m - ell - 1) + 1;
        while (j <= n - m) {
            Index i = ell + 1;
            while (i < m && x[i] == y[i + j])
                ++i;
            if (i >= m) {
                i = ell;
                while (i >= 0 && x[i] == y[i + j])
                    --i;
                if (i < 0)
                    return j;
                j += per;
            } else {
                j += i - ell;
            }
        }
    }
    return -1;
}

} // namespace

std::size_t FindText(std::u16string_view text, std::u16string_view what, std::size_t from)
{
    if (from > text.size() || what.size() > text.size() - from)
        return NoText;
    if (what.empty())
        return from;
    const Index at = TwoWay(TForward{what.data()}, Index(what.size()), TForward{text.data() + from},
                            Index(text.size() - from));
    return at < 0 ? NoText : from + std::size_t(at);
}

std::size_t FindLastText(std::u16string_view text, std::u16string_view what, std::size_t from)
{
    if (what.size() > text.size())
        return NoText;
    // The places that may start a match: 0 to last.
    const std::size_t last = std::min(from, text.size() - what.size());
    if (what.empty())
        return std::min(from, text.size());
    // Backwards, from the end of the match that would start at last.
    const std::size_t end = last + what.size();
    const Index at = TwoWay(TBackward{what.data() + what.size() - 1}, Index(what.size()),
                            TBackward{text.data() + end - 1}, Index(end));
    return at < 0 ? NoText : end - std::size_t(at) - what.size();
}
