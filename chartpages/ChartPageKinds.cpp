// The two kinds of chart page: the XY chart's and the Smith chart's.
#include "chartpages/ChartPageKind.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartPageBlock.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/SmithPageBlock.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QScrollBar>

#include <cmath>

namespace {

int PortsOf(const TChartFrame &page)
{
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(page.Curvecount()))));
}

class TXYPageKind : public TChartPageKind {
public:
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

    QString MergeFilter() const override { return QStringLiteral("Pellamy files (*.pmy;*.csv;*.prn)|*.pmy;*.csv;*.prn|"); }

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

    QString MergeFilter() const override { return QStringLiteral("Trellin files (*.wqd;*.SnP)|*.wqd;*.s?p|"); }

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

} // namespace

const TChartPageKind &ChartPageKind(TgraphType type)
{
    static const TXYPageKind xy;
    static const TSmithPageKind smith;
    static const TChartPageKind *const kinds[] = {&smith, &xy}; // by TgraphType
    return *kinds[type];
}
