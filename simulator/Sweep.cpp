/*
 * Holds a sweep's values in one of two forms and delivers them in the display unit or, scaled by
 * the multiplier, in the base unit. A linear sweep computes value i from start and step and
 * ignores Values; the other styles read Values, and the counting, reading and limit methods branch
 * on that. The cursor methods move Fcurrent and answer through Cursor. Checking is a separate
 * step: count and getitems tolerate a bad range, while Validate raises. write and read exchange
 * the same keys with the project's text.
 */
#include "simulator/Sweep.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>

namespace {

QString Num(double x) { return FloatToStrC(x); }

[[noreturn]] void TooMany()
{
    throw ETrellinError("A sweep may hold at most " + std::to_string(TSweep::MaxValues) + " values");
}

} // namespace

TSweep::TSweep(const QString &nm, TsweepType Stype) : name(nm), sweeptype(Stype) {}

std::unique_ptr<TSweep> TSweep::CreateEx(const QString &Src)
{
    return std::make_unique<TSweep>(Src, st_freq);
}

// Fcurrent is not copied either, so the target's cursor stays where it was. A caller that needs
// ppdec sets it afterwards, as TSweepform::OkClick does.
void TSweep::Assign(const TSweep &m)
{
    name = m.name;
    Source = m.Source;
    sweeptype = m.sweeptype;
    SweepStyle = m.SweepStyle;
    unitsIndex = m.unitsIndex;
    start = m.start;
    stop = m.stop;
    step = m.step;
    multiplier = m.multiplier;
    variable = m.variable;
    Units = m.Units;
    Values = m.Values;
}

std::unique_ptr<TSweep> TSweep::Clone() const
{
    auto s = std::make_unique<TSweep>(name, sweeptype);
    s->Assign(*this);
    return s;
}

int TSweep::count() const
{
    if (SweepStyle != ss_lin)
        return int(std::min<std::size_t>(Values.size(), MaxValues));
    // Written as a negation so that a NaN step is caught as well, which a test for step <= 0 would
    // let through.
    if (!(step > 0) || !std::isfinite(start) || !std::isfinite(stop))
        return 1;
    // Rounding absorbs the error of a decimal step: 1 to 2 by 0.1 divides to about 10 and counts
    // 11 values. The limit is compared as a double, because converting a number too large for int
    // is undefined.
    const double n = std::nearbyint(std::fabs(stop - start) / step) + 1;
    return n < MaxValues ? int(n) : MaxValues;
}

double TSweep::getitems(int i) const
{
    // One rounding of start + i steps: 1 + 3 x 0.1 is 1.3, not the
    // 1.3000000000000003 of a product rounded before the sum.
    if (SweepStyle == ss_lin)
        return std::fma(double(i), step, start);
    // Only a list checks its index and answers 0 outside it; the linear branch above computes a
    // value for whatever i it gets.
    return (i >= 0 && std::size_t(i) < Values.size()) ? Values[std::size_t(i)] : 0;
}

void TSweep::setitems(int i, double v)
{
    if (i >= 0 && std::size_t(i) < Values.size())
        Values[std::size_t(i)] = v;
}

void TSweep::setAbs(int i, double v)
{
    if (SweepStyle != ss_lin)
        setitems(i, v);
}

double TSweep::min() const
{
    if (SweepStyle == ss_lin)
        return start;
    // The first and last entries stand for the limits, which holds for a list in ascending order,
    // as TSweepform::SortList leaves it.
    return Values.empty() ? 0 : Values.front();
}

double TSweep::max() const
{
    if (SweepStyle == ss_lin)
        return stop;
    return Values.empty() ? 0 : Values.back();
}

double TSweep::getAbs(int i) const { return ScaleFrequency(getitems(i), multiplier, 1); }

double TSweep::Cursor() const
{
    // Rounding in count() can put the last value past stop: 1 to 2 by 0.6 counts 3 values, 1, 1.6
    // and 2.2, and the cursor gives 2 for the third. The limit is applied before scaling because
    // max() is in the display unit.
    return ScaleFrequency(std::min(getitems(Fcurrent), max()), multiplier, 1);
}

double TSweep::first()
{
    Fcurrent = 0;
    return Cursor();
}

double TSweep::Next()
{
    // At the last value the cursor stays and returns it again, so a loop has to end by count() and
    // not by a change of value.
    if (Fcurrent < count() - 1)
        ++Fcurrent;
    return Cursor();
}

double TSweep::last()
{
    // An empty list has count() - 1 = -1; the index then stays 0 and the cursor answers 0.
    Fcurrent = std::max(count() - 1, 0);
    return Cursor();
}

double TSweep::Prev()
{
    if (Fcurrent > 0)
        --Fcurrent;
    return Cursor();
}

QString TSweep::SweepText() const
{
    switch (sweeptype) {
    case st_freq:
        return QStringLiteral("Frequency");
    case st_level:
        return QStringLiteral("Level");
    case st_time:
        return QStringLiteral("Time");
    default:
        return {};
    }
}

void TSweep::Validate() const
{
    if (SweepStyle == ss_lin) {
        if (!(step > 0) || !std::isfinite(step))
            throw ETrellinError("The step of sweep \"" + name.toStdString() + "\" must be greater than 0");
        // The limit is tested here because count() caps silently: 0 to 1000000 by 1 needs 1000001
        // values and is refused.
        if (!std::isfinite(start) || !std::isfinite(stop) || std::fabs(stop - start) / step + 1 > MaxValues)
            TooMany();
    } else if (Values.size() > std::size_t(MaxValues)) {
        TooMany();
    }
}

std::vector<double> TSweep::LogRange(double start, double stop, int pointsPerDecade, std::size_t already)
{
    if (!(start > 0))
        throw ETrellinError("The start of a logarithmic sweep must be greater than 0");
    if (pointsPerDecade <= 0)
        throw ETrellinError("Points per decade must be greater than 0");
    std::vector<double> v;
    double x = 0;
    // The test looks at the value before, so the range ends with the first value at or above stop:
    // 1 to 5 at 2 points per decade gives 1, 3.16 and 10. The d == 0 case lets start in even when
    // it is not below stop.
    for (int d = 0; d == 0 || x < stop; ++d) {
        if (already + v.size() >= std::size_t(MaxValues))
            TooMany();
        // Computed from start each time, so that rounding errors do not build up along the range.
        x = start * std::pow(10.0, double(d) / pointsPerDecade);
        v.push_back(x);
    }
    return v;
}

std::vector<double> TSweep::LinRange(double start, double stop, double step, std::size_t already)
{
    if (!(step > 0) || !std::isfinite(step))
        throw ETrellinError("The step of a sweep must be greater than 0");
    // Unlike count(), this keeps the sign of the difference: 5 to 1 by 1 gives -3, and the result
    // is an empty list.
    const double n = std::nearbyint((stop - start) / step + 1);
    if (!std::isfinite(n) || n + double(already) > MaxValues)
        TooMany();
    std::vector<double> v;
    for (int b = 0; b < int(n); ++b)
        v.push_back(std::fma(double(b), step, start));
    return v;
}

void TSweep::write(QStringList &F) const
{
    F.append("Sweep=" + QuoteString(name));
    F.append("  Source=" + QuoteString(Source));
    F.append("  Var=" + variable);
    F.append("  Type=" + QString::number(int(sweeptype)));
    F.append("  Style=" + QString::number(int(SweepStyle)));
    F.append("  Start=" + Num(start));
    F.append("  Stop=" + Num(stop));
    F.append("  Step=" + Num(step));
    F.append("  ppdec=" + Num(ppdec));
    F.append("  Mult=" + Num(multiplier));
    F.append("  Uindex=" + QString::number(unitsIndex));
    F.append("  Units=" + Units);
    // The count precedes the values because read takes that many items from the lines that follow.
    F.append("  Values=" + QString::number(Values.size()));
    for (std::size_t first = 0; first < Values.size(); first += 10) {
        QStringList line;
        for (std::size_t i = first; i < std::min(first + 10, Values.size()); ++i)
            line.append(Num(Values[i]));
        F.append("    " + line.join(u','));
    }
    F.append("EndSweep");
}

void TSweep::read(TFileParser &F)
{
    while (!F.GetLine().isEmpty()) {
        const QString &k = F.nm;
        if (k == "ENDSWEEP")
            return;
        // Keys may come in any order, one that is absent leaves its field as it was, and an
        // unknown one is passed over. Type and style are clamped before the cast, so a number out
        // of range becomes the nearest end.
        if (k == "SOURCE")
            Source = F.GetString();
        else if (k == "VAR")
            variable = F.GetString();
        else if (k == "TYPE")
            sweeptype = TsweepType(std::clamp(F.GetInt(), 0, int(st_any)));
        else if (k == "STYLE")
            SweepStyle = Tsweepstyle(std::clamp(F.GetInt(), 0, int(ss_list)));
        else if (k == "START")
            start = F.GetFloat();
        else if (k == "STOP")
            stop = F.GetFloat();
        else if (k == "STEP")
            step = F.GetFloat();
        else if (k == "PPDEC")
            ppdec = F.GetInt();
        else if (k == "MULT")
            multiplier = F.GetFloat();
        else if (k == "UINDEX")
            unitsIndex = F.GetInt();
        else if (k == "UNITS")
            Units = F.GetString();
        else if (k == "VALUES") {
            const int n = std::max(0, F.GetInt());
            if (n > MaxValues)
                RaiseReadError(F.ln, "A sweep may hold at most " + QString::number(MaxValues) + " values");
            Values.clear();
            // The values follow on lines of their own; the count says how many to take.
            while (int(Values.size()) < n) {
                if (F.LineEmpty()) {
                    // A short list ends where the keys go on.
                    const QString next = F.GetLineX();
                    if (next.isEmpty())
                        break;
                    if (next.contains(u'=') || next.compare(u"EndSweep", Qt::CaseInsensitive) == 0) {
                        // The line is handed back for the outer loop to read as a key; otherwise
                        // an EndSweep met here would be lost.
                        F.backup();
                        F.Line.clear();
                        break;
                    }
                }
                const QString item = F.GetString();
                double v = 0;
                if (!TryStrToFloatC(item, v))
                    RaiseReadError(F.ln, "'" + item + "' is not a valid floating point value");
                Values.push_back(v);
            }
        }
    }
    // Reached only when GetLine comes back empty, since the ENDSWEEP key returns from inside the
    // loop.
    F.Want("EndSweep");
}
