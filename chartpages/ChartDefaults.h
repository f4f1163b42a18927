#pragma once
// The default look of a new chart page (colours, trace width, grid style,
// fonts, what is shown, the first view of a Smith page), kept in the
// settings file's section "ChartSettings", and the chart style files
// (".cst") that carry one page's look to another.

#include "data/FileParser.h"
#include "numeric/Vorntypes.h"

#include <QString>

class TIniFile;
class TSmithChart;
class TXYchart;
class TChartFrame;

struct TChartDefaults {
    int TraceWidth = 1;
    int GridStyle = 2; // 0 dotted, 1 dashed, 2 solid
    TColor BorderColour = 0xFFFFFF;
    TColor BackgroundColour = 0xFFFFF4;
    TColor GraphColour = 0x808080;
    TFont TitleFont{QStringLiteral("Arial"), 0, 10, 0};
    TFont MarkerFont{QStringLiteral("Arial"), 0, 8, 0};
    TFont SubFont{QStringLiteral("Arial"), 0, 10, 0};
    TFont AnnFont{QStringLiteral("Arial"), 0, 8, 0};
    bool BWmarkers = true;
    bool ShowLegend = true;
    bool ShowTitle = true;
    bool ShowStartStop = true;
    bool ShowMarkers = true;
    bool ShowSegNames = true;
    int VectorView = 0; // first view of a Smith page, 0 "Zsmith" .. 5 "Tabular"

    void Read(const TIniFile &ini);
    void Write(TIniFile &ini) const;
    // Puts the defaults on a chart control.
    void ApplyStyle(TSmithChart &chart) const;
    void ApplyStyle(TXYchart &chart) const;
};

// The program's defaults, read from the settings file when the main window
// is made and written back when it closes.
TChartDefaults &ChartDefaults();

// Writes the look of the page's chart as a style file; titles and scale
// settings only when asked for.
void SaveChartStyle(const TChartFrame &page, const QString &fileName, bool scales, bool titles);
// Applies a style file to the page's chart; records the other kind of chart
// does not know are skipped. Raises the reader's errors for a file that
// cannot be read.
void LoadChartStyle(TChartFrame &page, const QString &fileName);
