#pragma once
// Limit lines: named piecewise-linear bounds over X that XY curves are
// tested against. The project keeps its own in one program-wide list; charts
// hold copies (clones) of them in their own limit lists.

#include "numeric/Vorntypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFileParser;

// Kinds: 0 "< Target" (values stay below), 1 "> Target" (above), 2 "= Target"
// (between the minimum y and the maximum z of each point).
class TLimit : public TXYlimit {
public:
    TLimit(const QString &nm, int Stype);
    explicit TLimit(const QString &nm) : TLimit(nm, 0) {}
    ~TLimit() override;

    double Target = 0;
    double Tol = 0;
    // Objects that refer to the limit line; not owned.
    std::vector<const void *> Ref;

    QString Name() const { return QString::fromStdString(name); }
    void SetName(const QString &nm) { name = nm.toStdString(); }

    // Kind, enabled flag, hatching and points of o (not name, target, tolerance).
    void Assign(const TLimit &o);
    std::unique_ptr<TLimit> clone() const;
    int count() const { return int(values.size()); }
    void addref(const void *L) { Ref.push_back(L); }

    // Whether the value Y at X satisfies the line. A line without points
    // passes everything.
    bool TestLimit(double X, double Y) const;

    // The project block, "Limit=" ... "Endlimit".
    void AddText(QStringList &F, const QString &indent) const;
    // Reads the block after its first line, up to "EndLimit" or the end of the text.
    void Load(TFileParser &F);
};

// Reads the name on a "Limit=" line: a double-quoted name as written now, or
// a single-quoted one of older files in which a doubled quote stands for one.
QString ReadLimitName(TFileParser &F);

// The project's limit lines, owned.
class TLimits {
public:
    int Count() const { return int(FItems.size()); }
    TLimit *MItems(int i) const { return FItems.at(std::size_t(i)).get(); }
    TLimit *Add(std::unique_ptr<TLimit> L);
    // The last limit line of that name (case ignored); none for an empty name.
    TLimit *find(const QString &Aname) const;
    // Frees the first limit line of that name; false when there is none.
    bool Remove(const QString &Aname);
    void Clear() { FItems.clear(); }
    int IndexOf(const TLimit *L) const;

private:
    std::vector<std::unique_ptr<TLimit>> FItems;
};

// The one list of the program.
TLimits &ProjectLimits();
