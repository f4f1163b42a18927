/*
 * Keeps limit lines, tests values against them, and writes and reads them as text blocks. AddText
 * and Load must change together: the count line announces how many points follow, packed as x, y,
 * z triples with eight points to a line. TestLimit relies on the points being in ascending x.
 * TLimits owns its lines, so a pointer from Add, find or MItems is valid only until that line is
 * removed or the list is cleared.
 */
#include "chartpages/Limits.h"
#include "data/CNumber.h"

#include "data/FileParser.h"
#include "data/SingleQuoted.h"

namespace {
QString Num(double x) { return FloatToStrC(x); }
} // namespace

TLimit::TLimit(const QString &nm, int Stype)
{
    name = nm.toStdString();
    Gtype = Stype;
    enabled = true;
    Hash = 5;
}

TLimit::~TLimit() { Ref.clear(); }

void TLimit::Assign(const TLimit &o)
{
    Gtype = o.Gtype;
    enabled = o.enabled;
    Hash = o.Hash;
    values = o.values;
}

std::unique_ptr<TLimit> TLimit::clone() const
{
    // The copy starts with an empty Ref and with Target and Tol at 0, because Assign carries none
    // of them over.
    auto c = std::make_unique<TLimit>(Name());
    c->Assign(*this);
    return c;
}

bool TLimit::TestLimit(double X, double Y) const
{
    const int n = count();
    // The line sets no bound up to and including its first x, so every Y passes there.
    if (n == 0 || X <= values[0].x)
        return true;
    int i = 1;
    // Stops at the first point beyond X, or at the last point. For points at 1, 2 and 4 and X = 3,
    // i ends at 2 and the piece from 2 to 4 applies.
    while (i < n - 1 && X >= values[std::size_t(i)].x)
        ++i;
    double lo = 0;
    double hi = 0;
    const TXYZpoint &last = values[std::size_t(n - 1)];
    // From the last point on, its bounds continue flat. A line with a single point also ends up
    // here.
    if (X >= last.x) {
        lo = last.y;
        hi = last.z;
    } else {
        const TXYZpoint &a = values[std::size_t(i - 1)];
        const TXYZpoint &b = values[std::size_t(i)];
        if (b.x == a.x) {
            lo = b.y;
            hi = b.z;
        } else {
            // Linear interpolation: between (2, 10) and (4, 20), X = 3 gives a bound of 15.
            lo = a.y + (b.y - a.y) / (b.x - a.x) * (X - a.x);
            hi = a.z + (b.z - a.z) / (b.x - a.x) * (X - a.x);
        }
    }
    switch (Gtype) {
    // A Y exactly on the bound fails kinds 0 and 1, while kind 2 accepts both of its ends.
    case 0: return Y < lo;
    case 1: return Y > lo;
    case 2: return !(Y < lo) && !(Y > hi);
    default: return true;
    }
}

void TLimit::AddText(QStringList &F, const QString &indent) const
{
    F.append(indent + "Limit=" + QuoteString(Name()));
    F.append(indent + "  Goal=" + QString::number(Gtype));
    F.append(indent + "  Target=" + Num(Target));
    F.append(indent + "  Tol=" + Num(Tol));
    F.append(indent + "  Hash=" + QString::number(Hash));
    F.append(indent + "  count=" + QString::number(count()));
    // Twenty points are written as lines of 8, 8 and 4. All three numbers are written for every
    // kind, since Load reads three per point.
    for (int first = 0; first < count(); first += 8) {
        QStringList nums;
        for (int i = first; i < std::min(first + 8, count()); ++i) {
            const TXYZpoint &p = values[std::size_t(i)];
            nums << Num(p.x) << Num(p.y) << Num(p.z);
        }
        F.append(indent + "  " + nums.join(u','));
    }
    F.append(indent + "Endlimit");
}

void TLimit::Load(TFileParser &F)
{
    while (!F.GetLine().isEmpty()) {
        const QString &k = F.nm;
        if (k == "ENDLIMIT")
            return;
        if (k == "TARGET") {
            Target = F.GetFloat();
        } else if (k == "GOAL") {
            Gtype = F.GetInt();
        } else if (k == "TOL") {
            Tol = F.GetFloat();
        } else if (k == "HASH") {
            Hash = F.GetInt();
        } else if (k == "COUNT") {
            // Eight points a line: a count beyond what the text holds is damage.
            const int n = std::max(0, F.GetInt());
            if (n / 8 > F.size() - F.ln)
                RaiseReadError(F.ln, "\"count=" + QString::number(n) + "\" is more than the file holds.");
            // Runs only after the check above, so a damaged count cannot ask for a huge block of
            // memory. Points the text does not reach stay zero.
            values.assign(std::size_t(n), TXYZpoint{});
            int i = 0;
            // A partly filled last line counts too: 20 points take 2 + 1 = 3 lines, 16 take just
            // 2.
            const int lines = n / 8 + (n % 8 ? 1 : 0);
            for (int l = 0; l < lines && !F.Eot; ++l) {
                F.GetLineX();
                for (int j = 0; j < 8 && i < n; ++j, ++i) {
                    TXYZpoint &p = values[std::size_t(i)];
                    p.x = F.GetFloat();
                    p.y = F.GetFloat();
                    p.z = F.GetFloat();
                }
            }
        }
    }
    F.Want("Endlimit");
}

QString ReadLimitName(TFileParser &F)
{
    return ReadSingleQuoted(F);
}

TLimit *TLimits::Add(std::unique_ptr<TLimit> L)
{
    FItems.push_back(std::move(L));
    return FItems.back().get();
}

TLimit *TLimits::find(const QString &Aname) const
{
    if (Aname.isEmpty())
        return nullptr;
    TLimit *found = nullptr;
    // The search runs on after a match, so the latest of several equal names wins. Remove erases
    // the earliest, so find may still return a line of that name afterwards.
    for (const auto &l : FItems)
        if (l->Name().compare(Aname, Qt::CaseInsensitive) == 0)
            found = l.get();
    return found;
}

bool TLimits::Remove(const QString &Aname)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if ((*it)->Name().compare(Aname, Qt::CaseInsensitive) == 0) {
            FItems.erase(it);
            return true;
        }
    return false;
}

int TLimits::IndexOf(const TLimit *L) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == L)
            return int(i);
    return -1;
}

TLimits &ProjectLimits()
{
    // A local static is built on the first call, so it is ready even for code that runs during the
    // start-up of other globals.
    static TLimits list;
    return list;
}
