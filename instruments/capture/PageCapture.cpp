/*
 * Copies traces from a network analyser's screen buffer into a chart page as curves. The captures
 * that work on a TVNA run inside WithAnalyser, which hands the analyser back however they end.
 * Within it the order matters: set up the analyser, let ReadScreen fill vna.Screen, choose a unit
 * from the frequencies now in that buffer, then have DrawTrace plot it. The page's Row.Vectors
 * flag decides both what is read and what is drawn, so both steps must be given the same page.
 */
#include "instruments/capture/PageCapture.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/VNA.h"
#include "numeric/Errors.h"

namespace {

// Runs a capture; the analyser sweeps on its own under local control after
// it on every path. A failure of the release after a failed capture is not
// reported, so that it cannot hide why the capture ended.
template <class F>
void WithAnalyser(TVNA &vna, F capture)
{
    try {
        capture();
    } catch (...) {
        ReleaseAnalyser(vna);
        throw;
    }
    // Outside the try, so an exception raised while handing back after a good capture reaches the
    // caller.
    vna.Cont();
    vna.Local();
}

// The analyser's trace buffer as a curve of the page; the scales are fitted
// when it is the page's only curve.
void DrawTrace(TVNA &vna, TChartFrame &page, const QString &name, const TCaptureUnit &unit, bool setUnits)
{
    const bool vectors = page.Kind().Row.Vectors;
    if (setUnits)
        page.SetXUnits(unit.Text);
    // A vector page carries the unit on the curve. Other pages get an empty curve unit and an
    // imaginary part of 0.
    const int curve = page.AddCurve(name, vectors ? unit.Text : QString());
    for (const Tvpoint &p : vna.Screen.Fpoints)
        page.AddPoint(curve, p.Frequency / unit.Divisor, p.Data.r, vectors ? p.Data.i : 0.0);
    // Counted after AddCurve, so 1 means the page was empty before. Later curves leave the scales
    // alone.
    if (page.Curvecount() == 1) {
        page.RescaleX();
        page.RescaleLeft();
    }
    page.DataChanged = true;
    page.PaintChart();
}

void ReadScreen(TVNA &vna, const TChartFrame &page)
{
    if (page.Kind().Row.Vectors)
        vna.GetVectorScreen(0);
    else
        vna.GetGridScreen(0);
}

} // namespace

// The bounds are strict: exactly 1e9 gives MHz and is plotted as 1000. An empty sweep is passed as
// 0 and gets Hz with divisor 1.
TCaptureUnit SweepUnit(double f)
{
    if (f > 1e9)
        return {QStringLiteral("GHz"), 1e9};
    if (f > 1e6)
        return {QStringLiteral("MHz"), 1e6};
    if (f > 1000)
        return {QStringLiteral("KHz"), 1000};
    return {QStringLiteral("Hz"), 1};
}

// Between 1e6 and 1e7 this differs from SweepUnit: 5e6 stays undivided and without a unit text,
// while 2e7 becomes 20 MHz.
TCaptureUnit SnapUnit(double f)
{
    if (f > 1e9)
        return {QStringLiteral("GHz"), 1e9};
    if (f > 1e7)
        return {QStringLiteral("MHz"), 1e6};
    return {QString(), 1};
}

void CaptureSParameter(TVNA &vna, TChartFrame &page, int from, int to)
{
    static const TVNAmeasure measures[2][2] = {{TVNAmeasure::S11, TVNAmeasure::S12},
                                               {TVNAmeasure::S21, TVNAmeasure::S22}};
    // Checked before WithAnalyser, so a bad pair sends nothing to the analyser and both table
    // indices stay 0 or 1.
    if (from < 1 || from > 2 || to < 1 || to > 2)
        throw ETrellinError("No such S-parameter");
    WithAnalyser(vna, [&] {
        vna.SingleSweep();
        vna.SetChannel(1);
        vna.SetMeasureValue(measures[from - 1][to - 1]);
        // Must follow SetMeasureValue, so that the sweep read next was taken with the chosen
        // parameter.
        vna.TakeSweep();
        ReadScreen(vna, page);
        const QString name = QStringLiteral("S[%1,%2]").arg(from).arg(to);
        if (page.Kind().Row.Vectors) {
            const int n = vna.Screen.count();
            const TCaptureUnit unit = SweepUnit(n > 0 ? vna.Screen.Fpoints[std::size_t(n - 1)].Frequency : 0);
            DrawTrace(vna, page, name, unit, page.Curvecount() == 0);
        } else {
            // XY pages always plot over GHz.
            DrawTrace(vna, page, name, {QString(), 1e9}, false);
        }
    });
}

void CaptureSnap(TVNA &vna, TChartFrame &page)
{
    WithAnalyser(vna, [&] {
        ReadScreen(vna, page);
        const TCaptureUnit unit = SnapUnit(vna.Screen.count() > 0 ? vna.Screen.MaxFreq() : 0);
        // A grid page takes the unit as its x unit; a vector page keeps its own, and the curve
        // carries the text.
        DrawTrace(vna, page, QStringLiteral("Snap"), unit, !page.Kind().Row.Vectors);
    });
}

void CaptureScreenSnap(TChartFrame &page, int trace)
{
    if (page.Kind().Row.Vectors)
        throw ETrellinError("Instrument capture requires grid chart");
    CaptureSnapshot(&page, trace);
}

bool OffersCatalog(const TVNA *vna)
{
    if (!vna)
        return false;
    return vna->FamilyHas(ffCatalogMenu);
}

std::vector<TCatalogEntry> ReadCatalog(TVNA &vna)
{
    std::vector<TCatalogEntry> entries;
    WithAnalyser(vna, [&] {
        for (const QString &row : vna.catalog()) {
            // Skipped rows leave no entry, so positions in the result count the non-empty rows
            // only.
            if (row.isEmpty())
                continue;
            TCatalogEntry e;
            // Text that is no digit gives 0; the entry is still listed, but CaptureCatalogEntry
            // refuses it.
            e.Channel = row.left(1).toInt();
            const QString rest = row.mid(1);
            // "1CH1_S21_2=S21" becomes channel 1, name "CH1_S21_2" and measurement "S21". Without
            // "=" the whole rest is the name and the measurement stays empty.
            const qsizetype eq = rest.indexOf(u'=');
            e.Name = eq < 0 ? rest : rest.left(eq);
            e.Measurement = eq < 0 ? QString() : rest.mid(eq + 1);
            entries.push_back(e);
        }
    });
    return entries;
}

void CaptureCatalogEntry(TVNA &vna, TChartFrame &page, const TCatalogEntry &entry, int row)
{
    if (entry.Channel < 1)
        throw ETrellinError("The catalogue entry names no channel");
    WithAnalyser(vna, [&] {
        vna.SetChannel(entry.Channel);
        vna.CurveSelect(entry.Name, row);
        ReadScreen(vna, page);
        if (page.Kind().Row.Vectors) {
            // Matched in any letter case, so "MHz" divides by 1e6; an unknown text leaves the
            // frequencies undivided.
            const QString units = page.XUnits().toUpper();
            TCaptureUnit unit{page.XUnits(), units == QLatin1String("GHZ")   ? 1e9
                                             : units == QLatin1String("MHZ") ? 1e6
                                             : units == QLatin1String("KHZ") ? 1e3
                                                                             : 1.0};
            const bool chooseUnit = page.XUnits().isEmpty();
            if (chooseUnit) {
                unit = SweepUnit(vna.Screen.count() > 0 ? vna.Screen.MaxFreq() : 0);
                if (unit.Divisor == 1)
                    unit.Text.clear(); // plain Hz: the page keeps no unit text
            }
            // The page holds the unit here, so the curve's own unit text is left empty.
            const TCaptureUnit named{QString(), unit.Divisor};
            if (chooseUnit)
                page.SetXUnits(unit.Text);
            DrawTrace(vna, page, entry.Measurement, named, false);
        } else {
            const int n = vna.Screen.count();
            const TCaptureUnit unit = SnapUnit(n > 0 ? vna.Screen.Fpoints[std::size_t(n - 1)].Frequency : 0);
            DrawTrace(vna, page, entry.Name, unit, true);
        }
    });
}
