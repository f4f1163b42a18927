#pragma once
// A sweep: a named list of values in a display unit with a multiplier to the
// base unit, either a linear range (start, stop, step) or an explicit list.
// The project keeps its sweeps as "Sweep=" blocks.

#include "numeric/SweepTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class TFileParser;

class TSweep {
public:
    // A frequency sweep from 1 to 10 GHz in steps of 1.
    explicit TSweep(const QString &nm, TsweepType Stype = st_freq);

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

    void Add(double value) { Values.push_back(value); }
    // Linear: round(|stop - start| / step) + 1; lists: the number of values.
    int count() const;
    double getitems(int i) const;
    double getAbs(int i) const { return getitems(i) * multiplier; }
    double min() const;
    double max() const;

    // Appends the "Sweep=" block.
    void write(QStringList &F) const;
    // Reads the block after its "Sweep=" line, up to "EndSweep".
    void read(TFileParser &F);
};
