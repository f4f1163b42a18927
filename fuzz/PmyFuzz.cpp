// An XY chart file (every version) opened on an XY chart page, painted and
// written back.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"

int FuzzPmy(const std::uint8_t *data, std::size_t size)
{
    const QString fn = fuzz::InputFile(data, size, QStringLiteral(".pmy"));
    TChartFrame page(nullptr, QStringLiteral("fuzz"), gtXY);
    try {
        page.OpenFile(fn);
    } catch (const ETrellinError &) {
    }
    fuzz::PaintAll(*page.XY());
    QStringList block;
    page.WriteBlock(block);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzPmy)
