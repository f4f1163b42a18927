// An MDIF file as a data set and on a Smith chart page, painted.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "data/MdifFile.h"
#include "numeric/Errors.h"

int FuzzMdif(const std::uint8_t *data, std::size_t size)
{
    const QString fn = fuzz::InputFile(data, size, QStringLiteral(".mdf"));
    try {
        TmdifFile d;
        d.ImportFile(fn);
    } catch (const ETrellinError &) {
    }
    TChartFrame page(nullptr, QStringLiteral("fuzz"), gtSmith);
    try {
        page.OpenFile(fn);
    } catch (const ETrellinError &) {
    }
    fuzz::PaintAll(*page.Smith());
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzMdif)
