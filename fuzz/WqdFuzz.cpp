// A Smith chart file (every version) opened on a Smith chart page, painted
// in every chart type, and written back.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"

int FuzzWqd(const std::uint8_t *data, std::size_t size)
{
    const QString fn = fuzz::InputFile(data, size, QStringLiteral(".wqd"));
    TChartFrame page(nullptr, QStringLiteral("fuzz"), gtSmith);
    try {
        page.OpenFile(fn);
    } catch (const ETrellinError &) {
    }
    fuzz::PaintAll(*page.Smith());
    QStringList block;
    page.WriteBlock(block);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzWqd)
