// A CSV, PRN or text table: its header read as File > Open reads it before
// the import dialog, then imported on a chart page and painted. The first
// byte picks the page (0 XY, else Smith), the second the name's extension
// (0 ".csv", 1 ".prn", else ".txt").
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartfiles/CsvFile.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"

int FuzzCsv(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QString suffix = data[1] == 0 ? QStringLiteral(".csv") : data[1] == 1 ? QStringLiteral(".prn")
                                                                                : QStringLiteral(".txt");
    const QString fn = fuzz::InputFile(data + 2, size - 2, suffix);
    CsvHeaderOf(fn);
    TChartFrame page(nullptr, QStringLiteral("fuzz"), data[0] == 0 ? gtXY : gtSmith);
    try {
        page.OpenFile(fn);
    } catch (const ETrellinError &) {
    }
    if (page.XY())
        fuzz::PaintAll(*page.XY());
    else
        fuzz::PaintAll(*page.Smith());
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzCsv)
