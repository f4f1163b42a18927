#pragma once
// A sweep: a named list of values in a display unit with a multiplier to the
// base unit, either a linear range (start, stop, step) or an explicit list
// (made by a logarithmic range or by hand). The solver takes its frequencies
// from one; the project keeps its sweeps as "Sweep=" blocks, whose numbers
// always have a point.

#include "numeric/SweepTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFileParser;

class TSweep {
public:
    // No sweep holds more values than this.
    static constexpr int MaxValues = 1000000;

    // A sweep of the kind from 1 to 10 in steps of 1, in GHz.
    explicit TSweep(const QString &nm, TsweepType Stype = st_freq);
    // CreateEx: a frequency sweep named Src.
    static std::unique_ptr<TSweep> CreateEx(const QString &Src);

    int Fcurrent = 0;
    double start = 1;
    double stop = 10;
    double step = 1;
    double multiplier = 1e9;
    QString name;
    TsweepType sweeptype = st_freq;
    Tsweepstyle SweepStyle = ss_lin;
    QString Source;
    QString variable;
    int unitsIndex = 8;
    int ppdec = 10;
    QString Units = QStringLiteral("GHz");
    std::vector<double> Values;

    // Copies everything but ppdec.
    void Assign(const TSweep &m);
    std::unique_ptr<TSweep> Clone() const;
    void Add(double value) { Values.push_back(value); }
    void clear() { Values.clear(); }
    // Linear: round(|stop - start| / step) + 1 (1 for a step that is not
    // positive); lists: the number of values. Never more than MaxValues.
    int count() const;
    double getitems(int i) const;
    void setitems(int i, double v);
    // Value i in the base unit: the value's decimal with its point moved
    // (1.3 GHz is 1300000000 Hz), as a file gives and takes frequencies.
    double getAbs(int i) const;
    // A list sweep's value i = v as given (not divided by the multiplier).
    void setAbs(int i, double v);
    double AbsStep() const { return step * multiplier; }
    double min() const;
    double max() const;
    // A cursor over the items, each limited to max and in the base unit.
    double first();
    double Next();
    double last();
    double Prev();
    void reset() { Fcurrent = 0; }
    // "Frequency", "Level" or "Time", else empty.
    QString SweepText() const;
    // Raises ETrellinError when the sweep cannot be used: a linear step that
    // is not positive, or more than MaxValues values.
    void Validate() const;

    // Appends start * 10^(d / pointsPerDecade), d = 0, 1, ..., while the value
    // before is below stop. Raises for start <= 0, pointsPerDecade <= 0, or
    // more than MaxValues values in all; nothing is appended then.
    static std::vector<double> LogRange(double start, double stop, int pointsPerDecade, std::size_t already = 0);
    // start + b * step for b = 0 .. round((stop - start) / step); raises for
    // step <= 0 or too many values.
    static std::vector<double> LinRange(double start, double stop, double step, std::size_t already = 0);

    // Appends the "Sweep=" block.
    void write(QStringList &F) const;
    // Reads the block after its "Sweep=" line, up to "EndSweep".
    void read(TFileParser &F);

private:
    double Cursor() const;
};
