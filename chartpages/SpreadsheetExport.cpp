/*
 * Lays the curves of a Smith or XY chart out as worksheet cells and writes them to a new .xlsx
 * workbook, which is then opened in the desktop's spreadsheet program. Both SpreadsheetCells
 * overloads collect their cells in a TSheet, where rows and columns count from 1: comments first,
 * headers in rows h and h + 1, numbers from row h + 2. ExportToSpreadsheet gets the cells through
 * the page's kind, tells the user which Smith curves were left out, and then prepares the folder,
 * finds a free name, writes and opens the file. A folder or workbook that cannot be made ends the
 * export with an exception before anything is opened.
 */
#include "chartpages/SpreadsheetExport.h"

#include "chartfiles/CsvFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FilingOptions.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>

namespace {

// Gathers cells in the order they are added and does not look for two cells at one position, so
// the callers must write each position once.
class TSheet {
public:
    explicit TSheet(int digits) : FDigits(digits) {}
    void Text(int row, int col, const QString &text) { FCells.push_back({row, col, text, 0, false}); }
    void Number(int row, int col, double v) { FCells.push_back({row, col, {}, v, true}); }
    // A value "as text": rounded to the chosen decimals as the text would
    // show it; a spreadsheet takes such text as the number it reads.
    void Rounded(int row, int col, double v)
    {
        Number(row, col, StrToFloat(FloatToStrRound(FDigits, v)));
    }
    // Moves the cells out, so this has to be the last call on a sheet.
    std::vector<TSheetCell> Take() { return std::move(FCells); }

private:
    int FDigits;
    std::vector<TSheetCell> FCells;
};

// The comment lines from row 1; returns the header row.
int Comments(TSheet &sheet, const QStringList &comments)
{
    for (qsizetype i = 0; i < comments.size(); ++i)
        sheet.Text(int(i) + 1, 1, comments[i]);
    // Three comments fill rows 1 to 3 and give header row 4; without comments the header is row 1.
    return int(comments.size()) + 1;
}

// A closed range, both ends included. The default 0..0 also stands for "no points" and still holds
// x = 0.
struct TXRange {
    double lo = 0, hi = 0;
    bool Holds(double x) const { return x >= lo && x <= hi; }
};

TXRange RangeOf(const Tfpointarray &points)
{
    TXRange r;
    if (points.empty())
        return r;
    // Looks through all points, so the range is right even when the X values do not ascend.
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](const Tfpoint &a, const Tfpoint &b) { return a.x < b.x; });
    return {lo->x, hi->x};
}

TXRange RangeOf(const TXYdata &d)
{
    return d.count() ? TXRange{d.MinXvalue(), d.MaxXvalue()} : TXRange{};
}

QString YTitleOf(const TXYchart &chart, const Tcurve &c)
{
    return c.YScale == RightScale ? chart.RightTitle : chart.LeftTitle;
}

} // namespace

std::vector<TSheetCell> SpreadsheetCells(const TSmithChart &chart, const TFilingOptions &options)
{
    TSheet sheet(options.ExDigits);
    const int h = Comments(sheet, chart.Comments);
    static const char *const parts[3][2] = {{"re", "im"}, {"Mag", "Ang"}, {"dB", "Ang"}};
    // An option outside 0..2 would index past the table of column titles; 5 is taken as 2, dB and
    // angle.
    const int format = std::clamp(options.ExDataFormat, 0, 2);
    sheet.Text(h, 1, TableColumnTitle(QStringLiteral("Freq"), chart.XUnits));
    // Reflections and transmissions only (charts/CurveQuantity.h): a delay
    // measured on the page has no pair of their parts.
    const QList<int> taken = CurvesTaken(chart, TCurveNeed::Coefficient);
    // c counts the curves taken, not those of the chart, so a curve left out leaves no gap: c = 0
    // fills columns 2 and 3, c = 1 columns 4 and 5.
    for (int c = 0; c < int(taken.size()); ++c) {
        const TVectCurve *curve = chart.GetCurve(taken[c]);
        sheet.Text(h, 2 * c + 2, curve->Legend + "(" + parts[format][0] + ")");
        sheet.Text(h, 2 * c + 3, curve->Legend + "(" + parts[format][1] + ")");
        for (int r = 0; r < int(curve->points.size()); ++r) {
            const Tvectorpoint &p = curve->points[std::size_t(r)];
            // After a conversion the r and i fields carry magnitude (or dB) and angle, in the same
            // order as the two column titles.
            const Tcomplex v = format == 0 ? p.Data : format == 1 ? RItoMA(p.Data) : RItoDB(p.Data);
            // The frequency column is written once, from the first curve taken. The other curves
            // are placed by point number; their own frequencies are not compared with it.
            if (c == 0)
                sheet.Number(h + 2 + r, 1, p.Frequency);
            sheet.Number(h + 2 + r, 2 * c + 2, v.r);
            sheet.Number(h + 2 + r, 2 * c + 3, v.i);
        }
    }
    return sheet.Take();
}

std::vector<TSheetCell> SpreadsheetCells(const TXYchart &chart, const TFilingOptions &options)
{
    TSheet sheet(options.ExDigits);
    const int h = Comments(sheet, chart.Comments);
    const QString xHeader = TableColumnTitle(chart.XTitle, chart.XUnits);
    const int method = options.ExDataWriteMeth;
    const int curves = chart.CurveCount();
    // Without curves only the comment cells are returned; the code below needs curve 0.
    if (curves == 0)
        return sheet.Take();
    // Methods 1 and 2 put curves with differing X values on one X column too: 1 uses the points of
    // curve 0, 2 an even grid over the chart's whole X range. Any other method does so only when
    // the data are common already.
    if (chart.HasCommonData() || method == 1 || method == 2) {
        sheet.Text(h + 1, 1, xHeader);
        const Tcurve *first = chart.Getcurve(0);
        // The X values of the unsegmented curves.
        std::vector<double> xs;
        if (method == 2) {
            double lo = 0, hi = 0;
            chart.GetMinMaxXvalues(lo, hi);
            // At least two points keep the divisor n - 1 above zero. With lo = 0, hi = 10 and n =
            // 5 the grid is 0, 2.5, 5, 7.5, 10.
            const int n = std::clamp(options.ExInterpPointCount, 2, 1000);
            for (int l = 0; l < n; ++l)
                xs.push_back(lo + l * (hi - lo) / (n - 1));
        } else {
            for (int i = 0; i < first->Points.count(); ++i)
                xs.push_back(first->Points.get(i).x);
        }
        // The next free column; column 1 belongs to the X values.
        int k = 2;
        for (int c = 0; c < curves; ++c) {
            const Tcurve &curve = *chart.Getcurve(c);
            const QString unit = chart.CurveUnits(curve);
            if (curve.SegmentCount() > 0) {
                sheet.Text(h, k, TableColumnTitle(curve.Legend, unit));
                for (int s = 0; s < curve.SegmentCount(); ++s) {
                    sheet.Text(h + 1, k, curve.Segments[std::size_t(s)].Name);
                    const TXRange range = RangeOf(curve.Segments[std::size_t(s)].data);
                    for (int i = 0; i < first->Points.count(); ++i) {
                        const double x = chart.GetCommonXdata(i);
                        // The segments share their rows, so the X column is written with the very
                        // first segment only.
                        if (c == 0 && s == 0)
                            sheet.Rounded(h + 2 + i, 1, x);
                        // Outside the segment's own range no cell is added, so nothing is
                        // extrapolated: a segment from 2 to 8 has no cell in the rows of X = 1 and
                        // X = 9.
                        if (range.Holds(x))
                            sheet.Rounded(h + 2 + i, k, curve.GetSegValue(s, x));
                    }
                    ++k;
                }
            } else {
                sheet.Text(h, k, curve.Legend);
                sheet.Text(h + 1, k, TableColumnTitle(YTitleOf(chart, curve), unit));
                const TXRange range = RangeOf(curve.Points);
                for (int i = 0; i < int(xs.size()); ++i) {
                    const double x = xs[std::size_t(i)];
                    if (c == 0)
                        sheet.Rounded(h + 2 + i, 1, x);
                    // The count is tested first because the range of an empty curve, 0..0, would
                    // accept x = 0.
                    if (curve.Points.count() && range.Holds(x))
                        sheet.Rounded(h + 2 + i, k, curve.Points.Value(x));
                }
            }
            // For a plain curve this is the step to the next column. After segments, which have
            // each moved k on already, it leaves the empty column: three segments from column 2
            // fill 2 to 4 and the next curve starts at 6.
            ++k;
        }
        return sheet.Take();
    }
    // Curves on X values of their own: an x,y column pair each.
    int k = 1;
    for (int c = 0; c < curves; ++c) {
        const Tcurve &curve = *chart.Getcurve(c);
        const QString unit = chart.CurveUnits(curve);
        if (curve.SegmentCount() > 0) {
            sheet.Text(h, k, TableColumnTitle(curve.Legend, unit));
            for (int s = 0; s < curve.SegmentCount(); ++s) {
                const Tsegment &seg = curve.Segments[std::size_t(s)];
                sheet.Text(h + 1, k, seg.Name);
                // The points are written as they stand, without interpolation, so the column pairs
                // may differ in length.
                for (int m = 0; m < int(seg.data.size()); ++m) {
                    sheet.Rounded(h + 2 + m, k, seg.data[std::size_t(m)].x);
                    sheet.Rounded(h + 2 + m, k + 1, seg.data[std::size_t(m)].y);
                }
                k += 2;
            }
        } else {
            sheet.Text(h, k, curve.Legend);
            sheet.Text(h + 1, k, xHeader);
            sheet.Text(h + 1, k + 1, TableColumnTitle(YTitleOf(chart, curve), unit));
            for (int i = 0; i < curve.Points.count(); ++i) {
                const Tfpoint p = curve.Points.get(i);
                sheet.Rounded(h + 2 + i, k, p.x);
                sheet.Rounded(h + 2 + i, k + 1, p.y);
            }
        }
        // After segments this leaves an empty pair: two segments from column 1 fill 1 to 4 and the
        // next curve starts at 7.
        k += 2;
    }
    return sheet.Take();
}

QString SpreadsheetFolder()
{
    // The user's own folder: a fixed name in the shared temporary folder
    // would let another user read the data or plant a link where the
    // workbook is written.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/sheets";
    if (!QDir().mkpath(folder))
        throw ETrellinError(("The folder " + QDir::toNativeSeparators(folder).toStdString() +
                             " for spreadsheets cannot be made"));
    // mkpath also succeeds when the folder exists already, so what is there has to be examined.
    // isDir follows a link to its target, which is why links are tested for separately.
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(::getuid()))
        throw ETrellinError(("The folder " + QDir::toNativeSeparators(folder).toStdString() +
                             " for spreadsheets is not the user's own folder"));
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw ETrellinError(("The folder " + QDir::toNativeSeparators(folder).toStdString() +
                             " for spreadsheets cannot be made private"));
    return folder;
}

QString ExportToSpreadsheet(TChartFrame &page)
{
    const std::vector<TSheetCell> cells = page.Kind().SpreadsheetCells(page, FilingOptions());
    if (const TSmithChart *smith = page.Smith()) {
        QStringList leftOut;
        // The same selection that laid out the cells, run again only to collect what it left out
        // for the message.
        CurvesTaken(*smith, TCurveNeed::Coefficient, &leftOut);
        SayLeftOut(QStringLiteral("Excel output"), leftOut, TCurveNeed::Coefficient);
    }
    const QString folder = SpreadsheetFolder();
    QString base = page.Caption;
    // The caption becomes a file name, so each character outside the listed set turns into an
    // underscore: "S11/S22" gives "S11_S22". This also removes any percent sign, which the chained
    // arg calls below could take for a place marker.
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.()-]")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("Chart");
    QString fileName = QDir(folder).filePath(base + ".xlsx");
    // Earlier workbooks are kept: after "Chart.xlsx" come "Chart (2).xlsx", "Chart (3).xlsx" and
    // so on.
    for (int n = 2; QFileInfo::exists(fileName); ++n)
        fileName = QDir(folder).filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
    WriteXlsxWorkbook(fileName, cells, base);
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ChartPageHost().OpenWorkbook(fileName))
        UserPrompt().Show(TPromptKind::Information,
                          "No program is set to open spreadsheets. The workbook was written to\n" +
                              QDir::toNativeSeparators(fileName));
    return fileName;
}
