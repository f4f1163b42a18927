// A Touchstone file opened on a Smith chart page, or merged into one that
// holds a curve already, and the page painted in every chart type. The first
// byte picks the port count of the name (1 to 4) and, by its bit 2, merging.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"

int FuzzTouchstoneOpen(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QString fn = fuzz::InputFile(data + 1, size - 1, ".s" + QString::number(data[0] % 4 + 1) + "p");
    TChartFrame page(nullptr, QStringLiteral("fuzz"), gtSmith);
    try {
        if (data[0] & 4) {
            const int c = page.Smith()->Addcurve(QStringLiteral("S[1,1]"), QStringLiteral("GHz"));
            page.Smith()->Addpoint(c, 1e9, 0.5, 0.5);
            LoadTouchstoneChart(fn, *page.Smith(), page.NoiseData, true);
        } else {
            page.OpenFile(fn);
        }
    } catch (const ETrellinError &) {
    }
    fuzz::PaintAll(*page.Smith());
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzTouchstoneOpen)
