#pragma once
// What a chart page does that depends on the kind of chart it holds: makes
// the control with the kind's defaults and the page's parts around it,
// wires its status-bar readouts, and reads and writes the kind's files and
// project block. One object per kind (the XY chart's and the Smith chart's);
// everything else a page does goes through the chart control's common class
// (charts/ChartControl.h), so a new chart kind is its control and one of these.
// Each kind carries its row of the page kinds table: the shell's page
// makers, the project tree, File > New and File > Open read the table.

#include "chartpages/ChartFrame.h"

#include <QStringList>

#include <vector>

class TChartMenus;
class TFileParser;
enum class TFileKind;
struct TChartLook;
struct TDraggedItem;
struct TFilingOptions;
struct TSheetCell;

// What the program around a chart page knows of its kind.
struct TChartKindRow {
    // The code project files store in the chart block and scripts read as
    // "ChartType"; the page's kind among the main window's pages.
    TgraphType Code;
    TpageType Page;
    // File > New's entry ("New/<NewEntry>", also in the Charts root's
    // menu as "New <NewEntry>"); none when empty.
    QString NewEntry;
    // The glyph of the page's tab and the image index of its tree node.
    QString Glyph;
    int TreeImage = 0;
    // File kinds File > Open reads on a page of this kind, and whether it
    // also tries those no row names (the one kind that says why it cannot).
    std::vector<TFileKind> Opens;
    bool OpensTheRest = false;
    // The page holds complex values over frequency: an analyser's capture
    // reads its vector screen onto it, else its grid screen.
    bool Vectors = false;
    // File > Save As: the dialog's filter and the extension a bare name gets.
    QString SaveFilter;
    QString SaveExt;
};

class TChartPageKind {
public:
    explicit TChartPageKind(TChartKindRow row) : Row(std::move(row)) {}
    virtual ~TChartPageKind() = default;

    const TChartKindRow Row;

    // The control of this kind for the page, with the default chart style.
    virtual TChartControl *MakeControl(TChartFrame &page) const = 0;
    // What the page shows below the chart besides (a Smith page's view tabs).
    virtual void AddPageParts(TChartFrame &) const {}
    // The chart's point and curve readouts on the main window's status bar.
    virtual void InstallReadouts(TChartFrame &page) const = 0;

    // Reads a file of that kind into the page; the readers' errors pass on.
    virtual void OpenFile(TChartFrame &page, const QString &fn, TFileKind kind) const = 0;
    // The page as a spreadsheet table; the name written (empty when none).
    virtual QString SaveCsv(TChartFrame &page, const QString &fn) const = 0;
    // The page in the kind's chart file, the page's own file from then on;
    // the name written (empty when nothing was).
    virtual QString SaveChartFile(TChartFrame &page, const QString &fn) const = 0;
    // File > Save of a page that has its file, and File > Save As name (not
    // a picture); true when the page's data were written.
    virtual bool Save(TChartFrame &page) const = 0;
    virtual bool SaveAs(TChartFrame &page, const QString &name) const = 0;
    // The files "Merge File" offers, as an open dialog's filter.
    virtual QString MergeFilter() const = 0;
    // Adds the curves of a file of that kind to the page's (Open Merged);
    // "Incompatible file merge" for a kind the page does not take.
    virtual void MergeFile(TChartFrame &page, const QString &fn, TFileKind kind) const = 0;
    // Plots a network data set dropped on the page, one curve per parameter.
    virtual void PlotDataSet(TChartFrame &page, const TDraggedItem &item) const = 0;
    // The page's curves laid out on a worksheet ("Excel Output").
    virtual std::vector<TSheetCell> SpreadsheetCells(const TChartFrame &page, const TFilingOptions &options) const = 0;
    // The popup menu of the page's curves.
    virtual void BuildCurveMenu(TChartMenus &menus) const = 0;
    // The chart tool bar's "Coloured traces" and "Trace markers": each curve
    // in its own colour, and symbols on the curves' points, on or off.
    virtual void ToggleColouredTraces(TChartFrame &page) const = 0;
    virtual void ToggleTraceMarkers(TChartFrame &page) const = 0;
    // The chart's look as the chart settings dialog edits it, and the look
    // put on the chart as one undo step (limits the user typed stay fixed).
    virtual TChartLook ReadLook(const TChartFrame &page) const = 0;
    virtual void ApplyLook(TChartFrame &page, const TChartLook &look) const = 0;
    // Whether a marker at an X value can be added in the page's present view.
    virtual bool TakesXMarker(const TChartFrame &page) const = 0;

    // The page's project block ("Chart=" ... "EndChart"); reading stands on
    // its first line and passes reader errors on.
    virtual void WriteBlock(const TChartFrame &page, QStringList &F) const = 0;
    virtual void ReadBlock(TChartFrame &page, TFileParser &F) const = 0;
    // Finishes a page another component has just filled from file fn.
    virtual void FileLoaded(TChartFrame &page, const QString &fn) const = 0;
};

// The page kinds table, in File > New's order.
const std::vector<const TChartPageKind *> &ChartPageKinds();
const TChartPageKind &ChartPageKind(TgraphType type);
// The kind of that stored code or page kind; null for none.
const TChartPageKind *FindChartPageKind(int code);
const TChartPageKind *FindChartPageKind(TpageType page);
// The kind whose page File > Open reads a chart file of that kind on.
const TChartPageKind &ChartPageKindFor(TFileKind file);
// A row the program does not ship (a test's kind), in the table while the
// scope lasts; what reads the table after it is made sees it.
class TChartPageKindScope {
public:
    explicit TChartPageKindScope(const TChartPageKind &kind);
    ~TChartPageKindScope();
    TChartPageKindScope(const TChartPageKindScope &) = delete;
    TChartPageKindScope &operator=(const TChartPageKindScope &) = delete;

private:
    const TChartPageKind &FKind;
};
