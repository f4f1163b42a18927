#pragma once
// Chart curves as delimited text: CSV, PRN and plain text files read into an
// XY or a Smith chart, and a chart's curves written as CSV for spreadsheets
// and other programs. Units, delimiter and the number form of complex pairs
// come from the program-wide filing options (FilingOptions()).
//
// A read parses the whole file first; only a file that parsed completely
// changes the chart (and the options its "#" line sets). A broken file raises
// ETrellinError beginning "Error in input file." that names the reason and
// the line, and leaves the chart exactly as it was. Numbers are read and
// written with a point whatever the locale; no process-wide setting is touched.

#include <QString>

class TXYchart;
class TSmithChart;

// What a CSV file's header says of it: the frequency unit it names for its X
// values (an index of TFilingOptions::CsvUnitWords()), the unit its X
// column's title ends with in brackets ("Freq (GHz)", as the program writes
// it) or its option line's, -1 when none; and whether its columns come in
// the pairs the program writes for a Smith page's curves ("S11(re)",
// "S11(im)": 1) or are single curves under an X title that names its unit,
// as the program writes an XY page's (0); -1 when it says neither. An import
// reads the X values in the unit a file names whatever the options' file
// unit, and shows the title without it, the axis carrying its unit once.
struct TCsvHeader {
    int Unit = -1;
    int ChartType = -1; // as TFilingOptions::ReadAs
};
TCsvHeader CsvHeaderOf(const QString &FileName);

// Reads the XY CSV layout (also ".TXT"), or the PRN layout when IsPrnFile(FileName).
// Merge adds the file's curves and keeps the chart's scales, units and AutoUpdate
// (left cleared); otherwise the X range, XUnits and the left scale follow the file.
// Loading is cleared in every outcome.
void ImportCsvFile(const QString &FileName, TXYchart &Chart, bool Merge);
// Reads complex curves from column pairs. The option line's own errors ("S-params
// only supported in CSV import", "Error inimpedance specifier") pass unchanged.
void ImportCsvFile(const QString &FileName, TSmithChart &Chart, bool Merge);

// The title of a table's column with the unit of its numbers, as every
// table of the program writes it: "Freq (GHz)", "S[2,1] (ps)", the unit as
// the screen spells it; the title alone for a ratio.
QString TableColumnTitle(const QString &title, const QString &unit);

// Write the chart's curves as CSV with CR LF line ends, replacing the file only
// once it is written in full. Written is FileName on success and empty otherwise;
// DataChanged is cleared. Raises "Chart contains disparate data" (Smith chart
// curves on different frequencies), "Invalid filename" and file errors, and then
// writes nothing.
void SaveCsvFile(const QString &FileName, TXYchart &Chart, QString &Written);
// The curves must share the first curve's frequencies ("Chart contains
// disparate data"), unless LeftOut is given: then the curves that do are
// written and the names of the others (a page's noise curve beside its
// S-parameters) come back there. A curve that holds no reflection or
// transmission (charts/CurveQuantity.h: a group delay measured on the page)
// is never written; with LeftOut it comes back there with what it holds,
// "amp.GD[2,1] (a real quantity in ps)".
void SaveCsvFile(const QString &FileName, TSmithChart &Chart, QString &Written, QStringList *LeftOut = nullptr);
