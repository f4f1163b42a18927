#pragma once
// The chart pages' file commands: a chart page made for a name or read from
// a file, the CSV and PRN import, a file merged into a page, Save and Save
// As of the active chart page, and the chart page kinds with their settings.

#include "chartpages/ChartFrame.h"

#include <QString>

class TIniFile;

// The main window's maker of new chart pages.
TPageFrame *MakeChartPage(QWidget *sheet, const QString &name, TgraphType kind);
// Connects the chart page commands of the main window's menus: Save, Save
// As, the import/export options, New Vector Chart and New Grid Chart.
void InstallChartFileCommands();
// The default chart settings and the file options in the settings file.
void ReadChartPageSettings(TIniFile &ini);
void SaveChartPageSettings(TIniFile &ini);

// A new chart page named AName, or AName followed by 1, 2, ... when a chart
// of that name exists (a page named after a file: "amp (2)", "amp (3)" ...);
// listed under "Charts" and made active.
TChartFrame *AddChart(const QString &AName, TgraphType Ctype, bool fileName = false);
// A page named after a file that is made only once the file has been read
// into it: a failure raises and leaves the pages and the project as they were.
TChartFrame *OpenOnNewPage(const QString &name, TgraphType kind, const QString &fn);
// Opens a CSV or PRN table on a new page (asking the import options first
// while "Always ask" is ticked; Cancel opens nothing).
void OpenCsvFile(const QString &fn);
// Adds a further file's curves to a chart page ("Incompatible file merge"
// for a file the page's kind cannot take).
void MergeFileIntoChart(const QString &FileName, TChartFrame &Frame);

void SaveButtonClick();
void Saveas1Click();
// The Touchstone options asked, the page's curves written; true when they were.
bool SaveTouchstone(TChartFrame &page, const QString &fileName);
