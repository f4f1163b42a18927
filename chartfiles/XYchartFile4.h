#pragma once
// The XY chart file of version 4 (".pmy"), written and read by the XY chart
// control's save, load and merge commands; the readers also take the older
// versions 0 to 3. The same text without its settings block is written for
// any other extension (a table for spreadsheets), and a JPEG picture of the
// chart for ".jpg".
//
// A file is parsed completely before the chart changes, so a broken file or
// one of a later version leaves the chart as it was. Numbers are written and
// read with a point whatever the locale; no process-wide setting is touched.

#include <QString>

class TXYchart;

namespace XYchartFile4 {

// The comment line naming the program, written once at the top of a file.
QString Banner();

// Table layout: 0 when the chart has fewer than two curves or every curve
// has the first curve's point count and X values (one shared X column),
// else 1 (an X column per curve).
int StoreLayout(const TXYchart &chart);

// Writes the chart; an empty Filename asks for one. Returns Filename after a
// text file was written (DataChanged is then cleared), empty when nothing
// was written or a JPEG picture was. File errors raise ETrellinError.
QString SaveToFile(TXYchart &chart, const QString &Filename);

// Replaces the chart's content with the file's (after ClearGraph, which may
// ask to save the chart first); an empty Filename asks for one. Returns
// Filename, or empty when nothing was loaded. A file that cannot be opened
// gives a message; a later version and a broken file raise ETrellinError.
QString LoadFromFile(TXYchart &chart, const QString &Filename);

// Adds the file's curves (names made unique) to the chart, whatever the
// file's version. Returns Filename, or empty when nothing was read.
QString MergeFile(TXYchart &chart, const QString &Filename);

// Makes the chart's ClearGraph save in this format when the user asks to
// save before the chart is cleared (an empty name asks for one). A picture
// saved instead counts as no save.
void InstallSaveHandler(TXYchart &chart);

} // namespace XYchartFile4
