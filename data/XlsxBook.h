#pragma once
// A spreadsheet workbook (".xlsx") of one worksheet written from a list of
// cells: what the program sends to a spreadsheet program. Columns are made
// wide enough for what they hold. The workbook writer is a module of the
// program folder (platform/ProgramModules.h), loaded with the first workbook.

#include <QString>

#include <cstddef>
#include <vector>

struct TSheetCell {
    int Row = 1; // from 1, as a spreadsheet counts
    int Col = 1;
    QString Text;       // a text cell
    double Number = 0;  // a number cell when IsNumber
    bool IsNumber = false;
};

// Writes the workbook, replacing a file of that name only once it is
// complete. Numbers that are not finite leave their cell empty (a workbook
// cannot hold them). Raises ETrellinError naming the file and the reason.
void WriteXlsxWorkbook(const QString &fileName, const std::vector<TSheetCell> &cells,
                       const QString &sheetName = QStringLiteral("Sheet1"));

// The module's entry point: writes the cells' workbook to path; nullptr when
// done, else the reason (the file may be left part written).
using TWriteXlsxEntry = const char *(*)(const char *path, const TSheetCell *cells, std::size_t count,
                                        const char *sheetName);
