// The XY chart's page kind: a grid chart of curves over X, its ".pmy" chart
// file and tables, a TDR page's sliders in its project block.
#include "chartpages/ShippedPageKinds.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartLook.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageBlock.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/SpreadsheetExport.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Flips one option and leaves the others alone, by changing a copy of the set and handing it back
// through the setter.
void ToggleShowOption(TXYchart &chart, TSoptions option)
{
    TShowoptions o = chart.ShowOptions();
    o.set(option, !o.contains(option));
    chart.SetShowOptions(o);
}

// Holds what sets XY pages apart from other chart pages. One object serves all XY pages, so the
// methods are const and work on the page they are handed; state belongs in the page or its chart,
// not here.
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
        // Cleared last, so that setting the options and the default style does not count as a
        // change to the data.
        chart->DataChanged = false;
        return chart;
    }

    void InstallReadouts(TChartFrame &page) const override { page.InstallXYReadouts(); }

    void OpenFile(TChartFrame &page, const QString &fn, TFileKind kind) const override
    {
        TXYchart &chart = *page.XY();
        // Tables go through the CSV import, and every other kind is read as a chart file. The last
        // argument is false here and true in MergeFile.
        if (kind == TFileKind::Csv || kind == TFileKind::Text || kind == TFileKind::Prn) {
            ImportCsvFile(fn, chart, false);
        } else {
            QString read;
            OpenChartFile(fn, chart, read);
            // A name the page already has is kept; only an unnamed page takes the name of the file
            // read.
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

    // Writes the chart file format whatever the accepted extension. The call below needs its
    // leading "::", since this method hides the free function of the same name.
    QString SaveChartFile(TChartFrame &page, const QString &fn) const override
    {
        // Names of the other formats would be refused by their readers.
        switch (FileKindOf(fn).Kind) {
        case TFileKind::XYChart:
        case TFileKind::Text:
        case TFileKind::Prn:
        // An extension that is not recognised is accepted, so a chart file may be saved under a
        // name of the user's own making.
        case TFileKind::Unknown:
            break;
        default:
            // Refused before anything is written, so an existing file of that name is left as it
            // was.
            throw ETrellinError(("Not written: " + ExtractFileNameAny(fn) +
                                 " is no name an XY chart page is saved under: .pmy (chart file), .csv, .txt or "
                                 ".prn (table) or .jpg (picture)")
                                    .toStdString());
        }
        ::SaveChartFile(fn, QStringLiteral("Trellin"), *page.XY());
        // Reached only when the write did not throw; after a failure the page still counts as
        // changed.
        page.DataChanged = false;
        return fn;
    }

    bool Save(TChartFrame &page) const override { return !WriteAndName(page, page.Filename).isEmpty(); }

    bool SaveAs(TChartFrame &page, const QString &name) const override
    {
        // The page takes its new name only after a successful write, so a failed save leaves the
        // old Filename for the next Save. The name stored is the one reported as written, which
        // may differ from the one asked for.
        const QString written = WriteAndName(page, name);
        if (written.isEmpty())
            return false;
        page.Filename = written;
        page.ShowFilename();
        // Saving as a table does not set this flag; only a name of the chart file kind does.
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

    // Adds a file to the page's chart. The name reported by the reader is dropped, so the page
    // keeps its own Filename. Text files, which OpenFile imports, are refused here along with the
    // other kinds, and since IncompatibleMerge throws, the axis check is then skipped.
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
        // The "::" picks the free function; without it the name would find this method itself.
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
        // Recorded before the look is applied, so that the undo step holds the state to return to.
        if (xy.CanRecordUndo())
            xy.UndoBuffer()->Record<TChartLookUndo>(xy);
        // Limits the user typed stay when curves are added later.
        const bool left = look.LYmin != xy.LYmin() || look.LYmax != xy.LYmax();
        // Both comparisons must come before ApplyChartLook, after which the chart would already
        // have the new limits and no difference would show. With a left scale of 0 to 1, a look
        // asking for 0 to 2 fixes the left scale, while an unchanged right scale is not newly
        // fixed.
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
        // Without its sliders a page is written with the default TDR state, that is, as a plain XY
        // page. Only ScrollBar1 is tested, so the other sliders and the Start and Stop fields must
        // exist whenever it does.
        if (page.TDRflag && page.ScrollBar1) {
            tdr.On = true;
            // A linked parent gives its present caption. A page read from a project has the
            // parent's name in TdrParentName, and writing that keeps the name through another save
            // when no parent is linked.
            tdr.Parent = page.ParentChart ? page.ParentChart->Caption : page.TdrParentName;
            tdr.Eeff = page.TdrEeff;
            tdr.StopPerMille = page.ScrollBar1->value();
            tdr.Range = page.TdrRange;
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
            page.TdrRange = tdr.Range;
            // The slider takes whole numbers, so a range of 2.5 is set as 3, while TdrRange above
            // keeps the exact value.
            SetTdrSliders(page, tdr.StopPerMille, int(std::lround(tdr.Range)), tdr.RangeMax, tdr.StartPerMille);
            // Set after the sliders, so the saved values are the ones that stand in the fields.
            page.Start->SetValue(tdr.Start);
            page.Stop->SetValue(tdr.Stop);
            for (int k = 0; k < page.XY()->CurveCount(); ++k)
                HoldTdrFit(*page.XY()->Getcurve(k));
        }
        // Done for plain and TDR pages alike, once the chart and any sliders are in place.
        page.SetWindowPlace(window);
    }

    // Turns the legend on after a load, whatever the file had set, and leaves the other options as
    // they are.
    void FileLoaded(TChartFrame &page, const QString &) const override
    {
        TXYchart &chart = *page.XY();
        TShowoptions o = chart.ShowOptions();
        o.include(SOlegend);
        chart.SetShowOptions(o);
    }
};

} // namespace

const TChartPageKind &XYPageKind()
{
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program ends.
    static const TXYPageKind kind;
    return kind;
}

void IncompatibleMerge() { throw ETrellinError("Incompatible file merge"); }
