// The data sets of other programs' files that a project keeps: load-pull
// measurements, swept load-pull plans and IBIS models. The first byte picks
// the extension of the name, which picks the kind and its layout: 0 ".lpd",
// 1 ".lp", 2 ".sp", 3 ".lp2", 4 ".spl", 5 ".lpc", else ".ibs". The text is
// imported, stored as the project stores it, and parsed again from there.
// Load-pull data are then contoured as the load-pull dialog draws them.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "analysis/LoadPullPlot.h"
#include "data/Dataset.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <memory>

int FuzzDataSet(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char *const suffixes[] = {".lpd", ".lp", ".sp", ".lp2", ".spl", ".lpc", ".ibs"};
    const QString fn = fuzz::InputFile(data + 1, size - 1, QString::fromLatin1(suffixes[std::min<int>(data[0], 6)]));
    try {
        std::unique_ptr<Tdataset> d = CreateDatasetForFile(fn);
        if (!d)
            return 0;
        d->ImportFile(fn);
        QStringList stored;
        d->AddText(stored, QString());
        if (std::unique_ptr<Tdataset> again = d->Clone()) {
            again->SetText(d->text);
            again->Compile();
        }
        if (IsLoadPullDataset(d.get()) && !LoadPullLists(*d).Measures.isEmpty()) {
            TLoadPullChoice choice;
            choice.Z0 = LoadPullLists(*d).Z0;
            const TLoadPullPoints points = LoadPullPoints(*d, choice);
            std::vector<double> levels = ContourLevels(MeasurementRange(points));
            levels.resize(std::min<std::size_t>(levels.size(), 5));
            LoadPullContours(points, levels, QString());
            ConstantVswrCurve(points, 2);
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzDataSet)
