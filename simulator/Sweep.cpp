#include "simulator/Sweep.h"

#include "data/FileParser.h"

#include <cmath>

namespace {
QString Num(double x) { return QString::fromStdString(FloatToStrDot(x)); }
} // namespace

TSweep::TSweep(const QString &nm, TsweepType Stype) : name(nm), sweeptype(Stype) {}

int TSweep::count() const
{
    if (SweepStyle != ss_lin)
        return int(Values.size());
    if (step == 0)
        return 1;
    return int(std::nearbyint(std::fabs(stop - start) / step)) + 1;
}

double TSweep::getitems(int i) const
{
    if (SweepStyle == ss_lin)
        return start + i * step;
    return (i >= 0 && std::size_t(i) < Values.size()) ? Values[std::size_t(i)] : 0;
}

double TSweep::min() const
{
    if (SweepStyle == ss_lin)
        return start;
    return Values.empty() ? 0 : Values.front();
}

double TSweep::max() const
{
    if (SweepStyle == ss_lin)
        return stop;
    return Values.empty() ? 0 : Values.back();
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
            Values.clear();
            while (int(Values.size()) < n && !F.Eot) {
                if (F.Line.trimmed().isEmpty() && F.GetLineX().isEmpty())
                    break;
                Values.push_back(F.GetFloat());
            }
        }
    }
    F.Want("EndSweep");
}
