// The two kinds of chart page: the XY chart's and the Smith chart's.
#include "chartpages/ChartPageKind.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartLook.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageBlock.h"
#include "chartpages/FileOpen.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/PlotData.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/SmithPageBlock.h"
#include "chartpages/SpreadsheetExport.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/DraggedItem.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

int PortsOf(const TChartFrame &page)
{
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(page.Curvecount()))));
}

// A Touchstone or MDIF data set on a chart, as the chart's kind plots it.
template <typename Chart>
void PlotDataSetOn(Chart &chart, const TDraggedItem &item)
{
    if (item.Kind == TDraggedItem::Touchstone)
        PlotTouchstoneFile(*item.TouchstoneData, chart);
    else
        PlotMdifFile(*item.MdifData, chart);
}

void ToggleShowOption(TXYchart &chart, TSoptions option)
{
    TShowoptions o = chart.ShowOptions();
    o.set(option, !o.contains(option));
    chart.SetShowOptions(o);
}

[[noreturn]] void IncompatibleMerge() { throw ETrellinError("Incompatible file merge"); }

class TXYPageKind : public TChartPageKind {
public:
    TXYPageKind()
        : TChartPageKind({gtXY, ptxy, QStringLiteral("Grid Chart"), QStringLiteral("XY"), 51,
                          {TFileKind::XYChart}, false, false,
                          QStringLiteral("Pellamy files (*.pmy)|*.pmy|data files (*.csv)|*.csv|Jpeg files (*.jpg)|*.jpg|"
                                         "All files (*.*)|*.*"),
                          QStringLiteral("pmy")})
    {
    }

    TChartControl *MakeControl(TChartFrame &page) const override
    {
        auto *chart = new TXYchart(&page);
        chart->SetShowOptions({SOtitle, SOlegend, SOMarkers, SOlaxis, SOhlines, SOvlines, SOcoltraces, SOSegnames});
        chart->Editable = true;
        ChartDefaults().ApplyStyle(*chart);
        chart->DataChanged = false;
        return chart;
    }

    void InstallReadouts(TChartFrame &page) const override { page.InstallXYReadouts(); }

    void OpenFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        TXYchart &chart = *page.XY();
        if (kind == TFileKind::Csv || kind == TFileKind::Text || kind == TFileKind::Prn) {
            ImportCsvFile(fn, chart, false);
        } else {
            QString read;
            OpenChartFile(fn, chart, read);
            if (page.Filename.isEmpty())
                page.Filename = read;
        }
        page.CheckAxis();
    }

    QString SaveCsv(TChartFrame &page, const QString &fn) const override
    {
        QString written;
        SaveCsvFile(fn, *page.XY(), written);
        return written;
    }

    QString SaveChartFile(TChartFrame &page, const QString &fn) const override
    {
        ::SaveChartFile(fn, QStringLiteral("Trellin"), *page.XY());
        page.DataChanged = false;
        return fn;
    }

    bool Save(TChartFrame &page) const override { return !WriteAndName(page, page.Filename).isEmpty(); }

    bool SaveAs(TChartFrame &page, const QString &name) const override
    {
        const QString written = WriteAndName(page, name);
        if (written.isEmpty())
            return false;
        page.Filename = written;
        page.ShowFilename();
        if (FileKindOf(name).Kind == TFileKind::XYChart)
            page.LoadedFromDisk = true;
        return true;
    }

    // The page written as name (a table or the chart file) and named after
    // the file written, which goes in the recent files; empty when none was.
    static QString WriteAndName(TChartFrame &page, const QString &name)
    {
        const QString written = page.SaveToFile(name);
        if (!written.isEmpty()) {
            ShellServices().FileUsed(written);
            page.SetTitlex(written);
        }
        return written;
    }

    QString MergeFilter() const override { return QStringLiteral("Pellamy files (*.pmy;*.csv;*.prn)|*.pmy;*.csv;*.prn|"); }

    void MergeFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        if (kind == TFileKind::XYChart) {
            QString read;
            OpenChartFile(fn, *page.XY(), read);
        } else if (kind == TFileKind::Csv || kind == TFileKind::Prn) {
            ImportCsvFile(fn, *page.XY(), true);
        } else {
            IncompatibleMerge();
        }
        page.CheckAxis();
    }

    void PlotDataSet(TChartFrame &page, const TDraggedItem &item) const override { PlotDataSetOn(*page.XY(), item); }

    std::vector<TSheetCell> SpreadsheetCells(const TChartFrame &page, const TFilingOptions &options) const override
    {
        return ::SpreadsheetCells(*page.XY(), options);
    }

    void BuildCurveMenu(TChartMenus &menus) const override { menus.BuildXYCurveMenu(); }

    void ToggleColouredTraces(TChartFrame &page) const override { ToggleShowOption(*page.XY(), SOcoltraces); }
    void ToggleTraceMarkers(TChartFrame &page) const override { ToggleShowOption(*page.XY(), SOMarkers); }
    bool TakesXMarker(const TChartFrame &) const override { return true; }

    TChartLook ReadLook(const TChartFrame &page) const override { return ReadChartLook(*page.XY()); }

    void ApplyLook(TChartFrame &page, const TChartLook &look) const override
    {
        TXYchart &xy = *page.XY();
        if (xy.CanRecordUndo())
            xy.UndoBuffer()->Record<TChartLookUndo>(xy);
        // Limits the user typed stay when curves are added later.
        const bool left = look.LYmin != xy.LYmin() || look.LYmax != xy.LYmax();
        const bool right = look.RYmin != xy.RYmin() || look.RYmax != xy.RYmax();
        ApplyChartLook(xy, look);
        if (left)
            xy.SetScaleFixed(LeftScale, true);
        if (right)
            xy.SetScaleFixed(RightScale, true);
    }

    void WriteBlock(const TChartFrame &page, QStringList &F) const override
    {
        TTdrPageState tdr;
        if (page.TDRflag && page.ScrollBar1) {
            tdr.On = true;
            tdr.Parent = page.ParentChart ? page.ParentChart->Caption : page.TdrParentName;
            tdr.Eeff = page.TdrEeff;
            tdr.StopPerMille = page.ScrollBar1->value();
            tdr.Range = page.ScrollBar2->value();
            tdr.RangeMax = page.ScrollBar2->maximum();
            tdr.StartPerMille = page.ScrollBar3->value();
            tdr.Start = page.Start->Value();
            tdr.Stop = page.Stop->Value();
        }
        WriteXYPageBlock(F, page.Caption, page.WindowPlace(), page.Filename, *page.XY(), tdr);
    }

    void ReadBlock(TChartFrame &page, TFileParser &F) const override
    {
        TPageWindow window;
        TTdrPageState tdr;
        ReadXYPageBlock(F, window, page.Filename, page.LoadedFromDisk, *page.XY(), tdr);
        // A TDR page comes back with its sliders and its own menu entries;
        // its curves stay as saved until a slider moves.
        if (tdr.On) {
            page.TDRflag = true;
            page.TdrEeff = tdr.Eeff;
            page.TdrParentName = tdr.Parent;
            SetTdrSliders(page, tdr.StopPerMille, tdr.Range, tdr.RangeMax, tdr.StartPerMille);
            page.Start->SetValue(tdr.Start);
            page.Stop->SetValue(tdr.Stop);
        }
        page.SetWindowPlace(window);
    }

    void FileLoaded(TChartFrame &page, const QString &) const override
    {
        TXYchart &chart = *page.XY();
        TShowoptions o = chart.ShowOptions();
        o.include(SOlegend);
        chart.SetShowOptions(o);
    }
};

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
        chart->SetColouredTraces(true);
        ChartDefaults().ApplyStyle(*chart);
        return chart;
    }

    void AddPageParts(TChartFrame &page) const override
    {
        page.GraphTabs = new TtabbedHeader(&page);
        page.GraphTabs->SetTabPos(tphBottom);
        page.GraphTabs->SetTabs(
            {"Zsmith", "Ysmith", "Polar", "Log Mag", "Lin Mag", "Tabular", "Phase", " R ", " X ", "Gate"});
        page.GraphTabs->Onchange = [&page] { page.Setview(page.GraphTabs->TabIndex()); };
        static_cast<QBoxLayout *>(page.layout())->addWidget(page.GraphTabs);
        page.GraphTabs->SetTabIndex(std::clamp(ChartDefaults().VectorView, 0, 5));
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
        if (!read.isEmpty())
            page.Filename = read;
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
                                  ". The table holds the curves on the frequencies of " +
                                  page.Smith()->GetCurve(0)->Legend + "; these have other frequencies.");
        return written;
    }

    QString SaveChartFile(TChartFrame &page, const QString &fn) const override
    {
        QString written;
        SaveSmithChartFile(fn, page.SmithPage(), written);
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

    QString MergeFilter() const override { return QStringLiteral("Trellin files (*.wqd;*.SnP)|*.wqd;*.s?p|"); }

    void MergeFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        TSmithChart &chart = *page.Smith();
        switch (kind) {
        case TFileKind::Csv:
        case TFileKind::Prn:
            ImportCsvFile(fn, chart, true);
            break;
        case TFileKind::XYChart:
            IncompatibleMerge();
        case TFileKind::Touchstone:
            LoadTouchstoneChart(fn, chart, page.NoiseData, true);
            break;
        default: {
            TSmithChartPage smithPage{&chart, page.view(), page.IsLoadPull, {}};
            QString read;
            LoadSmithChartFile(fn, smithPage, true, read);
        }
        }
    }

    void PlotDataSet(TChartFrame &page, const TDraggedItem &item) const override { PlotDataSetOn(*page.Smith(), item); }

    std::vector<TSheetCell> SpreadsheetCells(const TChartFrame &page, const TFilingOptions &options) const override
    {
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
        WriteSmithPageBlock(F, page.Caption, page.WindowPlace(), page.Filename, *page.Smith(), state);
    }

    void ReadBlock(TChartFrame &page, TFileParser &F) const override
    {
        TPageWindow window;
        TSmithPageState state;
        state.View = page.view();
        ReadSmithPageBlock(F, window, page.Filename, page.LoadedFromDisk, *page.Smith(), state);
        page.IsLoadPull = state.IsLoadPull;
        page.NoiseData = std::move(state.Noise);
        page.GateSplit = state.GateSplit;
        if (page.Gating)
            page.Gating->SetSplitFraction(page.GateSplit);
        page.NoPorts = PortsOf(page);
        // A rectangular view gives the axes its own titles and units; the
        // block's, as the user left them, stay.
        TSmithChart &chart = *page.Smith();
        const QString titles[] = {chart.LeftTitle(), chart.RightTitle()};
        const QString units[] = {chart.LeftUnits, chart.RightUnits};
        if (page.GraphTabs)
            page.GraphTabs->SetTabIndex(state.View);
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

std::vector<const TChartPageKind *> &KindsTable()
{
    static const TXYPageKind xy;
    static const TSmithPageKind smith;
    static std::vector<const TChartPageKind *> kinds{&xy, &smith};
    return kinds;
}

} // namespace

const std::vector<const TChartPageKind *> &ChartPageKinds() { return KindsTable(); }

const TChartPageKind *FindChartPageKind(int code)
{
    for (const TChartPageKind *kind : KindsTable())
        if (kind->Row.Code == code)
            return kind;
    return nullptr;
}

const TChartPageKind *FindChartPageKind(TpageType page)
{
    for (const TChartPageKind *kind : KindsTable())
        if (kind->Row.Page == page)
            return kind;
    return nullptr;
}

const TChartPageKind &ChartPageKind(TgraphType type)
{
    const TChartPageKind *kind = FindChartPageKind(int(type));
    if (!kind)
        throw ETrellinError("No chart page kind of code " + std::to_string(int(type)));
    return *kind;
}

const TChartPageKind &ChartPageKindFor(TFileKind file)
{
    const TChartPageKind *rest = nullptr;
    for (const TChartPageKind *kind : KindsTable()) {
        if (std::ranges::find(kind->Row.Opens, file) != kind->Row.Opens.end())
            return *kind;
        if (kind->Row.OpensTheRest)
            rest = kind;
    }
    return *rest;
}

TChartPageKindScope::TChartPageKindScope(const TChartPageKind &kind) : FKind(kind) { KindsTable().push_back(&kind); }

TChartPageKindScope::~TChartPageKindScope() { std::erase(KindsTable(), &FKind); }
