/*
 * Builds a list-style frequency sweep from the frequencies a data set holds. The kind of data set
 * is found by trying casts in turn. Touchstone and MDIF frequencies are converted from hertz into
 * a display unit, while a sweep plan's entries are taken over as they stand and only labelled.
 */
#include "simulator/DatasetSweep.h"

#include "data/MdifFile.h"
#include "data/SplFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Quantities.h"
#include "numeric/Vorntypes.h"

namespace {

// The frequency unit of that multiplier in the sweep's unit list; GHz when
// the word names none.
int FrequencyUnitIndex(double multiplier)
{
    // The comparison is exact, so a multiplier even slightly off a listed factor ends up as GHz.
    for (int i = 0; i < UnitCount(UTFreq); ++i)
        if (UnitFactor(UTFreq, i) == multiplier)
            return i;
    return UnitIndex("GHz", UTFreq);
}

std::unique_ptr<TSweep> ListSweep(const QString &name, int unitIndex, const Tdoublearray &hertz)
{
    auto s = std::make_unique<TSweep>(DatasetSweepName(name), st_freq);
    s->SweepStyle = ss_list;
    s->unitsIndex = unitIndex;
    s->multiplier = UnitFactor(UTFreq, unitIndex);
    s->Units = QString::fromStdString(UnitName(UTFreq, unitIndex));
    // The stored points are in the display unit: with GHz, 2.4e9 Hz is added as 2.4.
    for (double f : hertz)
        s->Add(FromSI(UTFreq, unitIndex, f));
    return s;
}

} // namespace

QString DatasetSweepName(const QString &datasetName) { return datasetName + ".Freq"; }

std::unique_ptr<TSweep> MakeDatasetSweep(const Tdataset &d)
{
    if (const auto *ts = dynamic_cast<const TtouchstoneFile *>(&d))
        // The values are given in the unit the sweep shows, so a file in MHz
        // lists MHz values labelled "MHz".
        return ListSweep(d.Name, FrequencyUnitIndex(FreqMultiplier(ts->Funits.toStdString())), ts->Frequencies);
    // A file without blocks still gives a sweep, one with no points, not null.
    if (const auto *mdif = dynamic_cast<const TmdifFile *>(&d))
        return ListSweep(d.Name, FrequencyUnitIndex(1e9),
                         mdif->Blocks.empty() ? Tdoublearray{} : mdif->Blocks.front().Frequencies);
    if (const auto *spl = dynamic_cast<const Tsplfile *>(&d)) {
        auto s = std::make_unique<TSweep>(DatasetSweepName(d.Name), st_freq);
        s->SweepStyle = ss_list;
        for (const TsplItem &item : spl->Frequencies)
            s->Add(item.Frequency);
        // The first entry's unit labels the whole sweep. Without entries or a unit word, the sweep
        // keeps the unit TSweep starts with.
        if (!spl->Frequencies.empty() && !spl->Frequencies.front().FreqUnits.isEmpty()) {
            s->Units = spl->Frequencies.front().FreqUnits;
            s->unitsIndex = FrequencyUnitIndex(FreqMultiplier(s->Units.toStdString()));
            s->multiplier = UnitFactor(UTFreq, s->unitsIndex);
        }
        return s;
    }
    return nullptr;
}
