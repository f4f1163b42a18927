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

// The whole block of an XY page.
void WriteXYPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                      TXYchart &chart);
// Reads an XY page's block after its "Chart=" line into an empty chart.
void ReadXYPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk, TXYchart &chart);
