#pragma once
// The XY chart file (".pmy"): one XY chart as keyword text. Version 12 is
// written; versions 5 to 12 are read here, older files go to the chart's own
// loader and newer ones are read only after the user agrees. The body written
// here, version line included, is also the XY chart page's project block.
//
// Every text field (titles, comments, legends, units, font names, limit and
// segment names) is written quoted, so that blanks and commas inside it
// survive; the reader also takes the older unquoted forms.

#include <QString>
#include <QStringList>

class QFont;
class TFileParser;
class TXYchart;
class Tcurve;
struct TChartFont;

// The version this program writes.
inline constexpr int XYchartFileVersion = 12;

// Writes a standalone file: the version line, "! " + ProgramName, the date
// line, then the body. Nothing happens for an empty file name. The file is
// replaced only once it is completely written. Raises ETrellinError when it
// cannot be written.
void SaveChartFile(const QString &FileName, const QString &ProgramName, TXYchart &chart);

// Appends the body records to F (the version line first unless NoVersion)
// and clears the chart's changed flag.
void WriteChartBody(QStringList &F, TXYchart &chart, bool NoVersion);

// One font record: Prefix + "FONT=" + colour, height, style bits, quoted name.
void WriteFontLine(const QString &Prefix, const TChartFont &font, QStringList &F);

// Reads a file into the chart, adding to what it holds. LoadedName becomes
// the file name once the file was read; it stays as it was when the user
// declines a file of a later version. Reader errors pass to the caller.
void OpenChartFile(const QString &FileName, TXYchart &chart, QString &LoadedName);

// Reads body records until "EndChart" or the end of the text; NameSuffix is
// appended to every curve name. The chart's loading and changed flags are
// cleared at the end, also when reading fails.
void ReadChartBody(TFileParser &F, TXYchart &chart, const QString &NameSuffix);

// Reads the "CURVE=" record on the parser's current line and its data lines
// (segments in the layout of versions below 11), adds the curve and returns it.
Tcurve *ReadChartCurve(TFileParser &F, TXYchart &chart);

// Reads a font record's values into the font: styles whose bit is set are
// added, none is removed.
void ReadFontLine(TFileParser &F, TChartFont &font);

// Font height as the files store it (negative: character height in pixels
// at 96 dots per inch) and back to a point size.
int FontFileHeight(const QFont &font);
int FontPointsFromFileHeight(int height);
