#pragma once
// Opening and saving files from the main window: the open routine that
// decides by extension what a file becomes, the Open and Open Merged
// commands, Save and Save As of the active chart page, and the chart pages'
// place in the window (page makers, the "Charts" list of the project tree).

#include "chartpages/ChartFrame.h"

#include <QString>
#include <QStringList>

class TMainForm;
class TIniFile;

// Makes the chart page kinds, connects the file commands and reads the
// default chart settings and the recent-file menus.
void InstallChartPages(TMainForm &form);
// Writes the default chart settings (the main window's close).
void SaveChartPageSettings(TIniFile &ini);

// A new chart page named AName, or AName followed by 1, 2, ... when a chart
// of that name exists (a page named after a file: "amp (2)", "amp (3)" ...);
// listed under "Charts" and made active.
TChartFrame *AddChart(const QString &AName, TgraphType Ctype, bool fileName = false);
// A page named after a file that is made only once the file has been read
// into it: a failure raises and leaves the pages and the project as they were.
TChartFrame *OpenOnNewPage(const QString &name, TgraphType kind, const QString &fn);

// The open routine by the upper-cased extension; raises the readers' errors
// (no page is made then) and then leaves the recent list alone.
void OpenDataFile(const QString &fn);
// Opens a CSV or PRN table on a new page (asking the import options first
// while "Always ask" is ticked; Cancel opens nothing).
void OpenCsvFile(const QString &fn);
// Replaces the project by a project file, after asking when the project holds
// anything. A file that cannot be read leaves the project as it was and raises.
void OpenProjectFile(const QString &fn);
// OpenDataFile with failures shown on the Errors list ("<message>: <file>")
// and in a message box; a cancelled read says nothing. Any failure, a lack
// of memory included, is reported rather than passed on.
void OpenFileReporting(const QString &fn);
// The Open dialog's choice: each file opened, or with merged the first
// opened and the others merged into its page. Failures are reported (one
// message box for all of them).
void OpenFiles(const QStringList &names, bool merged);
// Adds a further file's curves to a chart page ("Incompatible file merge"
// for a file the page's kind cannot take).
void MergeFileIntoChart(const QString &FileName, TChartFrame &Frame);

void ShowOpenDialog(bool merged);
void SaveButtonClick();
void Saveas1Click();
