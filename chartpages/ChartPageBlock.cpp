#include "chartpages/ChartPageBlock.h"

#include "chartfiles/XYchartFile.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"

void WriteChartBlockHeader(QStringList &F, const QString &Caption, int kind, const TPageWindow &window,
                           const QString &Filename)
{
    F.append("Chart=" + QuoteString(Caption) + "," + QString::number(kind));
    F.append("  Size=" + QString::number(window.Width) + "," + QString::number(window.Height));
    F.append("  Pos=" + QString::number(window.Left) + "," + QString::number(window.Top));
    F.append("  WindowState=" + QString::number(window.WindowState));
    if (!Filename.isEmpty())
        F.append("  Filename=" + QuoteString(Filename));
}

void ReadChartBlockHeader(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk)
{
    F.Expect("SIZE");
    window.Width = F.GetInt();
    window.Height = F.GetInt();
    F.Expect("POS");
    window.Left = F.GetInt();
    window.Top = F.GetInt();
    F.Expect("WINDOWSTATE");
    window.WindowState = F.GetInt();
    if (F.Optional("Filename")) {
        Filename = F.GetString();
        LoadedFromDisk = true;
    } else {
        F.backup();
    }
}

void WriteXYPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                      TXYchart &chart)
{
    WriteChartBlockHeader(F, Caption, 1, window, Filename);
    WriteChartBody(F, chart, false);
}

void ReadXYPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk, TXYchart &chart)
{
    ReadChartBlockHeader(F, window, Filename, LoadedFromDisk);
    ReadChartBody(F, chart, QString());
    chart.DataChanged = false;
    // A file may end its chart with the text; a project block that does is cut short.
    F.Want("EndChart");
}
