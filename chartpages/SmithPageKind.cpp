// The Smith chart's page kind: network data on the plane and its views,
// its ".wqd" chart file, Touchstone and MDIF files, and tables.
#include "chartpages/ShippedPageKinds.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartLook.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/FileOpen.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/SmithPageBlock.h"
#include "chartpages/SpreadsheetExport.h"
#include "charts/SmithChart.h"
#include "data/FileKinds.h"
#include "data/FilingOptions.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QBoxLayout>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// A network of n ports has n times n parameters, one curve each, so the root of the curve count
// gives the ports: 4 curves make 2, 9 make 3. Other counts are rounded, 5 to 2 and 3 to 2; an
// empty page gives 0.
int PortsOf(const TChartFrame &page)
{
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(page.Curvecount()))));
}

// A page written under a Touchstone name without the options dialog (a
// script's save): the export choices of File Import/Export, the page's own
// reference for S data.
QString SaveTouchstoneDefaults(TChartFrame &page, const QString &fn)
{
    // The page's own port count comes first and the curves are counted only without one. A name
    // that does not suit the count is refused before anything is written.
    const int ports = page.NoPorts > 0 ? page.NoPorts : PortsOf(page);
    if (const QString why = TouchstoneNameRefusal(fn, ports); !why.isEmpty())
        throw ETrellinError(why.toStdString());
    const TFilingOptions &o = FilingOptions();
    // Y, Z and H normalised to the options' reference, as their dialog shows it.
    page.SaveToFile(fn, o.Digits, o.ParameterType == 0 ? page.Smith()->Impedance : o.Impedance, o.FreqUnitText(),
                    o.ParameterType, 0, ports, o.DataFormat);
    return fn;
}

// Holds no state of its own: its methods are const and work on the page handed in, so one object
// serves all Smith pages. What differs between pages lives in TChartFrame and its TSmithChart.
class TSmithPageKind : public TChartPageKind {
public:
    TSmithPageKind()
        : TChartPageKind({gtSmith, ptsmith, QStringLiteral("Vector Chart"), QStringLiteral("S"), 48, {}, true, true,
                          QStringLiteral("Trellin files (*.wqd)|*.wqd|Touchstone files (*.snp)|*.s?p|data files "
                                         "(*.csv)|*.csv|Jpeg files (*.jpg)|*.jpg|All files (*.*)|*.*"),
                          QStringLiteral("snp")})
    {
    }

    TChartControl *MakeControl(TChartFrame &page) const override
    {
        auto *chart = new TSmithChart(&page);
        // Set before ApplyStyle, so where the default style sets coloured traces itself, the style
        // has the last word.
        chart->SetColouredTraces(true);
        ChartDefaults().ApplyStyle(*chart);
        return chart;
    }

    void AddPageParts(TChartFrame &page) const override
    {
        page.GraphTabs = new TtabbedHeader(&page);
        page.GraphTabs->SetTabPos(tphBottom);
        // The place of a tab is the number of its view, passed unchanged to Setview and written to
        // the project file as "View=". Changing the order here would make saved pages open on
        // another view.
        page.GraphTabs->SetTabs(
            {"Zsmith", "Ysmith", "Polar", "Log Mag", "Lin Mag", "Tabular", "Phase", " R ", " X ", "Gate"});
        page.GraphTabs->Onchange = [&page] { page.Setview(page.GraphTabs->TabIndex()); };
        static_cast<QBoxLayout *>(page.layout())->addWidget(page.GraphTabs);
        // A new page opens on one of the first six tabs, Zsmith to Tabular: a stored default of 7
        // gives 5.
        page.GraphTabs->SetTabIndex(std::clamp(ChartDefaults().VectorView, 0, 5));
        // Last, so that setting up the tabs does not leave a new page marked as changed.
        page.Smith()->DataChanged = false;
    }

    void InstallReadouts(TChartFrame &page) const override { page.InstallSmithReadouts(); }

    void OpenFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        TSmithChart &chart = *page.Smith();
        QString read;
        switch (kind) {
        case TFileKind::Csv:
        case TFileKind::Text:
            ImportCsvFile(fn, chart, false);
            break;
        case TFileKind::SmithChart: {
            TSmithChartPage smithPage = page.SmithPage();
            LoadSmithChartFile(fn, smithPage, false, read);
            break;
        }
        case TFileKind::Mdif:
            read = LoadMdifChart(fn, chart, page.NoiseData);
            break;
        case TFileKind::Touchstone:
            read = LoadTouchstoneChart(fn, chart, page.NoiseData, false);
            break;
        default:
            throw ETrellinError(("Files of this kind cannot be opened on a Smith chart page: " + fn).toStdString());
        }
        // A CSV or text import leaves this empty, and the page then keeps the file name it had.
        if (!read.isEmpty())
            page.Filename = read;
        // Counted again after each load, as SaveTouchstoneDefaults prefers this number to counting
        // for itself.
        page.NoPorts = PortsOf(page);
    }

    QString SaveCsv(TChartFrame &page, const QString &fn) const override
    {
        QString written;
        QStringList leftOut;
        SaveCsvFile(fn, *page.Smith(), written, &leftOut);
        if (!leftOut.isEmpty())
            UserPrompt().Show(TPromptKind::Information,
                              "Not written to " + QFileInfo(fn).fileName() + ": " + leftOut.join(", ") +
                                  ". The table holds the reflections and transmissions on the frequencies of its "
                                  "first; these have other frequencies or hold another quantity.");
        return written;
    }

    QString SaveChartFile(TChartFrame &page, const QString &fn) const override
    {
        const TFileKind kind = FileKindOf(fn).Kind;
        if (kind == TFileKind::Touchstone)
            return SaveTouchstoneDefaults(page, fn);
        if (kind != TFileKind::SmithChart)
            throw ETrellinError(("Not written: " + ExtractFileNameAny(fn) +
                                 " is no name a Smith chart page is saved under: .wqd (chart file), .s1p, "
                                 ".s2p ... (Touchstone), .csv (table) or .jpg (picture)")
                                    .toStdString());
        QString written;
        SaveSmithChartFile(fn, page.SmithPage(), written);
        // An empty name means nothing was written, so the page stays marked as changed. Otherwise
        // both flags are cleared, the page's and the chart's. Filename is not set here; SaveAs
        // does that for a new name.
        if (!written.isEmpty()) {
            ShellServices().FileUsed(written);
            page.SetTitlex(written);
            page.LoadedFromDisk = true;
            page.DataChanged = false;
            page.Smith()->DataChanged = false;
        }
        return written;
    }

    // A page from a Touchstone file saves as one, its options asked.
    bool Save(TChartFrame &page) const override
    {
        if (FileKindOf(page.Filename).Kind != TFileKind::SmithChart)
            return SaveTouchstone(page, page.Filename);
        return !page.SaveToFile(page.Filename).isEmpty();
    }

    // Only a chart file gives the page its new name here. A CSV is an export: page "a.wqd" saved
    // as "a.csv" is still "a.wqd" to the next Save. Other names go to SaveTouchstone.
    bool SaveAs(TChartFrame &page, const QString &name) const override
    {
        switch (FileKindOf(name).Kind) {
        case TFileKind::Csv:
            return !page.SaveToFile(name).isEmpty();
        case TFileKind::SmithChart: {
            const QString written = page.SaveToFile(name);
            if (written.isEmpty())
                return false;
            page.Filename = written;
            page.ShowFilename();
            page.LoadedFromDisk = true;
            return true;
        }
        default:
            return SaveTouchstone(page, name);
        }
    }

    QString MergeFilter() const override
    {
        return "Trellin files (*.wqd;*.SnP;*.ts)|*.wqd;" + TouchstoneFilePatterns() + '|';
    }

    void MergeFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        TSmithChart &chart = *page.Smith();
        switch (kind) {
        case TFileKind::Csv:
        case TFileKind::Prn:
            ImportCsvFile(fn, chart, true);
            break;
        case TFileKind::XYChart:
            // Needs no break: IncompatibleMerge is declared noreturn, so control does not reach
            // the next case.
            IncompatibleMerge();
        case TFileKind::Touchstone:
            LoadTouchstoneChart(fn, chart, page.NoiseData, true);
            break;
        default: {
            TSmithChartPage smithPage{&chart, page.view(), page.IsLoadPull, {}};
            // The name read is not used, since a page that takes in another file keeps its own
            // name.
            QString read;
            LoadSmithChartFile(fn, smithPage, true, read);
        }
        }
    }

    void PlotDataSet(TChartFrame &page, const TDraggedItem &item) const override { PlotDataSetOn(*page.Smith(), item); }

    std::vector<TSheetCell> SpreadsheetCells(const TChartFrame &page, const TFilingOptions &options) const override
    {
        // The :: is needed: inside the class the plain name finds this method, which hides the
        // free function.
        return ::SpreadsheetCells(*page.Smith(), options);
    }

    void BuildCurveMenu(TChartMenus &menus) const override { menus.BuildSmithCurveMenu(); }

    void ToggleColouredTraces(TChartFrame &page) const override
    {
        page.Smith()->SetColouredTraces(!page.Smith()->ColouredTraces());
    }
    void ToggleTraceMarkers(TChartFrame &page) const override
    {
        page.Smith()->SetShowmarkers(!page.Smith()->Showmarkers());
    }
    // The rectangular views, not the charts of the plane.
    bool TakesXMarker(const TChartFrame &page) const override { return page.Smith()->ChartType() > Polar; }

    TChartLook ReadLook(const TChartFrame &page) const override { return ReadChartLook(*page.Smith()); }

    void ApplyLook(TChartFrame &page, const TChartLook &look) const override
    {
        TSmithChart &smith = *page.Smith();
        // Recorded while the chart still has its old look; after ApplyChartLook there would be
        // nothing left to go back to.
        if (smith.CanRecordUndo())
            smith.UndoBuffer()->Record<TChartLookUndo>(smith);
        ApplyChartLook(smith, look);
    }

    void WriteBlock(const TChartFrame &page, QStringList &F) const override
    {
        TSmithPageState state;
        state.IsLoadPull = page.IsLoadPull;
        state.View = page.view();
        state.Noise = page.NoiseData;
        state.GateSplit = page.GateSplit;
        // The view shown stands as the user sees it, whatever its limits.
        state.Fitted = page.FittedViews();
        if (state.View >= 0 && state.View < int(state.Fitted.size()))
            state.Fitted[std::size_t(state.View)] = true;
        // While the Gate view's frame exists, its markers are the current ones; without it the
        // page's kept copy is written.
        state.Gate = page.Gating ? page.Gating->Marks() : page.GateMarks;
        WriteSmithPageBlock(F, page.Caption, page.WindowPlace(), page.Filename, *page.Smith(), state);
    }

    // The block goes into a local state first and reaches the page's fields after the read has
    // succeeded. If the read throws, view, noise rows and Gate marks of the page are as before,
    // though its chart may be partly filled.
    void ReadBlock(TChartFrame &page, TFileParser &F) const override
    {
        TPageWindow window;
        TSmithPageState state;
        // A block without a "View=" line leaves the page on the view it has.
        state.View = page.view();
        ReadSmithPageBlock(F, window, page.Filename, page.LoadedFromDisk, *page.Smith(), state);
        page.IsLoadPull = state.IsLoadPull;
        // Views the user never saw are fitted when first shown, as on the
        // day the page was made; an older file keeps every view as it is.
        if (state.FittedRead)
            page.SetFittedViews(state.Fitted);
        page.NoiseData = std::move(state.Noise);
        page.GateSplit = state.GateSplit;
        page.GateMarks = state.Gate;
        if (page.Gating)
            page.Gating->PlaceMarks(page.GateMarks);
        if (page.Gating)
            page.Gating->SetSplitFraction(page.GateSplit);
        page.NoPorts = PortsOf(page);
        // A rectangular view gives the axes its own titles and units; the
        // block's, as the user left them, stay.
        TSmithChart &chart = *page.Smith();
        // Copied before Setview, which may replace them, and put back after it. A left title of
        // "Gain" in the block is thus still "Gain" once the view is shown.
        const QString titles[] = {chart.LeftTitle(), chart.RightTitle()};
        const QString units[] = {chart.LeftUnits, chart.RightUnits};
        if (page.GraphTabs)
            page.GraphTabs->SetTabIndex(state.View);
        // Called directly as well, since a page may have no tabs to pass the view on.
        page.Setview(state.View);
        chart.SetLeftTitle(titles[0]);
        chart.SetRightTitle(titles[1]);
        chart.LeftUnits = units[0];
        chart.RightUnits = units[1];
        chart.DataChanged = false;
        // Saved while on a tab, the page goes back there.
        page.SetWindowPlace(window);
    }

    void FileLoaded(TChartFrame &page, const QString &) const override
    {
        TSmithChart &chart = *page.Smith();
        chart.ShowLegend = true;
        chart.DataChanged = false;
    }
};

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid for pages
// and for the table of kinds, whatever order other static objects are set up in.
const TChartPageKind &SmithPageKind()
{
    static const TSmithPageKind kind;
    return kind;
}
