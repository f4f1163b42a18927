/*
 * Turns a chart page into text lines and reads them back. The writers append to a string list; the
 * readers take the same items from a TFileParser by position, so both sides must change together.
 * The header functions handle the part before the chart's state, and the XY pair adds an optional
 * TDR line between that header and the chart body.
 */
#include "chartpages/ChartPageBlock.h"
#include "data/CNumber.h"

#include "chartfiles/XYchartFile.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>

void WriteChartBlockHeader(QStringList &F, const QString &Caption, int kind, const TPageWindow &window,
                           const QString &Filename)
{
    F.append("Chart=" + QuoteString(Caption) + "," + QString::number(kind));
    F.append("  Size=" + QString::number(window.Width) + "," + QString::number(window.Height));
    F.append("  Pos=" + QString::number(window.Left) + "," + QString::number(window.Top));
    F.append("  WindowState=" + QString::number(window.WindowState));
    // No line is written for an empty name; the reader treats its absence as a page without a
    // file.
    if (!Filename.isEmpty())
        F.append("  Filename=" + QuoteString(Filename));
}

// Without a file name line, Filename and LoadedFromDisk keep the values the caller gave them.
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
        // Gives back the word that was not "Filename", so the next reader, such as the TDR check,
        // sees it.
        F.backup();
    }
}

void WriteXYPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                      TXYchart &chart, const TTdrPageState &tdr)
{
    WriteChartBlockHeader(F, Caption, 1, window, Filename);
    // The eight values carry no names; their order here is the order ReadXYPageBlock takes them
    // in.
    if (tdr.On)
        F.append("  TDR=" + QuoteString(tdr.Parent) + "," + FloatToStrC(tdr.Eeff) + "," +
                 QString::number(tdr.StopPerMille) + "," + FloatToStrC(tdr.Range) + "," +
                 QString::number(tdr.RangeMax) + "," + QString::number(tdr.StartPerMille) + "," +
                 FloatToStrC(tdr.Start) + "," + FloatToStrC(tdr.Stop));
    WriteChartBody(F, chart, false);
}

void ReadXYPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk, TXYchart &chart,
                     TTdrPageState &tdr)
{
    ReadChartBlockHeader(F, window, Filename, LoadedFromDisk);
    if (F.Optional("TDR")) {
        tdr.On = true;
        tdr.Parent = F.GetString();
        const double eeff = F.GetFloat();
        // Zero, negative and NaN values all fail the comparison and become 1.
        tdr.Eeff = eeff > 0 ? eeff : 1;
        tdr.StopPerMille = std::clamp(F.GetInt(), 0, 1000);
        // Whole millimetres in files written before a page kept its own range.
        const double range = F.GetFloat();
        // Read before Range is settled because it is its upper limit. At least 1 keeps the clamp's
        // bounds in order: with 2000 here, a range of 2500 becomes 2000 and 0.4 becomes 1.
        tdr.RangeMax = std::max(F.GetInt(), 1);
        tdr.Range = std::isfinite(range) ? std::clamp(range, 1.0, double(tdr.RangeMax)) : 1000;
        tdr.StartPerMille = std::clamp(F.GetInt(), 0, 1000);
        tdr.Start = F.GetFloat();
        tdr.Stop = F.GetFloat();
    } else {
        F.backup();
    }
    ReadChartBody(F, chart, QString());
    // Cleared after the body is read, so that loading does not count as a change.
    chart.DataChanged = false;
    // A file may end its chart with the text; a project block that does is cut short.
    F.Want("EndChart");
}
