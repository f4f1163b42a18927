#pragma once
// The designators of a diagram's placed symbols, for the lookups every
// placement and every wire of a loaded page makes: the symbols that carry a
// designator (compared ignoring case, as the diagram compares them), and the
// smallest number n from 1 with which Prefix + n is nobody's designator. The
// diagram files each symbol as it joins the item list and takes it out as
// it leaves; a placed symbol's new designator refiles it.

#include <QHash>
#include <QString>

#include <set>
#include <unordered_map>
#include <vector>

namespace schem {
class Tsymbol;
}

class TDesignatorIndex {
public:
    // Files s under its present designator.
    void Add(schem::Tsymbol *s);
    // Takes s out, whatever designator it was filed under; nothing when it is not filed.
    void Remove(const schem::Tsymbol *s);
    bool Filed(const schem::Tsymbol *s) const { return FFiled.count(s) > 0; }
    void Clear();
    // The symbols whose designator equals d ignoring case, in no particular order.
    std::vector<schem::Tsymbol *> Symbols(const QString &d) const;
    // The smallest n >= 1 such that no filed symbol but self has the
    // designator Prefix + n (ignoring case).
    int FreeNumber(const QString &prefix, const schem::Tsymbol *self) const;

private:
    // The numbers in use after one prefix, with how many symbols use each.
    // Every number below Frontier is in use or in Holes; Frontier is not in
    // use, and only moves up, so a run of placements costs a walk over each
    // number once.
    struct TNumbers {
        std::unordered_map<int, int> Used;
        std::set<int> Holes;
        int Frontier = 1;
        void Add(int n);
        void Remove(int n);
        int Smallest() const { return Holes.empty() ? Frontier : *Holes.begin(); }
    };
    void Count(const QString &folded, bool add);

    QHash<QString, std::vector<schem::Tsymbol *>> FByName; // by case-folded designator
    QHash<QString, TNumbers> FByPrefix;                    // by case-folded prefix
    std::unordered_map<const schem::Tsymbol *, QString> FFiled; // the folded designator each is filed under
};
