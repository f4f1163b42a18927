#pragma once
// The Smith chart file (".wqd"): the whole Smith chart of a chart page with
// its settings, remembered scales, fonts, titles, comments, annotations,
// curves (segments, splines, points), point markers and vertical markers.
// Written as version 9; read in every version from 1 on (1 to 7 in the old
// "$"-keyword layout, 8 and 9 as keyword text).
//
// A read first parses the whole file; only a file that parsed completely
// changes the chart, so a broken file leaves the chart as it was. Numbers
// are read and written with a point whatever the locale, and no process-wide
// setting is touched.

#include <QString>
#include <functional>

class TSmithChart;

// What the file keeps of the chart page beside its chart.
struct TSmithChartPage {
    TSmithChart *chart = nullptr; // none when the page's chart is no Smith chart
    int view = 0;                 // the page's current view
    bool IsLoadPull = false;      // the page shows load-pull data
    // Switches the page to view n (the page's view tab strip); may be empty.
    std::function<void(int n)> SetView;
};

// The program's notice written as the file's first comment line.
QString SmithChartFileNotice();

// Writes the page's chart as version 9, replacing any file of that name, and
// returns FileName in Written; writes nothing and returns an empty Written
// for an empty FileName or a page without a Smith chart. File errors raise
// ETrellinError. DataChanged is not touched.
void SaveSmithChartFile(const QString &FileName, const TSmithChartPage &Frame, QString &Written);

// Reads the file into the page's chart, replacing its content (Merge false)
// or adding to it (Merge true: comments, vertical markers, markers, texts and
// curves named with the affix "_" + the file's base name; no setting
// changes). ReadName is FileName after a completed read, empty otherwise.
// A file of a later version asks whether to load it; any answer but OK
// leaves the chart as it was. A broken file raises ETrellinError and leaves
// the chart as it was.
void LoadSmithChartFile(const QString &FileName, TSmithChartPage &Frame, bool Merge, QString &ReadName);
