#pragma once
// What a chart page does that depends on the kind of chart it holds: makes
// the control with the kind's defaults and the page's parts around it,
// wires its status-bar readouts, and reads and writes the kind's files and
// project block. One object per kind (the XY chart's and the Smith chart's);
// everything else a page does goes through the chart control's common class
// (charts/ChartControl.h), so a new chart kind is its control and one of these.

#include "chartpages/ChartFrame.h"

#include <QStringList>

class TFileParser;
enum class TFileKind;

class TChartPageKind {
public:
    virtual ~TChartPageKind() = default;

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
    // The files "Merge File" offers, as an open dialog's filter.
    virtual QString MergeFilter() const = 0;

    // The page's project block ("Chart=" ... "EndChart"); reading stands on
    // its first line and passes reader errors on.
    virtual void WriteBlock(const TChartFrame &page, QStringList &F) const = 0;
    virtual void ReadBlock(TChartFrame &page, TFileParser &F) const = 0;
    // Finishes a page another component has just filled from file fn.
    virtual void FileLoaded(TChartFrame &page, const QString &fn) const = 0;
};

const TChartPageKind &ChartPageKind(TgraphType type);
