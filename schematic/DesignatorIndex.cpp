#include "schematic/DesignatorIndex.h"

#include "schematic/DiagramItems.h"

#include <algorithm>

namespace {

// The key under which designators that compare equal ignoring case meet:
// the same per-character folding the comparison uses.
QString Folded(const QString &s) { return s.toCaseFolded(); }

// Numbers longer than this are never the smallest free one: that would take
// a billion symbols.
constexpr int MaxDigits = 9;

// Each way of reading the folded designator d as a prefix followed by the
// number text QString::number writes (no sign, no leading zero): "r12" is
// "r" and 12, and also "r1" and 2.
template <typename F> void ForEachSplit(const QString &d, F &&f)
{
    qsizetype start = d.size();
    while (start > 0 && d.at(start - 1) >= u'0' && d.at(start - 1) <= u'9')
        --start;
    for (qsizetype i = std::max(start, d.size() - MaxDigits); i < d.size(); ++i)
        if (d.at(i) != u'0')
            f(d.left(i), d.mid(i).toInt());
}

} // namespace

void TDesignatorIndex::TNumbers::Add(int n)
{
    if (++Used[n] != 1)
        return;
    if (n < Frontier) {
        Holes.erase(n);
    } else if (n == Frontier) {
        while (Used.count(Frontier))
            ++Frontier;
    }
}

void TDesignatorIndex::TNumbers::Remove(int n)
{
    const auto it = Used.find(n);
    if (it == Used.end() || --it->second > 0)
        return;
    Used.erase(it);
    if (n < Frontier)
        Holes.insert(n);
}

void TDesignatorIndex::Count(const QString &folded, bool add)
{
    ForEachSplit(folded, [&](const QString &prefix, int n) {
        TNumbers &numbers = FByPrefix[prefix];
        if (add)
            numbers.Add(n);
        else
            numbers.Remove(n);
    });
}

void TDesignatorIndex::Add(schem::Tsymbol *s)
{
    Remove(s);
    const QString key = Folded(s->RefDesig());
    FByName[key].push_back(s);
    Count(key, true);
    FFiled.emplace(s, key);
}

void TDesignatorIndex::Remove(const schem::Tsymbol *s)
{
    const auto it = FFiled.find(s);
    if (it == FFiled.end())
        return;
    const QString key = it->second;
    FFiled.erase(it);
    const auto named = FByName.find(key);
    if (named != FByName.end()) {
        std::erase(*named, s);
        if (named->empty())
            FByName.erase(named);
    }
    Count(key, false);
}

void TDesignatorIndex::Clear()
{
    FByName.clear();
    FByPrefix.clear();
    FFiled.clear();
}

std::vector<schem::Tsymbol *> TDesignatorIndex::Symbols(const QString &d) const
{
    return FByName.value(Folded(d));
}

int TDesignatorIndex::FreeNumber(const QString &prefix, const schem::Tsymbol *self) const
{
    const QString p = Folded(prefix);
    const auto numbers = FByPrefix.constFind(p);
    if (numbers == FByPrefix.constEnd())
        return 1;
    const int smallest = numbers->Smallest();
    // The number self holds is free for it when no other symbol uses it.
    const auto filed = self ? FFiled.find(self) : FFiled.end();
    if (filed == FFiled.end())
        return smallest;
    int own = 0;
    ForEachSplit(filed->second, [&](const QString &q, int n) {
        if (q == p)
            own = n;
    });
    if (own > 0 && own < smallest && numbers->Used.at(own) == 1)
        return own;
    return smallest;
}
