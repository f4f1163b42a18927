// Load-pull files as the load-pull dialog meets them: measurements (".lpd",
// ".lpc" impedance tables; ".lp", ".sp", ".lp2", ".lp3" position tables)
// and swept plans (".spl"). Byte 0 picks the extension (its value modulo 7),
// byte 1 the dialog's choices among what its lists offer; the rest is the
// file. The file is imported, stored and parsed again as the project does,
// then each plot the dialog offers is made from it: the impedance points,
// contours, constant VSWR and, for swept plans, the contour at a second
// quantity and one quantity against another.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "analysis/LoadPullPlot.h"
#include "data/Dataset.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <memory>

namespace {

// A choice within the lists: the byte's bits, taken modulo each list's length.
TLoadPullChoice Choose(const Tdataset &d, std::uint8_t bits)
{
    TLoadPullChoice c;
    c.Freq = bits >> 6 & 1;
    c.Var = bits >> 7 & 1;
    const TLoadPullLists lists = LoadPullLists(d, c.Freq, c.Var);
    const auto pick = [](int choice, qsizetype count) { return count > 0 ? int(choice % count) : 0; };
    c.Measure = pick(bits & 3, lists.Measures.size());
    c.Measure2 = pick(bits >> 2 & 3, lists.Measures.size());
    c.GammaSet = pick(bits >> 4 & 1, lists.GammaNames.size());
    c.VarPoint = 1 + pick(bits >> 5 & 1, lists.VarPoints);
    c.Z0 = lists.Z0;
    return c;
}

void Contours(const TLoadPullPoints &points)
{
    if (points.Count() == 0)
        return;
    std::vector<double> levels = ContourLevels(MeasurementRange(points));
    levels.resize(std::min<std::size_t>(levels.size(), 5));
    LoadPullContours(points, levels, QStringLiteral("dBm"));
    LoadPullGammas(points);
    ConstantVswrCurve(points, 2);
}

void Plots(const Tdataset &d, std::uint8_t bits)
{
    if (LoadPullLists(d).Measures.isEmpty())
        return;
    const TLoadPullChoice c = Choose(d, bits);
    try {
        Contours(LoadPullPoints(d, c));
    } catch (const ETrellinError &) {
    }
    if (!LoadPullLists(d).Swept)
        return;
    double min = 0, max = 0;
    if (!Meas2Range(d, c, min, max))
        return;
    TLoadPullChoice at = c;
    at.Target = (min + max) / 2;
    try {
        Contours(TargetPoints(d, at));
    } catch (const ETrellinError &) {
    }
    MeasVsMeas(d, c);
}

} // namespace

int FuzzLoadPull(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const char *const suffixes[] = {".lpd", ".lpc", ".lp", ".sp", ".lp2", ".lp3", ".spl"};
    const QString fn = fuzz::InputFile(data + 2, size - 2, QString::fromLatin1(suffixes[data[0] % 7]));
    try {
        std::unique_ptr<Tdataset> d = CreateDatasetForFile(fn);
        fuzz::Require(d && IsLoadPullDataset(d.get()), "a load-pull name makes a load-pull data set");
        d->ImportFile(fn);
        QStringList stored;
        d->AddText(stored, QString());
        std::unique_ptr<Tdataset> again = d->Clone();
        if (again) {
            again->SetText(d->text);
            again->Compile();
        }
        Plots(again ? *again : *d, data[1]);
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzLoadPull)
