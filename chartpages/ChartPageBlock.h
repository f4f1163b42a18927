#pragma once
// A chart page's block in the project file: "Chart=" with the page's name
// and kind, its window geometry, its file, then the chart's state (for an XY
// page the XY chart file's body) up to "EndChart".

#include "ui/PageFrame.h"

#include <QString>
#include <QStringList>

class TFileParser;
class TXYchart;

// A page in a child window writes its window's geometry; a page on a tab
// writes "Size=0,0", "Pos=0,0", "WindowState=-1".

// The header lines: "Chart=", "  Size=", "  Pos=", "  WindowState=" and,
// when the page has a file, "  Filename=". Kind: 0 Smith, 1 XY.
void WriteChartBlockHeader(QStringList &F, const QString &Caption, int kind, const TPageWindow &window,
                           const QString &Filename);
// Reads the lines after "Chart=" up to the chart's state: the three window
// lines (each required) and the optional file name, which sets LoadedFromDisk.
void ReadChartBlockHeader(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk);

// What makes an XY page a TDR page: the Smith page it transforms (by name,
// found again when the sliders first move), the effective permittivity and
// the sliders' positions (per mille of the band; the range in mm and its
// bar's end) and the band edges shown beside them. One "  TDR=" line after the header; none on other pages.
struct TTdrPageState {
    bool On = false;
    QString Parent;
    double Eeff = 1;
    int StopPerMille = 1000;
    double Range = 1000; // mm, as the page was made (2133.33) or the bar set it
    int RangeMax = 2000;
    int StartPerMille = 0;
    double Start = 0, Stop = 0; // the band's edges as the edits show them
};

// The whole block of an XY page.
void WriteXYPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                      TXYchart &chart, const TTdrPageState &tdr = {});
// Reads an XY page's block after its "Chart=" line into an empty chart.
// Figures of the TDR line outside their ranges are brought into them.
void ReadXYPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk, TXYchart &chart,
                     TTdrPageState &tdr);
