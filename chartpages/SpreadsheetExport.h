#pragma once
// "Excel Output": the curves of a chart page laid out on a worksheet and sent
// to the desktop's spreadsheet program as a new workbook. The layout follows
// the "Excel" page of the import/export options (TFilingOptions):
//  - comment lines from row 1, the header row h below them;
//  - a Smith page: "Freq (<unit>)" and two columns a curve (re/im, Mag/Ang or
//    dB/Ang), row h + 1 empty, numbers from h + 2 (frequencies of curve 0);
//  - an XY page whose curves share their X values (or when interpolation is
//    chosen): one X column, a column a curve (a segment a column, then one
//    empty), interpolated inside each curve's X range only;
//  - otherwise x,y column pairs per curve (per segment).
// XY values are rounded to the chosen decimals; Smith values keep full
// precision.

#include "data/XlsxBook.h"

#include <QString>
#include <vector>

class TSmithChart;
class TXYchart;
class TChartFrame;
struct TFilingOptions;

std::vector<TSheetCell> SpreadsheetCells(const TSmithChart &chart, const TFilingOptions &options);
std::vector<TSheetCell> SpreadsheetCells(const TXYchart &chart, const TFilingOptions &options);


// The folder workbooks are written to: "sheets" in the user's cache
// folder, made if need be and kept private (0700). Raises when it cannot be
// made, is a link or belongs to someone else.
QString SpreadsheetFolder();

// Writes the page's workbook into the program's spreadsheet folder (a new
// name each time) and opens it (ChartPageHost().OpenWorkbook); returns the
// file written. Raises when the
// workbook cannot be written. When no program opens it, the user is told
// where it is.
QString ExportToSpreadsheet(TChartFrame &page);
