#include "data/XlsxBook.h"

#include "numeric/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The most characters a spreadsheet cell holds.
constexpr qsizetype MaxCellText = 32767;

[[noreturn]] void Fail(const QString &fileName, const char *why)
{
    throw ETrellinError(("Cannot write workbook " + QDir::toNativeSeparators(fileName) + ": " +
                         QString::fromUtf8(why)).toStdString());
}

// The characters a cell shows, for the width of its column.
int ShownWidth(const TSheetCell &c)
{
    if (!c.IsNumber)
        return int(c.Text.size());
    return std::isfinite(c.Number) ? int(QString::number(c.Number, 'g', 10).size()) : 0;
}

} // namespace

void WriteXlsxWorkbook(const QString &fileName, const std::vector<TSheetCell> &cells, const QString &sheetName)
{
    // Written beside the target and renamed over it once closed, so a failure
    // leaves any earlier file as it was.
    const QString part = fileName + QStringLiteral(".part");
    QFile::remove(part);
    const QByteArray partPath = QFile::encodeName(part);
    lxw_workbook *book = workbook_new(partPath.constData());
    if (!book)
        Fail(fileName, "the file cannot be created");
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
    std::map<int, int> widths;
    lxw_error err = LXW_NO_ERROR;
    for (const TSheetCell &c : cells) {
        if (c.Row < 1 || c.Col < 1 || c.Row > LXW_ROW_MAX || c.Col > LXW_COL_MAX)
            continue;
        const auto row = lxw_row_t(c.Row - 1);
        const auto col = lxw_col_t(c.Col - 1);
        if (c.IsNumber) {
            if (std::isfinite(c.Number))
                err = worksheet_write_number(sheet, row, col, c.Number, nullptr);
        } else if (!c.Text.isEmpty()) {
            const QByteArray text = c.Text.left(MaxCellText).toUtf8();
            err = worksheet_write_string(sheet, row, col, text.constData(), nullptr);
        }
        if (err != LXW_NO_ERROR)
            break;
        int &w = widths[c.Col];
        w = std::max(w, ShownWidth(c));
    }
    for (const auto &[col, w] : widths)
        if (err == LXW_NO_ERROR && w > 0)
            err = worksheet_set_column(sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), std::min(w + 2, 80), nullptr);
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        Fail(fileName, lxw_strerror(err));
    }
    // rename() replaces the old file in one step: it is never gone before the new one stands.
    if (std::rename(partPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(part);
        Fail(fileName, "the file cannot be replaced");
    }
}
